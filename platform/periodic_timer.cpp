#include "platform/periodic_timer.h"

#include <chrono>

PeriodicTimer::PeriodicTimer(uint32_t period_ms, std::function<void()> callback)
    : state_(std::make_shared<State>()) {
    state_->period_ms = period_ms;
    state_->callback = std::move(callback);
    thread_ = std::thread([s = state_] { run(s); });
}

PeriodicTimer::~PeriodicTimer() { kill(); }

void PeriodicTimer::kill() {
    {
        std::lock_guard lock(state_->m);
        state_->stop = true;
    }
    state_->cv.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
}

void PeriodicTimer::run(const std::shared_ptr<State>& s) {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(s->period_ms);
    auto due = clock::now() + period;
    std::unique_lock lock(s->m);
    for (;;) {
        if (s->cv.wait_until(lock, due, [&] { return s->stop; })) return;
        lock.unlock();
        s->callback();
        lock.lock();
        // Fixed rate: a late turn does not shift the later ones.
        due += period;
        if (due < clock::now()) due = clock::now();
    }
}
