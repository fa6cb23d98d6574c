#include "platform/platform_base.h"

#include <atomic>
#include <csignal>
#include <functional>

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

extern "C" {
static void on_termination(int sig) {
    termination_signal = sig;
    termination_signalled = true;
    termination_asked = true;
}
}

std::function<int()> held_exit;
}  // namespace

void platform_set_held_exit(std::function<int()> exit_code) { held_exit = std::move(exit_code); }

int platform_held_exit() { return held_exit ? held_exit() : 1; }

void platform_end_saved(int exit_code) { saved_end_code = exit_code; }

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
