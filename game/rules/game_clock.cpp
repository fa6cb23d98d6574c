// The game clock: the clock panel at the top centre, the count of each
// period from 3:00.0 in tenths, the switch to seconds and tenths for the
// last minute with the large clock and its sounds, the buzzer at 0:00.0
// that hands over to the period flow, and the start of the next period.
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

// One process builds the clock panel and then goes on as the clock itself, adding a step to a
// fraction each tick and taking a tenth off game_clock when the fraction carries. The panel and
// the large clock both draw from the digits packed in game_clock. At zero the process calls
// period_end and resumes at clock_period_start, which refills the clock and returns to the same
// loop. The large clock and the sounds are separate processes that poll game_clock on their own
// sleeps.
u32 (&clock_panel_objects)[4] = game_var<u32[4]>("clock_panel_objects");
u32 (&big_clock_objects)[4] = game_var<u32[4]>("big_clock_objects");

namespace {

const TableName clock_speeds("ClockSpeedTable");
const TableName period_music("PeriodMusicList");
const TableName period_images("PeriodImageList");
const TableName clock_digits("ClockDigitList");
const TableName big_clock_digits("BigClockDigitList");
const TableName clock_panel_layout("ClockPanelLayoutList");
const TableName big_clock_layout("BigClockLayoutList");

u32& game_clock_fraction = game_var<u32>("game_clock_fraction");
u32& game_over_screen_skip = game_var<u32>("game_over_screen_skip");

constexpr u32 HUD_CENTRE_PIECE = 2807;     // GlobImageTable: 47x9
constexpr s32 HUD_CENTRE_X = 164, HUD_CENTRE_DEPTH = 895;
constexpr u32 FOUR_HUMANS = 0xF, FOUR_HUMANS_EXTRA = 512;
constexpr u32 SOUND_MINUTE_MARK = 120, SOUND_BUZZER = 148, SOUND_FINAL_BEEP = 116, SOUND_LAST_MINUTE = 531;
constexpr u32 SOUND_SECOND_HALF = 524;
constexpr s32 BIG_CLOCK_LAST_MINUTE_X[3] = {295, 268, 278};

constexpr s16 LAYOUT_END = 4000;

// One decimal digit per byte: 3 is minutes, 2 tens of seconds, 1 seconds, 0 tenths. 0x02040906 is
// therefore 2:49.6, and comparing the whole word with 0 tests for 0:00.0.
u8 clock_byte(int i) { return static_cast<u8>(game_clock >> (8 * i)); }
void set_clock_byte(int i, u8 v) { game_clock = (game_clock & ~(0xFFu << (8 * i))) | (u32(v) << (8 * i)); }
u8 minutes() { return clock_byte(3); }

// One object per entry of a LayoutList, into store[0..].
void create_layout(Addr list, u32* store, u32 id) {
    // The entry whose x is LAYOUT_END closes the list and makes no object. The store is not
    // bounds-checked, so a list for one of the four-word arrays may hold at most four entries.
    for (Addr e = list; mem_cref<ClockLayoutEntry>(e).x != LAYOUT_END; e += sizeof(ClockLayoutEntry)) {
        const ClockLayoutEntry& le = mem_cref<ClockLayoutEntry>(e);
        *store++ = make_object(le.image, le.x, le.y, le.depth, CreationFlags::SCREEN_LAYOUT, id);
    }
}

s32 width_of(Addr obj) { return static_cast<s32>(obj_record(obj).size & 0xFFFF); }
// Inverse of hud::move_to_x: it adds the image's anchor offset to the object's integer x, so the
// result can be passed straight to that function for another object.
s32 anchor_x_of(Addr obj) {
    const ObjectRecord& o = obj_record(obj);
    return fx_int(o.x) + mem_cref<ImageHeaderNoPalette>(o.image).anchor_x;
}

void skill_adjust(u32 minute_digit) {
    const u32 kept = R[0];
    R[0] = minute_digit;
    call_routine("drone_adjust_skill"_routine);
    R[0] = kept;
}

// Redraws nothing unless all four objects are still in the object list, because the large clock
// can be deleted while these words keep their old values.
void update_big_clock_digits() {
    for (u32 o : big_clock_objects)
        if (!hud::in_list(o)) return;
    // The first digit object shows minutes while there are some, then tenths. 2:49.6 gives 2, 4,
    // 9; 0:42.7 gives 7, 4, 2, which reads correctly because the last-minute positions put that
    // object (x 295) to the right of the other two (268 and 278).
    const u8 first = minutes() ? minutes() : clock_byte(0);
    hud::set_image(big_clock_objects[1], hud::entry(big_clock_digits.name(), first));
    hud::set_image(big_clock_objects[2], hud::entry(big_clock_digits.name(), clock_byte(2)));
    hud::set_image(big_clock_objects[3], hud::entry(big_clock_digits.name(), clock_byte(1)));
}

Addr minute_form_label() { return mem_cref<ClockLayoutEntry>(big_clock_layout.addr()).image; }
Addr last_minute_label() { return mem_cref<ClockLayoutEntry>(big_clock_last_minute_layout.addr()).image; }

}  // namespace

