// Directions and distances between court points (x, depth). Directions
// have 128 steps a turn: 0 toward smaller depth, 0x20 toward +x, 0x40
// toward larger depth, 0x60 toward -x.
//   geom_direction_between      r0 := direction from (r0, r1) to (r9, r11)
//   geom_direction_from_object  r0 := direction from object r13's court point to (r9, r11)
//   geom_measure_to_point       from r13's court point to (r9, r11): r0 direction, r1 distance
//   geom_measure_to_object      the same to object r0's court point
#pragma once
#include "runtime/types.h"

s32 geom_direction(s32 dx, s32 ddepth);
// max + min/2 - min/8 of the absolute differences.
s32 geom_distance(s32 dx, s32 ddepth);

void geom_direction_between();
void geom_direction_from_object();
void geom_measure_to_point();
void geom_measure_to_object();
