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
// (platform_set_held_exit).
inline constexpr uint32_t kEndBoundMs = 4500;
// A save done later than the bound (a starved machine) still leaves the
// end this long for its last line.
inline constexpr uint32_t kEndLastLineMs = 500;
// The longest a backend waits for its events at once, so that a
// termination signal is seen while the program idles; and how often the
// watchdog looks at the main thread.
inline constexpr uint32_t kTerminationCheckMs = 100;
inline constexpr uint32_t kWatchdogLookMs = 100;
// The watchdog's end: a main thread still held in a call into the display
// by then is ended without it, and a display that answers only after it
// leaves the call no more time. Just under half the end's time, so that
// every end the program makes is over on a quiet machine with the other
// half to spare, which load (a starved save, a thread woken late) may
// take, and a call judged just before it is still saved and its display
// asked its full time within the end's bound.
inline constexpr uint32_t kWatchdogEndsByMs = 2400;
// The watchdog's one save an end of what a held main thread leaves (two
// small files written and flushed, on a loaded disk), which its times
// leave room for.
inline constexpr uint32_t kHeldSaveMs = 1000;
// A call that has held the main thread this long after the end's start is
// held there by the watchdog, which saves, then asks the display about it
// on a connection of its own: a display that answers is not what holds the
// call (a loaded machine is), which then has its time up to the watchdog's
// end.
inline constexpr uint32_t kHeldCallAskAfterMs = 200;
// The longest the ask waits for the display to begin its answer: one that
// gives none by then answers nothing (a stopped server), and the watchdog
// ends the program at once. A shorter ask (the end's bound came first,
// after a save that took seconds) says only that the display did not
// answer in time.
inline constexpr uint32_t kDisplaySilentMs = 1000;
// How long a marked call may hold the main thread after the end's start
// while its display is lost, so never asked: long enough for any call that
// comes back (SDL waits at most 100 ms for a window manager's answer).
inline constexpr uint32_t kHeldCallGraceMs = 2000;

static_assert(kTerminationCheckMs < kHeldCallAskAfterMs, "no wait of the backend's own has the display asked about");
static_assert(kHeldCallAskAfterMs + kWatchdogLookMs + kHeldSaveMs + kDisplaySilentMs <= kWatchdogEndsByMs,
              "a call held from the end's start has its display asked its full time, after the watchdog's save, "
              "before the watchdog's end");
static_assert(kWatchdogEndsByMs + kHeldSaveMs + kDisplaySilentMs + kWatchdogLookMs <= kEndBoundMs,
              "a call judged as late as the watchdog's end is saved in the save's whole time and its display asked "
              "its full time within the end's bound");
static_assert(kWatchdogEndsByMs + kHeldSaveMs <= kEndWithinMs,
              "the watchdog's save at its end comes within the end's time");
static_assert(kHeldCallAskAfterMs + kWatchdogLookMs < kHeldCallGraceMs,
              "a call on a display that answers is asked about before any grace could end it");
static_assert(kWatchdogEndsByMs + kWatchdogLookMs <= kEndBoundMs,
              "the watchdog's line is said before the bound ends a saved end");
static_assert(kEndBoundMs + kEndLastLineMs <= kEndWithinMs, "the end's last line comes within the end's time");