// --- The panel's pieces ------------------------------------------------------------

ROUTINE(update_clock_digits) {
    if (const Addr digit = clock_panel_objects[0]) {
        // Entry 0 is kept for a clock at zero, 1 to 3 are minutes, and from 4 on come the tenths:
        // 0:42.7 picks entry 11, and 0:42.0 picks 4 rather than 0.
        const u32 n = game_clock == 0 ? 0 : minutes() >= 1 && minutes() <= 3 ? minutes() : 4u + clock_byte(0);
        hud::set_image(digit, hud::entry(clock_digits.name(), n));
    }
    if (const Addr secs = clock_panel_objects[1]) {
        const u32 v = 10u * clock_byte(2) + clock_byte(1);
        // Values under ten have their own pictures from 152 on, so 7 seconds uses record 157 and
        // 42 uses record 42. Only the pixels change; the object keeps its image and size, on which
        // the position swaps below rely.
        obj_record(secs).pixels = mem_u32(table_record(number_frames.name(), v >= 10 ? v : 152 + v));
    }
}

ROUTINE(show_period_number) {
    if (!period_panel_object) return;
    const Addr image = hud::entry(period_images.name(), period >= 8 ? 4 : static_cast<u32>(period));
    ObjectRecord& o = obj_record(period_panel_object);
    o.image = image;
    o.pixels = mem_cref<ImageHeaderNoPalette>(image).pixels;
}

ROUTINE(create_hud_centre_piece) {
    make_object(table_record("GlobImageTable", HUD_CENTRE_PIECE), HUD_CENTRE_X, 0, HUD_CENTRE_DEPTH, CreationFlags::SCREEN_LAYOUT, HUD_CENTRE_ID);
}

// The first matching case wins: power-up music outside phase 1, then three or more in
// team_fire_count, then the opening period, then the list by period, where periods from 4 on share
// entry 4.
ROUTINE(announce_period) {
    if (powerup_period_music && game_phase != 1) {
        play_sound_call(0);
        if (period == 0) play_sound_call(11);
    } else if (team_fire_count >= 3) {
        play_sound_call(13);
    } else if (period == 0) {
        play_sound_call(3);
    } else {
        play_sound_record(mem_u32(table_record(period_music.name(), period <= 3 ? static_cast<u32>(period) : 4u)));
    }
}

// --- The large clock -----------------------------------------------------------------

Flow big_clock_loop();

STRETCH(big_clock_process) {
    // The layout is picked from the clock as it stands when this process first runs, so game_clock
    // must already hold the time to be shown.
    create_layout(minutes() ? big_clock_layout.addr() : big_clock_last_minute_layout.addr(), big_clock_objects,
                  BIG_CLOCK_OBJECTS);
    update_big_clock_digits();
    R[0] = GAME_CLOCK_ID;
    R[1] = 0xFFFFFFFFu;
    proc_find_class();
    if (R[0] && game_clock != 0) {
        // Writes over the game clock's own sleep so that it wakes no sooner than the first redraw
        // here. A clock at zero is not held.
        proc_record(R[0]).sleep = 3;
        return proc_sleep(3, big_clock_loop);
    }
    return jump(big_clock_loop);
}
// Has no end of its own; it redraws every three ticks until its process class is killed, as the
// buzzer does.
STRETCH(big_clock_loop) {
    update_big_clock_digits();
    return proc_sleep(3, big_clock_loop);
}

void start_big_clock() {
    // Both the process and its label object must exist to count as running. If just one is left,
    // the remains are cleared first, so that two sets of digits never overlap.
    if (hud::process_of_class(BIG_CLOCK_ID) && hud::in_list(big_clock_objects[0])) return;
    hud::kill_class(BIG_CLOCK_ID);
    hud::delete_class(BIG_CLOCK_OBJECTS);
    proc_spawn(BIG_CLOCK_ID, big_clock_process);
}

