// The computer player without the ball: getting open while his team-mate
// has it, guarding while the other side has it, chasing a loose ball, and
// the spots all four players take when an inbound restart ends.
#include "game/ai/drone.h"
#include "game/court_calls.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"

namespace drone {
namespace {

// Turns distances, clocks and random draws into one pad word per call for a computer player who
// doesn't have the ball. drone_mode tells each situation whether it is new: a change of mode draws
// a fresh reaction delay, and until drone_countdown runs out he usually keeps steering for his old
// target. Tables indexed by reaction_index set the delays and chances, so skill acts through
// timing and odds. Buttons are added after steering, because steer_to assigns the whole word.
// drone_reset presets modes, countdowns and targets so that the first call after a restart carries
// on from them.
const TableName offball_delay_table("DroneOffballDelayTable");
const TableName offball_push_table("DroneOffballPushTable");
const TableName cut_chance_table("DroneCutChanceTable");
const TableName defend_delay_table("DroneDefendDelayTable");
const TableName commit_chance_table("DroneCommitChanceTable");
const TableName guard_delay_table("DroneGuardDelayTable");
const TableName swipe_reach_table("DroneSwipeReachTable");
const TableName swipe_chance_table("DroneSwipeChanceTable");
const TableName block_chances("DroneBlockChanceTable");
const TableName reset_delay_table("DroneResetDelayTable");
const TableName loose_delay_table("DroneLooseDelayTable");
const TableName loose_retarget_table("DroneLooseRetargetTable");
const TableName offball_spot_table("DroneOffballSpotTable");
const TableName start_spot_table("DroneStartSpotTable");

struct Spot {
    s32 x_offset, depth;
};
// k is not checked against the table's length, so the limits given to draw() must fit the table.
const Spot& spot(const TableName& t, u32 k) { return mem_cref<Spot>(t.addr() + sizeof(Spot) * k); }

// A negative limit becomes 0, since the cast to unsigned would otherwise turn it into a huge one.
s32 draw(s32 n) { return static_cast<s32>(random_upto(static_cast<u32>(n < 0 ? 0 : n))); }
bool chance_percent(s32 c) { return draw(99) < c; }
s32 int_y(int p) { return fx_int(body_of(p).y); }

// An open spot near the basket he attacks.
void new_offball_spot(PlayerProcess& pp, int fire) {
    // On fire he draws from the front of the table only, otherwise from a longer stretch of it.
    const Spot& s = spot(offball_spot_table, static_cast<u32>(fire > 0 ? draw(6) : draw(15)));
    // Offsets count from the rim towards mid-court, so one table serves both ends: an offset of 60
    // is subtracted at the hoop right of centre and added at the other.
    pp.drone_target_x = pp.attack_hoop_x > COURT_CENTRE_X ? pp.attack_hoop_x - s.x_offset : pp.attack_hoop_x + s.x_offset;
    pp.drone_target_depth = s.depth;
    pp.drone_countdown = 26 + draw(79);
}

}  // namespace

void drone_offball(PlayerProcess& pp) {
    const int i = reaction_index(pp);
    const int fire = fire_of(pp);
    u16& w = word_of(pp);
    pp.drone_command = 0;
    // After drone_reset the mode is already 1, so the start spot's countdown survives. From any
    // other mode he keeps the old target for a drawn delay first.
    if (pp.drone_mode != 1) {
        pp.drone_mode = 1;
        pp.drone_countdown = 1 + draw(table_s32(offball_delay_table, i));
    }
    bool respot = false;
    // An opponent right in front of him: shove him, or go elsewhere.
    if ((pp.dist_opponent1 <= 50 && dir_diff(pp.dir_opponent1, pp.facing) <= 15) ||
        (pp.dist_opponent2 <= 50 && dir_diff(pp.dir_opponent2, pp.facing) <= 15)) {
        // The bonuses add up: a table value of 10 becomes 40 when he is on fire and 60 when
        // team_fire_count is 2 as well. If the roll fails he picks a new spot and skips the cut.
        const s32 c = table_s32(offball_push_table, i) + (fire > 0 ? 30 : 0) + (team_fire_count >= 2 ? 20 : 0);
        if (chance_percent(c)) {
            w |= PRESS_PASS;
            return;
        }
        respot = true;
    }
    // A cut to the basket, jumping at its end for the pass.
    if (!respot && fire == 0 && pp.dist_attack_hoop > 65 && pp.dist_attack_hoop <= 180) {
        const PlayerProcess& mate = mate_of(pp);
        const bool mate_finishing = in_dunk(mate) && mate.dunk_ticks - mate.airborne <= 20;
        if (!mate_finishing) {
            // CUT_DEPTH in the target doubles as the mark of a running cut, so the next call that
            // gets here presses shoot. A spot table entry with that depth would be taken for a
            // cut.
            if (pp.drone_target_depth == CUT_DEPTH) {
                steer_to_target(pp);
                w |= PRESS_SHOOT;
                return;
            }
            const s32 c = table_s32(cut_chance_table, i) * (team_fire_count >= 2 ? 4 : 1);
            // A cut starts only beyond 80 but carries on down to 66, so one begun near the limit
            // isn't dropped at once.
            if (pp.dist_attack_hoop > 80 && turbo_level(pp.player_number) > 3 && chance_percent(c)) {
                pp.drone_target_x = pp.attack_hoop_x;
                pp.drone_target_depth = CUT_DEPTH;
                steer_to_target(pp);
                return;
            }
        }
    }
    // A CUT_DEPTH target that gets this far is a cut that can't go on, so it is replaced without
    // waiting for the countdown.
    if (!respot) respot = pp.drone_target_depth == CUT_DEPTH || --pp.drone_countdown <= 0;
    if (respot) new_offball_spot(pp, fire);
    if (steer_to_target(pp) == 0) {
        if (!chance_one_in(32)) return;
        // Once he has arrived, about one call in 32 clears the countdown, which makes the next
        // call choose another spot.
        pp.drone_countdown = 0;
    }
    if (fire > 0) w |= TURBO;
}

void drone_defend(PlayerProcess& pp) {
    const int p = pp.player_number;
    const int i = reaction_index(pp);
    const int fire = fire_of(pp);
    DroneTimerRecord& t = timer_of(pp);
    u16& w = word_of(pp);
    const int holder_no = ball_holder & 3;
    const PlayerProcess& holder = *process_of(holder_no);
    const PlayerProcess& mate = mate_of(pp);
    pp.drone_command = 0;
    if (pp.drone_mode >= 0) {
        // The complement makes any mode negative, for example 1 becomes -2. Negative means already
        // defending, so this setup runs once, and the other situations see a changed mode when
        // they take over.
        pp.drone_mode = ~pp.drone_mode;
        const s32 d = table_s32(defend_delay_table, i);
        pp.drone_countdown = 1 + d / 4 + draw(d);
        t.commit = 0;
        t.guard_factor = 170 + draw(30);
    }
    // How hard he stays on his man: m > 0 while committed.
    const s32 minutes = static_cast<s32>(game_clock >> 24), tens = static_cast<s32>((game_clock >> 16) & 0xFF);
    s32 m;
    // Late in the game or the shot clock he commits on every call. With a threshold of 7, the
    // second test holds for tens digits 0 to 3 unless his side leads by 3 or more, and the third
    // for a shot clock below 3.
    if (clock_seconds_below(t.clock_threshold) ||
        (period >= 3 && pp.catchup > -3 && minutes == 0 && 2 * tens < t.clock_threshold) ||
        shot_clock_value() < t.clock_threshold / 2) {
        m = 2;
        t.commit = m;
    } else if (t.commit > 0) {
        m = t.commit - 1;
        t.commit = m;
    } else if (chance_one_in(256)) {
        // The value 10 also forces a new target below. A longer commitment starts at 19 or more
        // and so waits for the countdown, or until it has counted down to 10.
        m = 10;
        t.commit = m;
    } else if (chance_permille(static_cast<u32>(table_s32(commit_chance_table, i)))) {
        m = 19 + draw(33);
        t.commit = m;
    } else {
        m = 0;
    }
    if (m == 10 || --pp.drone_countdown <= 0) {
        // Whom he guards: his man, or a holder who has got free near the basket.
        int guarded = p ^ 2;
        if (holder_no != guarded && holder.dist_attack_hoop <= 300) {
            const bool even = (holder_no & 1) == 0;
            const s32 mate_to_holder_dir = even ? mate.dir_opponent1 : mate.dir_opponent2;
            const s32 mate_to_holder = even ? mate.dist_opponent1 : mate.dist_opponent2;
            // He leaves his man for the holder when the team-mate is down, is more than 160 away,
            // or sees the holder in nearly the same direction as the hoop, which means the holder
            // has got past him.
            if (knocked_down(mate) || dir_diff(mate_to_holder_dir, mate.dir_defend_hoop) <= 28 || mate_to_holder > 160)
                guarded = holder_no;
        }
        const PlayerProcess& g = *process_of(guarded);
        const Point at = ahead_16(player_objects[guarded]);
        if (m > 0 || ((holder.sequence_flags & FLAG_JUMP_SHOT) && fire <= 0 && pp.dist_ball <= 70)) {
            pp.drone_target_x = at.x;
            pp.drone_target_depth = at.depth;
        } else {
            // f is the share, in 256ths, of the way from the hoop to the man. With 190, a man 200
            // out in x is met at 148; on fire, 154 or 77 keeps him nearer the rim.
            const s32 f = fire > 0 ? (g.dist_attack_hoop < 400 ? 154 : 77) : t.guard_factor;
            pp.drone_target_x = pp.defend_hoop_x + (((at.x - pp.defend_hoop_x) * f) >> 8);
            pp.drone_target_depth = HOOP_DEPTH + (((at.depth - HOOP_DEPTH) * f) >> 8);
        }
        const s32 gd = table_s32(guard_delay_table, i);
        pp.drone_countdown = g.dist_attack_hoop >= 320 ? 25 : gd / 2 + draw(gd / 2);
    }
    // Run there, with Turbo when his man is nearer the basket than he is.
    steer_to_target(pp);
    s32 lead = process_of(p ^ 2)->dist_attack_hoop - 10;
    // The margin starts Turbo early: a man 250 from the hoop gives 240, then 180, so he runs with
    // Turbo from 180 outwards. His own man counts here, even while he guards the holder.
    if (lead <= 300) lead -= 60;
    if (pp.dist_defend_hoop >= lead && w != 0) w |= TURBO;
    // A swipe at the ball or a shove.
    bool acted = false;
    bool try_swipe = true;
    if (pp.dist_ball <= 35) {
        // Close to the ball he acts on even ticks only: surely when committed, otherwise by the
        // table's chance.
        if (tick_counter & 1) try_swipe = false;
        else if (m > 0) {
            try_swipe = false;
            acted = true;
        }
    }
    if (try_swipe && !acted && pp.dist_ball <= table_s32(swipe_reach_table, i) &&
        chance_permille(static_cast<u32>(table_s32(swipe_chance_table, i))))
        acted = true;
    if (acted) {
        if (!holder.airborne && chance_one_in(2)) {
            w = static_cast<u16>((w & STICK) + PASS);
        } else if (!(int_y(p) > int_y(holder_no) + holder.anchor_y - 10)) {
            w |= PRESS_PASS;
        } else {
            // Clearing acted lets the block below still be tried on this call.
            acted = false;
        }
    }
    // A block.
    if (acted || pp.dist_ball >= 65) return;
    bool jump = false;
    s32 c = table_s32(block_chances, i);
    if (in_dunk(holder)) {
        if (pp.dist_ball > 35) return;
        // With the team-mate already up at the ball, he joins in on just one tick in eight.
        if (mate.dist_ball <= 45 && mate.airborne && (tick_counter & 7)) return;
        c /= 2;
        // A committed defender gets the halved chance back, less the rounding: 25 becomes 12, then
        // 24.
        if (m > 0) c *= 2;
        jump = draw(99) < c;
    } else if (holder.sequence_flags & FLAG_JUMP_SHOT) {
        if (m > 0) c *= 2;
        // Before the shooter leaves the floor there is still a one in 12 chance of jumping too
        // early.
        jump = holder.airborne ? draw(99) < c : chance_one_in(12);
    }
    // Keeping only the stick bits drops a Turbo set earlier in the call.
    if (jump) w = static_cast<u16>((w & STICK) + PRESS_SHOOT);
}

void drone_loose_ball(PlayerProcess& pp) {
    const int p = pp.player_number;
    const int i = reaction_index(pp);
    const PlayerProcess& mate = mate_of(pp);
    u16& w = word_of(pp);
    pp.drone_command = 0;
    if (pp.drone_mode != 0) {
        pp.drone_mode = 0;
        // The delay is at least 2, so the first call never retargets.
        pp.drone_countdown = 2 + draw(table_s32(loose_delay_table, i));
    }
    if (!ball_object) return;
    const ObjectRecord& ball = obj_record(ball_object);
    const Point ball_at = ahead_16(ball_object);
    if (--pp.drone_countdown <= 0) {
        const int o = opponent1_of(pp);
        bool chase;
        // With an opponent locked in an action, or the team-mate down or in the air, he goes for
        // the ball whatever the distances. Otherwise the nearer of the two goes; a tie, or a
        // rising ball when neither is on fire, sends both.
        if (process_of(o)->action_lock > 0 || process_of(o + 1)->action_lock > 0 || knocked_down(mate) || mate.airborne)
            chase = true;
        else if (on_fire(p))
            chase = on_fire(p ^ 1) && pp.dist_ball <= mate.dist_ball;
        else
            chase = on_fire(p ^ 1) || pp.dist_ball <= mate.dist_ball || ball.y_velocity < 0;
        if (chase) {
            pp.drone_target_x = ball_at.x;
            pp.drone_target_depth = ball_at.depth;
        } else if (on_fire(p)) {
            pp.drone_target_x = pp.defend_hoop_x - ((pp.defend_hoop_x - COURT_CENTRE_X) >> 4);  // guard his rim
            pp.drone_target_depth = HOOP_DEPTH;
        } else {
            // A quarter of the way from mid-court to the hoop he attacks: 100 out if the hoop is
            // 400 away.
            pp.drone_target_x = COURT_CENTRE_X + ((pp.attack_hoop_x - COURT_CENTRE_X) >> 2);  // wait for the outlet
            pp.drone_target_depth = HOOP_DEPTH;
        }
        pp.drone_countdown = 5 + draw(table_s32(loose_retarget_table, i));
    }
    if (steer_to_target(pp)) w |= TURBO;
    if (pp.dist_ball > 100) return;
    const CourtPoint me = court_point_of(player_objects[p]);
    // The ball must be near now and also pass within 60 of him 16 ticks ahead, so he doesn't reach
    // for one that is flying away.
    if (geom_distance(ball_at.x - me.x, ball_at.depth - me.depth) > 60) return;
    const s32 my_y = int_y(p), ball_y = fx_int(ball.y);
    const bool last_minute = period >= 3 && (game_clock >> 24) == 0;
    const s32 side_code = p < 2 ? 4 : 0;
    const bool rim_guard = fire_of(pp) != 0 ||
                           (!last_minute && team_fire_count == 2 && team_streak_hoop == side_code);
    if (rim_guard && pp.dist_defend_hoop < 150 && ball_y < my_y - 20) {
        // y grows downwards. The jump waits for a falling ball between 20 and 160 above him; until
        // then he presses nothing, not even the grab below.
        if (ball_y < my_y - 160 || ball.y_velocity <= 0) return;
        w |= PRESS_SHOOT;
        return;
    }
    if (ball_y >= my_y - 10 && ball_y < -32 && chance_one_in(8)) w = static_cast<u16>((w & STICK) + PASS);
}

}  // namespace drone

