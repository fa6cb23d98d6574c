// The script hooks of the court players: nudges and shifts, facing, turbo
// branches, repeats, sounds, take-offs toward the rim, the ball or the
// block, the dunk at the rim, shoves and bumps, and the choice of the next
// idle move. They run inside anim_step: r28 the player, r13 his body,
// r12 their argument bytes, r9 this tick's control word; they return r12
// past their arguments or at a new script.
#include <algorithm>
#include <cstdlib>

#include "content/roster_records.h"
#include "content/scale_tables.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/players/player_tables.h"
#include "game/players/player_tick.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/input.h"

namespace {

const TableName dunk_sound_list("DunkSoundList");

constexpr u32 CTRL_SHOOT = 0x10, CTRL_PASS = 0x20;

s16 arg_s16(u32 at) { return mem_s16(at); }

// The hand offset of frame f toward its ball point, scaled by per 1024.
s32 hand_offset(Addr frame, s32 per) {
    // The whole product is formed before the division, which drops the fraction toward zero: 40
    // pixels at 850 per 1024 give 33.
    const PlayerFrameHeader& h = mem_cref<PlayerFrameHeader>(frame);
    return (h.image.anchor_x - h.ball_x) * per / 1024;
}

// The height of frame f's hand point when the feet stay where they are.
s32 hand_height(const PlayerProcess& pp, Addr frame) {
    const ObjectRecord& o = current_body();
    const PlayerFrameHeader& h = mem_cref<PlayerFrameHeader>(frame);
    // The magnitude has 12 fraction bits, so 0x1000 means full size and serves a body without a
    // scale table. A hand 100 pixels above the anchor at magnitude 0xC00 counts as 75.
    const s32 y_mag = o.scale_table ? mem_cref<ScaleRow>(o.scale_table + 8 * scale_row_of_depth(fx_int(o.z))).y_mag : 0x1000;
    return fx_int(o.y) + pp.anchor_y - (((h.image.anchor_y - h.ball_y) * y_mag) >> 12);
}

// The ball's court point after ticks of flight under gravity.
struct BallPoint {
    s32 x, depth, y;
};
// Steps the flight tick by tick on local copies, so the ball itself is untouched. Rim, backboard
// and floor are not considered; the result is free flight.
BallPoint ball_in(int ticks) {
    const ObjectRecord& b = obj_record(ball_object);
    s32 x = b.x, z = b.z, y = b.y, vy = b.y_velocity;
    for (int i = 0; i < ticks; ++i) {
        x += b.x_velocity;
        z += b.z_velocity;
        // The position moves before gravity is added, so n ticks from rest fall 0x2600 * n(n-1)/2:
        // about 64 pixels in 30 ticks.
        y += vy;
        vy += 0x2600;
    }
    return {fx_int(x) + fx_int(b.scaled_anchor_x), fx_int(z), fx_int(y)};
}

// Horizontal velocity toward (tx, tdepth) over ticks, each distance
// clamped; the pass receiver keeps still.
void aim_at(PlayerProcess& pp, Addr hand_frame, s32 tx, s32 tdepth, s32 per, s32 limit, s32 ticks) {
    ObjectRecord& o = current_body();
    if (pass_target_proc == R[28]) {
        o.x_velocity = o.z_velocity = 0;
        return;
    }
    // A negative wanted_facing means no turn is pending; otherwise the offset must suit the way
    // the player will be facing.
    const s32 look = pp.wanted_facing >= 0 ? pp.wanted_facing : pp.facing;
    s32 offset = hand_offset(hand_frame, per);
    if (octant_of(look) > 4) offset = -offset;
    const CourtPoint c = court_point_of(R[13]);
    // The limit is in pixels for the whole flight, so 30 over 30 ticks caps the speed at one pixel
    // per tick. A distant target is therefore approached, not reached.
    const s32 dx = std::clamp(tx + offset - c.x, -limit, limit);
    const s32 dz = std::clamp(tdepth - c.depth, -limit, limit);
    o.x_velocity = fx_make(dx) / ticks;
    o.z_velocity = fx_make(dz) / ticks;
}

// The y velocity that lifts the hand from height y to target in ticks.
s32 rise_to(s32 y, s32 target, s32 ticks) { return -0x1300 * ticks - fx_make(y - target) / ticks; }

// Starts a process at a named entry (ID 0) with r25 handed over, keeping
// the registers the script step lives on.
void create_process_handing_r25(CodeRef entry, u32 r25) {
    // proc_create takes its arguments in registers, so they are swapped in just for the call.
    // Nothing about its outcome is passed back to the caller.
    const u32 r0 = R[0], r1 = R[1], r4 = R[4], r11 = R[11], keep25 = R[25];
    R[25] = r25;
    R[1] = 0;
    R[11] = entry;
    proc_create();
    R[0] = r0, R[1] = r1, R[4] = r4, R[11] = r11, R[25] = keep25;
}

// Needs a player who is on fire and has the ball, with no scoreboard process present. The new
// process gets the player's process record in r25.
void start_fire_takeoff(const PlayerProcess& pp) {
    if (on_fire(pp.player_number) && pp.possession > 0 && !scoreboard_proc)
        create_process_handing_r25("fire_takeoff_process"_stretch, R[28]);
}

// The forward vector of direction d as 16.16 velocities of the given speed.
void push_along(ObjectRecord& o, s32 direction, s32 speed) {
    const u32 r0 = R[0], r1 = R[1];
    // The routine takes the direction in r0 and returns the depth part in r0 and the x part in r1,
    // with 0x1000 as 1.0. The 64-bit products keep a high speed from overflowing before the shift.
    R[0] = static_cast<u32>(direction);
    call_routine("geom_direction_vector"_routine);
    const s32 depth_part = static_cast<s32>(R[0]), x_part = static_cast<s32>(R[1]);
    o.x_velocity = static_cast<s32>((static_cast<s64>(x_part) * speed) >> 12);
    o.z_velocity = static_cast<s32>((static_cast<s64>(depth_part) * speed) >> 12);
    R[0] = r0, R[1] = r1;
}

bool in_sequence(s32 seq, std::initializer_list<s32> list) {
    return std::find(list.begin(), list.end(), seq) != list.end();
}

}  // namespace

