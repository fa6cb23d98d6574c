// What the attract pages share: the page reset, the button polls that cut
// a page short, headings, pictures made safely from a pool that may be
// empty, and the colour cycle that the credits and tips print in.
#pragma once
#include "content/table_image.h"
#include "runtime/objects.h"
#include "runtime/scheduler.h"

// The layout of the highlights and showcase pages.
inline const TableName highlights_page_layout("HighlightsPageLayout");

// The pages' photo and highlight lists end with this word.
inline constexpr u32 LIST_END = 4000;
// SoundCallTable entry of a button that cuts a page short.
inline constexpr u32 EXIT_SOUND = 131;

// Objects of the pages.
inline constexpr u32 PAGE_OBJECT_ID = 0x2000;     // logos, photos
inline constexpr u32 PAGE_COMPANION_ID = 0x6D;    // a page's palette cycles and flashes
inline constexpr u32 ATTRACT_ROOT_ID = 0x100;
inline constexpr u32 SCREEN_FIXED_FLAGS = CreationFlags::SCREEN; // through its palette, camera not subtracted

// Plays SoundCallTable entry n.
inline const TableName sound_call_table("SoundCallTable");
void play_sound_entry(u32 n);
// Any of the four players holds Shoot, Pass or Turbo; a joined player newly
// pressed Buy-In. Registers kept.
bool any_button_held();
bool buyin_newly_pressed();

void delete_objects(u32 id);  // of that ID, wipe strips spared

// The page reset and the early exit (registered: other pages call them).
void page_reset();
Flow page_button_exit();   // plays the exit sound; r0 := 1; returns from the page's wait
// Sleeping subroutines: r26 = ticks, each tick first slept and then a held
// game button of any player looked for. r0 := 1 when a button ended the
// wait, 0 when it ran out. page_poll leaves through page_button_exit.
Flow page_poll();
Flow button_wait();

// The backdrop in scheme 1 and the heading centred in its style.
void page_heading(Addr heading, Addr style);
// Starts the colour cycle of cycle_palette (credits, tips).
void start_colour_cycle();

// The colour cycle of a palette in RAM: r13 = four packed bytes (highest
// first: first colour written, colours written, colours copied, cycle
// length), r15 = the RAM palette, r25 = the source palette, r26 = ticks a
// step. Runs until killed.
Flow palette_cycle_process();