// --- Small sound processes -----------------------------------------------------------

Flow final_seconds_beep_step();
STRETCH(final_seconds_beep_process) { return proc_sleep(600, final_seconds_beep_step); }
STRETCH(final_seconds_beep_step) {
    if (game_clock == 0) return proc_kill_self();
    // Beeps only below 10.0 seconds and while the clock runs; a stopped clock keeps the process
    // waiting, and zero ends it.
    if (minutes() == 0 && clock_byte(2) == 0 && game_clock_stopped == 0) play_sound_call(SOUND_FINAL_BEEP);
    return proc_sleep(36, final_seconds_beep_step);
}

Flow last_minute_sound_play();
STRETCH(last_minute_sound_process) { return proc_sleep(1, last_minute_sound_play); }
STRETCH(last_minute_sound_play) {
    play_sound_call(SOUND_LAST_MINUTE);
    return proc_kill_self();
}

Flow second_half_sound_play();
STRETCH(second_half_sound_process) { return proc_sleep(120, second_half_sound_play); }
STRETCH(second_half_sound_play) {
    play_sound_call(SOUND_SECOND_HALF);
    return proc_kill_self();
}

// --- The clock process ---------------------------------------------------------------

Flow game_clock_process();
Flow clock_last_minute_label();
Flow clock_period_start();

// The layout must be created before the first digit update, which writes to the objects it stores.
// The clock starts out stopped and counts only once game_clock_stopped is cleared elsewhere.
STRETCH(create_clock_panel) {
    game_clock_speed = 3;
    scoreboard_proc = 0;
    ball_flash_flag = 0;
    call_routine("create_hud_centre_piece"_routine);
    show_period_number();
    create_layout(clock_panel_layout.addr(), clock_panel_objects, CLOCK_PANEL_OBJECTS);
    game_clock_stopped = 1;
    update_clock_digits();
    return proc_sleep(1, game_clock_process);
}

STRETCH(game_clock_process) {
    // A halt leaves the fraction untouched, so a part of a tenth already counted is not lost.
    if (play_halted || game_clock_stopped) return proc_sleep(1, game_clock_process);
    const u32 step = mem_u32(clock_speeds.addr() + 4 * static_cast<u32>(game_clock_speed)) +
                     (human_mask == FOUR_HUMANS ? FOUR_HUMANS_EXTRA : 0);
    // The low 16 bits are the part of a tenth gone by. A step of 0x2000, for example, would carry
    // every eighth tick; the remainder is kept, and at most one tenth goes per tick. Four human
    // players add 512 to the step.
    const u32 sum = (game_clock_fraction & 0xFFFF) + step;
    game_clock_fraction = sum & 0xFFFF;
    if (sum < 0x10000) return proc_sleep(1, game_clock_process);

    if (clock_byte(0) > 0) {
        set_clock_byte(0, clock_byte(0) - 1);
        // Zero can only be reached here, since every borrow below leaves 9 in the tenths.
        if (game_clock == 0) {
            // The buzzer.
            skill_adjust(0);
            const Addr digit = clock_panel_objects[0], secs = clock_panel_objects[1];
            // Puts the panel back in minute form, undoing the last-minute swap: the digit takes
            // the place of the seconds, and the seconds follow at its new position plus its width.
            // The order matters, as the second move reads the result of the first.
            if (digit && secs) {
                hud::move_to_x(digit, anchor_x_of(secs));
                hud::move_to_x(secs, anchor_x_of(digit) + width_of(digit));
            }
            game_clock_fraction = 0;
            game_clock = 0;
            game_clock_stopped = 1;
            update_clock_digits();
            // A live scoreboard keeps the large clock on the screen past the buzzer.
            if (!live_scoreboard()) {
                hud::kill_class(BIG_CLOCK_ID);
                hud::delete_class(BIG_CLOCK_OBJECTS);
            }
            play_sound_call(SOUND_BUZZER);
            if (game_over_screen_skip == 0 && human_mask != FOUR_HUMANS) game_over_screen_skip = 1;
            return call(period_end, clock_period_start);
        }
        // Tenths are visible only in the last minute, so earlier ones need no redraw.
        if (minutes() == 0) update_clock_digits();
        return proc_sleep(1, game_clock_process);
    }
    // Borrows run from tenths upwards: 2:50.0 becomes 2:49.9 and stops at the tens of seconds,
    // while 2:00.0 goes through every digit to 1:59.9.
    set_clock_byte(0, 9);
    bool minute_gone = false;
    if (clock_byte(1) > 0) {
        set_clock_byte(1, clock_byte(1) - 1);
    } else {
        set_clock_byte(1, 9);
        if (clock_byte(2) > 0) {
            set_clock_byte(2, clock_byte(2) - 1);
        } else {
            set_clock_byte(2, 5);
            const u8 m = minutes();
            // m is the minute digit before the borrow, so leaving 3:00.0 adjusts nothing, 2:00.0
            // passes 2 and 1:00.0 passes 1 with the minute sound; the buzzer passes 0.
            if (m < 3) {
                if (m == 1) play_sound_call(SOUND_MINUTE_MARK);
                skill_adjust(m);
            }
            set_clock_byte(3, m - 1);
            minute_gone = minutes() == 0;
        }
    }
    update_clock_digits();
    if (!minute_gone) return proc_sleep(1, game_clock_process);

    // 1:00.0 became 0:59.9: seconds on the left, tenths on the right.
    const Addr digit = clock_panel_objects[0], secs = clock_panel_objects[1];
    if (digit && secs) {
        hud::move_to_x(secs, anchor_x_of(digit));
        hud::move_to_x(digit, anchor_x_of(secs) + width_of(secs));
    }
    update_clock_digits();
    proc_spawn(0, final_seconds_beep_process);
    proc_spawn(0, last_minute_sound_process);
    // A large clock already up is still in minute form and is converted at once. One started here
    // finds no minutes left and builds the last-minute layout itself.
    if (!hud::in_list(big_clock_objects[0])) {
        start_big_clock();
        return proc_sleep(2, clock_last_minute_label);
    }
    return jump(clock_last_minute_label);
}

