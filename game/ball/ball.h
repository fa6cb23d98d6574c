// The ball process, its flight and its meeting with the hoops.
//
// Register forms:
//   ball_process          process entry (ID 0): creates the ball and its shadow, then runs every tick
//   ball_create_shadow    r13 = ball: r15 := the new shadow, r13 kept
//   ball_rim_collision    r13 = ball, r9 = the ball's reference x, r28 = the ball process
//   ball_bounce_off_rim   r13 = ball, r2/r3/r5 = x, y, depth of the touched point
//   ball_shake_off_rim    r13 = ball, r10 = hoop x, r28 = the ball process
//   ball_made_basket      r13 = ball, r26 = kind of the touched point (-1 arming, -2 scoring)
//   geom_direction_vector r0 = direction: r0 := its depth part, r1 := its x part (4.12)
//   alt_ball_sound_process  process entry: the alternate ball's flashes and calls
#pragma once
#include "content/table_image.h"
#include "runtime/types.h"

inline const TableName ball_images("BallImageTable");

// The forward vector of a 7-bit direction in 4.12: (x, depth) = (4096 sin t, -4096 cos t).
struct DirectionVector {
    s32 depth, x;
};
DirectionVector direction_vector(s32 direction);

// The point tables of the hoops: {x, y, depth, kind} records ended by an x of 0.
struct HoopPoint {
    s32 x, y, depth, kind;
};
inline constexpr s32 RIM_BACK = 1;       // kinds 2-4 are the sides and front, which twitch the net
inline constexpr s32 ARMING_POINT = -1;
inline constexpr s32 SCORING_POINT = -2;

// Step-back steps at most one rim contact takes (a slow ball moves a step
// of 0 and would never leave the point).
inline constexpr int RIM_STEP_BACK_LIMIT = 64;

void ball_rim_collision();
void ball_bounce_off_rim();
void ball_shake_off_rim();
void ball_made_basket();
void geom_direction_vector();
