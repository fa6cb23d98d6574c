/*
 * Tracks in one atomic state whether the main thread is in a marked call: the outermost HeldCall
 * moves it from OUTSIDE to INSIDE, the watchdog may swap INSIDE for HELD, and the destructor
 * blocks until it can swap INSIDE for OUTSIDE.
 */
#include "platform/sdl/sdl_held_calls.h"

#include <unistd.h>

#include <atomic>

#include "platform/end_state.h"

namespace {
enum CallState { OUTSIDE, INSIDE, HELD };
std::atomic<int> state{OUTSIDE};
std::atomic<int64_t> entered_ms{0};
std::atomic<bool> parks{false};
int depth = 0;  // main thread only

[[noreturn]] void hold_for_good() {
    for (;;) ::pause();
}
}  // namespace

HeldCall::HeldCall(WaitsOn waits_on) : parked_before_(parks.load()) {
    if (depth++ == 0) {
        // Stored before the state, so that a thread seeing INSIDE does not read the previous
        // call's start.
        entered_ms = end_clock_ms();
        state = INSIDE;
    }
    if (waits_on == WaitsOn::display_looping_on_loss) parks = true;
}

HeldCall::~HeldCall() {
    parks = parked_before_;
    if (--depth != 0) return;
    // Held: out once the watchdog lets go, never if it ends the program.
    for (int inside = INSIDE; !state.compare_exchange_strong(inside, OUTSIDE); inside = INSIDE) state.wait(HELD);
}

std::optional<int64_t> held_call_since() {
    if (state != INSIDE) return std::nullopt;
    return entered_ms.load();
}

bool held_call_hold(int64_t since) {
    int inside = INSIDE;
    return entered_ms == since && state.compare_exchange_strong(inside, HELD);
}

void held_call_let_go() {
    // Not OUTSIDE: the call may still be running, and its destructor makes that step.
    state = INSIDE;
    state.notify_all();
}

void held_call_park_on_loss() {
    if (parks && state != OUTSIDE) hold_for_good();
}
