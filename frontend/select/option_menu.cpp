// The "choose option" menu of the pre-game screens: create player, name
// and PIN entry or straight to team select, moved with the stick and
// taken with any button, team select when the countdown runs out. Create
// player asks first, since it means no game; a second paid quarter
// withdraws it.
#include <algorithm>

#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/flow/flow_state.h"
#include "frontend/widgets/widgets.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

// Drives a three-way menu as a process that wakes once a tick, keeping the current choice in
// option_choice and the last stick reading in r26. The loop handles a withdrawn option and stick
// moves, sleeps, then checks the countdown and the buttons. Taking create player goes through a
// confirmation that borrows r25 and r26 and either returns to the loop or ends the menu; the other
// choices end it directly. The end flashes the chosen box and returns the choice in r0. Positions
// and art for each choice come from one table, indexed by the choice number.
struct ChoiceLook {
    s32 box_x, box_y, label_x, label_y, upper_x, upper_y, lower_x, lower_y, flash_x, flash_y, flash_art_x, flash_art_y;
    // The first_ fields start runs of consecutive images: five for the upper art, two each for the
    // lower and flash art. Choice 0 therefore uses 227-231, 250-251 and 244-245.
    u32 label, first_upper, first_lower, first_flash_art;
};
// Row order must match CREATE_PLAYER, NAME_ENTRY and TEAM_SELECT, and it also runs left to right,
// since a stick move adds or subtracts 1.
constexpr ChoiceLook CHOICES[3] = {
    {23, 66, 69, 106, 9, 0, 17, 113, 26, 68, 18, 61, 1265, 227, 250, 244},
    {154, 66, 203, 106, 138, 0, 150, 113, 159, 68, 151, 61, 1264, 232, 252, 246},
    {284, 66, 332, 106, 271, 0, 279, 113, 288, 68, 280, 61, 1263, 237, 254, 248},
};
constexpr u32 BOX_FRAME = 242, FLASH_FRAME = 243;
constexpr u32 BOX_CHOSEN = 455, BOX_OTHER = 1359, LABEL_CHOSEN = 581, LABEL_OTHER = 580;
constexpr u32 COVER[3] = {320, 321, 319};
constexpr s32 COVER_DEPTH[3] = {500, 500, 600};
constexpr u32 OPEN_SOUND = 7, STEP_SOUND = 96, TAKE_SOUND = 212, ANSWER_STEP_SOUND = 170, ANSWER_SOUND = 134;
constexpr u32 MENU_HELPER_ID = 0x72;
constexpr u32 CREATE_PLAYER = 0, NAME_ENTRY = 1, TEAM_SELECT = 2;
constexpr s32 ANSWER_WAIT = 318;
constexpr u32 ANSWER_VARIANT = 4;

// The input queries leave their answer in r0; this hands it back as a value and restores the
// caller's r0.
u32 ask_keeping_r0(void (*query)()) {
    const u32 kept = R[0];
    query();
    const u32 v = R[0];
    R[0] = kept;
    return v;
}
// Unlike ask_keeping_r0, this leaves r0 overwritten.
bool quarters_over_one() {
    call_routine("quarters_paid_over_one"_routine);
    return static_cast<s32>(R[0]) == -1;
}

void upper_art() {
    // The previous choice's five pieces share this id and would otherwise stay under the new ones.
    delete_id(MENU_UPPER_ID);
    const ChoiceLook& c = CHOICES[option_choice];
    for (u32 k = 0; k < 5; ++k) make_object(glob_image(c.first_upper + k), c.upper_x, c.upper_y, 10, CreationFlags::PALETTE, MENU_UPPER_ID);
}
// Adds objects without deleting old ones, so a caller that redraws must delete MENU_LOWER_ID
// first.
void lower_art(int only = -1) {
    for (int i = 0; i < 3; ++i) {
        if (only >= 0 && i != only) continue;
        const ChoiceLook& c = CHOICES[i];
        for (u32 k = 0; k < 2; ++k) make_object(glob_image(c.first_lower + k), c.lower_x, c.lower_y, 15, CreationFlags::PALETTE, MENU_LOWER_ID);
    }
}
void box_frame(int i) {
    const ChoiceLook& c = CHOICES[i];
    option_box_objects[i] = make_object(glob_image(BOX_FRAME), c.box_x, c.box_y, 20, CreationFlags::PALETTE, MENU_ID,
                                        palette_entry(i == option_choice ? BOX_CHOSEN : BOX_OTHER));
}
// Box and label palettes by the choice.
void mark_choice() {
    for (int i = 0; i < 3; ++i) {
        // A slot is 0 once delete_and_clear has emptied it, hence the test. The palette field
        // takes the entry plus 2, while make_object is given the entry itself.
        if (option_box_objects[i]) obj_record(option_box_objects[i]).palette = palette_entry(i == option_choice ? BOX_CHOSEN : BOX_OTHER) + 2;
        if (option_label_objects[i]) obj_record(option_label_objects[i]).palette = palette_entry(i == option_choice ? LABEL_CHOSEN : LABEL_OTHER) + 2;
    }
}
void redraw() {
    upper_art();
    mark_choice();
}
void flash_art(int i) {
    const ChoiceLook& c = CHOICES[i];
    // The frame is kept by address and has to go through delete_and_clear; the art beside it
    // carries MENU_LOWER_ID and leaves with the lower art.
    option_flash_frame = make_object(glob_image(FLASH_FRAME), c.flash_x, c.flash_y, 21, CreationFlags::PALETTE, MENU_ID);
    for (u32 k = 0; k < 2; ++k) make_object(glob_image(c.first_flash_art + k), c.flash_art_x, c.flash_art_y, 21, CreationFlags::PALETTE, MENU_LOWER_ID);
}
void delete_and_clear(u32& obj) {
    if (!obj) return;
    R[0] = obj;
    obj_delete();
    obj = 0;
}

}  // namespace

