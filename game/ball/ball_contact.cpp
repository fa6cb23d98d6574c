// Ball against the four court players, once a tick of play from the ball
// process: who catches a loose ball or a pass, who intercepts, strips or
// steals, who blocks or swats a shot, who grabs a rebound, and when a touch
// of a falling shot is goaltending. The players only run the moves; this
// test alone gives them the ball.
//   ball_check_player_contact  r13 = ball, r28 = the ball process; keeps r2,
//                              r3, r5, r7, r9, r11, r25, r26 and r13
//   ball_touch_mark_process    process: airball_touched := 1
//   ball_knock_loose           r13 = ball: out of the holder's hands with a random kick
#include <algorithm>
#include <cstdlib>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/ball/ball_process.h"
#include "game/ball/passing.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/game_tick.h"

namespace {

// Chances are per mille, reaches in pixels. ShotProtectTable is indexed by
// the holder's power minus the toucher's, -10..11.
constexpr s32 ShotProtectTable[22] = {0,   0,   0,   0,   0,   0,   0,   100, 130, 170, 200,
                                      300, 400, 600, 800, 800, 999, 999, 999, 999, 999, 999};
// Index of an even match: the entry read is 10 + holder's power - toucher's. Holder 9 against
// toucher 5 reads entry 14, so the shot is protected 800 times in 1000.
constexpr int SHOT_PROTECT_ZERO = 10;
// The reach tables of 12 are indexed by the block rating, 0-11. A move with a hand reach must come
// 6 pixels closer in depth than the entry: at rating 0, under 12 instead of under 18.
constexpr s32 DepthReachTable[12] = {18, 19, 20, 20, 20, 20, 20, 21, 22, 23, 24, 25};
constexpr s32 LowBallDepthReachTable[12] = {32, 33, 34, 35, 35, 35, 35, 36, 37, 38, 39, 40};
constexpr s32 BallHeightReachTable[12] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
constexpr s32 HandReachTable[12] = {14, 15, 15, 15, 15, 15, 15, 16, 17, 18, 19, 20};
constexpr s32 HandStealFailTable[12] = {500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500};
constexpr s32 InterceptBonusTable[16] = {0, 3, 5, 6, 8, 9, 10, 11, 12, 12, 12, 13, 14, 15, 17, 19};
// A push steal takes two rolls on the steal rating, 0-10: this one gets at the ball,
// CleanStealTable then decides between keeping it and knocking it loose. At rating 5 that is 153
// and then 205 per mille, about 3% clean and 12% loose.
constexpr s32 PushStealTable[11] = {120, 127, 135, 146, 150, 153, 161, 183, 195, 213, 225};
constexpr s32 CleanStealTable[11] = {160, 170, 180, 195, 200, 205, 215, 225, 230, 235, 250};

constexpr s32 JUMP_SHOT = 23, REBOUND_GRAB = 22;
// 0.75 pixels a tick in 16.16; a ball moving faster than this up or down does not count as low.
constexpr s32 LOW_BALL_VY = 0xC000;
constexpr s32 TWO = 0x20000;  // 2.0: the speed of a swat, a block and a tip
// Clock words hold one digit per byte, minutes first, so two of them compare as plain numbers.
constexpr u32 CLOCK_2_54_0 = 0x02050400;
constexpr int FIRST_REBOUND_FRAME = 1481, LAST_REBOUND_FRAME = 1500;

// Sound calls.
constexpr u32 SND_HOLDER_STRIPPED = 41, SND_TOUCH = 42, SND_TIP = 77, SND_BLOCK = 78;

// Next lets the following player be tested in the same tick; End stops the loop over the players.
enum class Step { Next, End };

bool has_bit(u32 mask, int p) { return (mask >> p) & 1; }

void set_all_lockouts(s32 v) {
    const u32 r0 = R[0];
    R[0] = static_cast<u32>(v);
    players_set_contact_lockout();
    R[0] = r0;
}

void overhead_marker(Addr proc) {
    const u32 r25 = R[25];
    R[25] = proc;
    call_routine("show_overhead_marker"_routine);
    R[25] = r25;
}

void block_effects(Addr proc) {
    const u32 r3 = R[3];
    R[3] = proc;
    call_routine("ball_block_effects"_routine);
    R[3] = r3;
}

// The forward vector of a direction at 2.0.
void send_along(ObjectRecord& ball, s32 direction) {
    const u32 r0 = R[0], r1 = R[1];
    R[0] = static_cast<u32>(direction);
    call_routine("geom_direction_vector"_routine);
    // A full 4.12 component is 4096; shifted left by 5 it is 0x20000, which is 2.0 in the ball's
    // 16.16 velocity.
    ball.z_velocity = static_cast<s32>(R[0]) << 5;
    ball.x_velocity = static_cast<s32>(R[1]) << 5;
    R[0] = r0, R[1] = r1;
}

// Turns the body's image address back into its index in PlayerFrameTable. An address below the
// table or between two headers gives -1, which is outside the rebound frame range.
int frame_number(const ObjectRecord& body) {
    const Addr table = table_addr("PlayerFrameTable");
    if (body.image < table || (body.image - table) % sizeof(PlayerFrameHeader)) return -1;
    return static_cast<int>((body.image - table) / sizeof(PlayerFrameHeader));
}

// One player who has passed the position tests, with references to his records. The methods decide
// what the contact does and answer whether the remaining players are still tested this tick.
struct Contact {
    ObjectRecord& ball;
    int p;
    Addr proc;
    PlayerProcess& pp;
    ObjectRecord& body;

