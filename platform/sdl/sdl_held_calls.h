// Calls into SDL and Xlib on the main thread that may not come back: SDL
// waits for an answer about a window that is gone or loops on it (leaving
// full screen it waits for the window to show again), an X server that is
// stopped answers nothing, and a thread joined on the way out may be held
// in a device. Those waits are inside SDL, out of the program's reach, so
// they are not cut short: the backend marks each such call, and its
// watchdog thread ends the program when one has held the main thread
// kHeldCallGraceMs after the program was asked to end (see
// SdlPlatform::watch_held_calls). The watchdog saves from its own thread:
// the main thread, inside SDL, touches none of the game's memory, and once
// taken it never comes back out, so nothing the save reads changes under it.
#pragma once

#include <cstdint>
#include <optional>

// What a held call waits for, as the program's end names it.
enum class WaitsOn : uint8_t { display, sound_device };

// Every marked call of the backend, so that a new one is seen here: a call
// into SDL or Xlib on the main thread that can wait on the X server or a
// device is marked with one of these.
enum class HeldSite : uint8_t {
    sdl_start,          // SDL's events and joysticks started
    sdl_end,            // the window destroyed and SDL ended, with the program
    video_start,        // SDL's video started
    windows_seen,       // the display asked whether a window would show
    create_window,      // the game's window and its renderer made
    window_icon,        // the game's window given its icon
    destroy_window,     // the game's window destroyed (also on the close path)
    show_window,
    show_cursor,
    desktop_query,      // the desktop's size and work area asked
    set_windowed_style,
    set_fullscreen_style,
    enter_fullscreen,
    leave_fullscreen,
    present,            // a picture drawn on the game's window
    pump_events,        // SDL's events taken in, joysticks looked for
    block_for_events,   // waiting for the next event
    joysticks,          // joysticks opened and closed
    periodic_timers,    // a periodic timer's thread stopped and joined
    dialog_open,
    view_open,          // a dialog's or a box's window made
    view_show,
    view_close,
    box_events,         // a box's events taken in
    box_focus,          // the focus given back after a box
};

// How the watchdog treats a marked call.
struct HeldOptions {
    // The call would loop making requests on a lost connection (a mode
    // change waits for the window to show again): the display's loss holds
    // the thread at once instead, so that Xlib does not write a line for
    // each request the loop makes on the dead connection.
    bool parks_on_loss = false;
    WaitsOn waits_on = WaitsOn::display;
};
HeldOptions held_options(HeldSite site);

// The main thread is inside SDL while one lives (nested ones count as the
// outermost).
class HeldCall {
public:
    explicit HeldCall(HeldSite site);
    ~HeldCall();
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

private:
    bool parked_before_;
};

// Long enough for any call that comes back (SDL waits at most 100 ms for a
// window manager's answer), short enough to end within a few seconds.
inline constexpr uint64_t kHeldCallGraceMs = 2000;

// Since when (ms of held_clock_ms) the main thread is inside its current
// marked call; nothing when it is in none.
std::optional<uint64_t> held_call_since();
// What the outermost marked call the main thread is in waits for.
WaitsOn held_call_waits_on();
// Takes the main thread for the watchdog: from now on it never comes back
// out of the marked call it entered at `since`, so that nothing it would do
// there races the program's end. False when it has come out since.
bool held_call_take(uint64_t since);
// On the thread that saw the display's connection end: holds it for good
// inside a call that parks on a loss; nothing outside one.
void held_call_park_on_loss();
// A monotonic clock in ms.
uint64_t held_clock_ms();