// --- The confirmation of create player ---------------------------------------------
// r26 = the answer (0 upper: create the player; 1 lower: back to the menu),
// r25 = ticks left, r15 and r13 the two answers.

Flow option_menu_loop();
Flow option_menu_end();

STRETCH(option_menu_confirmed) {
    // Saved first, because r26 is reloaded below with the stick reading that option_menu_loop
    // expects.
    const u32 answer = R[26];
    delete_id(ANSWER_BUTTONS_ID);
    delete_and_clear(option_flash_frame);
    delete_id(MENU_LOWER_ID);
    box_frame(CREATE_PLAYER);
    lower_art();
    show(option_label_objects[CREATE_PLAYER]);
    mark_choice();
    // A stick still held from choosing the answer is recorded as already seen, so it doesn't move
    // the menu.
    R[26] = ask_keeping_r0(input_held_stick_active);
    if (answer == 0) return jump(option_menu_end);
    return jump(option_menu_loop);
}

STRETCH(option_menu_answered) {
    play_sound_call(ANSWER_SOUND);
    if (R[26] == 0) game_phase = 7;
    return call(confirm_flash_choice, option_menu_confirmed);
}

STRETCH(option_menu_confirm_tick) {
    // A second paid quarter drops the question without sound or flash. Answer 1 leads back to
    // option_menu_loop, which then covers the option and moves the choice to name entry.
    if (quarters_over_one()) {
        R[26] = 1;
        return jump(option_menu_confirmed);
    }
    // Running out of time counts as answer 1, back to the menu, on the 318th tick.
    if (static_cast<s32>(--R[25]) <= 0) {
        R[26] = 1;
        return jump(option_menu_answered);
    }
    const u32 stick = ask_keeping_r0(input_pressed_stick_active);
    const u32 answer = stick == 1 ? 0 : stick == 2 ? 1 : R[26];
    if (answer != R[26]) {
        R[26] = answer;
        play_sound_call(ANSWER_STEP_SOUND);
        confirm_reset_buttons();
    }
    confirm_blink_choice();
    const u32 pressed = ask_keeping_r0(input_pressed_buttons_active);
    // Just the exact values 1, 2 and 4 confirm; a reading of 3, for example, keeps waiting. The
    // menu itself accepts any nonzero reading.
    if (pressed == 1 || pressed == 2 || pressed == 4) return jump(option_menu_answered);
    return proc_sleep(1, option_menu_confirm_tick);
}

STRETCH(option_menu_confirm) {
    // The label is hidden, not deleted, so option_menu_confirmed can show it again; the box is
    // deleted and has to be rebuilt there.
    hide(option_label_objects[CREATE_PLAYER]);
    delete_and_clear(option_box_objects[CREATE_PLAYER]);
    delete_id(MENU_LOWER_ID);
    flash_art(CREATE_PLAYER);
    load_font_style(3, 4, 75, 32, 436, ANSWER_BUTTONS_ID);
    text_state.line_step = 10;
    print_centred_text("THIS OPTION INVOLVES\001NO GAME PLAY.\001ARE YOU SURE ?");
    R[26] = 1;
    R[25] = ANSWER_WAIT;
    R[25] = ANSWER_VARIANT;
    confirm_create_buttons();
    // r25 carried the variant into confirm_create_buttons, so the wait is loaded after that call.
    R[25] = ANSWER_WAIT;
    return proc_sleep(1, option_menu_confirm_tick);
}

// --- The menu -------------------------------------------------------------------------

