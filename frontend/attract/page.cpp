/*
 * Supplies the steps that the attract pages share: sounds, deletions, button looks, the reset and
 * the waits a button can cut short. The plain helpers for sounds, deletions and buttons put back
 * the registers they use, so pages can call them between steps. A wait takes its ticks in R26 and
 * answers in R0.
 */
#include <algorithm>
#include <iterator>

#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_tables.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"

namespace {

constexpr u32 CYCLE_SOURCE = 1464;
constexpr u32 CYCLE_BYTES = 0x011F303F;  // colours 1-31 of 48 run over a cycle of 63
constexpr u32 CYCLE_TICKS = 2;

}  // namespace

void play_sound_entry(u32 n) {
    const u32 r0 = R[0];
    R[0] = table_record(sound_call_table.name(), n);
    snd_call();
    R[0] = r0;
}

void delete_objects(u32 id) {
    const u32 r0 = R[0];
    R[0] = id;
    obj_delete_class();
    R[0] = r0;
}

ROUTINE(page_reset) {
    display_hold_on();
    proc_kill_all();
    match_display = 0;
    camera_x = camera_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
}

STRETCH(page_button_exit) {
    play_sound_entry(EXIT_SOUND);
    R[0] = 1;
    return proc_return();
}

bool any_button_held() {
    const u32 r0 = R[0], r24 = R[24];
    input_held_buttons_any();
    const bool held = R[0] != 0;
    R[0] = r0;
    R[24] = r24;
    return held;
}

bool buyin_newly_pressed() {
    const u32 r0 = R[0], r24 = R[24];
    input_pressed_buyin_active();
    const bool pressed = R[0] != 0;
    R[0] = r0;
    R[24] = r24;
    return pressed;
}

STRETCH(button_wait_tick) {
    if (any_button_held()) {
        R[0] = 1;
        return proc_return();
    }
    // The test for 0 keeps the count from wrapping round. From 3, the wait ends at the third tick;
    // a button held at that tick still wins, being looked at first.
    if (R[26] == 0 || --R[26] == 0) {
        R[0] = 0;
        return proc_return();
    }
    return proc_sleep(1, button_wait_tick);
}

STRETCH(button_wait) {
    // A wait of 0 ticks returns at once, without a look at the buttons.
    if (R[26] == 0) {
        R[0] = 0;
        return proc_return();
    }
    return proc_sleep(1, button_wait_tick);
}

// Jumping to page_button_exit makes its return go to page_poll's caller, with R0 still 1.
STRETCH(page_poll_done) { return R[0] ? jump(page_button_exit) : proc_return(); }
STRETCH(page_poll) { return call(button_wait, page_poll_done); }

void page_heading(Addr heading, Addr style) {
    R[0] = 1;
    frontend_backdrop();
    load_style(style);
    print_text(heading, Justify::centre);
}

void start_colour_cycle() {
    spawn_process(PAGE_COMPANION_ID, palette_cycle_process, CYCLE_BYTES, cycle_palette,
                  palette_entry(CYCLE_SOURCE), CYCLE_TICKS);
}
