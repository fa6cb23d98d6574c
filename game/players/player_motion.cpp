// How a court player moves under his control word: the word he obeys, the
// turn toward the stick or a wanted facing, the court edges, the running
// velocity, turbo with its spin and drain, and the standing, guarding and
// running moves.
#include <cstdlib>

#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/players/player_tables.h"
#include "game/players/player_tick.h"
#include "game/rules/clock.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"

namespace {

// Directions are 7 bits, 128 to the circle, so one step is 22.5 degrees.
constexpr s32 TURN_STEP = 8;
constexpr s32 TURN_THE_SHORT_WAY = 66;  // a difference above this turns the other way round

constexpr s32 HOLD_ACCELERATION = 0x1A000;  // what the restart steering counts on
constexpr s32 MAX_SPEED_BONUS = 0x5800, FAR_WITH_BALL_CUT = 0x4000, LATE_TRAILING_BONUS = 0x1C00;
constexpr s32 OFFSCREEN_BONUS = 0x8000, SIDE_HAS_BALL_CUT = 0xE80, HOLDER_CUT = 0x1100, TURBO_BONUS = 0x3F00;
constexpr s32 FAR_FROM_HOOP = 412;

constexpr s32 SPIN_COST = 14, SPIN_TICKS = 60, SPIN_AGAIN_WITHIN = 120;
constexpr s32 SPIN_IN_PLACE = 54, RUNNING_SPIN = 58;
constexpr s32 DRAIN_STEP_TICKS = 7, REFILL_DELAY = 3;

constexpr s32 NEAR_OPPONENT = 131;

// The side is the player number divided by 2; a level score does not count as trailing.
bool side_trails(int p) { return team_scores[(p >> 1) & 1] < team_scores[((p >> 1) & 1) ^ 1]; }

// The turbo level at which he spins; which moves he can spin from.
bool can_spin_from(s32 seq) { return seq == 4 || seq == 5 || seq == 6 || seq == 7 || seq == 15 || seq == 16; }

// A standing holder who has used up his dribble: 5 for players 0 and 2
// outside an inbound, else 4.
s32 holding_move(int p) { return (p == 0 || p == 2) && inbound_team < 0 ? 5 : 4; }

// The court box: the stick may not take him further out, and a runner
// past the push-back limits is nudged back in.
u16 keep_on_court(PlayerProcess& pp, u16 w) {
    const CourtPoint c = court_point_of(R[13]);
    bool at_edge = false;
    if (c.depth <= COURT_NEAR_DEPTH) w &= ~SW_UP, at_edge = true;
    if (c.depth >= COURT_FAR_DEPTH) w &= ~SW_DOWN, at_edge = true;
    if (c.x <= COURT_LEFT_X) w &= ~SW_LEFT, at_edge = true;
    if (c.x >= COURT_RIGHT_X) w &= ~SW_RIGHT, at_edge = true;
    // At an edge during the countdown after a catch or pass, a positive forced_control makes
    // working_control_word drop the stick bits while the buttons still pass.
    if (at_edge && pp.action_lock > 0) {
        pp.forced_control = 1;
        pp.face_delay = 1;
    }
    if (in_run(pp.sequence)) {
        ObjectRecord& o = current_body();
        if (c.depth <= PUSH_BACK_DEPTH) o.z += fx_make(1);
        if (c.x <= PUSH_BACK_LEFT_X) o.x += fx_make(1);
        if (c.x >= PUSH_BACK_RIGHT_X) o.x -= fx_make(1);
    }
    return w;
}

// The running acceleration this tick (16.16).
s32 acceleration(PlayerProcess& pp, u16 w) {
    // A held player skips the bonuses and cuts below, so restart steering moves all players alike.
    if (pp.hold) return HOLD_ACCELERATION;
    const int p = pp.player_number & 3;
    s32 a = pp.run_speed * 16;
    if (powerup_max_speed) a += MAX_SPEED_BONUS;
    if (pp.possession > 0 && pp.dist_attack_hoop >= FAR_FROM_HOOP && shot_clock_digits != 0 &&
        shot_clock_digits != SHOT_CLOCK_FULL && pp.catchup <= 0)
        a -= FAR_WITH_BALL_CUT;
    if (game_clock < CLOCK_0_50_0 && side_trails(p)) a += LATE_TRAILING_BONUS;
    // The boost is used up by the tick that reaches this point. It counts twice, 0x10000 in all,
    // when the stick points back toward the middle of the screen.
    if (pp.offscreen_boost) {
        a += OFFSCREEN_BONUS;
        const s32 centre = fx_int(camera_x) + 200, x = court_point_of(R[13]).x;
        if ((x < centre && (w & SW_RIGHT)) || (x > centre && (w & SW_LEFT))) a += OFFSCREEN_BONUS;
        pp.offscreen_boost = 0;
    }
    // The holder pays both cuts, 0xE80 + 0x1100 = 0x1F80; his team-mate, with possession -1, pays
    // only the first.
    if (pp.possession != 0) a -= SIDE_HAS_BALL_CUT;
    if (pp.possession > 0) a -= HOLDER_CUT;
    if (pp.turbo_on) a += TURBO_BONUS;
    return a;
}

void drain_turbo(PlayerProcess& pp) {
    const int p = pp.player_number & 3;
    if (on_fire(p)) return;
    if (powerup_unlimited_turbo) {
        // r26 carries the status bar to the routine and is restored because the caller may be
        // using it.
        const u32 r26 = R[26];
        R[26] = pp.status_bar;
        call_routine("reset_status_level"_routine);
        R[26] = r26;
        return;
    }
    StatusBarRecord& r = mem_ref<StatusBarRecord>(pp.status_bar);
    if (r.turbo_level == 0) return;
    // Reloaded with 7 after each drop, so holding turbo costs one level every seven calls.
    if (--r.drain_countdown > 0) return;
    r.turbo_level -= 1;
    r.drain_countdown = DRAIN_STEP_TICKS;
    r.refill_delay = REFILL_DELAY;
    r.turbo_uses += 1;
    show_turbo_level(r);
}

void spin(PlayerProcess& pp) {
    const int p = pp.player_number & 3;
    set_turbo_level(p, turbo_level(p) - SPIN_COST);
    spin_timer = SPIN_TICKS;
    const ObjectRecord& o = current_body();
    const bool moving = std::abs(o.z_velocity) >= 0x100 || std::abs(o.x_velocity) > 0x2700;
    if (pp.dribble_state < 0 || !moving) {
        start_sequence(SPIN_IN_PLACE, pp.facing);
        return;
    }
    start_sequence(RUNNING_SPIN, pp.facing);
    // A running spin within 120 ticks of the last one gets no spin time: after one at tick 1000,
    // another at 1100 clears the 60 set above. Spins in place neither check nor update the tick.
    if (tick_counter - last_spin_tick <= SPIN_AGAIN_WITHIN) spin_timer = 0;
    last_spin_tick = tick_counter;
}

}  // namespace