// Takes three signed 16-bit offsets. x and y are relative to the body, but depth is set from
// HOOP_DEPTH, whatever it was before; dx is mirrored for a flipped body.
ROUTINE(hook_shift_at_hoop_depth) {
    ObjectRecord& o = current_body();
    const s32 dx = arg_s16(R[12]), dy = arg_s16(R[12] + 2), dz = arg_s16(R[12] + 4);
    fx_set_int(o.x, fx_int(o.x) + ((o.draw_control & DrawControl::FLIP_X) ? -dx : dx));
    fx_set_int(o.y, fx_int(o.y) + dy);
    fx_set_int(o.z, HOOP_DEPTH + dz);
    R[12] += 6;
}

ROUTINE(hook_shift_once) {
    PlayerProcess& pp = current_player();
    if (pp.shift_done == 0) {
        ObjectRecord& o = current_body();
        const s32 dx = arg_s16(R[12]), dy = arg_s16(R[12] + 2), dz = arg_s16(R[12] + 4);
        fx_set_int(o.x, fx_int(o.x) + ((o.draw_control & DrawControl::FLIP_X) ? -dx : dx));
        fx_set_int(o.y, fx_int(o.y) + dy);
        fx_set_int(o.z, fx_int(o.z) + dz);
        pp.shift_done = 1;
    }
    // The six argument bytes are skipped even when the shift was already done, or the interpreter
    // would read them as script.
    R[12] += 6;
}

