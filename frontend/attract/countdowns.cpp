// The big countdown of the timed screens: 10 down to 1 in the middle of the
// screen, a tick at every change, then select_time_up. Three variants: the
// plain one starts over when the players change, the skippable one's phases
// a Buy-In cuts short, the restartable one's a held button speeds up and a
// purchase starts again from 10.
#include "frontend/attract/countdowns.h"

#include "content/table_image.h"
#include "frontend/attract/game_words.h"
#include "frontend/attract/pages.h"
#include "frontend/select/select_objects.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "text/text.h"

s32& select_time_up = game_var<s32>("select_time_up");

namespace {

const TableName countdown_digits("CountdownDigitList");

constexpr u32 TICK_SOUND = 118;
constexpr s32 NUMBER_CENTRE_X = 198, NUMBER_Y = 135;
constexpr u32 NUMBER_PALETTE = 568;
constexpr s32 PLAIN_DEPTH = 20700, FRONT_DEPTH = 30001;

Addr countdown_digit(u32 n) { return mem_u32(table_record(countdown_digits.name(), n)); }

void centre(Addr obj) {
    if (!obj) return;
    ObjectRecord& o = obj_record(obj);
    fx_set_int(o.x, NUMBER_CENTRE_X - static_cast<s32>(o.size & 0xFFFF) / 2);
}

// The number object showing 10 into r13 (0 with the pool empty).
void create_number(s32 depth) {
    R[13] = make_object(countdown_digit(10), NUMBER_CENTRE_X, NUMBER_Y, depth, SCREEN_FIXED_FLAGS, TEXT_GLYPH_ID,
                       palette_entry(NUMBER_PALETTE));
    centre(R[13]);
}
void delete_number() {
    if (!R[13]) return;
    const u32 r0 = R[0];
    R[0] = R[13];
    obj_delete();
    R[0] = r0;
    R[13] = 0;
}
void hide_number() {
    if (!R[13]) return;
    const u32 r0 = R[0];
    R[0] = R[13];
    obj_hide();
    R[0] = r0;
}
void show_number(u32 n) {
    if (!R[13]) return;
    const u32 r0 = R[0], r1 = R[1];
    R[0] = R[13];
    obj_show();
    R[0] = countdown_digit(n);
    R[1] = obj_record(R[13]).draw_control;
    obj_set_image();
    R[0] = r0;
    R[1] = r1;
    centre(R[13]);
}
void tick() { play_sound_entry(TICK_SOUND); }
bool players_changed() { return human_mask != R[15]; }

// The number still to show, on the process stack (skippable and
// restartable variants): the stack is reset at every start.
void reset_stack() { R[27] = R[28] + sizeof(ProcessRecord); }
u32& number_on_stack() { return mem_ref<u32>(R[27]); }

}  // namespace

// --- plain: r25 the start delay, r26 the delay count and then the number,
// r15 the players when the 10 appeared, r13 the number object.
Flow countdown_plain();

STRETCH(countdown_plain_end) {
    select_time_up = 1;
    delete_number();
    return proc_kill_self();
}
Flow countdown_plain_shown();
STRETCH(countdown_plain_blanked) {
    if (players_changed()) {
        delete_number();
        return jump(countdown_plain);
    }
    show_number(R[26]);
    if (--R[26] != 0) return jump(countdown_plain_shown);
    tick();
    return proc_sleep(39, countdown_plain_end);
}
STRETCH(countdown_plain_held) {
    if (players_changed()) {
        delete_number();
        return jump(countdown_plain);
    }
    hide_number();
    tick();
    return proc_sleep(26, countdown_plain_blanked);
}
STRETCH(countdown_plain_shown) {
    tick();
    return proc_sleep(78, countdown_plain_held);
}
STRETCH(countdown_plain_delay) {
    if (R[26] != 0 && --R[26] != 0) return proc_sleep(1, countdown_plain_delay);
    create_number(PLAIN_DEPTH);
    R[15] = human_mask;
    R[26] = 9;
    return jump(countdown_plain_shown);
}
STRETCH(countdown_plain) {
    select_time_up = 0;
    R[26] = R[25];
    return proc_sleep(1, countdown_plain_delay);
}