// The sequence flag is tested first, so it wins over a forced word. Only the low 16 bits of
// forced_control count: 0x8008 is negative and replaces the whole word, while 1 just removes the
// stick. A replacing word therefore has bit 15 set.
u16 working_control_word(const PlayerProcess& pp, u16 own) {
    if (pp.sequence_flags & SeqFlag::STICK_IGNORED) return own & ~CTRL_STICK;
    const s16 forced = static_cast<s16>(pp.forced_control & 0xFFFF);
    if (forced < 0) return static_cast<u16>(forced);
    if (forced > 0) return own & ~CTRL_STICK;
    return own;
}

void turn_toward(PlayerProcess& pp, s32 target) {
    target &= 0x7F;
    // The difference is not wrapped, which is why a large one reverses the step. From 120 to 8 it
    // is -112, so he steps +8: 120, then 0, then 8.
    const s32 d = target - pp.facing;
    if (std::abs(d) < TURN_STEP) {
        pp.facing = target;
    } else {
        s32 step = d > 0 ? TURN_STEP : -TURN_STEP;
        if (std::abs(d) > TURN_THE_SHORT_WAY) step = -step;
        pp.facing = (pp.facing + step) & 0x7F;
    }
    if (random_upto(31) == 0) play_sound_call(TurnSoundList[tick_counter & 3]);
    if (!(pp.sequence_flags & SeqFlag::NO_LOCOMOTION) && octant_of(pp.facing) != pp.octant) {
        // A runner keeps his place in the stride: the run scripts share one layout.
        const s32 seq = pp.sequence;
        // Taken before start_sequence, which sets up a new script and would lose the old position.
        const u32 offset = pp.script_pos - pp.script_start;
        start_sequence(seq, pp.facing);
        if (in_run(seq)) pp.script_pos = pp.script_start + offset;
    }
    pp.straight_run = 0;
}