// Picks the next sequence from possession, nearby opponents and the control word, then points r12
// at its script, so the rest of the current script is abandoned.
ROUTINE(hook_choose_idle_move) {
    PlayerProcess& pp = current_player();
    // A negative forced_control is left as it is, and so is that of a pass receiver or of a player
    // whose action lock is still running.
    if (pass_target_proc != R[28] && pp.forced_control >= 0 && pp.action_lock <= 0) pp.forced_control = 0;
    const int p = pp.player_number;
    s32 next;
    if (pp.possession <= 0) {
        next = (pp.dist_opponent1 < 131 || pp.dist_opponent2 < 131) ? 1 : 2;
    } else {
        bool guarded = false;
        for (int k = 0; k < 2; ++k) {
            const Addr rec = player_procs[opponent(p, k)];
            const s32 dist = k ? pp.dist_opponent2 : pp.dist_opponent1;
            const bool pushing = rec && in_sequence(player_data(rec).sequence, {44, 45});
            // An opponent in sequence 44 or 45 counts as guarding from twice as far: at distance
            // 40 he guards if he is in one of them, and otherwise does not.
            if (dist < 25 || (dist < 51 && pushing)) guarded = true;
        }
        if (guarded && pp.hold == 0 && game_clock > CLOCK_0_02_0) {
            // The two timers are set on entering 53, not on each repeat. Once there, the stick,
            // shoot or pass leads out to 4; without them 53 is chosen again.
            if (pp.sequence != 53) {
                spin_timer = 140;
                protect_timer = 80;
                next = 53;
            } else {
                next = (R[9] & (CTRL_STICK | CTRL_SHOOT | CTRL_PASS)) ? 4 : 53;
            }
        } else {
            next = pp.sequence == 54 ? 5 : 4;
        }
    }
    R[12] = start_sequence(next, pp.facing);
}

ROUTINE(hook_choose_idle_unless_pass) {
    const PlayerProcess& pp = current_player();
    // Returning with r12 unchanged lets the current script carry on with its next entry.
    if (pp.possession <= 0 && (R[9] & CTRL_PASS)) return;  // the push goes on
    hook_choose_idle_move();
}

ROUTINE(hook_set_facing) {
    PlayerProcess& pp = current_player();
    s32 d = mem_u16(R[12]) & 0x7F;
    // The mirror table is indexed by sixteenths of the 128-step circle, so a mirrored facing loses
    // its low four bits: 0x35 looks up entry 3.
    if (pp.flip_mask) d = SetFacingMirrorTable[d >> 4];
    pp.facing = d;
    R[12] += 2;
}

namespace {
// Changes the sequence number without starting a new script. Without turbo the script runs on at
// r12; with turbo it skips REPEAT_STEP_BACK bytes, so the script must hold a plain stretch of
// exactly that length there.
void turbo_branch(s32 plain, s32 turbo) {
    PlayerProcess& pp = current_player();
    pp.sequence = plain;
    if (pp.turbo_on) {
        pp.sequence = turbo;
        R[12] += REPEAT_STEP_BACK;
    }
}
}  // namespace

ROUTINE(hook_turbo_branch) { turbo_branch(13, 14); }
ROUTINE(hook_turbo_branch_alt) { turbo_branch(15, 16); }
ROUTINE(hook_skip_frame) { R[12] += FRAME_ENTRY_SIZE; }

ROUTINE(hook_repeat_while_airborne) {
    // Loops the script by stepping back until airborne is cleared elsewhere; after that r12 is
    // left alone and the script runs on.
    if (current_player().airborne) R[12] -= REPEAT_STEP_BACK;
}

ROUTINE(hook_count_stat_13) { count_stat(13, current_player().player_number); }

ROUTINE(hook_play_sound) {
    play_sound_record(mem_u32(R[12]));
    R[12] += 4;
}

ROUTINE(hook_clear_flag_bit5) { current_player().sequence_flags &= ~SeqFlag::CANNOT_HOLD; }

