// A thread that calls a callback every period; kill() stops it and waits for
// the thread, so no callback runs once kill() has returned. A callback may
// kill its own timer: the thread then ends when the callback returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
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
    // Shared with the thread, so that it outlives a timer killed and
    // destroyed from its own callback.
    struct State {
        uint32_t period_ms;
        std::function<void()> callback;
        std::mutex m;
        std::condition_variable cv;
        bool stop = false;
    };
    static void run(const std::shared_ptr<State>& s);
    std::shared_ptr<State> state_;
    std::thread thread_;
};
