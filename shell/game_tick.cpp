/*
 * Runs one step of the game: processes first, then start buttons, control and status routines, and
 * last the countdowns and counters. The variables are references into game memory, so a change
 * here is seen by whatever else uses that memory. Because the countdowns come last, a timer set to
 * 5 earlier in the tick ends it at 4.
 */
#include "shell/game_tick.h"

#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/input.h"

s32& tick_counter = game_var<s32>("tick_counter");
// A word of the announcer's state block (its quiet time between name calls).
s32& play_tick_counter = mem_ref<s32>(game_block("announcer_state", 122) + 4);

s32& spin_timer = game_var<s32>("spin_timer");
s32& protect_timer = game_var<s32>("protect_timer");
s32& pass_block_timer = game_var<s32>("pass_block_timer");
s32& assist_timer = game_var<s32>("assist_timer");
s32& assist_player = game_var<s32>("assist_player");
s32& rebound_window = game_var<s32>("rebound_window");
s32& contact_block_timer = game_var<s32>("contact_block_timer");
s32& rim_rebound_timer = game_var<s32>("rim_rebound_timer");

namespace {
// Only zero stops the count; a negative value would move further away from it, so timers must be
// set to zero or more.
void count_down(s32& t) {
    if (t != 0) --t;
}

constexpr CodeRef start_button_entries[4] = {
    "start_button_p1"_stretch, "start_button_p2"_stretch,
    "start_button_p3"_stretch, "start_button_p4"_stretch};
}  // namespace

void game_start_buttons() {
    for (int p = 0; p < 4; ++p) {
        if (!(switch_pressed[p] & SW_BUYIN)) continue;
        // game_tick zeroes R[28] beforehand, so the list head is fetched only when a button was
        // pressed.
        if (R[28] == 0) R[28] = process_list_head();
        R[1] = 0x83;
        R[11] = start_button_entries[p];
        proc_create();
    }
}

void game_tick() {
    proc_run_pass();
    R[28] = 0;
    rand_next();
    game_start_buttons();
    call_routine("controls_tick"_routine);
    call_routine("status_panels_tick"_routine);
    count_down(spin_timer);
    count_down(protect_timer);
    count_down(pass_block_timer);
    // The player is cleared on the step from 1 to 0, not on every tick at zero.
    if (assist_timer != 0 && --assist_timer == 0) assist_player = 0;
    count_down(rebound_window);
    count_down(contact_block_timer);
    count_down(rim_rebound_timer);
    if (play_halted == 0) play_tick_counter += 1;
    tick_counter += 1;
}