// With the stick at rest the player goes to sequence 8 with the ball or 3 without it; with the
// stick pushed the current sequence starts again from its beginning.
ROUTINE(hook_idle_or_restart) {
    PlayerProcess& pp = current_player();
    pp.forced_control = 0;
    if ((R[9] & CTRL_STICK) == 0) R[12] = start_sequence(pp.possession > 0 ? 8 : 3, pp.facing);
    else R[12] = start_sequence(pp.sequence, pp.facing);
}

// Takes no script arguments, so other hooks can fall back on it once they have moved r12 past
// their own.
ROUTINE(hook_leap_up) {
    PlayerProcess& pp = current_player();
    ObjectRecord& o = current_body();
    pp.airborne = 1;
    // A quarter of the running speed is kept, and an eighth when the player is not on fire, has
    // turbo off and has a turbo level of 13 or more.
    o.x_velocity >>= 2;
    o.z_velocity >>= 2;
    const bool fire = on_fire(pp.player_number);
    const bool turbo_term = pp.sequence == 29 || (pp.turbo_on && !fire);
    if (!fire && turbo_level(pp.player_number) >= 13 && !pp.turbo_on) {
        o.x_velocity >>= 1;
        o.z_velocity >>= 1;
    }
    // Up is negative, and a greater depth gives a higher leap. At depth 400 the base is -2.25
    // pixels per tick; each further 0x8000 adds half a pixel, so an ordinary leap starts at -2.75
    // and one with turbo at -3.25.
    s32 vy = (fx_int(o.z) - 400) * -112 - 0x24000;
    if (turbo_term) vy -= 0x8000;
    // Sequence 29 gets the turbo share without turbo but not this one, so it ends up equal to an
    // ordinary leap without turbo.
    if (pp.sequence != 29) vy -= 0x8000;
    if (pp.sequence_flags & SeqFlag::JUMP_SHOT) {
        vy -= vy / 16;
        if (pp.sequence == 24) vy /= 2;
    }
    o.y_velocity = vy;
    start_fire_takeoff(pp);
}

ROUTINE(hook_leap_or_pump_fake) {
    const PlayerProcess& pp = current_player();
    // In sequences 27 to 29 with the clock below CLOCK_0_04_0 the player leaps even if shoot was
    // released. Otherwise releasing it ends the move in a fake and a new idle sequence.
    const bool late_close_shot = pp.sequence >= 27 && pp.sequence <= 29 && game_clock < CLOCK_0_04_0;
    if (late_close_shot || (R[9] & CTRL_SHOOT)) return hook_leap_up();
    call_routine("speech_pump_fake"_routine);
    hook_choose_idle_move();
}

