// The select screens' entries that the game flow and the other screens
// use: the option menu, team select and the match-up screen (sleeping
// subroutines through the process stack), the player columns, the team
// widgets and the computer's choice of opponent.
#pragma once
#include "runtime/scheduler.h"

Flow option_menu();          // r0 := option taken: 0 create player, 1 name and PIN, 2 team select
Flow team_select_screen();
Flow team_select_wait();
Flow matchup_screen();

// The wipe script of that name in mode 0 (close) or 3 (open), then on to
// continuation.
Flow run_wipe(const char* script, u32 mode, StretchFn continuation);

// Player columns (r-registers as the routines take them).
void show_player_slots();
void show_player_heads();    // r0 = head layout 0-4
void show_team_logos();      // r0 = logo layout 0-3
void update_player_heads();
void update_player_names();
void update_team_logos();
void show_countdown();       // r0 = y offset (16.16)
void update_countdown();
void text_delete_default_glyphs();
void select_refresh();       // logos, names and heads at once

// Widgets.
void select_show_panel_frames(u32 layout);
void select_show_team_panels(u32 layout);
void select_light_team_panel(int side);
Addr select_show_lineup(int side);   // the lineup number object
void select_set_lineup_image(Addr obj, s32 lineup);
void select_draw_team_wheel(s32 cursor, s32 x, u32 id);
void select_show_team_info(s32 team, int side);
void select_end_countdown();
void select_print_record_name(s32 x, s32 y, Addr record);
s32 lineup_of(int side, s32 team);  // the lineup the side chose for the team
s32& lineup_ref(int side, s32 team);
s32 wheel_team(s32 entry);           // team of TeamWheelTable entry
// The palette a head picture shows on a side: the special head takes the
// side's colour variant, every other keeps palette.
Addr head_variant_palette(Addr image, int side, Addr palette);

// The computer's side and the select-screen helpers of the screens
// between games.
void choose_cpu_opponent();
void set_attribute_bars();           // r26 = six bars, r25 = first rating, r9 = -step
void select_show_column_objects();   // r2 = nine object pointers
void select_hide_column_objects();
Flow select_side_prompt_process();   // r25 = side
Flow banner_cycle();
