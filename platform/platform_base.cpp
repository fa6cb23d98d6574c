#include "platform/platform_base.h"

#include <csignal>
#include <functional>

namespace {
// Until a close is posted for it.
volatile std::sig_atomic_t termination_signalled = 0;
// For good: the program is ending on it.
volatile std::sig_atomic_t termination_asked = 0;
volatile std::sig_atomic_t termination_signal = 0;

extern "C" {
static void on_termination(int sig) {
    termination_signal = sig;
    termination_signalled = 1;
    termination_asked = 1;
}
}

std::function<int()> held_exit;
}  // namespace

void platform_set_held_exit(std::function<int()> exit_code) { held_exit = std::move(exit_code); }

int platform_held_exit() { return held_exit ? held_exit() : 1; }

bool PlatformBase::termination_requested() { return termination_asked != 0; }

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
    if (termination_signalled && w != 0) {
        termination_signalled = 0;
        queue_.post({Msg::close, w});
    }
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
