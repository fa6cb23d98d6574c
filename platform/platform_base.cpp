#include "platform/platform_base.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/end_state.h"
#include "platform/end_times.h"

namespace {
// Set by the handler until a close is posted for it (take_events).
std::atomic<bool> termination_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" {
static void on_termination(int sig) {
    program_end.signal_came(sig);
    termination_signalled = true;
}
}

std::function<int()> held_exit;
}  // namespace

void platform_set_held_exit(std::function<int()> exit_code) { held_exit = std::move(exit_code); }

int platform_held_exit() { return held_exit ? held_exit() : 1; }

void platform_end_saved(int exit_code) {
    program_end.saved(exit_code);
    // Whatever holds from here on, the program has ended by the bound: on a
    // thread of its own, which outlives the backend and runs on through the
    // program's own exit (the C library's flush of a device's file too).
    const int64_t now = end_clock_ms();
    const int64_t deadline = std::max(program_end.started_ms().value_or(now) + kEndBoundMs, now + kEndLastLineMs);
    try {
        std::thread([deadline, exit_code] {
            for (int64_t now; (now = end_clock_ms()) < deadline || program_end.box_waiting();)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(deadline - now, 10, 100)));
            program_end.end_at_once(exit_code);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be had: the end goes unbounded.
    }
}

int platform_termination_signal() { return program_end.signal(); }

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
