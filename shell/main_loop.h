// The main loop: one game tick per pass, each frame drawn piece by piece
// between ticks, so that a slow machine skips frames (up to 5 ticks a frame).
#pragma once
#include "runtime/types.h"

struct MainLoopState {
    s32 ticks_due = 0;        // taken from the pacer when the frame began
    s32 ticks_run = 0;        // since the frame began
    s32 sprites_to_draw = 0;  // records still to draw, counting down
    bool all_drawn = true;
};
extern MainLoopState main_loop_state;

void main_loop_reset();
// One pass of the loop; false once the loop is to end.
bool main_loop_pass();
void game_main_loop();

// The drawing surface, locked for the blitter (its target set); false when
// it cannot be locked.
bool drawing_surface_lock_for_blit();
void drawing_surface_unlock();
