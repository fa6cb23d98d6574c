// The words of the select screens: the team selectors of both sides, the
// four player columns, the logos and the option menu. Index 0 is side 1
// (players 1-2), index 1 side 2 (players 3-4). Bound by name in
// select_state.cpp.
#pragma once
#include "runtime/memory.h"

// --- Team select --------------------------------------------------------------
extern s32& players_choosing;          // bit s while side s is still choosing
extern s32& substitution_mode;         // set while the half-time screen runs the selectors
extern s32 (&wheel_cursor)[2];         // wheel position 0-28; middle row = team (cursor + 3) mod 29
extern s32 (&wheel_last_stick)[2];
extern s32 (&wheel_repeat_count)[2];
extern s32 (&random_team_state)[2];    // 0 normal, 1 the wheel turns by itself, -1 stopped
extern s32 (&random_team_target)[2];
extern s32 (&random_team_steps)[2];
extern s32 (&team_info_shown)[2];
extern u32 (&lineup_objects)[2];
extern u32 (&team_panel_objects)[2];
extern s32 (&head_variant)[2];         // colour variant 0-7 of the special head
extern s32 (&badge_started)[4];
extern s32& heads_refresh_once;
extern u32 (&team_play_rank_counts)[29];
extern s32 (&team_play_rank_teams)[29];

// --- The player columns -------------------------------------------------------
extern u32 (&slot_head_objects)[4];
extern u32 (&slot_name_objects)[4];
extern u32 (&slot_column_lists)[4][9]; // legend, six attribute bars, two empty
extern u32 (&logo_objects)[4];         // side 1 logo, its frame, side 2 logo, its frame
extern u32 (&countdown_strip_objects)[3];

// --- The option menu ---------------------------------------------------------
extern s32& option_choice;             // 0 create player, 1 name and PIN, 2 team select
extern s32& create_option_blocked;     // -1 once the create-player choice is withdrawn
extern u32 (&option_box_objects)[3];
extern u32 (&option_label_objects)[3];
extern u32& option_flash_frame;

inline constexpr int TEAMS = 29;
inline constexpr int LINEUPS = 20;
inline constexpr u32 TEAM_SELECTOR_1_ID = 0x152, TEAM_SELECTOR_2_ID = 0x153;
inline constexpr u32 WHEEL_1_ID = 0x80C, WHEEL_2_ID = 0x80D;
inline constexpr u32 TEAM_INFO_1_ID = 0x810;
inline constexpr u32 RECORD_NAME_ID = 0x80B;
inline constexpr u32 MENU_ID = 0x90B, MENU_UPPER_ID = 0x90C, MENU_LOWER_ID = 0x90D;
inline constexpr u32 SELECT_PANEL_ID = 0x90F;
inline constexpr u32 ANSWER_BUTTONS_ID = 0x900;
inline constexpr u32 CODE_READER_ID = 0x162;
inline constexpr u32 SPECIAL_HEAD = 3463;  // the portrait whose colours a side can change
