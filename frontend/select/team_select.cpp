// Team select: each side with a person turns its wheel of the 29 teams,
// picks one of the team's 20 lineups and locks in with Shoot, or is
// locked in with what it shows when the countdown runs out. The wheel
// and lock-in processes of a side serve the half-time substitutions too,
// where only the lineup changes.
#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/flow/flow_state.h"
#include "frontend/records/record_banners.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"

namespace {

const TableName team_select_layout("TeamSelectScreenLayout");
const TableName panel_flash_lists("PanelFlashPaletteList");

// One row per side, indexed by the side number. The two sides use different numbers so that
// simultaneous steps and locks stay distinct sounds.
struct SideSounds {
    u32 step, random_start, random_stop, next, previous, lock, locked;
};
constexpr SideSounds SOUNDS[2] = {{169, 209, 193, 158, 157, 213, 153}, {171, 210, 195, 160, 159, 215, 154}};
constexpr u32 INFO_SOUND = 133;
constexpr s32 WHEEL_X[2] = {15, 307};
constexpr u32 WHEEL_ID[2] = {WHEEL_1_ID, WHEEL_2_ID};
constexpr u32 SELECTOR_ID[2] = {TEAM_SELECTOR_1_ID, TEAM_SELECTOR_2_ID};
constexpr u32 MENU_MARKER_PROC_ID = 0x15E, MENU_MARKER_ID = 0x910, BACKDROP_ID = 0x90E;
constexpr u32 TITLE_STRIP = 417;
constexpr s32 REPEAT_DELAY = 21;
constexpr u32 STICK_UP = 1, STICK_DOWN = 2, STICK_LEFT = 4, STICK_RIGHT = 8;
constexpr u32 BUTTON_SHOOT = 1, BUTTON_PASS = 2, BUTTON_TURBO = 4;
// The hidden random pick: the stick up with Turbo, and nothing else.
constexpr u32 RANDOM_STICK = STICK_UP, RANDOM_BUTTON = BUTTON_TURBO;

int side_of(u32 r25) { return static_cast<int>(r25 & 1); }
// Two bits of human_mask belong to each side: side 0 tests bits 0 and 1 (mask 3), side 1 tests
// bits 2 and 3 (mask 12).
bool side_has_human(int s) { return human_mask & (3u << (2 * s)); }
u32 side_bit(int s) { return 1u << s; }

// The input queries take the player in R[0] and leave their answer there, so R[0] is put back for
// the calling process. A negative player, a side without a controller, reads as 0: nothing held or
// pressed.
u32 ask_player(void (*query)(), s32 player) {
    if (player < 0) return 0;
    const u32 kept = R[0];
    R[0] = static_cast<u32>(player);
    query();
    const u32 v = R[0];
    R[0] = kept;
    return v;
}

}  // namespace

// --- Option-menu clean-up and the title strip ---------------------------------------

ROUTINE(select_kill_menu_marker) {
    R[0] = MENU_MARKER_PROC_ID;
    R[1] = 0xFFFFFFFF;
    proc_find_class();
    if (!R[0]) return;
    // The search has overwritten R[0] with its result, so the ID is loaded again before the kill.
    R[0] = MENU_MARKER_PROC_ID;
    proc_kill_class();
    delete_id(MENU_MARKER_ID);
}
ROUTINE(select_delete_menu_objects) {
    for (u32 id : {MENU_UPPER_ID, MENU_LOWER_ID, MENU_ID, BACKDROP_ID}) delete_id(id);
}
ROUTINE(select_show_title_strip) { make_object(glob_image(TITLE_STRIP), 99, 9, 50, CreationFlags::SCREEN, SELECT_PANEL_ID, palette_entry(515)); }

ROUTINE(select_random_team_init) {
    for (int s = 0; s < 2; ++s) {
        random_team_state[s] = 0;
        random_team_target[s] = static_cast<s32>(random_upto(28));
        random_team_steps[s] = 15;
    }
}

// --- The panel flash --------------------------------------------------------------

// r25 = side, r26 = panel object, r15 = the next palette of the list.
STRETCH(select_panel_flash_step) {
    // Each list entry is a 4-byte address, and the colours start 2 bytes into what it points at.
    obj_record(R[26]).palette = mem_u32(R[15]) + 2;
    R[15] += 4;
    if (--R[13] == 0) return proc_kill_self();
    return proc_sleep(3, select_panel_flash_step);
}
STRETCH(select_panel_flash_process) {
    if (!R[26]) return proc_kill_self();
    R[15] = table_record(panel_flash_lists.name(), R[25] & 1);
    // Twelve colours at 3 ticks each: the last one goes on 33 ticks after the first and stays on
    // the panel.
    R[13] = 12;
    return jump(select_panel_flash_step);
}

