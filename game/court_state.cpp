/*
 * Gives the match's shared state its storage. Single words and small arrays become references
 * through game_var, while record blocks become plain addresses from game_block, which users index
 * by record size. The ball, effect and turbo code all work on this same storage, so a write in one
 * place is what the others read next. Bindings run from top to bottom, so a name built on
 * another's address has to come after it. No starting values are given here.
 */
#include "game/court_state.h"

// Every word is bound by its name; a name bound elsewhere too (the game
// tick's countdowns) is the same storage.

// --- The match: teams, lineups and the four court players -------------------
s32 (&lineup_side1)[29] = game_var<s32[29]>("lineup_side1");
s32 (&lineup_side2)[29] = game_var<s32[29]>("lineup_side2");
s32 (&hidden_char_index)[4] = game_var<s32[4]>("hidden_char_index");
u32 (&court_player_ids)[4] = game_var<u32[4]>("court_player_ids");
// The rim ball watcher copies this when it starts and ends itself once the two differ, so a watch
// never carries over into the next period.
s32& period = game_var<s32>("period");
s32& players_ready = game_var<s32>("players_ready");
s32& champion_side = game_var<s32>("champion_side");
// One bit per player: a value of 5 means players 0 and 2.
u32& cpu_teammate_boost = game_var<u32>("cpu_teammate_boost");
const Addr player_records = game_block("player_records", 4 * sizeof(PlayerRecord));
const Addr created_attribute_blocks = game_block("created_attribute_blocks", 4 * 62);
const Addr player_palette_blocks = game_block("player_palette_blocks", 4 * PLAYER_PALETTE_BLOCK_SIZE);
// Four records of 52 bytes, 208 in all. turbo_level masks the player number to 0-3 and adds the
// field offset, so player 2's level lies at 2 * 52 + 8 = 112.
const Addr status_panels = game_block("status_panels", 4 * STATUS_BAR_RECORD_SIZE);
const Addr drone_timer_records = game_block("drone_timer_records", 4 * DRONE_TIMER_RECORD_SIZE);
s32 (&drone_juke_state)[2] = game_var<s32[2]>("drone_juke_state");

// --- The ball state block ----------------------------------------------------
u32& ball_object = game_var<u32>("ball_object");
s32& ball_holder = game_var<s32>("ball_holder");
s32& last_toucher = game_var<s32>("last_toucher");
s32& last_possessor = game_var<s32>("last_possessor");
s32& last_holder = game_var<s32>("last_holder");
s32& shot_clock_holder = game_var<s32>("shot_clock_holder");
s32& last_shooter = game_var<s32>("last_shooter");
s32& shot_points = game_var<s32>("shot_points");
u32& pass_target_proc = game_var<u32>("pass_target_proc");
s32& turbo_pass = game_var<s32>("turbo_pass");
s32& violation_delay = game_var<s32>("violation_delay");
s32& loose_ticks = game_var<s32>("loose_ticks");
s32& basket_state = game_var<s32>("basket_state");
s32& rim_hits = game_var<s32>("rim_hits");
s32& backboard_hits = game_var<s32>("backboard_hits");
// Indexed by player number 0-3. The player words around it use -1 for nobody, so that case has to
// be ruled out before indexing.
s32 (&misses_in_a_row)[4] = game_var<s32[4]>("misses_in_a_row");
s32& streak_player = game_var<s32>("streak_player");
s32& streak_count = game_var<s32>("streak_count");
s32& team_streak_hoop = game_var<s32>("team_streak_hoop");
// From 3 up, a burning ball takes the fire palette and its trail picks from the flame lists that
// start at entry 4 instead of entry 0.
s32& team_fire_count = game_var<s32>("team_fire_count");
// Read through on_fire, which also turns away -1: shifting by a negative player number would be
// undefined.
u32& fire_mask = game_var<u32>("fire_mask");
s32& fire_trail_countdown = game_var<s32>("fire_trail_countdown");
s32& tipoff_first = game_var<s32>("tipoff_first");
s32& tipoff_done = game_var<s32>("tipoff_done");
s32& ball_toss_flag = game_var<s32>("ball_toss_flag");
// Set by the flash process when it first runs and cleared after its last flash. ball_flash_start
// does nothing while it is set, so code that ends that process early must clear it too, or later
// flashes stay blocked.
s32& ball_flash_flag = game_var<s32>("ball_flash_flag");
// Test this with >= 0, not for non-zero, since side 0 is a valid team. While a side is set,
// ball_flash_start spawns no flash.
s32& inbound_team = game_var<s32>("inbound_team");
s32& possession_team = game_var<s32>("possession_team");
s32& prev_possession_team = game_var<s32>("prev_possession_team");
s32& camera_divisor = game_var<s32>("camera_divisor");
s32& camera_divisor_target = game_var<s32>("camera_divisor_target");
s32& parallax_offset = game_var<s32>("parallax_offset");
s32 (&rim_contact_centre)[3] = game_var<s32[3]>("rim_contact_centre");
s32& special_shot = game_var<s32>("special_shot");