    // Rebound grab: sequence 22 on the player, and the ball is his.
    Step rebound_grab() {
        // start_sequence works on the process in r28, so the player's process stands in for the
        // ball's there. The registers go back afterwards because the callers still count on r28
        // being the ball process.
        const u32 r28 = R[28], r25 = R[25], r0 = R[0], r11 = R[11];
        R[28] = proc;
        start_sequence(REBOUND_GRAB, pp.facing);
        proc_record(proc).saved_r25 = 1;
        R[28] = r28, R[25] = r25, R[0] = r0, R[11] = r11;
        violation_delay = 0;
        pp.dribble_state = 0;
        ball_holder = p;
        backboard_hits = 0;
        protect_timer = 80;
        set_all_lockouts(15);
        return Step::End;
    }

    // Gives p the ball, then turns it into a rebound grab when his picture is a rebound frame, or
    // when he is in the air in sequence 17-19 while rim_rebound_timer is running. Both ways end
    // the tick's test.
    Step take() {
        ball_holder = p;
        pp.dribble_state = 0;
        backboard_hits = 0;
        const int f = frame_number(body);
        const bool grab_frame = f >= FIRST_REBOUND_FRAME && f <= LAST_REBOUND_FRAME;
        const bool rebound_jump = rim_rebound_timer != 0 && pp.airborne > 0 && pp.sequence >= 17 && pp.sequence <= 19;
        if (grab_frame || rebound_jump) return rebound_grab();
        return Step::End;
    }

    // The pass is over once somebody has the ball, so the target is cleared before the take;
    // otherwise a later contact would still be judged as an interception.
    Step catch_ball() {
        pass_target_proc = 0;
        return take();
    }

    void count_steal() {
        count_stat(9, static_cast<u32>(p));
        if (last_holder >= 0) count_stat(11, static_cast<u32>(last_holder));
    }