// --- The wheel ----------------------------------------------------------------------

namespace {

// Brings everything that depends on the cursor up to date after a step. The cursor runs 0-28 and
// the chosen team is read 7 places further on, so wheel_team is asked for 7 up to 35. The old
// wheel goes before the new one is drawn because both use the same ID; deleting afterwards would
// remove the new one as well.
void wheel_moved(int s) {
    team_choice[s] = wheel_team(wheel_cursor[s] + 7);
    delete_id(WHEEL_ID[s]);
    select_draw_team_wheel(wheel_cursor[s], WHEEL_X[s], WHEEL_ID[s]);
    select_set_lineup_image(lineup_objects[s], lineup_of(s, team_choice[s]));
    if (team_info_shown[s]) select_show_team_info(team_choice[s], s);
}
void wheel_up(int s) {
    play_sound_call(SOUNDS[s].step);
    wheel_cursor[s] = wheel_cursor[s] == 0 ? 28 : wheel_cursor[s] - 1;
    wheel_moved(s);
}
void wheel_down(int s) {
    play_sound_call(SOUNDS[s].step);
    wheel_cursor[s] = wheel_cursor[s] == 28 ? 0 : wheel_cursor[s] + 1;
    wheel_moved(s);
}

}  // namespace

// r25 = side: the turn a random pick makes stops on the drawn team once
// it owes no more steps.
STRETCH(select_random_team_watch) {
    const int s = side_of(R[25]);
    // Locking in clears the side's bit, and that is what ends this process.
    if (!(players_choosing & side_bit(s))) return proc_kill_self();
    const s32 c = side_controller[s];
    // Both values are compared whole, so a further button or a sideways stick prevents the pick.
    // Setting the state to 1 hands the wheel over to team_wheel_pass, and the watcher ends, so it
    // starts at most one random turn.
    if (ask_player(input_held_stick, c) == RANDOM_STICK && ask_player(input_held_buttons, c) == RANDOM_BUTTON) {
        random_team_state[s] = 1;
        play_sound_call(SOUNDS[s].random_start);
        return proc_kill_self();
    }
    return proc_sleep(2, select_random_team_watch);
}

// One pass every 2 ticks. random_team_state decides who turns the wheel: 0 the player, above 0 the
// random pick, -1 nobody, which leaves the drawn team standing until lock-in.
STRETCH(team_wheel_pass) {
    const int s = side_of(R[25]);
    if (substitution_mode) return proc_kill_self();
    // The count starts at 15 and falls once a pass, so it first drops below 0 on the sixteenth
    // pass, after 15 steps. From then on the wheel stops as soon as it shows the drawn team. The
    // test comes before the step; otherwise the wheel would move one team beyond it.
    if (random_team_state[s] > 0 && --random_team_steps[s] < 0 && team_choice[s] == random_team_target[s]) {
        random_team_state[s] = -1;
        play_sound_call(SOUNDS[s].random_stop);
    }
    if (random_team_state[s] > 0) {
        wheel_up(s);
    } else if (random_team_state[s] == 0) {
        const u32 stick = ask_player(input_held_stick, side_controller[s]);
        bool act;
        // A changed stick acts at once and loads the delay. Held unchanged, it acts again on the
        // 21st pass, 42 ticks later, and then on every pass, since the count stays at 0.
        if (stick != static_cast<u32>(wheel_last_stick[s])) {
            wheel_last_stick[s] = static_cast<s32>(stick);
            wheel_repeat_count[s] = REPEAT_DELAY;
            act = true;
        } else if (wheel_repeat_count[s] != 0) {
            act = --wheel_repeat_count[s] == 0;
        } else {
            act = true;
        }
        // Up or down, alone or with one sideways direction.
        auto held = [stick](u32 v) { return stick == v || stick == (v | STICK_LEFT) || stick == (v | STICK_RIGHT); };
        if (act && held(STICK_UP)) wheel_up(s);
        else if (act && held(STICK_DOWN)) wheel_down(s);
    }
    return proc_sleep(2, team_wheel_pass);
}

Flow team_lock();

