// The program's end as every part of it sees it: the termination signal's
// handler and the session start it, the session saves, and the end's bound
// and the SDL backend's watchdog end the program by it. Lock-free, so that
// a signal handler and any thread may read and set it. Its times are in
// platform/end_times.h.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>

class EndState {
public:
    // The end starts (a termination signal, the game's window or its
    // display lost, the session's save done), unless it has started
    // already: its bound counts from the first. Safe in a signal handler.
    void start();
    // A termination signal came: kept as the last that came, and the end
    // starts (unless it has already). Safe in a signal handler.
    void signal_came(int sig);
    // The session's save is done and `exit_code` is what the program ends
    // with (Quit and a closed window start the end so).
    void saved(int exit_code);
    void box_waits(bool waits) { box_waiting_ = waits; }
    // The process group that goes with the program (the sound helper's; 0
    // for none): the output that starts it lets it go on every end it sees,
    // and end_at_once kills it first.
    void goes_with_it(pid_t group) { group_ = group; }
    // Ends the program with `code` at once (_exit), that group first: the
    // ends that leave without letting go of anything. Safe in a signal
    // handler.
    [[noreturn]] void end_at_once(int code) const;

    // When the end started (ms of end_clock_ms); nothing before.
    std::optional<int64_t> started_ms() const;
    // The last termination signal, 0 before any.
    int signal() const { return signal_; }
    std::optional<int> saved_code() const;
    // A box is up waiting for its answer, which the end's bound leaves be.
    bool box_waiting() const { return box_waiting_; }

private:
    static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<pid_t>::is_always_lock_free);
    std::atomic<int64_t> started_ms_{-1};
    std::atomic<int> signal_{0};
    std::atomic<int> saved_code_{-1};
    std::atomic<bool> box_waiting_{false};
    std::atomic<pid_t> group_{0};
};

// The one end of the program.
extern EndState program_end;

// A monotonic clock in ms, safe in a signal handler: the end's times are
// read on it.
int64_t end_clock_ms();