    // Without a pass target the ball is simply taken, and the target himself catches it. For
    // another player it is an interception, which must survive two rolls; failing either leaves
    // the pass flying and returns Next.
    Step take_or_intercept() {
        if (pass_target_proc == 0) return take();
        if (proc == pass_target_proc) return catch_ball();
        PlayerProcess& target = player_data(pass_target_proc);
        const s32 roll = static_cast<s32>(random_upto(99));
        s32 bonus = 0;
        if (pp.catchup > 0)
            bonus = has_bit(powerup_contact_bonus, p) ? 50 : InterceptBonusTable[std::min(pp.catchup, 15)];
        if (target.airborne > 0 && target.sequence >= 138 && target.sequence <= 151) bonus += 25;
        // The chance is lowest at loose_ticks 3 and grows by one for every two ticks away from it.
        // With loose_ticks 13 and catchup 4 the limit is 5 + 8 + 1 = 14, so a roll of 14 or more
        // fails.
        if (roll >= (std::abs(loose_ticks - 3) >> 1) + bonus + 1) return Step::Next;
        if (chance_permille(850)) return Step::Next;

        // Face where the ball came from.
        const u32 r9 = R[9], r11 = R[11], r13 = R[13], r0 = R[0], r1 = R[1];
        // The direction is measured from the player's object to where the ball was four velocity
        // steps ago, so he turns towards the passer's side and not to the ball's present spot.
        R[13] = player_objects[p];
        R[9] = static_cast<u32>(fx_int(ball.x - 4 * ball.x_velocity));
        R[11] = static_cast<u32>(fx_int(ball.z - 4 * ball.z_velocity));
        geom_measure_to_point();
        pp.wanted_facing = static_cast<s32>(R[0]);
        R[9] = r9, R[11] = r11, R[13] = r13, R[0] = r0, R[1] = r1;

        // With no action lock on the target the ball is just caught, without a steal in the
        // statistics. Otherwise the lock is cut to 1 and the steal counts, whether the ball is
        // tipped away (40 per mille) or caught.
        if (target.action_lock <= 0) {
            overhead_marker(proc);
            return catch_ball();
        }
        target.action_lock = 1;
        block_effects(proc);
        if (chance_permille(40)) {
            play_sound_call(SND_TIP);
            send_along(ball, pp.facing);
            ball.y_velocity = -0x3B600;  // -3.7109375
            count_steal();
            return Step::End;
        }
        // This must come before catch_ball, which clears the pass_target_proc handed over in r0.
        if (loose_ticks > 6) call_with_r0(pass_target_proc, "speech_interception"_routine);
        count_steal();
        return catch_ball();
    }

    static void call_with_r0(u32 v, CodeRef routine) {
        const u32 r0 = R[0];
        R[0] = v;
        call_routine(routine);
        R[0] = r0;
    }

    // The timer and the lockouts are set before the outcome is known, so they stay even when the
    // interception roll fails.
    Step settle() {
        protect_timer = 80;
        set_all_lockouts(15);
        return take_or_intercept();
    }

    // A defender's jump (18, 19) that met the ball.
    Step jump_block() {
        // While rim_rebound_timer runs, a jumper more than 55 from the hoop he attacks grabs the
        // ball instead of knocking it away.
        if (rim_rebound_timer != 0 && pp.airborne > 0 && pp.dist_attack_hoop > 55) return rebound_grab();
        count_stat(6, static_cast<u32>(p));
        send_along(ball, pp.facing);
        ball.y_velocity = -0x31E00;  // -3.1171875
        pp.contact_lockout = 15;
        block_effects(proc);
        violation_delay = 0;
        return Step::Next;
    }

    void count_block() {
        count_stat(6, static_cast<u32>(p));
        call_routine("speech_block"_routine);
        play_sound_call(SND_BLOCK);
        overhead_marker(proc);
    }