// r25 = side.
STRETCH(team_selector_wait) {
    const int s = side_of(R[25]);
    if (!side_has_human(s)) return proc_sleep(2, team_selector_wait);
    // The bit must be set before the processes below run: team_lock would lock in at once without
    // it, and the random watcher would end.
    players_choosing |= static_cast<s32>(side_bit(s));
    select_light_team_panel(s);
    lineup_objects[s] = select_show_lineup(s);
    proc_spawn(0, team_lock);
    // Here the team stays as it was, so the wheel process ends and team_lock alone handles the
    // lineup.
    if (substitution_mode || period == 2) return proc_kill_self();
    proc_spawn(0, select_random_team_watch);
    select_show_panel_frames(static_cast<u32>(s));
    // Set directly, because wheel_moved works out the team from the cursor only when a step is
    // made.
    team_choice[s] = 3;
    wheel_cursor[s] = 0;
    select_draw_team_wheel(0, WHEEL_X[s], WHEEL_ID[s]);
    wheel_last_stick[s] = wheel_repeat_count[s] = 0;
    return proc_sleep(2, team_wheel_pass);
}
// Each side's wheel starts through its own entry, which sets R[25] itself and so doesn't depend on
// what the spawning process left there.
STRETCH(team_selector_1_wait) {
    R[25] = 0;
    return jump(team_selector_wait);
}
STRETCH(team_selector_2_wait) {
    R[25] = 1;
    return jump(team_selector_wait);
}

// --- Lock-in -------------------------------------------------------------------------

namespace {

// Works on the stored lineup through a reference, so wheel_moved finds the new value when it looks
// up that team's lineup. Both ends wrap: with 20 lineups, next after 19 gives 0 and previous
// before 0 gives 19.
void change_lineup(int s, bool next) {
    play_sound_call(next ? SOUNDS[s].next : SOUNDS[s].previous);
    s32& l = lineup_ref(s, team_choice[s]);
    l = next ? (l >= LINEUPS - 1 ? 0 : l + 1) : (l <= 0 ? LINEUPS - 1 : l - 1);
    select_set_lineup_image(lineup_objects[s], l);
}

}  // namespace

STRETCH(team_locked_idle) {
    if (!side_has_human(side_of(R[25]))) return proc_kill_self();
    return proc_sleep(1, team_locked_idle);
}

// Reached by Shoot, by the countdown or by a cleared choosing bit. The wheel process is killed
// first so that the team can't change any more, even in the middle of a random turn. Registers
// borrowed to pass arguments to spawned processes are restored after each spawn.
STRETCH(team_lock_in) {
    const int s = side_of(R[25]);
    play_sound_call(SOUNDS[s].lock);
    R[0] = SELECTOR_ID[s];
    proc_kill_class();
    const u32 kept26 = R[26];
    R[26] = team_panel_objects[s];
    proc_spawn(0, select_panel_flash_process);
    R[26] = kept26;
    if (period == 0) {
        const u32 kept13 = R[13];
        R[13] = static_cast<u32>(team_choice[s]);
        proc_spawn(0, "speech_team_name_process"_stretch);  // the announcer names the team
        R[13] = kept13;
    }
    play_sound_call(SOUNDS[s].locked);
    // team_select_choosing waits for these bits, so clearing the last one lets the screen move on.
    players_choosing &= ~static_cast<s32>(side_bit(s));
    return jump(team_locked_idle);
}

// r25 = side; every tick.
STRETCH(team_lock) {
    const int s = side_of(R[25]);
    // Tested before the random turn below, so the countdown also locks a side whose wheel is still
    // spinning.
    if (!(players_choosing & side_bit(s)) || select_time_up) return jump(team_lock_in);
    if (random_team_state[s] == 1) return proc_sleep(1, team_lock);
    const s32 c = side_controller[s];
    bool buttons = true;
    // Pass held alone opens the team info. The tick that opens it ignores the buttons, and later
    // ticks read them again. During substitutions there is no info, and holding Pass blocks the
    // buttons, the partner's included. Any other held combination closes the info.
    if (ask_player(input_held_buttons, c) == BUTTON_PASS) {
        if (substitution_mode) {
            buttons = false;
        } else if (!team_info_shown[s]) {
            select_show_team_info(team_choice[s], s);
            team_info_shown[s] = 1;
            play_sound_call(INFO_SOUND);
            buttons = false;
        }
    } else {
        team_info_shown[s] = 0;
        delete_id(TEAM_INFO_1_ID + static_cast<u32>(s));
    }
    if (buttons) {
        const u32 pressed = ask_player(input_pressed_buttons, c);
        if (pressed == BUTTON_TURBO) change_lineup(s, true);
        else if (pressed == BUTTON_SHOOT) return jump(team_lock_in);
        // Controllers pair up by their lowest bit: 0 with 1, 2 with 3. A partner who is playing
        // can step the lineup with Turbo but can't lock in.
        const s32 partner = c < 0 ? -1 : c ^ 1;
        if (partner >= 0 && (human_mask & (1u << partner)) && ask_player(input_pressed_buttons, partner) == BUTTON_TURBO)
            change_lineup(s, true);
    }
    // Read outside the button block, so the stick still changes the lineup on ticks when the
    // buttons are ignored.
    const u32 stick = ask_player(input_pressed_stick, c);
    if (stick == STICK_LEFT) change_lineup(s, false);
    else if (stick == STICK_RIGHT) change_lineup(s, true);
    return proc_sleep(1, team_lock);
}

