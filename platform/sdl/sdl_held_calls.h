// Calls into SDL and Xlib on the main thread that may not come back: SDL
// waits for an answer about a window that is gone or loops on it (leaving
// full screen it waits for the window to show again), and an X server that
// is stopped answers nothing. Those waits are inside SDL, out of the
// program's reach, so they are not cut short: the backend marks each such
// call, and its watchdog thread holds the main thread in one that holds it
// after the program was asked to end, saves, and ends the program unless
// the display answers (platform/end_times.h, see
// SdlPlatform::watch_held_calls). The watchdog saves from its own thread:
// the main thread, inside SDL, touches none of the game's memory, and while
// held it does not come back out, so nothing the save reads changes under
// it.
#pragma once

#include <cstdint>
#include <optional>

// What a marked call does on a lost connection: a call into SDL or Xlib on
// the main thread that can wait on the X server is marked with one of these.
enum class WaitsOn : uint8_t {
    display,
    // A call that would loop making requests on a lost connection (a mode
    // change waits for the window to show again): the display's loss holds
    // the thread at once instead, so that Xlib does not write a line for
    // each request the loop makes on the dead connection.
    display_looping_on_loss,
};

// The main thread is inside SDL while one lives (nested ones count as the
// outermost).
class HeldCall {
public:
    explicit HeldCall(WaitsOn waits_on = WaitsOn::display);
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

private:
    bool parked_before_;
};

// Since when (ms of end_clock_ms) the main thread is inside its current
// marked call; nothing when it is in none.
std::optional<int64_t> held_call_since();
// Holds the main thread for the watchdog in the marked call it entered at
// `since`: it does not come back out of it until held_call_let_go, and
// never when the watchdog ends the program instead, so that nothing it would
// do there races the watchdog's save or the program's end. False when it
// has come out since.
bool held_call_hold(int64_t since);
void held_call_let_go();
// On the thread that saw the display's connection end: holds it for good
// inside a call that parks on a loss; nothing outside one.
void held_call_park_on_loss();