STRETCH(clock_last_minute_label) {
    const Addr label = big_clock_objects[0];
    // The label's picture tells which form is up, so a clock already in last-minute form is not
    // touched.
    if (hud::in_list(label) && obj_record(label).image == minute_form_label()) {
        hud::set_image(label, last_minute_label());
        for (int i = 0; i < 3; ++i)
            if (hud::in_list(big_clock_objects[1 + i])) hud::move_to_x(big_clock_objects[1 + i], BIG_CLOCK_LAST_MINUTE_X[i]);
    }
    return proc_sleep(1, game_clock_process);
}

// --- The start of the next period ------------------------------------------------------

Flow clock_period_start_wait();
Flow clock_period_start_go();
Flow clock_period_start_speech();

STRETCH(clock_period_start) {
    game_clock_stopped = 1;
    hud::for_each_panel("reset_status_level"_routine, 26);
    show_period_number();
    // Periods count from 0, so 4 is the first overtime. A scoreboard still up is then restarted at
    // scoreboard_end, and this process waits until scoreboard_proc is cleared; earlier periods go
    // straight on.
    if (period >= 4 && scoreboard_proc) {
        if (const Addr sb = live_scoreboard()) {
            R[0] = sb;
            R[1] = 0;
            R[11] = ref_of(scoreboard_end);
            proc_restart();
        }
        return jump(clock_period_start_wait);
    }
    return jump(clock_period_start_go);
}

// A scoreboard word that names no live scoreboard is let go, so a lost
// scoreboard cannot hold the overtime back.
STRETCH(clock_period_start_wait) {
    if (scoreboard_proc && !live_scoreboard()) scoreboard_proc = 0;
    if (scoreboard_proc) return proc_sleep(1, clock_period_start_wait);
    return jump(clock_period_start_go);
}

STRETCH(clock_period_start_go) {
    // Must come before start_big_clock, whose process chooses its layout by the minutes.
    game_clock = CLOCK_PERIOD_START;
    // The panel shows the new period's time as soon as the large clock
    // does: the large clock holds this process back three ticks.
    update_clock_digits();
    for (u32 rec : player_procs)
        if (rec) player_data(rec).alley_oop_baskets = 0;
    start_big_clock();
    if (period == 2) proc_spawn(0, second_half_sound_process);
    announce_period();
    return proc_sleep(1, clock_period_start_speech);
}

STRETCH(clock_period_start_speech) {
    call_routine("speech_game_intro"_routine);
    update_clock_digits();
    // The clock is still stopped from clock_period_start, so the loop idles at the full time until
    // play clears the flag.
    return proc_sleep(1, game_clock_process);
}