// --- The screen ----------------------------------------------------------------------

Flow team_select_wait();

STRETCH(team_select_banners) {
    proc_spawn(0, select_leader_banners_process);
    return jump(team_select_wait);
}
STRETCH(team_select_opened) { return proc_sleep(1, team_select_banners); }
STRETCH(team_select_shown) {
    select_refresh();
    return run_wipe("TeamSelectOpenWipeList", 3, team_select_opened);
}

STRETCH(team_select_build) {
    call_routine("select_kill_menu_marker"_routine);
    screen_layout_clear();
    call_routine("select_delete_menu_objects"_routine);
    screen_layout = team_select_layout.addr();
    screen_layout_build();
    head_variant[0] = head_variant[1] = 0;
    // These resets have to precede the selectors: a leftover select_time_up would make team_lock
    // lock in at once.
    players_choosing = 0;
    select_time_up = 0;
    for (s32& b : badge_started) b = -1;
    for (u32 s = 0; s < 2; ++s) {
        R[25] = s;
        proc_spawn(0, select_side_prompt_process);
    }
    call_routine("select_show_title_strip"_routine);
    select_show_team_panels(0);
    R[0] = 0;
    show_team_logos();
    R[0] = 0;
    show_player_heads();
    show_player_slots();
    // Also before the selectors, since a state of -1 left from an earlier pick would keep the
    // wheel from answering the stick.
    call_routine("select_random_team_init"_routine);
    proc_spawn(TEAM_SELECTOR_1_ID, team_selector_1_wait);
    proc_spawn(TEAM_SELECTOR_2_ID, team_selector_2_wait);
    join_prompt_partner_off = 1;
    text_delete_default_glyphs();
    proc_spawn(0, banner_cycle);
    return proc_sleep(3, team_select_shown);
}
STRETCH(team_select_closed) { return proc_sleep(1, team_select_build); }
STRETCH(team_select_screen) { return run_wipe("TeamSelectCloseWipeList", 0, team_select_closed); }

// --- The wait: a countdown, started again while a side begins choosing -----------

Flow team_select_countdown();

STRETCH(team_select_tail) {
    select_refresh();
    if (--R[25] == 0) {
        // A wheel still waiting for its side's first person ends with the
        // screen, or it would wake on the next screen.
        for (u32 id : SELECTOR_ID) {
            R[0] = id;
            proc_kill_class();
        }
        return proc_return();
    }
    return proc_sleep(1, team_select_tail);
}
STRETCH(team_select_settled) {
    select_refresh();
    // One tick after the last lock-in, a side that has begun choosing meanwhile gets a fresh
    // countdown. Otherwise the tail refreshes the screen for 40 passes and returns.
    if (players_choosing) return jump(team_select_countdown);
    R[25] = 40;
    return proc_sleep(1, team_select_tail);
}
STRETCH(team_select_choosing) {
    select_refresh();
    if (players_choosing) return proc_sleep(1, team_select_choosing);
    select_end_countdown();
    return proc_sleep(1, team_select_settled);
}
STRETCH(team_select_countdown) {
    const u32 kept25 = R[25];
    // The countdown process takes its length in R[25], so the wait's own value is kept aside
    // around the spawn.
    R[25] = 1484;
    proc_spawn(SELECT_COUNTDOWN_ID, countdown_plain);
    R[25] = kept25;
    return jump(team_select_choosing);
}
STRETCH(team_select_wait) { return jump(team_select_countdown); }
