// Waits for what a test needs to see, never for a set time: `done` is asked
// again and again until it holds, within a limit generous enough for a
// loaded machine running the sanitizer build.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

inline constexpr std::chrono::seconds kGenerousWait{60};

inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kGenerousWait) {
    for (const auto deadline = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
