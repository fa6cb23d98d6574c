/*
 * Binds each shared game variable to named storage in game_ram during static initialisation. The
 * references stay fixed for the whole run, while game_ram_clear zeroes the values behind them, so
 * no variable here keeps its value across that clear.
 */
#include "runtime/game_globals.h"

#include "runtime/memory.h"

u32 (&player_procs)[4] = game_var<u32[4]>("player_procs");
u32 (&player_objects)[4] = game_var<u32[4]>("player_objects");
u16 (&control_words)[4] = game_var<u16[4]>("control_words");
u32& start_blocked = game_var<u32>("start_blocked");
u32& court_shown = game_var<u32>("court_shown");
u32& match_display = game_var<u32>("match_display");
u32& scoreboard_proc = game_var<u32>("scoreboard_proc");
s32& play_halted = game_var<s32>("play_halted");
u32& display_enabled = game_var<u32>("display_enabled");
s32& game_phase = game_var<s32>("game_phase");
u32& took_part_mask = game_var<u32>("took_part_mask");
s32 (&team_choice)[2] = game_var<s32[2]>("team_choice");
s32 (&team_scores)[2] = game_var<s32[2]>("team_scores");
s32 (&game_stats)[64] = game_var<s32[64]>("game_stats");