ROUTINE(hook_leap_to_block) {
    PlayerProcess& pp = current_player();
    ObjectRecord& o = current_body();
    const Addr hand_frame = mem_u32(R[12]);
    // Stepped over before any branch, because the fallbacks to hook_leap_up return without
    // touching r12.
    R[12] += 4;
    pp.airborne = 1;
    // The aim point lies six pixels from the defended hoop toward mid-court, on either side.
    const s32 hoop_x = pp.defend_hoop_x + (pp.defend_hoop_x < COURT_CENTRE_X ? 6 : -6);
    s32 tx = hoop_x, tdepth = HOOP_DEPTH, ty = -200;
    if (ball_holder >= 0) {
        const Addr holder = player_procs[ball_holder & 3];
        // Players pair up as 0 with 1 and 2 with 3, so flipping bit 0 gives the holder's teammate.
        const Addr mate = player_procs[(ball_holder ^ 1) & 3];
        const bool holder_attempts = holder && (player_data(holder).sequence_flags & SeqFlag::ATTEMPT);
        const bool mate_attempts = mate && (player_data(mate).sequence_flags & SeqFlag::ATTEMPT);
        // An attempt by the holder draws the leap to the hoop. One by his teammate does so just
        // when the ball is more than 64 away; nearer than that, the player leaps straight from
        // where he is.
        if (holder_attempts || (mate_attempts && pp.dist_ball > 64)) {
            tx = hoop_x, tdepth = HOOP_DEPTH;
        } else if (mate_attempts) {
            return hook_leap_up();
        } else if (pp.sequence == 17) {
            // In sequence 17 a player far from the play makes a small hop on the spot, whose speed
            // bypasses the limits below.
            if (pp.dist_ball < 190 || (last_shooter >= 0 && pp.dist_defend_hoop < 70)) return hook_leap_up();
            o.x_velocity = o.z_velocity = 0;
            o.y_velocity = (fx_int(o.z) - 400) * -48 - 0x24000;
            return;
        } else {
            const CourtPoint b = court_point_of(ball_object);
            // Halving both distances keeps the line from ball to hoop while bringing the point
            // within 22 pixels of the ball on each axis. Distances of 100 and -60 become 50 and
            // -30, 25 and -15, then 12 and -7.
            s32 dx = pp.defend_hoop_x - b.x, dz = HOOP_DEPTH - b.depth;
            while (std::max(std::abs(dx), std::abs(dz)) > 22) dx /= 2, dz /= 2;
            tx = b.x + dx, tdepth = b.depth + dz;
        }
    } else if (ball_object) {
        // The prediction must use the same 30 ticks as aim_at and rise_to below, so that hand and
        // ball arrive together.
        const BallPoint f = ball_in(30);
        tx = f.x, tdepth = f.depth, ty = f.y;
    } else {
        return hook_leap_up();  // no ball in the match
    }
    aim_at(pp, hand_frame, tx, tdepth, 850, pp.sequence == 20 ? 62 : 30, 30);
    if (powerup_straight_jump & (1u << pp.player_number)) o.x_velocity = o.z_velocity = 0;
    s32 vy = rise_to(hand_height(pp, hand_frame), ty, 30);
    const bool fire = on_fire(pp.player_number);
    // Least and most are upward speeds, negated for the clamp. In every combination here least
    // stays below most, which std::clamp requires. A wanted -5.6 becomes about -4.7 for a player
    // neither on fire nor catching up.
    const s32 least = violation_delay == 0 ? 0x1C000 : fire ? 0x4C000 : 0x3C000;
    const s32 most = fire ? 0x54200 : pp.catchup > 0 ? 0x4B700 : 0x4B400;
    o.y_velocity = std::clamp(vy, -most, -least);
}

ROUTINE(hook_leap_to_loose_ball) {
    PlayerProcess& pp = current_player();
    if (ball_holder >= 0 || !ball_object) {
        // The frame argument is skipped here too, before the idle choice replaces r12.
        R[12] += 4;
        return hook_choose_idle_move();
    }
    const Addr hand_frame = mem_u32(R[12]);
    R[12] += 4;
    ObjectRecord& o = current_body();
    pp.airborne = 1;
    const BallPoint f = ball_in(20);
    aim_at(pp, hand_frame, f.x, f.depth, 850, 50, 20);
    // The leap rises at no less than 1.75 pixels per tick even toward a low ball. Unlike the
    // block, it has no upper limit.
    o.y_velocity = std::min(rise_to(hand_height(pp, hand_frame), f.y, 20), -0x1C000);
}