// When an inbound restart ends: the defenders pick up their men, the
// attackers head for their start spots. People's fields are set alike.
ROUTINE(drone_reset) {
    using namespace drone;
    const u32 r28 = R[28];
    for (int p = 0; p < 4; ++p) {
        if (!player_procs[p]) continue;
        // current_player() takes no argument, so R[28] is pointed at each player in turn and put
        // back after the loop.
        R[28] = player_procs[p];
        PlayerProcess& pp = current_player();
        DroneTimerRecord& t = timer_of(pp);
        if (pp.possession == 0) {
            t.commit = 0;
            // Already negative, so drone_defend skips its own setup and keeps the countdown and
            // guard factor given here. The clock threshold is set only here, not in that setup.
            pp.drone_mode = -1;
            t.guard_factor = 190;
            t.clock_threshold = 5 + draw(4);
            pp.drone_countdown = 1 + draw(table_s32(reset_delay_table, reaction_index(pp)));
        } else {
            pp.drone_mode = pp.possession > 0 ? 2 : 1;
            pp.drone_countdown = 5 + draw(43);
            const Spot& s = spot(start_spot_table, static_cast<u32>(draw(8)));
            // Mirrored about mid-court, so both sides share one table.
            pp.drone_target_x = p < 2 ? COURT_CENTRE_X + s.x_offset : COURT_CENTRE_X - s.x_offset;
            pp.drone_target_depth = s.depth;
        }
    }
    R[28] = r28;
}