    // The ball met a hand move (17-22).
    Step touch() {
        // The mark is started ahead of every branch, so a catch by the pass target or a touch that
        // is passed over below leaves it too.
        spawn_process(0, stretch_of("ball_touch_mark_process"_stretch), R[13]);
        if (proc == pass_target_proc) return catch_ball();
        if (violation_delay > 0) {
            // A shot in flight is left alone by the side that last had the ball.
            if (last_possessor >= 0 && player_side(p) == player_side(last_possessor)) return Step::Next;
            const s32 vy = ball.y_velocity;
            // Positive y velocity is downward. A rising shot, or one falling slower than 2.0 a
            // tick (3.0 from catchup 5 on), can be blocked; a player on fire may block at any
            // speed. At 2.5 a player with catchup 0 is too late, one with catchup 5 is not.
            bool block = (vy >> 14) <= 0 || on_fire(p) || vy < (pp.catchup >= 5 ? 0x30000 : TWO);
            if (!block) {
                // A falling shot.
                if (random_mask(5) != 0) return Step::Next;
                // Three out of four touches of a falling shot have already been dropped by the
                // two-bit random mask. The rest count as blocks if either state is still negative
                // or the power-up's 70% roll succeeds; otherwise goaltending is called.
                block = airball_touched < 0 || shot_outcome < 0 ||
                        (has_bit(powerup_fewer_goaltends, p) && chance_permille(700));
                if (!block) spawn_process(0, stretch_of("ref_goaltending_process"_stretch), R[13], R[15], R[25],
                                          player_objects[p]);
            }
            if (block) count_block();
        }
        call_routine("ball_flash_start"_routine);
        play_sound_call(SND_TOUCH);

        // Sequences 20 and 21 try to gain the ball, 18 and 19 knock it away in a jump. The others
        // go on below: one in four blocks and catches, the rest deflect or swat.
        switch (pp.sequence) {
        case 20:
        case 21:
            if (ball_holder >= 0) {
                play_sound_call(SND_HOLDER_STRIPPED);
                return settle();
            }
            if (violation_delay > 0) return settle();
            if (pass_target_proc) {
                // The target is passed before settle, since a successful catch there clears it.
                call_with_r0(pass_target_proc, "speech_interception"_routine);
                return settle();
            }
            ball_holder = p;
            pp.dribble_state = 0;
            backboard_hits = 0;
            if (inbound_team >= 0) return settle();
            {
                ProcessRecord& rec = proc_record(proc);
                if (rec.saved_r25 <= 100) rec.saved_r25 = 1;
            }
            if (!(period == 0 && game_clock > CLOCK_2_54_0)) call_routine("speech_catch"_routine);
            protect_timer = 80;
            // Usually (95%) everybody is locked out for 40, which gives the new holder more time
            // than the 15 used elsewhere.
            set_all_lockouts(chance_permille(50) ? 15 : 40);
            return Step::End;
        case 18:
        case 19:
            return jump_block();
        default:
            break;
        }
        if (random_mask(3) == 0) {
            // Block and catch.
            play_sound_call(SND_BLOCK);
            protect_timer = 80;
            overhead_marker(proc);
            count_stat(6, static_cast<u32>(p));
            call_routine("speech_block_and_catch"_routine);
            return take_or_intercept();
        }
        set_all_lockouts(15);
        // The deflected shot is over as a shot. The ball pops up and keeps its ground speed, with
        // each axis reversed half the time: a random value of 3 turns both, 2 turns the depth
        // alone.
        if (violation_delay > 0) {
            violation_delay = 0;
            ball.y_velocity = -0x23A00;  // -2.2265625
            const u32 r = random_mask(31);
            if (r & 1) ball.x_velocity = -ball.x_velocity;
            if (r & 2) ball.z_velocity = -ball.z_velocity;
            return Step::Next;
        }
        // Heights are negative above the floor: a ball at -20 ends the test here, one at -45 is
        // swatted.
        if (fx_int(ball.y) > -30) return Step::End;
        // Swat.
        send_along(ball, pp.facing);
        ball.y_velocity = -0x2F800;  // -2.96875
        // On ticks divisible by 8 the swatter himself is kept off the ball for 25.
        if ((tick_counter & 7) == 0) pp.contact_lockout = 25;
        return Step::End;
    }

