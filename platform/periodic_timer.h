// A thread that calls a callback every period; kill() stops it and waits for
// the thread, so no callback runs once kill() has returned.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class PeriodicTimer {
public:
    PeriodicTimer(uint32_t period_ms, std::function<void()> callback);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;
    void kill();

private:
    void run();
    uint32_t period_ms_;
    std::function<void()> callback_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};
