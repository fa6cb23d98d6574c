// Small helpers the move library is written with.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/moves/move_assembler.h"

namespace moves {

// Five-direction art: direction d's script serves octant d and, drawn
// mirrored, octant 8 - d.
template <class F>
void each_direction(Sequence& s, F f) {
    for (int d = 0; d < 5; ++d) f(s.octants({d}), d);
}

// Poses first .. first + n - 1 and back again, the ends shown once.
inline void back_and_forth(Script& s, int first, int n, int ticks) {
    s.run(first, first + n - 1, ticks);
    if (n > 2) s.run(first + n - 2, first + 1, ticks);
}

inline void set_facing(Script& s, int direction) { s.cmd("hook_set_facing", {u16v(direction)}); }
inline void play(Script& s, int sound_call) { s.cmd("hook_play_sound", {sound(sound_call)}); }

// The direction of art a group of octants shows: that of its first octant.
inline int art_direction(int octant) { return octant <= 4 ? octant : 8 - octant; }

// A run of body frames drawn for one move in one direction.
struct FrameRun {
    int first, count, dir;
    int at(int i) const { return first + (i % count); }
};

// The jump-shot frames, one run per direction (the dunks' take-offs use them too).
inline constexpr FrameRun kJumpRuns[5] = {{231, 10, 0}, {250, 9, 1}, {259, 9, 2}, {268, 8, 3}, {294, 9, 4}};

}  // namespace moves
