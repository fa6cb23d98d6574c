// The tip-off: the referee walks in with the ball, whistles and tosses it;
// the two centre players jump and the one with the better tip-off value
// (the meters of game/fx/tipoff_meter.cpp drive it down) taps the ball to
// his team-mate. The referee's process keeps its data in the layout of a
// court player's so that the frame change and the ball placement read him
// as they read a player.
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/interpreter.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName referee_script("RefereeScript");
const TableName referee_shadow("RefereeShadowImage");
const TableName referee_attributes("RefereeAttributes");

constexpr u32 METER_ID = 0x160, JUMPER_ID = 0x91, REFEREE_ID = 0x2000;
constexpr s32 REFEREE_X = 8204, REFEREE_DEPTH = 1114, SHADOW_DEPTH = 1113;
constexpr u32 REFEREE_FLAGS = 0x8902;
constexpr u32 REFEREE_DRAW = 2;
constexpr s32 REFEREE_BALL_DEPTH = 25;
constexpr u32 WHISTLE_SOUND = 146, TIP_SOUND = 42;
constexpr s32 TIP_JUMP_SEQUENCE = 56;
constexpr s32 WALK_OFF_VELOCITY = -0x11800;  // -1.0938 in depth
constexpr s32 TOSS_VELOCITY = static_cast<s32>(0xFFFA4800u);
constexpr s32 LEAP_Y_VELOCITY = static_cast<s32>(0xFFFB4C00u), LEAP_X_VELOCITY = 0x8800;
constexpr s32 DRIFT_VELOCITY = 0x2800;
constexpr s32 TIP_X_VELOCITY = 0x16000, TIP_DEPTH_VELOCITY = 0xF000;
constexpr s32 TIP_Y_VELOCITY = static_cast<s32>(0xFFFE8400u);
constexpr u16 SHOOT_BITS_ONLY = 0x1010;

// RefereeScript entries: {s16 ticks > 0, u32 frame}, {s16 -1, u32 routine}, {s16 0}.
constexpr u32 ENTRY_SIZE = 6;
// More entries than this in one step is a script without frames.
constexpr int MAX_REFEREE_ENTRIES_PER_STEP = 64;

PlayerProcess& referee() { return current_player(); }

// One tick of the referee's script: r13 his body, r15 the position, r25
// the countdown. Returns false once the script has ended.
bool step_referee_script() {
    if (--R[25] != 0) return true;
    const Addr proc = R[28], body = R[13], shadow = R[26];
    for (int n = 0; n < MAX_REFEREE_ENTRIES_PER_STEP; ++n) {
        const Addr pos = R[15];
        const s16 kind = mem_s16(pos);
        if (kind == 0) return false;
        R[15] = pos + ENTRY_SIZE;
        if (kind < 0) {
            call_routine(mem_u32(pos + 2));
            R[28] = proc, R[13] = body, R[26] = shadow;
            continue;
        }
        PlayerProcess& ref = referee();
        R[25] = static_cast<u32>(kind);
        R[0] = mem_u32(pos + 2);
        R[1] = REFEREE_DRAW;
        player_set_frame();
        R[13] = body;
        scaled_ball_point();
        ref.ball_point_x = static_cast<s32>(R[0]);
        ref.ball_point_y = fx_int(static_cast<s32>(R[1]));
        obj_record(body).y = fx_make(-ref.anchor_y);
        R[13] = body;
        return true;
    }
    fatalf("The referee's script reads %d entries without reaching a frame", MAX_REFEREE_ENTRIES_PER_STEP);
}

// The tip-off's control handling: the people's switches copied in, the
// outer players' words cleared, only Shoot kept for everybody.
void mask_controls() {
    call_routine("copy_player_controls"_routine);
    control_words[0] = control_words[3] = 0;
    for (u16& w : control_words) w &= SHOOT_BITS_ONLY;
}

// Whether rec is still jumper n's player process.
bool still_player(Addr rec, int n) { return rec && player_procs[n] == rec && process_alive(rec, proc_record(rec).id); }

}  // namespace

Flow tipoff_meter_process();
Flow speech_tipoff_process();
Flow tipoff_jumper_process();
Flow tipoff_referee_enter();
Flow tipoff_referee_tick();
Flow tipoff_referee_leave();
Flow tipoff_jumper_leap();
Flow tipoff_decide();

STRETCH(tipoff_process) {
    tipoff_done = 0;
    spawn_process(METER_ID, tipoff_meter_process, 0, 0, 0, 1);
    spawn_process(METER_ID, tipoff_meter_process, 0, 1, 0, 2);
    R[0] = 1;
    players_set_hold();

    referee() = PlayerProcess{};
    const Addr frame0 = table_record("RefereeFrameTable", 0);
    R[26] = create_object({fx_make(REFEREE_X), 0, mem_u32(referee_shadow.addr()), SHADOW_DEPTH, SHADOW_FLAGS, REFEREE_ID});
    R[13] = create_object({fx_make(REFEREE_X), 0, frame0, REFEREE_DEPTH, REFEREE_FLAGS, REFEREE_ID});
    if (!R[13]) {
        // No room for him: the ball goes up without a referee.
        delete_object(R[26]);
        return proc_kill_self();
    }
    referee().attributes = referee_attributes.addr();
    obj_record(R[13]).scale_table = mem_u32(referee_attributes.addr());
    return proc_sleep(5, tipoff_referee_enter);
}