namespace {
void flash_mode(u32 mode) {
    if (!option_flash_frame) return;
    ObjectRecord& o = obj_record(option_flash_frame);
    o.spare = 0x101;
    o.draw_control = (o.draw_control & ~DrawControl::MODE_MASK) | mode;
}
}  // namespace

// r25 = flashes left.
Flow option_menu_flash_on();
STRETCH(option_menu_flash_off) {
    flash_mode(DrawControl::MODE_PALETTE);
    // Starting from 5, the frame flashes five times, one tick on and one off, and the last off
    // step goes straight on to the return: nine ticks in all.
    if (--R[25] != 0) return proc_sleep(1, option_menu_flash_on);
    R[0] = MENU_HELPER_ID;
    proc_kill_class();
    R[0] = static_cast<u32>(option_choice);
    return proc_return();
}
STRETCH(option_menu_flash_on) {
    flash_mode(DrawControl::MODE_FLASH);
    return proc_sleep(1, option_menu_flash_off);
}

STRETCH(option_menu_end) {
    select_end_countdown();
    // When time runs out option_choice changes without a redraw, so the art and palettes catch up
    // here, before the chosen box is replaced by its flash art.
    redraw();
    delete_and_clear(option_box_objects[option_choice]);
    delete_id(MENU_LOWER_ID);
    flash_art(option_choice);
    R[25] = 5;
    return jump(option_menu_flash_on);
}

STRETCH(option_menu_take) {
    play_sound_call(TAKE_SOUND);
    if (option_choice == static_cast<s32>(CREATE_PLAYER)) return jump(option_menu_confirm);
    return jump(option_menu_end);
}

// After the tick's sleep: the countdown's end takes team select, a new
// button of anybody playing takes the choice.
STRETCH(option_menu_after_tick) {
    // Tested before the buttons, so on a shared tick the countdown wins and team select is taken,
    // which never asks for confirmation.
    if (select_time_up) {
        option_choice = TEAM_SELECT;
        return jump(option_menu_take);
    }
    if (ask_keeping_r0(input_pressed_buttons_active) != 0) return jump(option_menu_take);
    return jump(option_menu_loop);
}

// r26 = the stick held on the last tick.
STRETCH(option_menu_loop) {
    // Once the flag is -1 the query is no longer made, so the covers are created a single time.
    if (create_option_blocked == 0 && quarters_over_one()) {
        create_option_blocked = -1;
        for (int k = 0; k < 3; ++k) make_object(glob_image(COVER[k]), 20, 67, COVER_DEPTH[k], CreationFlags::PALETTE, MENU_ID);
        if (option_choice == static_cast<s32>(CREATE_PLAYER)) {
            option_choice = NAME_ENTRY;
            play_sound_call(STEP_SOUND);
            redraw();
        }
    }
    const u32 stick = ask_keeping_r0(input_held_stick_active);
    // Acting on a change alone makes a held stick move one step; it must be released or turned
    // before the next.
    if (stick != R[26]) {
        R[26] = stick;
        // With create player withdrawn the lowest choice is 1, so a stick reading of 4 on name
        // entry gives max(0, 1) = 1: no move and no sound.
        const s32 lowest = create_option_blocked ? NAME_ENTRY : CREATE_PLAYER;
        const s32 to = stick == 8 ? std::min<s32>(option_choice + 1, TEAM_SELECT) : stick == 4 ? std::max<s32>(option_choice - 1, lowest) : option_choice;
        if (to != option_choice) {
            option_choice = to;
            play_sound_call(STEP_SOUND);
            redraw();
        }
    }
    return proc_sleep(1, option_menu_after_tick);
}

STRETCH(option_menu_countdown) {
    R[25] = 265;
    proc_spawn(SELECT_COUNTDOWN_ID, countdown_plain);
    // Seeds the last reading, so a stick held while the menu opened isn't taken as a move.
    R[26] = ask_keeping_r0(input_held_stick_active);
    return jump(option_menu_loop);
}

STRETCH(option_menu) {
    create_option_blocked = 0;
    // Set before any drawing, because upper_art and box_frame both read it.
    option_choice = NAME_ENTRY;
    upper_art();
    R[0] = 0;
    frontend_backdrop();
    load_font_style(6, 10, 199, 7, 578, MENU_ID);
    text_state.line_step = 22;
    print_centred_text("choose option");
    for (int i = 0; i < 3; ++i) {
        box_frame(i);
        const ChoiceLook& c = CHOICES[i];
        option_label_objects[i] = make_object(glob_image(c.label), c.label_x, c.label_y, 80, CreationFlags::PALETTE, MENU_ID);
    }
    lower_art();
    // The boxes already have their palettes, but the labels were made without one and get theirs
    // here.
    mark_choice();
    play_sound_call(OPEN_SOUND);
    return proc_sleep(6, option_menu_countdown);
}
