// A test's code run in a child process, and, for such a child, memory that
// runs out.
#pragma once
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

// Runs fn in a child process: what the child wrote on standard error,
// and fn's result as its exit code (128 + the signal for a child that
// a signal ended, an uncaught exception's abort among them).
struct ChildRun {
    int code;
    std::string err;
    bool signalled = false;
};
inline std::optional<ChildRun> run_in_child(const std::function<int()>& fn) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::dup2(out[1], 2);
        ::close(out[0]);
        const int code = fn();
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(out[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return ChildRun{128 + WTERMSIG(status), err, true};
    return ChildRun{WEXITSTATUS(status), err};
}

// One heap for every thread of the test program. A thread that allocates
// gets a heap of its own, reserved ahead and kept when the thread ends (SDL's
// threads, the music timer's), and a child whose own heap ran out would be
// given that one, past any limit on its address space.
inline const int one_heap_for_every_thread = ::mallopt(M_ARENA_MAX, 1);

// For a child: its address space limited to `spare` bytes past what it
// holds now, as under `prlimit --as`; an allocation past that fails.
inline void memory_limit_to(std::size_t spare) {
    ::malloc_trim(0);  // what the heap holds free is not spare
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + spare;
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
}

// For a child: every block the heap still gives is taken (and never
// given back), so that the next allocation fails.
inline void memory_use_up() {
    memory_limit_to(1u << 20);
    void** kept = nullptr;
    for (std::size_t n = 1u << 16; n >= sizeof(void*);) {
        void** block = static_cast<void**>(std::malloc(n));
        if (!block) {
            n /= 2;
            continue;
        }
        *block = kept;
        kept = block;
    }
}
