// The game-flow words of buying in, the pre-game screens and match
// creation: who plays and has paid, the status panels' names and queue,
// the match's palettes. Bound by name in flow_state.cpp.
// (human_mask is the input's, took_part_mask, game_phase and team_choice
// the runtime's, period, lineups and hidden characters the court's,
// select_time_up the countdowns', corner_popup_shown the pop-up's.)
#pragma once
#include "game/arena/arena.h"
#include "game/court_state.h"
#include "game/rules/status_bars.h"
#include "runtime/memory.h"
#include "shell/input.h"

// --- Buying in ---------------------------------------------------------------
extern u32& full_game_mask;            // bit p: player p has paid for the rest of the game
extern s32 (&paid_quarters)[4];        // quarters paid by each player; 4 is a full game
extern s32& buyin_restart_request;     // set by a start press; the buy-in countdown restarts
extern s32& winner_side;               // side that won the last game, -1 none
extern u32& powerup_entry_active;      // non-zero while the match-up screen takes codes
extern u32& tournament_mode;
extern s32& name_entry_open;           // 1 while the name-entry or buy-in screen takes names; 0 ends the entries

// Players who joined on the buy-in screen between quarters: up to four
// pairs {StatusBarRecord, player}, then a zero pair.
extern const Addr panel_rebuild_list;
inline constexpr u32 PANEL_REBUILD_PAIRS = 5;
extern u32& panel_rebuild_tail;

// Per player a 28-byte slot: the TextStyle panel_print_centred builds,
// then his panel name (letter codes + 1, a lone 30 for no name, then 0).
extern const Addr panel_name_slots;
inline constexpr u32 PANEL_NAME_SLOT_SIZE = 28;
inline constexpr u32 PANEL_NAME_OFFSET = 20;
extern u32& centre_panel_object;

// --- The pre-game screens ------------------------------------------------------
extern s32 (&side_controller)[2];      // player driving each side's selector, -1 none
extern s32& join_prompt_partner_off;   // hide a join prompt under a human's partner
extern u32 (&join_prompt_objects)[4];
extern u32 (&quarter_status_objects)[4];

// The clock's word the match's reset clears (the clock keeps it).
extern u32& game_over_screen_skip;

// StatusBarRecord fields the front end reads and writes (the record is the
// status panels'; court_state.h has the turbo level and bar object).
inline constexpr u32 STATUS_LABEL_OBJECT = 0;
inline constexpr u32 STATUS_JOIN_COUNTDOWN = 16;
inline constexpr u32 STATUS_PANEL_OBJECT = 24;
inline constexpr u32 STATUS_PURCHASES = 40;
inline constexpr u32 STATUS_TURBO_USES = 48;
Addr status_bar_record(int player);

// Player p (0-3) is playing.
inline bool human_playing(int p) { return human_mask & (1u << p); }

// The fixed process IDs of the game flow.
inline constexpr u32 START_BUTTON_ID = 0x83;
inline constexpr u32 GAME_FLOW_ID = 0x300;
inline constexpr u32 STATUS_PANELS_ID = 0x2200;
inline constexpr u32 SELECT_COUNTDOWN_ID = 0x2500;
