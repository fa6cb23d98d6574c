// The game clock, the clock panel, the large clock and the timed
// scoreboard; the shot clock; the words they share with the period flow.
//
// Register forms:
//   add_team_score        r0 = team_scores entry, r1 = points; keeps r1, r11, r15
//   update_score_digits, update_clock_digits, show_period_number,
//   announce_period, create_hud_centre_piece     no arguments
//   start_shot_clock      r0 = layout (0 left, else right); keeps r11, r13
// Processes: create_clock_panel (0x86, continues as the game clock),
// big_clock_process (0x85), show_scoreboard_timed, show_scoreboard_after_basket,
// show_scoreboard_for (r26 = ticks), holder_marker_process, shot_clock_process (0x84).
#pragma once
#include "content/table_image.h"
#include "runtime/scheduler.h"

inline constexpr u32 GAME_CLOCK_ID = 0x86, BIG_CLOCK_ID = 0x85, SHOT_CLOCK_ID = 0x84;
inline constexpr u32 SCOREBOARD_OBJECTS = 0x2085, SCORE_DIGIT_OBJECTS = 0x2087, BIG_CLOCK_OBJECTS = 0x2088;
inline constexpr u32 SHOT_CLOCK_OBJECTS = 0x2084, CLOCK_PANEL_OBJECTS = 0x2086, HUD_CENTRE_ID = 0x2089;
inline constexpr u32 CLOCK_2_49_6 = 0x02040906;
inline constexpr u32 SHOT_CLOCK_FULL = 0x10000;  // 10.0 on shot_clock_digits
inline constexpr u32 RESTART_ID = 0x2400;         // the inbound restart's process

inline const TableName number_frames("NumberFrameList");
inline const TableName big_clock_last_minute_layout("BigClockLastMinuteLayoutList");
extern u32 (&clock_panel_objects)[4];  // minute/tenths, seconds, side 1, side 2
extern u32 (&big_clock_objects)[4];    // label, digits 1-3

// An entry of the clocks' layout lists.
#pragma pack(push, 1)
struct ClockLayoutEntry {
    s16 x, y, depth;
    u32 image;
};
#pragma pack(pop)
static_assert(sizeof(ClockLayoutEntry) == 10);

void add_team_score();
void update_score_digits();
void update_clock_digits();
void show_period_number();
void announce_period();
void start_shot_clock();

// The timed scoreboard's process while it shows one (scoreboard_proc),
// checked; 0 when none or when the word names a process that is gone.
Addr live_scoreboard();
// Starts the large clock unless one runs already.
void start_big_clock();
// Ends the shot clock: its process, its digits and shot_clock_proc.
void shot_clock_remove();

Flow scoreboard_end();
Flow period_end();
