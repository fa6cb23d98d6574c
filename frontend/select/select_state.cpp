/*
 * Binds each variable of the select screens to the storage that game_var gives for its name and
 * type, so every file that includes the header works on the same words. Arrays are bound whole,
 * with their size in the type, and must match the header's declarations. Code that runs in another
 * file's static initializers should not count on these references being bound yet.
 */
#include "frontend/select/select_state.h"

s32& players_choosing = game_var<s32>("players_choosing");
s32& substitution_mode = game_var<s32>("substitution_mode");
s32 (&wheel_cursor)[2] = game_var<s32[2]>("wheel_cursor");
s32 (&wheel_last_stick)[2] = game_var<s32[2]>("wheel_last_stick");
s32 (&wheel_repeat_count)[2] = game_var<s32[2]>("wheel_repeat_count");
s32 (&random_team_state)[2] = game_var<s32[2]>("random_team_state");
s32 (&random_team_target)[2] = game_var<s32[2]>("random_team_target");
s32 (&random_team_steps)[2] = game_var<s32[2]>("random_team_steps");
s32 (&team_info_shown)[2] = game_var<s32[2]>("team_info_shown");
u32 (&lineup_objects)[2] = game_var<u32[2]>("lineup_objects");
u32 (&team_panel_objects)[2] = game_var<u32[2]>("team_panel_objects");
s32 (&head_variant)[2] = game_var<s32[2]>("head_variant");
s32 (&badge_started)[4] = game_var<s32[4]>("badge_started");
s32& heads_refresh_once = game_var<s32>("heads_refresh_once");
// This and the next array run in parallel: entry i of both belongs to popularity place i, so they
// must be shifted together.
u32 (&team_play_rank_counts)[29] = game_var<u32[29]>("team_play_rank_counts");
s32 (&team_play_rank_teams)[29] = game_var<s32[29]>("team_play_rank_teams");

u32 (&slot_head_objects)[4] = game_var<u32[4]>("slot_head_objects");
u32 (&slot_name_objects)[4] = game_var<u32[4]>("slot_name_objects");
u32 (&slot_column_lists)[4][9] = game_var<u32[4][9]>("slot_column_lists");
u32 (&logo_objects)[4] = game_var<u32[4]>("logo_objects");
u32 (&countdown_strip_objects)[3] = game_var<u32[3]>("countdown_strip_objects");

s32& option_choice = game_var<s32>("option_choice");
s32& create_option_blocked = game_var<s32>("create_option_blocked");
u32 (&option_box_objects)[3] = game_var<u32[3]>("option_box_objects");
u32 (&option_label_objects)[3] = game_var<u32[3]>("option_label_objects");
u32& option_flash_frame = game_var<u32>("option_flash_frame");