ROUTINE(hook_dunk_leap) {
    PlayerProcess& pp = current_player();
    ObjectRecord& o = current_body();
    const Addr dunk_frame = mem_u32(R[12]);
    // At least one tick, because the velocities below are divided by it.
    const s32 ticks = std::max<s32>(arg_s16(R[12] + 4), 1);
    R[12] += 6;
    pp.dunk_ticks = ticks;
    pp.airborne = 1;
    special_shot = 0;
    s32 offset = hand_offset(dunk_frame, 900);
    if (o.draw_control & DrawControl::FLIP_X) offset = -offset;
    const CourtPoint c = court_point_of(R[13]);
    o.x_velocity = fx_make(pp.attack_hoop_x + offset - c.x) / ticks;
    // Adding 8 rounds the facing to the nearest sixteenth. Facing 58 gives entry 4, and 120 to 127
    // give entry 8, so the table needs nine entries.
    o.z_velocity = fx_make(DunkDepthTable[std::min(((pp.facing & 0x7F) + 8) >> 4, 8)] - c.depth) / ticks;
    if (pp.sequence_flags & SeqFlag::LAYUP) {
        // A layup keeps two thirds of the speed and so stops short of the dunk's spot.
        o.x_velocity -= o.x_velocity / 3;
        o.z_velocity -= o.z_velocity / 3;
        announce_event = 5;
    } else {
        count_stat(4, pp.player_number);
    }
    // The same sum as rise_to with a target height of -116, so the hand gets there when the dunk's
    // ticks run out.
    o.y_velocity = -0x1300 * ticks - fx_make(hand_height(pp, dunk_frame) + 116) / ticks;
    airball_touched = 0;
    dunk_at_rim = 0;
    count_stat(0, pp.player_number);
    // The chance is drawn just for flights of 72 ticks or more; shorter ones from 62 up hand over
    // 0.
    if (ticks >= 62) create_process_handing_r25("crowd_flash_process"_stretch, ticks >= 72 && chance_permille(10) ? 1 : 0);
    start_fire_takeoff(pp);
}

// After a dunk goes through: the crowd's sounds, then the rim is free
// again. r15 holds the DunkSoundList entry.
STRETCH(dunk_followup_end) {
    // Reached 324 ticks after the process starts: 15 before the first sound, 9 to the second, then
    // 300.
    dunk_at_rim = 0;
    return proc_kill_self();
}
STRETCH(dunk_followup_second) {
    play_sound_record(mem_u32(R[15] + 4));
    return proc_sleep(300, dunk_followup_end);
}
STRETCH(dunk_followup_first) {
    play_sound_record(mem_u32(R[15]));
    return proc_sleep(9, dunk_followup_second);
}
STRETCH(dunk_followup_process) {
    // An entry is 8 bytes, with the first sound's record address at 0 and the second's at 4. r15
    // carries the entry across the sleeps.
    R[15] = dunk_sound_list.addr() + 8 * random_upto(8);
    return proc_sleep(15, dunk_followup_first);
}

ROUTINE(hook_dunk_release) {
    PlayerProcess& pp = current_player();
    const s32 hang = arg_s16(R[12]);
    // Skipped before the test below, so the script also continues correctly when the player has
    // lost the ball.
    R[12] += 2;
    const int p = pp.player_number;
    if (pp.possession <= 0 || ball_holder != p || !ball_object) return;
    ObjectRecord& ball = obj_record(ball_object);
    const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
    dunk_at_rim = 1;
    ball.scaled_anchor_x = fx_make(bh.anchor_x);
    s32 x = pp.attack_hoop_x - 9;
    if (chance_permille(35)) x = pp.attack_hoop_x - (p < 2 ? 15 : 6);
    ball.x = fx_make(x);
    ball.y = fx_make(-136);
    ball.z = fx_make(HOOP_DEPTH);
    // A dunk can bounce out in 25 of 1000 cases, but not while any fire_mask bit is set or when
    // the dunker's catchup is 2 or more. The ball then flies up and away, toward lower x for
    // players 0 and 1.
    if (pp.catchup < 2 && fire_mask == 0 && chance_permille(25)) {
        play_sound_call(63);  // off the rim and back out
        ball.z_velocity = random_fixed(-0x20000, 0x20000);
        const s32 out = random_fixed(0x4000, 0x24000);
        ball.x_velocity = p < 2 ? -out : out;
        ball.y_velocity = -0x5F000;
    } else {
        ball.x_velocity = ball.z_velocity = 0;
        // The ball drops straight down from the rim at about 0.6 pixels per tick.
        ball.y_velocity = 0x9800;
        const int o1 = opponent(p, 0), o2 = opponent(p, 1);
        const s32 shoves = (player_procs[o1] ? player_data(player_procs[o1]).shove : 0) +
                           (player_procs[o2] ? player_data(player_procs[o2]).shove : 0);
        if (std::min(pp.dist_opponent1, pp.dist_opponent2) < 29 && shoves >= 13 && chance_permille(650))
            call_routine("speech_dunk_on_defender"_routine);
        create_process_handing_r25("dunk_followup_process"_stretch, R[25]);
    }
    ObjectRecord& o = current_body();
    pp.rim_hang = hang;
    // From 2 up the body stops dead to hang at the rim; below that it keeps half its drift and its
    // vertical speed.
    if (hang >= 2) {
        o.x_velocity = o.y_velocity = o.z_velocity = 0;
    } else {
        o.x_velocity /= 2;
        o.z_velocity /= 2;
    }
    // The dunker gives up the ball but stays on record as its last possessor and toucher. The rim
    // and backboard counts restart for this attempt.
    ball_holder = -1;
    last_possessor = last_toucher = p;
    basket_state = rim_hits = backboard_hits = 0;
    pp.possession = 0;
    pp.contact_lockout = 73;
}

