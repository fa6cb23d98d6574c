// The ball: one object moved by one process for the whole match. Each tick
// of play the process keeps the ball on the court, carries out the fire
// rules, meets rim and backboard while the ball is loose, steers the camera
// after it, shifts the stands with the view's height, lets the image update
// spin it, and gives it floor and gravity before the shadow and the contact
// test. The object list's velocity step moves it; this code only changes
// velocities and corrects positions.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/ball/ball.h"
#include "game/ball/ball_process.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/move_formats.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/court.h"
#include "shell/data_files.h"

namespace {

const TableName shadow_images("BallShadowTable");
const TableName fire_mask_sides("FireMaskSideTable");

constexpr u32 BALL_ID = 0x8200, BALL_FLAGS = 0x9102;
constexpr u32 SHADOW_ID = 0x2000;
constexpr u32 ALTERNATE_FIRST_FRAME = 480;
constexpr s32 START_Y = -80, START_DEPTH = 1144, SHADOW_DEPTH_GAP = 10;
constexpr s32 VIEW_HALF_WIDTH = 200, COURT_SCROLL_ORIGIN = 7992;
constexpr s32 LOUD_BOUNCE = 0x7F00;
constexpr u32 SOUND_FLOOR = 24, SOUND_FLOOR_ROOFTOP = 25, SOUND_FIRE_START = 415;
constexpr u32 SOUND_ALT_BALL = 598;

// The court's playing area for a loose ball.
constexpr s32 SIDELINE_LEFT = 7792, SIDELINE_RIGHT = 8592;
constexpr s32 DEPTH_FAR = 1000, DEPTH_NEAR = 1382;

// The camera: where it looks at a restart and when a dunk starts, how far
// its reference may go, how far the view may go.
constexpr s32 VIEW_LEFT_END = 7617, VIEW_RIGHT_END = 8367;
constexpr s32 DUNK_VIEW_SIDE1 = 8347, DUNK_VIEW_SIDE2 = 7637;
constexpr s32 REFERENCE_MIN = 7880, REFERENCE_MAX = 8504, LEAD = 72;
constexpr s32 DIVISOR_SETTLE = 0x2400, DIVISOR_FOLLOW = 0x800, DIVISOR_PASS = 0x500, DIVISOR_STEP = 0x48;
constexpr s32 DEAD_ZONE = 8 << 16, INBOUND_MIN_STEP = 0x1000;
constexpr s32 VIEW_TOP_LOWEST = -6, VIEW_TOP_HIGHEST = -186;

bool on_fire_in(s32 p, u32 mask) { return p >= 0 && p <= 3 && ((mask >> p) & 1); }

// Calls a routine of another part with r13, r15, r25 and r28 kept.
void call_keeping_process_registers(CodeRef routine) {
    const KeptRegisters kept({13, 15, 25, 28});
    call_routine(routine);
}

void set_contact_lockout_keeping_r0(s32 v) {
    const u32 r0 = R[0];
    R[0] = static_cast<u32>(v);
    players_set_contact_lockout();
    R[0] = r0;
}

// --- Fire ----------------------------------------------------------------------

// The mask the streak state asks for: a side's team fire, else a player's.
u32 fire_candidate() {
    if (team_streak_hoop >= 0 && team_fire_count >= 3) return team_streak_hoop != 0 ? 0x3u : 0xCu;
    if (streak_player >= 0 && streak_count >= 3) return 1u << (streak_player & 3);
    return 0;
}

// Whether the ball is a fire ball this tick: held by a player on fire, or
// loose after his side touched it while he (or the passer of a pass in
// flight) is on fire.
bool ball_of_fire() {
    if (ball_holder >= 0) return on_fire_in(ball_holder, fire_mask);
    const s32 side = mem_s8(fire_mask_sides.addr() + (fire_mask & 0xF));
    const s32 toucher_side = last_toucher >= 0 ? last_toucher >> 1 : -1;
    if (side != toucher_side) return false;
    if (on_fire_in(last_possessor, fire_mask)) return true;
    return pass_target_proc && on_fire_in(player_data(pass_target_proc).player_number ^ 1, fire_mask);
}

void fire_rules(BallProcess& bp) {
    const u32 candidate = fire_candidate();
    if (ball_of_fire() && --fire_trail_countdown < 0) {
        if (!live_scoreboard()) spawn_process(0, "ball_fire_trail_process"_stretch, R[13], R[15], R[25], R[26]);
        fire_trail_countdown = 2;  // a flame every third tick
    }
    const u32 mask_before = fire_mask;
    if (fire_mask == 0 && candidate != 0) {
        if (streak_count >= 3) streak_count = 4;
        play_sound_call(SOUND_FIRE_START);
        fire_mask = candidate;
    }
    bp.ball_on_fire = on_fire_in(ball_holder >= 0 ? ball_holder : last_toucher, mask_before) ? 1 : 0;
}

// --- Bounds ----------------------------------------------------------------------

// Puts a loose or held ball moving out over a sideline back on it; returns
// the reference x.
s32 keep_inside_sidelines(ObjectRecord& ball, const BallProcess& bp) {
    s32 bx = fx_int(ball.x) + bp.ball_anchor_x;
    if ((ball.x_velocity < 0 && bx < SIDELINE_LEFT) || (ball.x_velocity > 0 && bx >= SIDELINE_RIGHT)) {
        bx = ball.x_velocity < 0 ? SIDELINE_LEFT : SIDELINE_RIGHT;
        fx_set_int(ball.x, bx - bp.ball_anchor_x);
        ball.x_velocity = 0;
    }
    return bx;
}

void keep_inside_depth(ObjectRecord& ball) {
    const s32 z = fx_int(ball.z);
    if ((ball.z_velocity < 0 && z < DEPTH_FAR) || (ball.z_velocity > 0 && z >= DEPTH_NEAR)) {
        fx_set_int(ball.z, ball.z_velocity < 0 ? DEPTH_FAR : DEPTH_NEAR);
        ball.z_velocity = 0;
    }
}

// --- Camera ------------------------------------------------------------------------

void move_divisor_toward_target() {
    if (camera_divisor < camera_divisor_target) camera_divisor = std::min(camera_divisor + DIVISOR_STEP, camera_divisor_target);
    else camera_divisor = std::max(camera_divisor - DIVISOR_STEP, camera_divisor_target);
}

// The camera's x target (16.16) for this tick, from the holder, the ball
// in flight or a restart. inbound says a restart steers it.
s32 camera_x_target(s32 bx, bool& inbound) {
    inbound = inbound_team >= 0;
    if (inbound) {
        camera_divisor = DIVISOR_SETTLE;
        return fx_make(inbound_team == 0 ? VIEW_LEFT_END : VIEW_RIGHT_END);
    }
    camera_divisor_target = DIVISOR_FOLLOW;
    s32 reference = bx, tracked = -1;
    if (ball_holder >= 0 && ball_holder <= 3 && player_objects[ball_holder]) {
        reference = court_point_of(player_objects[ball_holder]).x;
        tracked = ball_holder;
    } else if (ball_holder < 0) {
        if (pass_target_proc && last_toucher >= 0) {
            camera_divisor_target = DIVISOR_PASS;
            if (turbo_pass) camera_divisor = DIVISOR_PASS;
        }
        tracked = last_toucher;
    }
    if (tracked >= 0) {
        possession_team = tracked >> 1;
        const PlayerProcess* pp = player_process_of(tracked);
        if (pp && (pp->sequence_flags & SeqFlag::ATTEMPT)) {
            camera_divisor = DIVISOR_SETTLE;
            return fx_make(possession_team == 0 ? DUNK_VIEW_SIDE1 : DUNK_VIEW_SIDE2);
        }
        move_divisor_toward_target();
    } else {
        possession_team = -1;
        camera_divisor = DIVISOR_SETTLE;
    }
    // Look ahead toward the hoop the side attacks; a change of side settles slowly.
    if (possession_team >= 0) reference += possession_team == 0 ? LEAD : -LEAD;
    if (possession_team != prev_possession_team) {
        prev_possession_team = possession_team;
        camera_divisor = DIVISOR_SETTLE;
    }
    const s32 clamped = std::clamp(reference, REFERENCE_MIN, REFERENCE_MAX);
    if (clamped != reference && static_cast<u32>(camera_divisor) < static_cast<u32>(DIVISOR_FOLLOW))
        camera_divisor = camera_divisor_target = DIVISOR_FOLLOW;
    return fx_make(clamped - VIEW_HALF_WIDTH);
}

// Closes 256/divisor of the distance beyond the dead zone; never past the
// court's ends.
void camera_follow_x(s32 bx) {
    bool inbound = false;
    const s32 target = camera_x_target(bx, inbound);
    const s32 d = camera_x - target;
    const s32 beyond = std::abs(d) - DEAD_ZONE;
    if (d == 0 || beyond <= 0 || camera_divisor == 0) return;
    const s32 step = static_cast<s32>((static_cast<u32>(beyond) / static_cast<u32>(camera_divisor)) << 8);
    const s32 moved = d > 0 ? camera_x - step : camera_x + step;
    if (d > 0 && moved <= fx_make(VIEW_LEFT_END)) return;
    if (d < 0 && moved >= fx_make(VIEW_RIGHT_END)) return;
    if (inbound && std::abs(moved - camera_x) < INBOUND_MIN_STEP) return;
    camera_x = moved;
    court_scroll_x = moved - fx_make(COURT_SCROLL_ORIGIN);
}

// The stands move a fraction of the view's rise (the main arena only).
void shift_stands(s32 view_top) {
    if (rooftop_court) return;
    const s32 e = -view_top - 80;
    const s32 off = e > 0 ? (e >> 3) - (e >> 5) : 0;
    if (off == parallax_offset) return;
    for (u32 obj : back_wall_objects)
        if (obj) fx_set_int(obj_record(obj).y, fx_int(obj_record(obj).y) + off - parallax_offset);
    parallax_offset = off;
}

// The view's top edge follows the ball's height (and a little its depth),
// but never above VIEW_TOP_HIGHEST.
void camera_follow_y(const ObjectRecord& ball) {
    const s32 z = std::min<s32>(fx_int(ball.z), DEPTH_NEAR + 1);
    const s32 h = (z - DEPTH_FAR) >> 1;
    const s32 base = h - (h >> 2);
    const s32 ball_y = fx_int(ball.y);
    s32 target, shift = 2;
    bool capped = true;
    const PlayerProcess* holder = player_process_of(ball_holder);
    const PlayerProcess* receiver = pass_target_proc ? &player_data(pass_target_proc) : nullptr;
    if (ball_holder >= 0 && holder) {
        if (holder->sequence_flags & SeqFlag::PASSING) target = base + 70;
        else if (!(holder->sequence_flags & SeqFlag::ATTEMPT)) target = base + ball_y + 70;
        else if (holder->sequence >= 92) target = base + ball_y + 25, shift = 4;
        else target = base + ball_y + 45;
    } else if (ball_holder < 0 && receiver && receiver->action_lock > 0) {
        if (receiver->sequence >= 138 && receiver->sequence <= 152) target = base + ball_y - 8, shift = 4;
        else target = base + 70;
    } else if (last_shooter < 0 && base > 138) {
        target = base - 144;
        capped = false;
    } else {
        target = base + ball_y + 70;
    }
    if (capped) target = std::min(target, VIEW_TOP_LOWEST);
    const s32 top = fx_int(camera_y);
    const s32 diff = target - top;
    if (diff == 0) return;
    s32 step = diff >> shift;
    if (step == 0) step = 1;
    const s32 moved = std::max(top + step, VIEW_TOP_HIGHEST);
    fx_set_int(camera_y, moved);
    shift_stands(moved);
}

// --- Floor ---------------------------------------------------------------------------

void floor_and_gravity(ObjectRecord& ball, const BallProcess& bp) {
    if (fx_int(ball.y) + bp.ball_anchor_y >= 0) {
        last_shooter = -1;
        set_contact_lockout_keeping_r0(0);
        if (ball.y_velocity >= LOUD_BOUNCE) play_sound_call(rooftop_court ? SOUND_FLOOR_ROOFTOP : SOUND_FLOOR);
        fx_set_int(ball.y, -bp.ball_anchor_y);
        const s32 w = -ball.y_velocity;
        ball.y_velocity = w - (w >> 2);  // three quarters of the speed back up
    }
    ball.y_velocity += COURT_GRAVITY;
}

void drag_shadow(const ObjectRecord& ball, ObjectRecord& shadow) {
    shadow.x = ball.x;
    shadow.scaled_anchor_x = ball.scaled_anchor_x;
    shadow.z = ball.z - fx_make(SHADOW_DEPTH_GAP);
}

void reset_ball_state() {
    ball_holder = last_toucher = -1;
    last_possessor = 0;
    violation_delay = basket_state = backboard_hits = 0;
    for (s32& m : misses_in_a_row) m = -1;
    streak_player = team_streak_hoop = -1;
    fire_trail_countdown = 0;
    ball_toss_flag = 1;
    ball_flash_flag = 0;
    camera_divisor = DIVISOR_SETTLE;
    camera_divisor_target = DIVISOR_FOLLOW;
    parallax_offset = 0;
}

}  // namespace

