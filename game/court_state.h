// The on-court game variables that several parts of the match share: the
// match set-up, the ball state block, the shot bookkeeping, the countdowns
// the game tick runs down, the option words. Each is bound by name in
// court_state.cpp; add shared words there, next to their group.
// (player_procs, player_objects, control_words, game_phase, team_choice and
// team_scores are the runtime's, human_mask the input's, rooftop_court the
// data files', tick_counter and play_tick_counter the tick's.)
#pragma once
#include "game/player_record.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "shell/game_tick.h"
#include "shell/input.h"

// --- The match: teams, lineups and the four court players -------------------
extern s32 (&lineup_side1)[29];        // lineup 0-19 chosen for each team by side 1
extern s32 (&lineup_side2)[29];
extern s32 (&hidden_char_index)[4];    // hidden character of each slot, -1 none
extern u32 (&court_player_ids)[4];     // name-plate image naming each court player
extern s32& period;                    // 0-3 quarters, 4 and later overtimes
extern s32& players_ready;             // 1 once the player loops run
extern s32& champion_side;             // 1 or 2: a side whose player beat every team
extern u32& cpu_teammate_boost;        // bit p: player p's computer play is stronger

// The blocks built for the court players (their records: player_record.h).
extern const Addr created_attribute_blocks;  // 4 x 62-byte PlayerRosterRecord
extern const Addr player_palette_blocks;     // 4 x 0x200: u16 count 128, then the colours
inline constexpr u32 PLAYER_PALETTE_BLOCK_SIZE = 0x200;
inline constexpr u32 PLAYER_PALETTE_COLOURS = 128;
extern const Addr status_panels;             // 4 x StatusBarRecord
inline constexpr u32 STATUS_BAR_RECORD_SIZE = 52;
extern const Addr drone_timer_records;       // 4 x DroneTimerRecord
inline constexpr u32 DRONE_TIMER_RECORD_SIZE = 12;
// The computer ball holders' one dodge: ticks left, row of DroneJukeTable.
// Cleared at match start, so a match never depends on the one before.
extern s32 (&drone_juke_state)[2];

// --- The ball state block ----------------------------------------------------
// Player numbers are 0-3, -1 none; sides are 0 and 1.
extern u32& ball_object;           // ObjectRecord of the ball
extern s32& ball_holder;
extern s32& last_toucher;
extern s32& last_possessor;
extern s32& last_holder;
extern s32& shot_clock_holder;
extern s32& last_shooter;
extern s32& shot_points;           // 2 or 3: value of the shot under way
extern u32& pass_target_proc;      // PlayerProcess receiving the pass in flight, 0 none
extern s32& turbo_pass;
extern s32& violation_delay;
extern s32& loose_ticks;
extern s32& basket_state;          // 0 after a release, 1 armed, -1 scored
extern s32& rim_hits;
extern s32& backboard_hits;
extern s32 (&misses_in_a_row)[4];
extern s32& streak_player;
extern s32& streak_count;
extern s32& team_streak_hoop;      // alias team_fire_side
extern s32& team_fire_count;
extern u32& fire_mask;             // bit per player on fire
extern s32& fire_trail_countdown;
extern s32& tipoff_first;          // the jumper whose meter's feeder finished first, 0 none
extern s32& tipoff_done;           // set once the ball is tipped
extern s32& ball_toss_flag;        // set once the holder's frame tossed the ball
extern s32& ball_flash_flag;       // alias ball_flash_busy
extern s32& inbound_team;          // side inbounding at a restart, -1 none
extern s32& possession_team;
extern s32& prev_possession_team;
extern s32& camera_divisor;
extern s32& camera_divisor_target;
extern s32& parallax_offset;
extern s32 (&rim_contact_centre)[3];
extern s32& special_shot;

// Player p (0-3) is played by a person / is on fire; no player (-1) is neither.
inline bool human_player(int p) { return p >= 0 && p <= 3 && ((human_mask >> p) & 1); }
inline bool on_fire(int p) { return p >= 0 && p <= 3 && ((fire_mask >> p) & 1); }
// The side (0 or 1) of player p.
inline int player_side(int p) { return p >> 1; }
// Opponent k (0 or 1) of player p.
inline int opponent(int p, int k) { return 2 * ((p >> 1) ^ 1) + k; }

