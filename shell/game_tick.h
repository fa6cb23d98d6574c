// One game tick of the runtime and the start-button check.
#pragma once
#include "runtime/types.h"

extern s32& tick_counter;       // every tick
extern s32& play_tick_counter;  // every tick while play is not halted

void game_tick();
void game_start_buttons();
