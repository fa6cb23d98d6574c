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
// The watchdog's own save of what a held main thread leaves (two small
// files written and flushed, on a loaded disk), which its end leaves time
// for.
inline constexpr uint32_t kHeldSaveMs = 1000;
inline constexpr uint32_t kWatchdogEndsByMs = kEndWithinMs - kHeldSaveMs;
// How long a marked call into SDL may hold the main thread after the end's
// start before the watchdog takes it: long enough for any call that comes
// back (SDL waits at most 100 ms for a window manager's answer).
inline constexpr uint32_t kHeldCallGraceMs = 2000;
// A call that has held the main thread this long after the end's start has
// the display asked about it, on a connection of the watchdog's own, until
// it answers or the watchdog's end: a display that answers (a loaded one
// in seconds) is not what holds the call, which then has its time up to
// the watchdog's end.
inline constexpr uint32_t kHeldCallAskAfterMs = 200;
// An ask unanswered for this long says the display answers nothing (a
// stopped server); a shorter one only that it did not answer in time.
inline constexpr uint32_t kDisplaySilentMs = 1000;

static_assert(kTerminationCheckMs < kHeldCallAskAfterMs, "no wait of the backend's own has the display asked about");
static_assert(kWatchdogEndsByMs - kHeldCallAskAfterMs - kWatchdogLookMs >= kHeldCallGraceMs,
              "a call held from the end's start gives its display at least the grace to answer");
static_assert(kHeldCallGraceMs - kHeldCallAskAfterMs - kWatchdogLookMs >= kDisplaySilentMs,
              "a call whose grace ends by the watchdog's end has its display asked long enough to judge it");
static_assert(kWatchdogEndsByMs + kWatchdogLookMs <= kEndBoundMs,
              "the watchdog's line is said before the bound ends a saved end");
static_assert(kEndBoundMs + kEndLastLineMs <= kEndWithinMs, "the end's last line comes within the end's time");
