// One game tick of the runtime and the start-button check.
#pragma once
#include "runtime/types.h"

extern s32& tick_counter;       // every tick
extern s32& play_tick_counter;  // every tick while play is not halted

// The on-court countdowns the tick runs down while they are non-zero.
extern s32& spin_timer;
extern s32& protect_timer;
extern s32& pass_block_timer;
extern s32& assist_timer;          // clears assist_player when it reaches 0
extern s32& assist_player;         // passer + 1 while assist_timer runs
extern s32& rebound_window;
extern s32& contact_block_timer;
extern s32& rim_rebound_timer;

void game_tick();
void game_start_buttons();