    // A move without a hand reach: a loose ball is simply taken; a push may steal.
    Step body_contact() {
        if (ball_holder < 0) return take_or_intercept();
        if (p == ball_holder || pp.sequence != PUSH) return Step::Next;
        const int steal = rating(pp, &PlayerRosterRecord::steal_rating, 10);
        if (!chance_permille(static_cast<u32>(PushStealTable[steal]))) return Step::Next;
        PlayerProcess& holder = player_data(player_procs[ball_holder]);
        // A protected move or a running spin_timer saves the holder even after the first roll
        // succeeded. A clean steal sets spin_timer to 40 below, so the new holder cannot be pushed
        // off the ball at once.
        if ((holder.sequence_flags & SeqFlag::PROTECTED) || spin_timer != 0) return Step::Next;
        // Counted before the second roll, so a ball that is merely knocked loose is a steal in the
        // statistics as well.
        count_steal();
        if (chance_permille(static_cast<u32>(CleanStealTable[steal]))) {
            call_routine("speech_steal"_routine);
            call_routine("ball_flash_start"_routine);
            play_sound_call(SND_TOUCH);
            spin_timer = 40;
            pass_block_timer = 25;
            protect_timer = 80;
            return take_or_intercept();
        }
        holder.contact_lockout = 20;
        pp.contact_lockout = 20;
        // The holder's record was looked up beforehand because this sets ball_holder to -1.
        ball_knock_loose();
        play_sound_call(SND_TOUCH);
        return Step::Next;
    }
};

// Player p against the ball; bx, bz the ball's contact point.
Step test_player(ObjectRecord& ball, int p, s32 bx, s32 bz, bool low, s32 depth_step) {
    // Position tests come first, then the lockout, then the holder's protection, and last the
    // split between body and hand contact. Any failed test returns Next, so a player out of reach
    // never stops the others.
    const Addr proc = player_procs[p], body_obj = player_objects[p];
    if (!proc || !body_obj) return Step::Next;
    PlayerProcess& pp = player_data(proc);
    ObjectRecord& body = obj_record(body_obj);
    const int block = rating(pp, &PlayerRosterRecord::block_rating, 11);
    const s32 depth_reach = (low ? LowBallDepthReachTable : DepthReachTable)[block];
    const s32 dz = std::abs(fx_int(body.z) - bz);
    if (dz >= depth_reach) return Step::Next;

    const s32 ox = fx_int(body.x) + fx_int(body.scaled_anchor_x);
    const s32 w = static_cast<s32>(body.size & 0xFFFF) >> 1;
    // Three quarters of half the width: a body image 64 wide is touched within 24 pixels either
    // side of its centre.
    const s32 h = w - (w >> 2);
    if (!(bx > ox - h && bx < ox + h)) return Step::Next;

    // Smaller y is higher, so adding to by lets a player meet a ball above his top edge. The
    // unsigned compare admits depth steps 0-16 and shuts out negative ones, including the -1 used
    // without a ball process.
    s32 by = fx_int(ball.y) + 3;
    if (static_cast<u32>(depth_step) <= 16) by += BallHeightReachTable[block];
    if (by < fx_int(body.y)) return Step::Next;
    if (pp.contact_lockout > 0) return Step::Next;

    if (ball_holder >= 0) {
        const PlayerProcess& holder = player_data(player_procs[ball_holder & 3]);
        if (p != ball_holder && (holder.sequence_flags & (SeqFlag::LAYUP | SeqFlag::ATTEMPT))) {
            // A dunking or laying-up holder is hard to reach.
            const int power = rating(pp, &PlayerRosterRecord::power_rating, 10);
            // Against a holder in a layup or attempt, power 4 or less has no chance and the rest
            // lose half their tries before the protection roll. A protection of 0, four or more
            // points below the toucher, skips that roll.
            if (power <= 4) return Step::Next;
            if (random_coin()) return Step::Next;
            const int hp = has_bit(powerup_max_power, ball_holder) ? 9 : rating(holder, &PlayerRosterRecord::power_rating, 10);
            const s32 v = ShotProtectTable[SHOT_PROTECT_ZERO + hp - power];
            if (v > 0 && chance_permille(static_cast<u32>(v))) return Step::Next;
        } else if (holder.sequence == JUMP_SHOT) {
            // A holder in his jump shot keeps the ball from everyone, and his own contact is
            // skipped too.
            return Step::Next;
        }
    }
    // A player in the air must meet the ball in the upper part of his body: with anchor_y 80, by
    // has to be less than 60 below his y.
    if (pp.airborne > 0 && !(by < fx_int(body.y) + pp.anchor_y - (pp.anchor_y >> 2))) return Step::Next;

    Contact c{ball, p, proc, pp, body};
    if (!(pp.sequence_flags & SeqFlag::REACHING_JUMP)) return c.body_contact();

    // The hand branch.
    if (dz >= depth_reach - 6) return Step::Next;
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(body.image);
    s32 hx = f.ball_x;
    // ball_x is measured in the unflipped picture, so a mirrored one counts from the other edge:
    // width 60 and ball_x 12 give 47.
    if (body.draw_control & DrawControl::FLIP_X) hx = (f.image.width - 1) - hx;
    if (std::abs(fx_int(body.x) + hx - bx) >= HandReachTable[block]) return Step::Next;
    if (ball_holder >= 0) {
        // Hands take a held ball from the other side alone; a player on fire skips the 50% failure
        // roll that follows.
        if (p == ball_holder || player_side(p) == player_side(ball_holder)) return Step::Next;
        if (!on_fire(p) && chance_permille(static_cast<u32>(HandStealFailTable[block]))) return Step::Next;
    }
    return c.touch();
}

}  // namespace

