// Small front-end pieces several screens share: the title strip behind a
// page's title, the name row of the name entry, the banned-name check, the
// create-player pop-up, the two answer buttons, the hidden-object bit and
// the root ID the pre-game flow takes back after create player.
#pragma once
#include "runtime/scheduler.h"

extern s32 (&corner_popup_shown)[4];  // 1 while player p's pop-up is up

// r0 = scheme 0-2: the title strip at (0, 10) in the scheme's colours
// (depth 10, ID 0x90E). Registers kept.
void frontend_backdrop();

// Hidden objects lie 1024 pixels lower (bit 10 of the integer y). r13.
inline constexpr s32 HIDDEN_BIT = 1 << 10;
void hide_object();
void show_object();

// The name row of the current process's NameEntryState.
void entry_create_name_row();  // r7 = object ID; r1 := the PIN-row slots
void entry_layout_name_row();
void entry_hide_name_row();

// r0 = player: his in-game record's name against the banned words. Carry
// (r24 below) set: accepted; clear: refused, with the refusal sound.
void name_filter_check();

Flow corner_popup_process();  // r13 = player

// The answers of a two-answer question: upper in r15, lower in r13.
void confirm_create_buttons();  // r25 = variant (4)
void confirm_delete_buttons();  // r25 = variant
void confirm_reset_buttons();
void confirm_blink_choice();    // r26 = the chosen answer, 0 upper, 1 lower; once a tick
Flow confirm_flash_choice();    // sleeping subroutine, 23 ticks; r26 = the chosen answer

Flow pregame_set_root_id();     // sleeping subroutine: the current process becomes 0x100
