// The shot clock: restarted at every change of possession, hidden for the
// first 280 ticks of play, then counting 10 down to 00 every 32 ticks of
// play with beeps from 04, and a violation one step after 00 that stops
// the game clock and gives the ball to the other side.
//
// The process keeps r13 = its layout (0 left, else right), r25 = non-zero
// once its objects exist, r15 = a countdown.
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName shot_clock_glyphs("ShotClockDigitList");
const TableName right_layout("ShotClockRightLayoutList");
const TableName left_layout("ShotClockLeftLayoutList");

u32 (&shot_clock_objects)[3] = game_var<u32[3]>("shot_clock_objects");  // frame, tens, units

constexpr u32 HIDDEN_WAITS = 7, HIDDEN_WAIT_TICKS = 40, SHOT_CLOCK_STEP_TICKS = 32;
constexpr u32 SOUND_WARNING = 528, SOUND_BEEP = 117;
constexpr u32 VIOLATION_HALT = 159;

u32 units() { return shot_clock_digits & 0xFFFF; }
u32 tens() { return shot_clock_digits >> 16; }

// The ball holder is in the air or in a dunk or lay-up.
bool holder_busy() {
    if (ball_holder < 0) return false;
    const Addr rec = player_procs[ball_holder & 3];
    if (!rec) return false;
    const PlayerProcess& pp = player_data(rec);
    return pp.airborne != 0 || (pp.sequence_flags & 0x0002);
}

}  // namespace

void shot_clock_remove() {
    hud::kill_class(SHOT_CLOCK_ID);
    hud::delete_class(SHOT_CLOCK_OBJECTS);
    shot_clock_proc = 0;
}

Flow shot_clock_process();

ROUTINE(start_shot_clock) {
    const u32 r11 = R[11], r13 = R[13];
    hud::kill_class(SHOT_CLOCK_ID);
    hud::delete_class(SHOT_CLOCK_OBJECTS);
    R[13] = R[0];
    shot_clock_proc = proc_spawn(SHOT_CLOCK_ID, shot_clock_process);
    shot_clock_digits = SHOT_CLOCK_FULL;
    R[11] = r11, R[13] = r13;
}

Flow shot_clock_hidden();
Flow shot_clock_wait_clear();
Flow shot_clock_show();
Flow shot_clock_display();
Flow shot_clock_count();
Flow shot_clock_step();
Flow shot_clock_violation();

STRETCH(shot_clock_process) {
    R[25] = 0;
    const u32 secs = (game_clock >> 8) & 0xFF, tens_of_secs = (game_clock >> 16) & 0xFF;
    if ((game_clock >> 24) == 0 && (tens_of_secs == 0 || (tens_of_secs == 1 && secs <= 5))) {
        shot_clock_proc = 0;
        return proc_kill_self();
    }
    R[15] = HIDDEN_WAITS;
    return proc_sleep(HIDDEN_WAIT_TICKS, shot_clock_hidden);
}
// A wait that ends while play is halted does not count.
STRETCH(shot_clock_hidden) {
    if (!play_halted) R[15] -= 1;
    if (R[15] != 0) return proc_sleep(HIDDEN_WAIT_TICKS, shot_clock_hidden);
    return proc_sleep(10, shot_clock_wait_clear);
}
STRETCH(shot_clock_wait_clear) {
    if (scoreboard_proc || violation_delay > 0 || holder_busy()) return proc_sleep(10, shot_clock_wait_clear);
    return proc_sleep(10, shot_clock_show);
}
STRETCH(shot_clock_show) {
    const Addr list = R[13] ? right_layout.addr() : left_layout.addr();
    for (int i = 0; i < 3; ++i) {
        const ClockLayoutEntry& e = mem_cref<ClockLayoutEntry>(list + sizeof(ClockLayoutEntry) * i);
        shot_clock_objects[i] = make_object(e.image, e.x, e.y, e.depth, CreationFlags::SCREEN_LAYOUT, SHOT_CLOCK_OBJECTS);
    }
    R[25] = 1;
    return jump(shot_clock_display);
}
STRETCH(shot_clock_display) {
    if (scoreboard_proc) {  // a scoreboard takes the shot clock away
        hud::delete_class(SHOT_CLOCK_OBJECTS);
        shot_clock_proc = 0;
        return proc_kill_self();
    }
    hud::set_image(shot_clock_objects[1], hud::entry(shot_clock_glyphs.name(), tens() % 10));
    hud::set_image(shot_clock_objects[2], hud::entry(shot_clock_glyphs.name(), units() % 10));
    return proc_sleep(SHOT_CLOCK_STEP_TICKS, shot_clock_count);
}
STRETCH(shot_clock_count) {
    if (play_halted) return proc_sleep(SHOT_CLOCK_STEP_TICKS, shot_clock_count);
    return jump(shot_clock_step);
}
STRETCH(shot_clock_step) {
    if (units() > 0) {
        const u32 u = units() - 1;
        shot_clock_digits = (tens() << 16) | u;
        if (u == 4 && ball_holder >= 0) play_sound_call(SOUND_WARNING);
        if (u <= 4) play_sound_call(SOUND_BEEP);
        return jump(shot_clock_display);
    }
    if (tens() > 0) {
        shot_clock_digits = ((tens() - 1) << 16) | 9;
        return jump(shot_clock_display);
    }
    return proc_sleep(1, shot_clock_violation);
}

Flow shot_clock_no_violation();
Flow shot_clock_violation_over();

STRETCH(shot_clock_violation) {
    if (violation_delay > 0) return proc_sleep(120, shot_clock_no_violation);
    game_clock_stopped = 1;
    hud::spawn(0, "banner_shot_clock_violation"_stretch);
    hud::spawn(0, "speech_shot_clock_violation_process"_stretch);
    const s32 offender = ball_holder >= 0 ? ball_holder : last_possessor;
    const u32 r26 = R[26];
    R[26] = static_cast<u32>(offender / 2 - 1);
    hud::spawn(0, "inbound_after_violation_process"_stretch);
    R[26] = r26;
    hud::for_each_panel("show_overhead_marker_sb"_routine, 25);
    return proc_sleep(VIOLATION_HALT, shot_clock_violation_over);
}
STRETCH(shot_clock_no_violation) {
    shot_clock_remove();
    return proc_kill_self();
}
STRETCH(shot_clock_violation_over) {
    game_clock_stopped = 0;
    return jump_ref("shot_clock_stop"_stretch);
}

// Also the point the rim code restarts the running shot clock at. The
// restart hands over the caller's r25, so the digits go whatever it says.
STRETCH(shot_clock_stop) {
    hud::delete_class(SHOT_CLOCK_OBJECTS);
    shot_clock_proc = 0;
    return proc_kill_self();
}
