/*
 * Runs the game in passes: a pass polls input, advances the sound scripts and the game by one
 * tick, then spends spare time on drawing. begin_frame waits for due ticks and builds the sprite
 * list; the background goes down on the frame's first pass, and the sprites follow, spread over
 * later passes when ticks are pressing. The state in S carries a half-drawn frame from pass to
 * pass, and drawing_frame stays set until that frame is presented. The menu opens between frames,
 * not in the middle of one.
 */
#include "shell/main_loop.h"

#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "shell/blitter.h"
#include "shell/clock.h"
#include "shell/court.h"
#include "shell/display.h"
#include "shell/display_list.h"
#include "shell/game_tick.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/session.h"
#include "shell/session_state.h"
#include "shell/sound_calls.h"

MainLoopState main_loop_state;

namespace {

MainLoopState& S = main_loop_state;

// The game is behind: more ticks of this frame's group are due than have run.
bool behind() { return S.ticks_due > S.ticks_run && tick_peek_due() >= S.ticks_run; }

// Waits for the next tick to fall due, sleeping rather than spinning.
s32 wait_for_due_ticks() {
    for (;;) {
        s32 n = tick_take_due();
        if (n != 0 || quit_received) return n;
        if (clock_is_paused()) {
            shell_pump();
        } else {
            platform().delay_ms(static_cast<u32>(tick_ms_to_next()));
        }
    }
}

void begin_frame() {
    S.ticks_due = wait_for_due_ticks();
    S.ticks_run = 0;
    drawing_frame = 1;
    S.all_drawn = false;
    if (display_enabled && !display_hold) {
        dlist_build();
        S.sprites_to_draw = sprite_count;
        frame_slots_decode();
    } else {
        for (auto& r : frame_slot_records) r = nullptr;
        sprite_count = 0;
        S.sprites_to_draw = 0;
    }
}

void draw_background() {
    if (S.sprites_to_draw == 0) {
        dd_fill_game_area(0);
        S.all_drawn = true;
    } else if (court_shown) {
        if (drawing_surface_lock_for_blit()) {
            court_draw();
            drawing_surface_unlock();
        } else {
            dd_check_lost();
        }
    } else {
        dd_fill_game_area(0);
    }
}

void draw_sprites() {
    if (!drawing_surface_lock_for_blit()) {
        // Show what was drawn and drop the rest of this tick group.
        S.all_drawn = true;
        S.sprites_to_draw = 0;
        // With no ticks due behind() is false, so this same pass presents, and the next one begins
        // a new frame.
        S.ticks_due = 0;
        return;
    }
    while (S.sprites_to_draw > 0) {
        blit_sprite(sprite_records[--S.sprites_to_draw]);
        // The clock is checked on odd remainders: starting from 5 records, with 3 and 1 left but
        // not with 4 or 2.
        if ((S.sprites_to_draw & 1) && behind()) break;  // the rest waits for later passes
    }
    if (S.sprites_to_draw == 0) S.all_drawn = true;
    drawing_surface_unlock();
}

}  // namespace

bool drawing_surface_lock_for_blit() {
    SurfaceLock lock;
    if (!drawing_surface || drawing_surface->lock(lock) != DdResult::ok) return false;
    blit_set_target(lock.bits, lock.pitch);
    return true;
}

void drawing_surface_unlock() {
    if (drawing_surface) drawing_surface->unlock();
}

void main_loop_reset() { S = MainLoopState{}; }

bool main_loop_pass() {
    if (quit_game) return false;
    input_poll();
    snd_scripts_tick();
    game_tick();

    if (!drawing_frame && S.ticks_run >= S.ticks_due) begin_frame();
    S.ticks_run += 1;
    if (drawing_frame && S.ticks_run == 1) draw_background();
    if (!behind()) {
        if (!S.all_drawn) draw_sprites();
        // Asked again because drawing took time; a finished frame may wait for a later pass, which
        // then skips draw_sprites.
        if (S.all_drawn && drawing_frame && !behind()) {
            dd_present();
            drawing_frame = 0;
        }
    }
    obj_integrate();
    shell_pump();

    if (menu_requested && !drawing_frame) {
        // The menu's loop runs until menu_requested is set, so leaving it set here would close the
        // menu at once.
        menu_requested = 0;
        court_first_row_shift = court_first_row_shift_saved;
        menu_run();
        if (restart_requested) {
            restart_requested = 0;
            game_restart();
            menu_play_sound(MENU_QUIT);
        }
    }
    return !quit_received;
}

void game_main_loop() {
    main_loop_reset();
    while (!quit_received && main_loop_pass()) {
    }
}