Flow ball_tick();

// r13 = the ball: r15 := its shadow (r13 kept).
ROUTINE(ball_create_shadow) {
    const Addr ball_addr = R[13];
    const ObjectRecord& ball = obj_record(ball_addr);
    R[0] = static_cast<u32>(ball.x);
    R[1] = static_cast<u32>(fx_make(-2));
    R[2] = mem_u32(shadow_images.addr());
    R[3] = static_cast<u32>(fx_int(ball.z) - SHADOW_DEPTH_GAP);
    R[5] = (ball.draw_control & 0x30) | SHADOW_FLAGS;
    R[7] = SHADOW_ID;
    R[9] = R[11] = 0;
    R[13] = 0;  // stays 0 when no object is free
    obj_create();
    R[15] = obj_needed(R[13], SHADOW_ID);
    obj_record(R[15]).depth_adjust = SHADOW_DEPTH_GAP;
    R[13] = ball_addr;
}

STRETCH(ball_process) {
    BallProcess& bp = ball_data(R[28]);
    std::memset(&bp, 0, sizeof bp);
    if (alt_ball) {
        const u32 r0 = R[0], r1 = R[1], r2 = R[2];
        spawn_process(0, "alt_ball_sound_process"_stretch);
        R[0] = r0, R[1] = r1, R[2] = r2;
    }
    const Addr first = table_record(ball_images.name(), alt_ball ? ALTERNATE_FIRST_FRAME : 0);
    R[0] = static_cast<u32>(fx_make(fx_int(camera_x) + VIEW_HALF_WIDTH));
    R[1] = static_cast<u32>(fx_make(START_Y));
    R[2] = first;
    R[3] = START_DEPTH;
    R[5] = BALL_FLAGS;
    R[7] = BALL_ID;
    R[9] = R[11] = 0;
    R[13] = 0;  // stays 0 when no object is free
    obj_create();
    ball_object = obj_needed(R[13], BALL_ID);
    ball_create_shadow();
    reset_ball_state();
    ball_data(R[28]).ball_depth_step = -1;
    ball_data(R[28]).ball_anchor_x = mem_cref<ImageHeaderNoPalette>(first).anchor_x;
    R[25] = 1;
    court_scroll_x = camera_x - fx_make(COURT_SCROLL_ORIGIN);
    return proc_sleep(4, ball_tick);
}

