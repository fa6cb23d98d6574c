// The end's times, in ms, and the checks that they fit together. An end
// (a termination signal, the window closed or its display lost, Quit) has
// ended the program within kEndWithinMs of its start whatever holds it:
// the launcher waits that long for a program it started, as a service
// manager waits before it kills.
#pragma once

#include <cstdint>

inline constexpr uint32_t kEndWithinMs = 5000;
// By then the program has ended, its save made by the main thread, or by
// the backend's watchdog for a main thread held in a call into the display
// or a device (platform_set_held_exit).
inline constexpr uint32_t kEndBoundMs = 4500;
// A save done later than the bound (a starved machine) still leaves the
// end this long for its last line.
inline constexpr uint32_t kEndLastLineMs = 500;
// The longest a backend waits for its events at once, so that a
// termination signal is seen while the program idles; and how often the
// watchdog looks at the main thread.
inline constexpr uint32_t kTerminationCheckMs = 100;
inline constexpr uint32_t kWatchdogLookMs = 100;
// How long a marked call into SDL may hold the main thread after the end's
// start before the watchdog asks what holds it: long enough for any call
// that comes back (SDL waits at most 100 ms for a window manager's answer).
inline constexpr uint32_t kHeldCallGraceMs = 2000;
// The longest the watchdog waits for the display's answer on a connection
// of its own: what the bound leaves after the grace and two looks (one to
// come to the ask, one to end the program by the bound), so that a loaded
// server, which answers in seconds, is seldom taken for a stopped one,
// which never answers.
inline constexpr uint32_t kDisplayAskMs = kEndBoundMs - kHeldCallGraceMs - 2 * kWatchdogLookMs;

static_assert(kTerminationCheckMs < kHeldCallGraceMs, "an idle main thread sees a signal within the grace");
static_assert(kHeldCallGraceMs + 2 * kWatchdogLookMs + kDisplayAskMs <= kEndBoundMs,
              "the watchdog has the display's answer, or none, a look before the bound");
static_assert(kDisplayAskMs >= kHeldCallGraceMs, "a loaded display has at least the grace to answer");
// The watchdog's save, made as it takes the held main thread at the
// latest at the bound, has the same time as a late save of the main
// thread's.
static_assert(kEndBoundMs + kEndLastLineMs <= kEndWithinMs, "the end's last line comes within the end's time");
