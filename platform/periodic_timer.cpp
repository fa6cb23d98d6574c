/*
 * Runs the callback on a thread that sleeps on a condition variable until the next due time or
 * until kill() sets stop_.
 */
#include "platform/periodic_timer.h"

#include <chrono>

PeriodicTimer::PeriodicTimer(uint32_t period_ms, std::function<void()> callback)
    : period_ms_(period_ms), callback_(std::move(callback)), thread_([this] { run(); }) {}

PeriodicTimer::~PeriodicTimer() { kill(); }

void PeriodicTimer::kill() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // A callback may call kill() itself; a thread cannot join itself, so run() then ends at its
    // next wait.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void PeriodicTimer::run() {
    using clock = std::chrono::steady_clock;
    auto due = clock::now() + std::chrono::milliseconds(period_ms_);
    std::unique_lock lock(m_);
    for (;;) {
        if (cv_.wait_until(lock, due, [this] { return stop_; })) return;
        // Unlocked so that kill() can set stop_ during a callback.
        lock.unlock();
        callback_();
        lock.lock();
        // Fixed rate: a late turn does not shift the later ones.
        due += std::chrono::milliseconds(period_ms_);
        if (due < clock::now()) due = clock::now();
    }
}
