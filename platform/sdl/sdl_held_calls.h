// Calls into SDL and Xlib on the main thread that may not come back: SDL
// waits for an answer about a window that is gone (or loops on it), and an
// X server that is stopped answers nothing. The backend marks each such
// call; its watchdog ends the program when one holds the main thread too
// long after a window or display went away or a termination signal came.
#pragma once

#include <cstdint>
#include <optional>

// The main thread is inside SDL while one lives (nested ones count as the
// outermost). One that `parks_on_loss` would loop making requests on a
// lost connection (a mode change waits for the window to show again): the
// display's loss holds the thread at once instead, so that Xlib does not
// write a line for each request the loop makes on the dead connection.
class HeldCall {
public:
    explicit HeldCall(bool parks_on_loss = false);
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

private:
    bool parked_before_;
};

// Since when (ms of a monotonic clock) the main thread is inside its
// current marked call; nothing when it is in none.
std::optional<uint64_t> held_call_since();
// Takes the main thread for the watchdog: from now on it never comes back
// out of its marked call, so that nothing it would do there races the
// program's end. False when it has just come out.
bool held_call_take();
// On the thread that saw the display's connection end: holds it for good
// inside a call that parks on a loss; nothing outside one.
void held_call_park_on_loss();
uint64_t held_clock_ms();
