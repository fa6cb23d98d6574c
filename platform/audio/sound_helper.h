// What the game and its sound helper share. The helper is a program of the
// game's own, beside it, in which the sound library runs: the game starts it
// with one end of a socket pair (SOCK_SEQPACKET, a message a packet) on
// kHelperSocket and never waits on it.
//
// The helper says, a message each:
//   "open RATE CHANNELS FRAMES"  a device plays, at that rate and channel count,
//                                asking for FRAMES frames a period
//   "lost"                       the device went away
//   "none WHY"                   no device opens, and why
//   "want FRAMES"                the mix for the next period, please
// and the game answers "want" with the frames, 16-bit interleaved samples,
// one packet. An answer that comes late is not played: the helper plays
// silence for that period. A helper that says anything else, a device that
// no device can be, or a want before its device or beyond its period, has
// failed: the game ends it as one that ended.
#pragma once

#include <string_view>

constexpr const char* kSoundHelperName = "skybrawl-sound";
constexpr int kHelperSocket = 3;

constexpr std::string_view kHelperOpen = "open", kHelperLost = "lost", kHelperNone = "none", kHelperWant = "want";

// After a failed open or a loss the helper looks again, and after the
// helper ends the game starts it again, with this back-off, doubled from
// the first to the last.
constexpr int kHelperFirstBackOffMs = 1000;
constexpr int kHelperLastBackOffMs = 10000;

// What a device can be.
constexpr int kHelperLeastRate = 8000, kHelperMostRate = 192000;
constexpr int kHelperMostChannels = 8;
// The most frames a period that the game answers for: its answer, eight
// channels of them, stays within one packet of the socket.
constexpr int kHelperMostFrames = 8192;
