// Stand-in for the platform's periodic timer and binary semaphore until the
// platform layer is merged; the same shape, so the switch is one include.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// Starts free, so the first wait passes at once and a second one blocks until a release. It holds
// one permit at most: two releases in a row let a single wait through.
class BinarySemaphore {
public:
    void wait() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return free_; });
        free_ = false;
    }
    bool try_wait() {
        std::lock_guard l(m_);
        if (!free_) return false;
        free_ = false;
        return true;
    }
    void release() {
        {
            std::lock_guard l(m_);
            free_ = true;
        }
        cv_.notify_one();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool free_ = true;
};

namespace shim {
struct Timer {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};
inline std::map<uint32_t, std::unique_ptr<Timer>>& timers() {
    static std::map<uint32_t, std::unique_ptr<Timer>> t;
    return t;
}
inline uint32_t periodic_start(uint32_t period_ms, std::function<void()> callback) {
    static uint32_t next = 1;
    auto t = std::make_unique<Timer>();
    Timer* raw = t.get();
    raw->thread = std::thread([raw, period_ms, callback] {
        auto due = std::chrono::steady_clock::now();
        std::unique_lock l(raw->m);
        for (;;) {
            // Counted from the last due time, not from now, so a slow callback does not shift the
            // schedule: with a 10 ms period, calls fall due 10, 20 and 30 ms after the start.
            due += std::chrono::milliseconds(period_ms);
            if (raw->cv.wait_until(l, due, [&] { return raw->stop; })) return;
            // Unlocked so that periodic_kill can set stop while the callback runs; the next
            // wait_until then returns true at once.
            l.unlock();
            callback();
            l.lock();
        }
    });
    timers()[next] = std::move(t);
    return next++;
}
inline void periodic_kill(uint32_t id) {
    auto it = timers().find(id);
    if (it == timers().end()) return;
    {
        std::lock_guard l(it->second->m);
        it->second->stop = true;
    }
    it->second->cv.notify_all();
    // Waits out a callback in progress. The erase must come after it: destroying a thread that is
    // still joinable ends the program.
    it->second->thread.join();
    timers().erase(it);
}
}  // namespace shim
