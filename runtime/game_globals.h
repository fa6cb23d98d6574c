// Game variables shared by the runtime, the shell and the game.
#pragma once
#include "runtime/types.h"

extern u32 (&player_procs)[4];     // the four court players' processes
extern u32 (&player_objects)[4];   // their body objects
extern u16 (&control_words)[4];    // the game's control words per player
extern u32& start_blocked;
extern u32& court_shown;
extern u32& match_display;
extern u32& scoreboard_proc;
extern s32& play_halted;           // non-zero: objects do not move
extern u32& display_enabled;  // 0: frames show no game objects
