// The computer player's tick: which of the four situations he is in, and
// the ball holder's play: the drive to the basket, the dodge when he is
// cut off, his passes and his shots, and the orders of a human partner.
#include <algorithm>

#include "game/ai/drone.h"
#include "game/court_calls.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"

// Non-zero: drone_think writes nothing. The test harness sets it for
// matches whose players are meant to stand still.
u32& drone_test_hold = game_var<u32>("drone_test_hold");

namespace drone {
namespace {

const TableName juke_table("DroneJukeTable");

constexpr s32 JUKE_TABLE_ROW = 16;
constexpr s32 FAST_RUNNER = 4428;  // running speed above which he spins past instead of dodging

u16 lob_or_shot(const PlayerProcess& pp) { return in_dunk(mate_of(pp)) ? PRESS_PASS : PRESS_SHOOT; }
void shoot_or_lob(PlayerProcess& pp) { word_of(pp) |= lob_or_shot(pp); }

// A long jump shot?
bool drone_should_shoot(const PlayerProcess& pp) {
    const int p = pp.player_number;
    if (pp.dist_attack_hoop > 290 || human_player(p ^ 1)) return false;
    if (on_fire(p)) return true;
    const int o = opponent1_of(pp);
    if (pp.dist_attack_hoop < 230 || on_fire(o) || on_fire(o + 1)) return false;
    if (pp.catchup < (game_clock <= 0x01010000u ? 3 : 6)) return false;
    if (clock_under(0x00040000)) return true;
    if (pp.dist_opponent1 >= 70 && pp.dist_opponent2 >= 70) return true;
    return chance_one_in(9);
}

// Passes to the team-mate when it pays; true when Pass has been pressed.
bool drone_try_pass(PlayerProcess& pp) {
    const int p = pp.player_number;
    if (human_player(p ^ 1)) return false;
    const PlayerProcess& mate = mate_of(pp);
    const bool blocked =
        (pp.dist_opponent1 <= pp.dist_teammate + 30 && dir_diff(pp.dir_opponent1, pp.dir_teammate) <= 15) ||
        (pp.dist_opponent2 <= pp.dist_teammate + 30 && dir_diff(pp.dir_opponent2, pp.dir_teammate) <= 15);
    const bool streak = streak_count >= 2;
    if (!blocked) {
        if (streak && streak_player == p && pp.dist_attack_hoop < 350) return false;  // the hot hand keeps it
    } else if (!(streak && streak_player == (p ^ 1) && mate.dist_attack_hoop < 300)) {
        if (pp.dist_attack_hoop < 250 || mate.dist_attack_hoop >= 240) return false;
    }
    if (!in_dunk(mate) && mate.sequence > 16) return false;
    word_of(pp) |= PRESS_PASS;
    return true;
}

// Shot or no shot while driving.
void shot_decision(PlayerProcess& pp) {
    if (pp.dist_attack_hoop < 50) return shoot_or_lob(pp);
    if (human_player(pp.player_number ^ 1)) return;
    if (drone_should_shoot(pp)) return shoot_or_lob(pp);
    if (pp.dist_attack_hoop >= 255) return;
    if (in_dunk(mate_of(pp))) {
        word_of(pp) |= PRESS_PASS;
        return;
    }
    const s32 side_code = pp.player_number < 2 ? 4 : 0;
    const u32 n = team_fire_count == 2 && team_streak_hoop == side_code ? 200 : pp.drone_skill > -7 ? 50 : 30;
    if (chance_one_in(n + 1)) shoot_or_lob(pp);
}

// Winding up a jump shot (Shoot held): now and then a pump fake.
void wind_up(PlayerProcess& pp) {
    if (human_player(pp.player_number ^ 1)) return;
    if (pp.dist_opponent1 >= 80 && pp.dist_opponent2 >= 80) return;
    if (!chance_one_in(32)) return;
    const s32 t = timer_of(pp).clock_threshold;
    if (clock_seconds_below(t) || shot_clock_value() < t) return;
    word_of(pp) = 0;
}

// In the air, or in a shot or dunk move: when to let go.
void in_the_air(PlayerProcess& pp) {
    const int p = pp.player_number;
    if (human_player(p ^ 1)) {
        if (!(control_words[p ^ 1] & SHOOT)) word_of(pp) = 0;  // the person times the release
        return;
    }
    if (pp.sequence_flags & FLAG_JUMP) {
        word_of(pp) = 0;
        return;
    }
    if (in_dunk(pp) && clocks_out()) {
        word_of(pp) |= PRESS_SHOOT;
        return;
    }
    if (in_dunk(mate_of(pp))) {
        drone_try_pass(pp);
        return;
    }
    const s32 me_y = obj_record(player_objects[p]).y;
    const int o = opponent1_of(pp);
    const bool contested = (pp.dist_opponent1 <= 70 && body_of(o).y < me_y - fx_make(20)) ||
                           (pp.dist_opponent2 <= 70 && body_of(o + 1).y < me_y - fx_make(20));
    if (!contested) {
        word_of(pp) = 0;  // release now
        return;
    }
    if (chance_one_in(31)) {
        word_of(pp) = 0;
        return;
    }
    if (!chance_one_in(8)) return;
    if (pp.catchup < -5) drone_try_pass(pp);
    else if (in_dunk(pp) || clock_under(0x200)) return;
    else drone_try_pass(pp);
}

// Blocked on his way: spin past, or run a dodge at an angle to the target.
void dodge(PlayerProcess& pp) {
    s32& ticks = drone_juke_state[0];
    s32& row = drone_juke_state[1];
    if (--ticks <= 0) {
        const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(pp.attributes);
        if (pp.straight_run > 8 && a.speed_value > FAST_RUNNER) {
            pp.turbo_tap_count = 2;
            steer_to_target(pp);
            word_of(pp) |= PRESS_TURBO;
            return shot_decision(pp);
        }
        row = static_cast<s32>(random_upto(5) & 3);
        ticks = 28 + static_cast<s32>(random_upto(43));
    }
    const u16 stick = steer_to_target(pp);
    const u16 w = mem_u8(juke_table.addr() + JUKE_TABLE_ROW * (row & 3) + (stick & STICK));
    word_of(pp) = w;
    const s32 depth = obj_record(player_objects[pp.player_number]).z;
    if (((w & UP) && depth <= fx_make(1040)) || ((w & DOWN) && depth >= fx_make(1344))) row = (row ^ 1) & 1;
    if (pp.dist_attack_hoop < 80) return shoot_or_lob(pp);
    shot_decision(pp);
}

void holder_play(PlayerProcess& pp) {
    const int p = pp.player_number;
    u16& w = word_of(pp);
    // 1. A human partner's order.
    if (human_player(p ^ 1) && pp.drone_command) {
        // Bits are ORed: added, Shoot's 0x50 and Turbo would carry into 0x80.
        const u16 order = (pp.drone_command & 1) ? 0x2020 : (pp.drone_command & 2) ? PRESS_SHOOT : 0;
        w = static_cast<u16>((w & STICK) | TURBO | order);
        pp.drone_command = 0;
        return;
    }
    // 2. The target: once his countdown runs out, the basket.
    bool new_target = false;
    if (pp.drone_mode < 2) {
        pp.drone_mode = 2;
        new_target = true;
    } else if (pp.drone_countdown > 0) {
        new_target = --pp.drone_countdown == 0;
    }
    if (new_target) {
        pp.drone_target_x = pp.attack_hoop_x;
        pp.drone_target_depth = 1109 + static_cast<s32>(random_upto(70));
    }
    // 3-6. A pass on its way, in the air, winding up, in a shot or dunk.
    if (pp.sequence_flags & FLAG_PASS) {
        w = 0;
        return;
    }
    if (pp.airborne) return in_the_air(pp);
    if (w & SHOOT) return wind_up(pp);
    if (pp.sequence_flags & (FLAG_JUMP_SHOT | FLAG_DUNK)) return in_the_air(pp);
    // 7. The dribble is used up: shoot, pass or wait.
    if (pp.dribble_state < 0 && pp.sequence != 58) {
        if (pp.sequence == 53 || pp.sequence == 54) return;
        if (pp.dist_attack_hoop < 240) return shoot_or_lob(pp);
        if (!drone_try_pass(pp) && chance_one_in(32)) shoot_or_lob(pp);
        return;
    }
    const int o = opponent1_of(pp);
    const bool open_lane = process_of(o)->dist_defend_hoop >= pp.dist_attack_hoop &&
                           process_of(o + 1)->dist_defend_hoop >= pp.dist_attack_hoop;
    // 8. Nobody between him and the basket: drive.
    if (open_lane) {
        steer_to_target(pp);
        if (human_player(p ^ 1) || pp.drone_skill > -8) w |= TURBO;
        if (clocks_out()) {
            w |= PRESS_SHOOT;
            return;
        }
        if (drone_should_shoot(pp)) {
            w |= PRESS_SHOOT;
            return;
        }
        if (pp.dist_attack_hoop < 50) return shoot_or_lob(pp);
        if (human_player(p ^ 1) || pp.dist_attack_hoop >= 170) return;
        if (chance_one_in(10)) shoot_or_lob(pp);
        return;
    }
    // 9. Defended.
    if (clocks_out()) {
        w |= PRESS_SHOOT;
        return;
    }
    R[9] = static_cast<u32>(pp.attack_hoop_x);
    R[11] = HOOP_DEPTH;
    const u32 r13 = R[13];
    R[13] = player_objects[p];
    geom_measure_to_point();
    R[13] = r13;
    const s32 h = static_cast<s32>(R[0]), d = static_cast<s32>(R[1]);
    auto in_the_way = [&](s32 dist, s32 dir) { return dist <= 80 && dist <= d && dir_diff(dir, h) <= 31; };
    if (!in_the_way(pp.dist_opponent1, pp.dir_opponent1) && !in_the_way(pp.dist_opponent2, pp.dir_opponent2)) {
        steer_to_target(pp);
        if (pp.drone_skill > -7) w |= TURBO;
        return shot_decision(pp);
    }
    if (pp.dist_teammate >= 80 && drone_try_pass(pp)) return;
    dodge(pp);
}

}  // namespace
}  // namespace drone

// The computer's play for the running player (r28): the control word for
// this tick, by who holds the ball.
ROUTINE(drone_think) {
    using namespace drone;
    if (drone_test_hold) return;
    PlayerProcess& pp = current_player();
    for (u32 proc : player_procs)
        if (!proc) return;  // the court is not fully started
    if (ball_holder < 0) {
        if (pp.action_lock > 0 || mate_of(pp).action_lock > 0) drone_offball(pp);
        else drone_loose_ball(pp);
    } else if (pp.possession > 0) {
        holder_play(pp);
    } else if (pp.possession < 0) {
        drone_offball(pp);
    } else {
        drone_defend(pp);
    }
}
