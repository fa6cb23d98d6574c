/*
 * Turns coordinate differences into one of 128 directions and an approximate distance, in
 * whole-number arithmetic. The two plain functions do the work; the register routines feed them
 * the difference between a target and a starting point. Both measuring routines end in measure,
 * which also clears r2.
 */
#include "game/players/geometry.h"

#include <algorithm>
#include <cstdlib>

#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"

namespace {
// The smallest n with n x step >= v. The step is a sixteenth of the larger
// component, never below 1, so that a vector shorter than 16 still counts
// and the count always ends.
s32 steps_to_reach(s32 v, s32 larger) {
    const s32 step = std::max(larger >> 4, 1);
    return std::min((v + step - 1) / step, 31);
}
}  // namespace

s32 geom_direction(s32 dx, s32 dz) {
    s32 base, a, b;
    if (dx < 0) {
        if (dz >= 0) base = 0x40, a = -dx, b = dz;
        else base = 0x60, a = -dz, b = -dx;
    } else {
        if (dz <= 0) base = 0x00, a = dx, b = -dz;
        else base = 0x20, a = dz, b = dx;
    }
    // The smaller component is counted from the nearer end of the quarter turn: dx 30, dz -100 has
    // step 6 and gives 5, while dx 100, dz -30 gives 31 - 5 = 26. A zero vector gives 31.
    const s32 d = a < b ? base + steps_to_reach(a, b) : base + 31 - steps_to_reach(b, a);
    return d & 0x7F;
}

s32 geom_distance(s32 dx, s32 dz) {
    const s32 ax = std::abs(dx), az = std::abs(dz);
    const s32 hi = std::max(ax, az), lo = std::min(ax, az);
    // For 400 by 300 this is 400 + 150 - 37 = 513, against a true 500.
    return hi + (lo >> 1) - ((lo >> 1) >> 2);
}

ROUTINE(geom_direction_between) {
    R[0] = static_cast<u32>(geom_direction(static_cast<s32>(R[9] - R[0]), static_cast<s32>(R[11] - R[1])));
}

ROUTINE(geom_direction_from_object) {
    const CourtPoint c = court_point_of(R[13]);
    R[0] = static_cast<u32>(geom_direction(static_cast<s32>(R[9]) - c.x, static_cast<s32>(R[11]) - c.depth));
}

namespace {
void measure(CourtPoint from, s32 x, s32 depth) {
    R[0] = static_cast<u32>(geom_direction(x - from.x, depth - from.depth));
    R[1] = static_cast<u32>(geom_distance(x - from.x, depth - from.depth));
    R[2] = 0;
}
}  // namespace

ROUTINE(geom_measure_to_point) {
    measure(court_point_of(R[13]), static_cast<s32>(R[9]), static_cast<s32>(R[11]));
}

ROUTINE(geom_measure_to_object) {
    const CourtPoint to = court_point_of(R[0]);
    measure(court_point_of(R[13]), to.x, to.depth);
}
