// The countdowns of the timed screens. A screen starts one with proc_create
// (r11 the variant, r1 its ID, r25 the start delay of the plain and
// skippable variants) and waits on select_time_up; to stop one early it
// kills the process and deletes the objects of ID 0x700.
#pragma once
#include "runtime/scheduler.h"

extern s32& select_time_up;  // 0 while a countdown runs, 1 once it counted out

inline constexpr u32 COUNTDOWN_ID = 0x2500;  // the select screens' countdowns

Flow countdown_plain();        // 78 + 26 ticks a number; starts over when human_mask changes
Flow countdown_skippable();    // as plain; a Buy-In ends the current phase
Flow countdown_restartable();  // a held button hurries it, a purchase restarts it
