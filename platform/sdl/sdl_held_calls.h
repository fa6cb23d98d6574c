// Calls into SDL and Xlib on the main thread that may not come back: SDL
// waits for an answer about a window that is gone or loops on it (leaving
// full screen it waits for the window to show again), and an X server that
// is stopped answers nothing. Those waits are inside SDL, out of the
// program's reach, so they are not cut short: the backend marks each such
// call, and its watchdog thread ends the program when one has held the
// main thread kHeldCallGraceMs after a window or the display went away or a
// termination signal came. The watchdog saves from its own thread: the main
// thread, inside SDL, touches none of the game's memory, and once taken it
// never comes back out, so nothing the save reads changes under it.
#pragma once

#include <cstdint>
#include <optional>

// The main thread is inside SDL while one lives (nested ones count as the
// outermost). One that `parks_on_loss` would loop making requests on a
// lost connection (a mode change waits for the window to show again): the
// display's loss holds the thread at once instead, so that Xlib does not
// write a line for each request the loop makes on the dead connection.
// `waits_on` names what the call waits for, as the program's end tells it.
class HeldCall {
public:
    explicit HeldCall(bool parks_on_loss = false, const char* waits_on = "the display");
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

private:
    bool parked_before_;
};

// Since when (ms of a monotonic clock) the main thread is inside its
// current marked call; nothing when it is in none.
std::optional<uint64_t> held_call_since();
// What the outermost marked call the main thread is in waits for.
const char* held_call_waits_on();
// Takes the main thread for the watchdog: from now on it never comes back
// out of its marked call, so that nothing it would do there races the
// program's end. False when it has just come out.
bool held_call_take();
// On the thread that saw the display's connection end: holds it for good
// inside a call that parks on a loss; nothing outside one.
void held_call_park_on_loss();
// The clock held_call_since counts in.
uint64_t held_clock_ms();
