/*
 * Records in atomics when and how the program ends, with -1 for a time or code not yet set.
 */
#include "platform/end_state.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

EndState program_end;

int64_t end_clock_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

void EndState::start() {
    int64_t none = -1;
    started_ms_.compare_exchange_strong(none, end_clock_ms());
}

void EndState::signal_came(int sig) {
    // Stored before start(), so that a thread that sees the end started also sees the signal.
    signal_ = sig;
    start();
}

void EndState::saved(int exit_code) {
    saved_code_ = exit_code;
    start();
}

std::optional<int64_t> EndState::started_ms() const {
    const int64_t at = started_ms_;
    return at >= 0 ? std::optional<int64_t>(at) : std::nullopt;
}

std::optional<int> EndState::saved_code() const {
    const int code = saved_code_;
    return code >= 0 ? std::optional<int>(code) : std::nullopt;
}

void EndState::end_at_once(int code) const {
    // A negated id signals the whole group; 0 would reach the caller's own.
    if (const pid_t group = group_; group > 0) ::kill(-group, SIGKILL);
    ::_exit(code);
}