// --- skippable: as plain, each wait counted a tick at a time and cut by a
// Buy-In; r26 counts the wait, the number lies on the process stack.
Flow countdown_skippable();

STRETCH(skippable_wait_tick) {
    if (buyin_newly_pressed() || --R[26] == 0) return proc_return();
    return proc_sleep(1, skippable_wait_tick);
}
STRETCH(skippable_wait) { return proc_sleep(1, skippable_wait_tick); }

STRETCH(countdown_skippable_end) {
    tick();
    select_time_up = 1;
    delete_number();
    return proc_kill_self();
}
Flow countdown_skippable_shown();
STRETCH(countdown_skippable_blanked) {
    if (players_changed()) {
        delete_number();
        return jump(countdown_skippable);
    }
    u32& n = number_on_stack();
    show_number(n);
    if (--n != 0) return jump(countdown_skippable_shown);
    tick();
    R[26] = 39;
    return call(skippable_wait, countdown_skippable_end);
}
STRETCH(countdown_skippable_held) {
    tick();
    if (players_changed()) {
        delete_number();
        return jump(countdown_skippable);
    }
    hide_number();
    R[26] = 26;
    return call(skippable_wait, countdown_skippable_blanked);
}
STRETCH(countdown_skippable_shown) {
    tick();
    R[26] = 78;
    return call(skippable_wait, countdown_skippable_held);
}
STRETCH(countdown_skippable_delay) {
    if (R[26] != 0 && --R[26] != 0) return proc_sleep(1, countdown_skippable_delay);
    create_number(FRONT_DEPTH);
    R[15] = human_mask;
    ps_push(9);
    return jump(countdown_skippable_shown);
}
STRETCH(countdown_skippable) {
    reset_stack();
    select_time_up = 0;
    R[26] = R[25];
    return proc_sleep(1, countdown_skippable_delay);
}

// --- restartable: no start delay; a held button ends each phase after its
// fixed part; a purchase (buyin_restart_request) starts it again from 10 in
// this same process, so there is never a second countdown.
Flow countdown_restartable();

STRETCH(countdown_restart) {
    game_words::buyin_restart_request = 0;
    delete_number();
    tick();
    return jump(countdown_restartable);
}
STRETCH(restartable_wait_tick) {
    if (game_words::buyin_restart_request) return jump(countdown_restart);
    if (any_button_held() || --R[26] == 0) return proc_return();
    return proc_sleep(1, restartable_wait_tick);
}
STRETCH(restartable_wait) { return proc_sleep(1, restartable_wait_tick); }

STRETCH(countdown_restartable_end) {
    tick();
    select_time_up = 1;
    delete_number();
    return proc_kill_self();
}
STRETCH(countdown_restartable_last) {
    R[26] = 36;
    return call(restartable_wait, countdown_restartable_end);
}
Flow countdown_restartable_shown();
STRETCH(countdown_restartable_blanked) {
    u32& n = number_on_stack();
    show_number(n);
    if (--n != 0) return jump(countdown_restartable_shown);
    tick();
    return proc_sleep(3, countdown_restartable_last);
}
STRETCH(countdown_restartable_blank_wait) {
    R[26] = 23;
    return call(restartable_wait, countdown_restartable_blanked);
}
STRETCH(countdown_restartable_held) {
    tick();
    hide_number();
    return proc_sleep(2, countdown_restartable_blank_wait);
}
STRETCH(countdown_restartable_shown_wait) {
    R[26] = 75;
    return call(restartable_wait, countdown_restartable_held);
}
STRETCH(countdown_restartable_shown) {
    tick();
    return proc_sleep(3, countdown_restartable_shown_wait);
}
STRETCH(countdown_restartable) {
    reset_stack();
    select_time_up = 0;
    game_words::buyin_restart_request = 0;
    create_number(FRONT_DEPTH);
    ps_push(9);
    return jump(countdown_restartable_shown);
}