// --- Shot bookkeeping ----------------------------------------------------------
s32& deep_shot = game_var<s32>("deep_shot");
s32& cpu_oop_call_used = game_var<s32>("cpu_oop_call_used");
s32& airball_touched = game_var<s32>("airball_touched");
s32& catch_jump_lock = game_var<s32>("catch_jump_lock");
u32& catch_jump_owner = game_var<u32>("catch_jump_owner");
// Has to stay above the three references below, which are computed from this address as they are
// bound.
const Addr announcer_state = game_block("announcer_state", ANNOUNCER_STATE_SIZE);
// These three are views into the block, not storage of their own: a change to the block's layout
// must move the offsets with it. The last one ends at byte 24 of 122.
s32& announce_event = mem_ref<s32>(announcer_state + 8);
s32& shot_outcome = mem_ref<s32>(announcer_state + 16);
s32& shot_distance = mem_ref<s32>(announcer_state + 20);

// --- Player moves ----------------------------------------------------------------
s32& dunk_at_rim = game_var<s32>("dunk_at_rim");
s32& shover_power = game_var<s32>("shover_power");
s32 (&kept_velocity)[2] = game_var<s32[2]>("kept_velocity");
s32& last_spin_tick = game_var<s32>("last_spin_tick");

// --- The last game, noted at its end for the final results page ------------
LastGamePlayer (&last_game_players)[4] = game_var<LastGamePlayer[4]>("last_game_players");
s32 (&last_game_teams)[2] = game_var<s32[2]>("last_game_teams");
s32 (&last_game_scores)[2] = game_var<s32[2]>("last_game_scores");
s32 (&last_line_score)[14] = game_var<s32[14]>("last_line_score");

// --- Option words ("power-ups"): bit masks by player, or on while non-zero ---
u32& powerup_entry_closed = game_var<u32>("powerup_entry_closed");
u32& powerup_big_head = game_var<u32>("powerup_big_head");
u32& powerup_huge_head = game_var<u32>("powerup_huge_head");
u32& powerup_shot_percent = game_var<u32>("powerup_shot_percent");
u32& powerup_period_music = game_var<u32>("powerup_period_music");
u32& powerup_hide_marker = game_var<u32>("powerup_hide_marker");
u32& powerup_straight_jump = game_var<u32>("powerup_straight_jump");
u32& no_catchup = game_var<u32>("no_catchup");
u32& powerup_small_players = game_var<u32>("powerup_small_players");
u32& powerup_fewer_goaltends = game_var<u32>("powerup_fewer_goaltends");
u32& powerup_contact_bonus = game_var<u32>("powerup_contact_bonus");
u32& powerup_max_power = game_var<u32>("powerup_max_power");
u32& powerup_icon_only = game_var<u32>("powerup_icon_only");
u32& powerup_max_speed = game_var<u32>("powerup_max_speed");
u32& powerup_no_highlight = game_var<u32>("powerup_no_highlight");
u32& powerup_unlimited_turbo = game_var<u32>("powerup_unlimited_turbo");
u32& powerup_plain_push = game_var<u32>("powerup_plain_push");
u32& powerup_last_mask = game_var<u32>("powerup_last_mask");
// Non-zero selects the alternate spin lists and palette, but a ball on fire is tested first and
// keeps the fire set.
u32& alt_ball = game_var<u32>("alt_ball");

// --- Clocks ----------------------------------------------------------------------
u32& game_clock = game_var<u32>("game_clock");
u32& game_clock_stopped = game_var<u32>("game_clock_stopped");
s32& game_clock_speed = game_var<s32>("game_clock_speed");
s32& panel_hold_timer = game_var<s32>("panel_hold_timer");
// Two 16-bit halves, not a plain number: 24 seconds is 0x00020004, so it can't be counted down by
// subtracting 1 across a ten.
u32& shot_clock_digits = game_var<u32>("shot_clock_digits");
u32& shot_clock_proc = game_var<u32>("shot_clock_proc");
// Two words a period make room for seven periods. The first overtime, period 4, uses words 8 and
// 9, and period 6 uses the last two, 12 and 13.
s32 (&line_score)[14] = game_var<s32[14]>("line_score");
u32& period_panel_object = game_var<u32>("period_panel_object");