u16 steer_and_face(PlayerProcess& pp, u16 w) {
    const s16 wanted = static_cast<s16>(pp.wanted_facing & 0xFFFF);
    // A wanted facing comes before the stick: until it is reached, the stick does not turn him and
    // the word goes back without the edge check. On arrival the request is cleared and the stick
    // is handled in the same call.
    if (wanted >= 0) {
        if ((wanted & 0x7F) != pp.facing) {
            turn_toward(pp, wanted);
            return w;
        }
        pp.wanted_facing = -1;
    }
    // A held player may be steered to a spot outside the court box, so his stick is not clipped.
    if (!pp.hold) w = keep_on_court(pp, w);
    const u16 stick = w & CTRL_STICK;
    if (!stick) {
        pp.straight_run = 0;
    } else if (StickDirectionTable[stick] == pp.facing) {
        pp.straight_run += 1;
    } else {
        turn_toward(pp, StickDirectionTable[stick]);
    }
    return w;
}

void apply_velocity(PlayerProcess& pp, u16 w) {
    ObjectRecord& o = current_body();
    const CourtPoint c = court_point_of(R[13]);
    if (pp.airborne || (pp.sequence_flags & SeqFlag::AIR_CONTROL)) {
        // In the air he keeps his motion, only slowed where it leaves the court.
        if ((o.z_velocity < 0 && c.depth <= COURT_NEAR_DEPTH) || (o.z_velocity > 0 && c.depth >= COURT_FAR_DEPTH))
            o.z_velocity -= o.z_velocity >> 2;
        if ((o.x_velocity < 0 && c.x <= PUSH_BACK_LEFT_X) || (o.x_velocity > 0 && c.x >= PUSH_BACK_RIGHT_X))
            o.x_velocity -= o.x_velocity >> 2;
        return;
    }
    // Losing a quarter of the speed and then adding a settles at 4 * a. HOLD_ACCELERATION, 1.625
    // pixels, thus levels out at 6.5 pixels a tick, and TURBO_BONUS is worth almost one pixel a
    // tick.
    o.x_velocity -= o.x_velocity >> 2;
    o.z_velocity -= o.z_velocity >> 2;
    if (pp.sequence_flags & SeqFlag::DRIVES_VELOCITY) return;
    if (!(w & CTRL_STICK)) return;
    s32 a = acceleration(pp, w);
    // On a diagonal each axis gets 7/8 of a, so the combined push is about 1.24 times a straight
    // one, not 1.41.
    if ((w & (SW_UP | SW_DOWN)) && (w & (SW_LEFT | SW_RIGHT))) a -= a >> 3;
    if ((w & SW_UP) && c.depth > COURT_NEAR_DEPTH) o.z_velocity -= a;
    if ((w & SW_DOWN) && c.depth < COURT_FAR_DEPTH) o.z_velocity += a;
    if ((w & SW_LEFT) && (pp.hold || c.x > COURT_LEFT_X)) o.x_velocity -= a;
    if ((w & SW_RIGHT) && (pp.hold || c.x < COURT_RIGHT_X)) o.x_velocity += a;
}

