#include "platform/platform_base.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <system_error>
#include <thread>

namespace {
// Written by the handler, read by the main thread and the backend's
// watchdog: lock-free, so both are safe in a handler and across threads.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
// Until a close is posted for it.
std::atomic<bool> termination_signalled{false};
// For good: the program is ending on it.
std::atomic<bool> termination_asked{false};
std::atomic<int> termination_signal{0};
// The end's exit code once its save is done, -1 before.
std::atomic<int> saved_end_code{-1};
// When the first termination signal came (ms of the monotonic clock), -1 before.
std::atomic<int64_t> signalled_at_ms{-1};
// A box waits for its answer, which the end's bound leaves be.
std::atomic<bool> box_waiting{false};

int64_t monotonic_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);  // safe in a signal handler
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

extern "C" {
static void on_termination(int sig) {
    int64_t none = -1;
    signalled_at_ms.compare_exchange_strong(none, monotonic_ms());
    termination_signal = sig;
    termination_signalled = true;
    termination_asked = true;
}
}

std::function<int()> held_exit;
}  // namespace

void platform_set_held_exit(std::function<int()> exit_code) { held_exit = std::move(exit_code); }

int platform_held_exit() { return held_exit ? held_exit() : 1; }

void platform_end_saved(int exit_code) {
    saved_end_code = exit_code;
    // Whatever holds from here on, the program has ended by the bound: on a
    // thread of its own, which outlives the backend and runs on through the
    // program's own exit (the C library's flush of a device's file too).
    // (A save that came later than the bound still leaves a moment for the
    // end's last line.)
    const int64_t signalled = signalled_at_ms, now = monotonic_ms();
    const int64_t deadline = std::max((signalled >= 0 ? signalled : now) + kEndBoundMs, now + 500);
    try {
        std::thread([deadline, exit_code] {
            for (int64_t now; (now = monotonic_ms()) < deadline || box_waiting;)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(deadline - now, 10, 100)));
            ::_exit(exit_code);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be had: the end goes unbounded.
    }
}

void PlatformBase::box_waits(bool waits) { box_waiting = waits; }

std::optional<int> PlatformBase::end_saved() {
    const int code = saved_end_code;
    return code >= 0 ? std::optional<int>(code) : std::nullopt;
}

bool PlatformBase::termination_requested() { return termination_asked; }

int platform_termination_signal() { return termination_signal; }

void platform_catch_termination() {
    struct sigaction sa {};
    sa.sa_handler = on_termination;
    sigemptyset(&sa.sa_mask);
    // No SA_RESETHAND: a repeated signal (timeout signals the process, then
    // its group) only asks again, and never cuts the save at the end short.
    sa.sa_flags = 0;
    // SIGHUP: the terminal closed, and the player's records are saved as for
    // any other request to end.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored from the start (a background job's Ctrl+C) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
    }
}

void PlatformBase::take_events() {
    pump_events();
    const WindowId w = queue_.window();
    if (w != 0 && termination_signalled.exchange(false)) queue_.post({Msg::close, w});
}

void PlatformBase::destroy_window(WindowId w) {
    if (!queue_.exists(w)) return;
    queue_.destroy(w);
    window_gone(w);
}

bool PlatformBase::set_timer(WindowId w, uint32_t id, uint32_t period_ms) {
    return queue_.set_timer(w, id, period_ms, time_ms());
}

bool PlatformBase::peek_message(Message& out, bool remove) {
    take_events();
    return queue_.take(out, remove, time_ms());
}

void PlatformBase::wait_message() {
    Message m;
    for (;;) {
        take_events();
        if (queue_.take(m, false, time_ms())) return;
        block_for_events(queue_.ms_to_next_timer(time_ms()));
    }
}

void PlatformBase::get_message(Message& out) {
    wait_message();
    queue_.take(out, true, time_ms());
}

intptr_t PlatformBase::default_proc(const Message& m) {
    switch (m.kind) {
    case Msg::close: destroy_window(m.window); return 0;
    case Msg::paint: begin_paint(m.window); return 0;
    default: return 0;
    }
}