// Expects the victim's process in r7 and the push direction in r0; a missing process or body makes
// it do nothing.
ROUTINE(player_knock_back) {
    const Addr victim_rec = R[7];
    if (!victim_rec) return;
    PlayerProcess& v = player_data(victim_rec);
    const Addr vbody = player_objects[v.player_number & 3];
    if (!vbody) return;
    ObjectRecord& o = obj_record(vbody);
    const s32 direction = static_cast<s32>(R[0]) & 0x7F;
    // Half a circle is 64, so the victim turns to face the push: direction 100 gives 36.
    v.wanted_facing = (direction + 64) & 0x7F;
    push_along(o, direction, 0x20000);
    // A victim already in the air is pushed sideways without a new hop. One on the ground is
    // lifted, less so when he has the power-up.
    if (v.airborne) {
        v.shove = 32;
    } else {
        v.airborne = 1;
        if (powerup_max_power & (1u << v.player_number)) {
            o.y_velocity = -0x10A00;
            v.shove = random_upto(1) ? 24 : 16;
        } else {
            o.y_velocity = -0x15600;
            v.shove = 32;
        }
    }
}

ROUTINE(hook_bump_nearby) {
    const PlayerProcess& pp = current_player();
    for (int k = 0; k < 2; ++k) {
        const Addr rec = player_procs[opponent(pp.player_number, k)];
        const Addr obj = player_objects[opponent(pp.player_number, k)];
        if (!rec || !obj) continue;
        // Each opponent gets his own draw, so both, one or neither may be knocked back.
        if ((k ? pp.dist_opponent2 : pp.dist_opponent1) >= 34 || random_upto(1) == 0) continue;
        const u32 r0 = R[0], r7 = R[7];
        R[0] = obj;
        // Leaves in r0 the direction that player_knock_back takes, so nothing may change r0
        // between the two calls.
        geom_measure_to_object();
        R[7] = rec;
        player_knock_back();
        R[0] = r0, R[7] = r7;
    }
}