void turbo_step(PlayerProcess& pp, u16 w) {
    if (!(w & SW_TURBO)) return;
    if (w & CTRL_TURBO_PRESSED) {
        // The count is the ticks since the previous press, so a second press within 8 ticks is a
        // double tap. It is cleared on each press, whether or not a spin follows.
        const bool double_tap = pp.turbo_tap_count >= 1 && pp.turbo_tap_count <= 8;
        pp.turbo_tap_count = 0;
        const bool after_opening = period > 0 || game_clock < CLOCK_2_49_6;
        // The level must exceed the cost, so a spin leaves at least 1. A spin returns before
        // drain_turbo and pays only its own price.
        if (double_tap && can_spin_from(pp.sequence) && after_opening && turbo_level(pp.player_number) > SPIN_COST) {
            spin(pp);
            return;
        }
    }
    drain_turbo(pp);
}

void choose_locomotion(PlayerProcess& pp, u16 w) {
    const s32 running = pp.sequence;
    // Only moves 1 to 16 may be replaced here; others, such as the spins 54 and 58, are left to
    // run.
    if (running < 1 || running > 16) return;
    const int p = pp.player_number & 3;
    const bool free_to_choose = !(pp.sequence_flags & SeqFlag::NO_LOCOMOTION);
    const bool with_ball = pp.possession > 0;
    const bool dribbling = with_ball && pp.dribble_state > 0;
    s32 choice;
    if (w & CTRL_STICK) {
        pp.face_delay = pp.possession != 0 ? 60 : 38;
        if (pp.guarding) {
            if (!free_to_choose) return;
            const s32 d = angle_between(pp.facing, StickDirectionTable[w & CTRL_STICK]);
            // With 128 directions, under 16 is within 45 degrees of the facing and over 48 is more
            // than 135 degrees away. The sideways moves between go by sign: -30 picks 11, +30
            // picks 12.
            choice = std::abs(d) < 16 ? 9 : std::abs(d) > 48 ? 10 : d < 0 ? 11 : 12;
        } else if (with_ball && pp.dribble_state < 0) {
            choice = holding_move(p);
        } else {
            const s32 base = with_ball ? 15 : 13;
            choice = base + (pp.turbo_on ? 1 : 0);
            // Into a run at once; from one run to another at the end of a stride.
            const bool at_once = running < base || running == base + 1;
            // A zero word ends the script. Without the ball, going from 14 back to 13 happens at
            // once, but 13 to 14 waits for that word, as does leaving 15 or 16 after losing the
            // ball.
            if (!at_once && mem_s16(pp.script_pos) != 0) return;
        }
    } else {
        if (!free_to_choose) return;
        if (pp.guarding) {
            choice = dribbling ? 8 : 3;
        } else {
            choice = dribbling ? 6 : 2;
            if (pp.face_delay != 0) pp.face_delay -= 1;
            if (pp.face_delay <= 20) {
                if (pp.dist_opponent1 < NEAR_OPPONENT || pp.dist_opponent2 < NEAR_OPPONENT) choice = dribbling ? 7 : 1;
                // From 20 down the delay falls by two a call. Starting at 60, he asks for the turn
                // on the 50th idle call; starting at 38, on the 28th.
                if (pp.face_delay != 0) pp.face_delay -= 1;
                else pp.wanted_facing = with_ball ? pp.dir_attack_hoop : pp.dir_ball;
            }
            if (with_ball && pp.dribble_state <= 0) choice = holding_move(p);
        }
    }
    // Restarting the running move on every call would keep its script at the first entry.
    if (choice != running) start_sequence(choice, pp.facing);
}