STRETCH(tipoff_referee_enter) {
    // The player processes start after this one and clear their records as
    // they start; the hold is set again now that they stand.
    R[0] = 1;
    players_set_hold();
    PlayerProcess& ref = referee();
    ref.possession = 1;
    ref.ball_depth_offset = REFEREE_BALL_DEPTH;
    R[15] = referee_script.addr();
    R[25] = 1;
    return jump(tipoff_referee_tick);
}

STRETCH(tipoff_referee_tick) {
    if (!play_halted) {
        if (!step_referee_script()) return proc_sleep(5, tipoff_referee_leave);
        if (referee().possession) ball_follow_hand();
    }
    mask_controls();
    return proc_sleep(1, tipoff_referee_tick);
}

STRETCH(tipoff_referee_leave) {
    obj_in_window();
    if (cond_equal()) return proc_sleep(5, tipoff_referee_leave);
    delete_object(R[26]);
    delete_object(R[13]);
    return proc_kill_self();
}

// --- The referee's script commands: r13 his body, r26 his shadow --------------

ROUTINE(ref_hook_whistle) { play_sound_call(WHISTLE_SOUND); }

ROUTINE(ref_hook_toss_ball) {
    if (ball_object) {
        ObjectRecord& ball = obj_record(ball_object);
        ball.y_velocity = TOSS_VELOCITY;
        if (ball.y >= 0) ball.y = fx_make(-2);
    }
    game_clock_stopped = 0;
    referee().possession = 0;
}

ROUTINE(ref_hook_start_jumpers) {
    for (int n : {1, 2})
        if (player_procs[n]) spawn_process(JUMPER_ID, tipoff_jumper_process, 0, 0, 0, player_procs[n]);
}

namespace {
void referee_depth_velocity(s32 v) {
    obj_record(R[13]).z_velocity = v;
    if (R[26]) obj_record(R[26]).z_velocity = v;
}
}  // namespace

ROUTINE(ref_hook_rise) { referee_depth_velocity(WALK_OFF_VELOCITY); }
ROUTINE(ref_hook_stop) { referee_depth_velocity(0); }

ROUTINE(ref_hook_release_players) {
    R[0] = 0;
    players_set_hold();
}

ROUTINE(ref_hook_tipoff_speech) { spawn_process(0, speech_tipoff_process, R[13]); }

// --- The jumpers: r26 = the jumper's player process --------------------------------

STRETCH(tipoff_jumper_process) {
    const Addr rec = R[26];
    PlayerProcess& j = player_data(rec);
    if (!still_player(rec, j.player_number & 3)) return proc_kill_self();
    const u32 r28 = R[28];
    R[28] = rec;
    start_sequence(TIP_JUMP_SEQUENCE, j.facing);
    proc_record(rec).saved_r25 = 1;  // his own loop shows the jump next tick
    R[28] = r28;
    return proc_sleep(15, tipoff_jumper_leap);
}

STRETCH(tipoff_jumper_leap) {
    const Addr rec = R[26];
    PlayerProcess& j = player_data(rec);
    if (!still_player(rec, j.player_number & 3)) return proc_kill_self();
    ObjectRecord& body = obj_record(player_objects[j.player_number & 3]);
    body.y_velocity = LEAP_Y_VELOCITY;
    body.x_velocity = (body.draw_control & DrawControl::FLIP_X) ? -LEAP_X_VELOCITY : LEAP_X_VELOCITY;
    j.airborne = 1;
    return proc_sleep(25, tipoff_decide);
}

namespace {
// The jumper (1 or 2) who tips: the lower value, else the one whose meter
// finished first, else a side drawn once and kept for both jumpers.
int tipping_jumper() {
    const s32 v1 = player_procs[1] ? player_data(player_procs[1]).tipoff_value : 0;
    const s32 v2 = player_procs[2] ? player_data(player_procs[2]).tipoff_value : 0;
    if (v1 != v2) return v1 < v2 ? 1 : 2;
    if (tipoff_first != 1 && tipoff_first != 2) tipoff_first = random_coin() ? 2 : 1;
    return tipoff_first;
}
}  // namespace

STRETCH(tipoff_decide) {
    if (player_objects[1]) obj_record(player_objects[1]).x_velocity = -DRIFT_VELOCITY;
    if (player_objects[2]) obj_record(player_objects[2]).x_velocity = DRIFT_VELOCITY;
    const Addr rec = R[26];
    const int me = player_data(rec).player_number & 3;
    if (me == tipping_jumper() && ball_object) {
        const s32 s = me == 1 ? -1 : 1;  // toward player 0, or toward player 3
        ObjectRecord& ball = obj_record(ball_object);
        ball.x_velocity = s * TIP_X_VELOCITY;
        ball.z_velocity = s * TIP_DEPTH_VELOCITY;
        ball.y_velocity = TIP_Y_VELOCITY;
        ball.x += fx_make(9 * s);
        kill_processes_of(JUMPER_ID);  // the other jumper: one tip only
        tipoff_done = 1;
    }
    play_sound_call(TIP_SOUND);
    return proc_kill_self();
}