// The clamp keeps a roster value usable as a table index, so top must be the last index of the
// table it is used with.
int rating(const PlayerProcess& pp, s16 PlayerRosterRecord::*field, int top) {
    return std::clamp<int>(mem_cref<PlayerRosterRecord>(pp.attributes).*field, 0, top);
}

ROUTINE(ball_check_player_contact) {
    // The order here must match the restore at the end, which reads the values back by position.
    const u32 kept[] = {R[2], R[3], R[5], R[7], R[9], R[11], R[13], R[25], R[26]};
    ObjectRecord& ball = obj_record(R[13]);
    const s32 depth_step = R[28] ? ball_data(R[28]).ball_depth_step : -1;
    // The contact point is the ball's x plus half its width and half its scaled anchor; the shift
    // by 17 drops the fraction and halves in one step.
    const s32 bx = fx_int(ball.x) + (static_cast<s32>(ball.size & 0xFFFF) >> 1) + (ball.scaled_anchor_x >> 17);
    const s32 bz = fx_int(ball.z);
    const bool low = fx_int(ball.y) >= -28 && std::abs(ball.y_velocity) <= LOW_BALL_VY;
    // Players are tested in fixed order, so when two could reach the ball, the lower number gets
    // the first try.
    for (int p = 0; p < 4; ++p)
        if (test_player(ball, p, bx, bz, low, depth_step) == Step::End) break;
    R[2] = kept[0], R[3] = kept[1], R[5] = kept[2], R[7] = kept[3], R[9] = kept[4], R[11] = kept[5];
    R[13] = kept[6], R[25] = kept[7], R[26] = kept[8];
}

STRETCH(ball_touch_mark_process) {
    airball_touched = 1;
    return proc_kill_self();
}

ROUTINE(ball_knock_loose) {
    backboard_hits = 0;
    ball_holder = -1;
    last_toucher = -1;
    ball_clear_projection_offset_call();
    ObjectRecord& ball = obj_record(R[13]);
    auto kick = [] {
        // Speeds run from 1.0 to just under 3.0 a tick, and the lowest bit picks the sign: 0x18000
        // stays positive, 0x18001 becomes negative.
        const s32 v = 0x10000 + static_cast<s32>(random_mask(0x1FFFF));
        return (v & 1) ? -v : v;
    };
    ball.x_velocity = kick();
    ball.z_velocity = kick();
    // One time in twenty the ball also gets an upward push of up to about 4.0.
    if (chance_permille(50)) ball.y_velocity -= static_cast<s32>(random_upto(0x40000));
    call_routine("ball_flash_start"_routine);
    spawn_process(0, stretch_of("speech_loose_ball_process"_stretch), R[13]);
}