// r13 = the ball, r15 = its shadow, r25 = the image update's countdown.
STRETCH(ball_tick) {
    if (play_halted) return proc_sleep(1, ball_tick);
    BallProcess& bp = ball_data(R[28]);
    ObjectRecord& ball = obj_record(R[13]);
    if (violation_delay > 0) violation_delay -= 1;
    fire_rules(bp);
    const s32 bx = keep_inside_sidelines(ball, bp);
    if (ball_holder < 0) keep_inside_depth(ball);
    if (ball_holder >= 0) {
        loose_ticks = 0;
        if (!bp.ball_on_fire) R[25] = 2;
    } else {
        if (!pass_target_proc) {
            R[9] = static_cast<u32>(bx);
            ball_rim_collision();
        }
        loose_ticks += 1;
    }
    camera_follow_x(bx);
    camera_follow_y(ball);
    {
        const u32 r13 = R[13], r15 = R[15], r28 = R[28];
        call_routine("ball_update_image"_routine);
        R[13] = r13, R[15] = r15, R[28] = r28;
    }
    floor_and_gravity(ball, bp);
    drag_shadow(ball, obj_record(R[15]));
    if (contact_block_timer == 0) {
        R[0] = 0;
        call_keeping_process_registers("ball_check_player_contact"_routine);
    }
    return proc_sleep(1, ball_tick);
}

// --- The alternate ball: three flashes with a call, once play is on ---------------

namespace {
struct AltBallSound {
    s32 flashes_left;
};
}  // namespace

Flow alt_ball_wait_play();
Flow alt_ball_flash();

STRETCH(alt_ball_sound_process) { return proc_sleep(8, alt_ball_wait_play); }
STRETCH(alt_ball_wait_play) {
    if (play_halted) return proc_sleep(1, alt_ball_wait_play);
    proc_data<AltBallSound>(R[28]).flashes_left = 3;
    return proc_sleep(20, alt_ball_flash);
}
STRETCH(alt_ball_flash) {
    R[13] = ball_object;
    call_keeping_process_registers("ball_flash_start"_routine);
    play_sound_call(SOUND_ALT_BALL);
    if (--proc_data<AltBallSound>(R[28]).flashes_left <= 0) return proc_kill_self();
    return proc_sleep(27, alt_ball_flash);
}
