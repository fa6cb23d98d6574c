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
// The game's phase: 1 attract, 2 pre-game and buy-in, 3 match, 4 overlay
// or record cards, 6 winner screen, 7 no-game-play answer, 8 game over,
// 9 create player.
extern s32& game_phase;
extern u32& took_part_mask;        // bit p: player p joined the current game
extern s32 (&team_choice)[2];      // team 0-28 of side 1 and side 2, -1 none
extern s32 (&team_scores)[2];      // side 1 (players 0-1), side 2 (players 2-3)
extern s32 (&game_stats)[64];      // 16 counters per court player, player-major