// Picks one victim, lets him dodge, then throws him and may knock the ball loose. All the early
// returns come before the turbo charge, so a shove that finds nobody or is dodged costs nothing.
ROUTINE(hook_shove) {
    PlayerProcess& pp = current_player();
    const int p = pp.player_number;
    if (inbound_team >= 0) return;
    // Wraps the difference into -64 to 63 so that it works across zero: direction 5 against facing
    // 120 gives 12, not 115.
    auto within = [&](s32 dir, s32 steps) { return std::abs(((dir - pp.facing + 64) & 0x7F) - 64) <= steps; };
    int victim = -1;
    // The first opponent wins over the second. A teammate is tried last, just for a human player
    // and within half the angle.
    if (pp.dist_opponent1 < 42 && within(pp.dir_opponent1, 32)) victim = opponent(p, 0);
    else if (pp.dist_opponent2 < 42 && within(pp.dir_opponent2, 32)) victim = opponent(p, 1);
    else if (human_player(pp.player_number) && pp.dist_teammate < 42 && within(pp.dir_teammate, 16)) victim = p ^ 1;
    if (victim < 0 || !player_procs[victim] || !player_objects[victim]) return;
    PlayerProcess& v = player_data(player_procs[victim]);
    ObjectRecord& vo = obj_record(player_objects[victim]);
    if ((v.sequence_flags & SeqFlag::LAYUP) && chance_permille(500)) return;
    // The two dodges are separate draws, so a layup in one of these sequences is hit in about 75
    // of 1000 cases.
    if (in_sequence(v.sequence, {58, 53, 54, 20, 21}) && chance_permille(850)) return;
    const ObjectRecord& so = current_body();
    // y grows downward, so this spares a victim whose feet are more than 84 pixels above the
    // shover's.
    if ((fx_int(so.y) + pp.anchor_y) - (fx_int(vo.y) + v.anchor_y) > 84) return;

    const s32 power = powerup_max_power & (1u << p) ? 9 : attributes_of(pp).power_rating;
    const s32 victim_power = attributes_of(v).power_rating;
    shover_power = power;
    v.wanted_facing = (pp.facing + 64) & 0x7F;
    // A victim at least 6 ratings stronger is moved at one pixel per tick instead of four. At 7 or
    // more the hop may be lowered as well.
    const bool weak_push = victim_power >= power + 6;
    push_along(vo, pp.facing, weak_push ? 0x10000 : 0x40000);
    if (weak_push) play_sound_call(86);
    v.airborne = std::max(v.airborne, 1);
    vo.y_velocity = random_upto(7) == 0 ? -0x15600 : -0x1A200;
    v.shove = 32;
    if (victim_power >= power + 7 && chance_permille(350)) {
        v.shove = 16;
        vo.y_velocity = -0x10A00;
    }
    // Has to follow the steps above, since it quarters the push they set and replaces their hop
    // and shove values.
    if (powerup_max_power & (1u << victim)) {
        vo.x_velocity /= 4;
        vo.z_velocity /= 4;
        vo.y_velocity = -0x10A00;
        play_sound_call(86);
        v.shove = random_upto(1) ? 24 : 16;
    }

    if (v.possession > 0 && ball_object) {
        count_stat(9, p);
        if (last_holder >= 0 && last_holder < 4) count_stat(11, last_holder);
        // Clearing the target calls off a pass still on its way to its receiver.
        if (pass_target_proc) {
            pass_target_proc = 0;
            play_sound_call(78);
            play_sound_call(42);
        }
        call_routine("ball_flash_start"_routine);
        ObjectRecord& ball = obj_record(ball_object);
        ball.x_velocity = random_fixed(-0x10000, 0x10000);
        // Up to depth 1040 the ball is knocked free and nobody is holder or last toucher. Beyond
        // it the ball just gets a random drift and ball_holder stays as it was.
        if (fx_int(vo.z) <= 1040) {
            v.contact_lockout = 40;
            backboard_hits = 0;
            ball_holder = last_toucher = -1;
            ball.z_velocity = 0x20000;
            if (vo.z_velocity < 0) play_sound_call(534);
        } else {
            ball.z_velocity = random_fixed(-0x10000, 0x10000);
        }
    }
    // A completed shove costs 8 turbo, stopping at 0, so a level of 5 becomes 0. A shover on fire
    // pays nothing.
    if (!on_fire(pp.player_number)) set_turbo_level(p, std::max(turbo_level(p) - 8, 0));
}