// --- Shot bookkeeping ----------------------------------------------------------
extern s32& deep_shot;             // 1: the three-point release loses its bonus
extern s32& cpu_oop_call_used;
extern s32& airball_touched;
extern s32& catch_jump_lock;       // non-zero while a catch jump (sequence 21) runs
extern u32& catch_jump_owner;      // ProcessRecord of the player who took that jump
// The announcer event, shot outcome and shot distance are words of the
// announcer's state block (AnnouncerState, game/announcer/announcer_state.h)
// at fixed offsets; these names are that storage, and so is the tick's
// play_tick_counter (AnnouncerState + 4). The backboard comment's busy
// word, which the shot release clears, lies unaligned at + 118: it is
// reached through the packed view, announcer().backboard_busy.
extern const Addr announcer_state;
inline constexpr u32 ANNOUNCER_STATE_SIZE = 122;
extern s32& announce_event;        // AnnouncerState + 8
extern s32& shot_outcome;          // AnnouncerState + 16
extern s32& shot_distance;         // AnnouncerState + 20

// --- Player moves ----------------------------------------------------------------
extern s32& dunk_at_rim;           // 1 from a dunk at the rim until its follow-up ends
extern s32& shover_power;          // power rating of the last shover
extern s32 (&kept_velocity)[2];    // x and depth velocity kept by the script commands
extern s32& last_spin_tick;

// --- Countdowns the game tick runs down while non-zero: shell/game_tick.h -----

// --- The last game, noted at its end for the final results page ------------
#pragma pack(push, 1)
struct LastGamePlayer {
    u8 created;
    u8 name[6];
    u8 head;
};
#pragma pack(pop)
static_assert(sizeof(LastGamePlayer) == 8);
extern LastGamePlayer (&last_game_players)[4];
extern s32 (&last_game_teams)[2];
extern s32 (&last_game_scores)[2];
extern s32 (&last_line_score)[14];    // each side's points in each period

// --- Option words ("power-ups"): bit masks by player, or on while non-zero ---
extern u32& powerup_entry_closed;
extern u32& powerup_big_head;
extern u32& powerup_huge_head;
extern u32& powerup_shot_percent;
extern u32& powerup_period_music;
extern u32& powerup_hide_marker;
extern u32& powerup_straight_jump;
extern u32& no_catchup;
extern u32& powerup_small_players;
extern u32& powerup_fewer_goaltends;
extern u32& powerup_contact_bonus;
extern u32& powerup_max_power;
extern u32& powerup_icon_only;
extern u32& powerup_max_speed;
extern u32& powerup_no_highlight;
extern u32& powerup_unlimited_turbo;
extern u32& powerup_plain_push;
extern u32& powerup_last_mask;
extern u32& alt_ball;

// --- Court geometry ----------------------------------------------------------------
inline constexpr s32 COURT_CENTRE_X = 8192;
inline constexpr s32 LEFT_HOOP_X = 7825;   // defended by side 1
inline constexpr s32 RIGHT_HOOP_X = 8559;  // attacked by side 1
inline constexpr s32 HOOP_DEPTH = 1144;
inline constexpr s32 FIXED_ONE = 0x10000;  // 1.0 in 16.16
inline constexpr s32 COURT_GRAVITY = 0x2600;     // 16.16 per tick on the y velocity of the ball or a body in the air

// --- Clocks -------------------------------------------------------------------------
// game_clock: bytes tenths, seconds, tens of seconds, minutes (3:00.0 =
// 0x03000000); as a u32 it compares in time order.
extern u32& game_clock;
inline constexpr u32 CLOCK_0_02_0 = 0x200, CLOCK_0_04_0 = 0x400, CLOCK_0_05_0 = 0x500, CLOCK_0_09_0 = 0x900,
                     CLOCK_0_50_0 = 0x50000;
inline constexpr u32 CLOCK_PERIOD_START = 0x03000000;  // 3:00.0
extern u32& game_clock_stopped;    // non-zero: the game clock does not run (alias clock_stopped)
extern s32& game_clock_speed;      // 1-5: ClockSpeedTable and TeamFireStepTable index
extern s32& panel_hold_timer;      // ticks the status panels keep their view
extern u32& shot_clock_digits;     // units in the low 16 bits, tens in the high 16 (alias shot_clock_time)
extern u32& shot_clock_proc;       // ProcessRecord of the shot clock (ID 0x84), 0 none
extern s32 (&line_score)[14];      // points of period q: side 1 at 2q, side 2 at 2q + 1
extern u32& period_panel_object;   // the 71x33 period plate at the top centre (alias period_plate)

// --- StatusBarRecord fields the player code touches -------------------------------
inline constexpr u32 STATUS_TURBO_LEVEL = 8;   // s32, 0-51
inline constexpr u32 STATUS_BAR_OBJECT = 28;   // the turbo bar's ObjectRecord, 0 none
inline constexpr s32 TURBO_FULL = 0x33;
