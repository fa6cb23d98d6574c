// Waits for what a test needs to see, never for a set time: `done` is asked
// again and again until it holds, within a limit generous enough for a
// loaded machine running the sanitizer build.
#pragma once
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

inline constexpr std::chrono::minutes kGenerousWait{3};

inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kGenerousWait) {
    for (const auto deadline = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The exit code of the child `pid` (128 + the signal that ended it) once it
// has ended within `limit`, collected, and `pid` then -1; -1 when it has not.
inline int exit_within(pid_t& pid, std::chrono::milliseconds limit = kGenerousWait) {
    int code = -1;
    eventually(
        [&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid) return false;
            pid = -1;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        limit);
    return code;
}

// The process's state as /proc tells it ('T' once stopped by a signal, '?'
// when it is gone).
inline char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Stops the process `pid` (SIGSTOP), as a suspended session does, or lets
// it go on (SIGCONT): true once it is in that state.
inline bool stop_process(pid_t pid, bool stopped) {
    if (pid <= 0 || ::kill(pid, stopped ? SIGSTOP : SIGCONT) != 0) return false;
    return eventually([&] { return (process_state(pid) == 'T') == stopped; });
}
