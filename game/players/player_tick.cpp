// The court player's tick: once a tick every player process keeps his
// possession in step with the ball, looks round the court, bumps and
// reacts to shoves, obeys his control word (a person's switches, or the
// computer player's choice), steps his move, flies and lands, starts
// shots, passes and pushes from the buttons, and carries the ball, head
// and shadow with him. Also the copy of the people's switches into their
// control words, once a tick from the shell.
#include <cstdlib>

#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/players/player_tick.h"
#include "game/rules/clock.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/game_tick.h"
#include "shell/input.h"

namespace {

constexpr s32 PICK_UP = 52, TIP_IN = 30, DUNK_CHANGE = 137, TURBO_SHOVE = 45;
constexpr s32 LOW_BALL = -28;            // a ball caught this near the floor is picked up
constexpr s32 REBOUND_OWN_SIDE = 7, REBOUND_OTHER_SIDE = 8;
constexpr s32 GUARD_REACH_HUMAN = 244, GUARD_REACH_COMPUTER = 344, GUARD_ANGLE = 24, GUARD_NEAR = 124;
constexpr s32 LOOSE_BALL_REACH = 85;
constexpr s32 SHOVE_COST = 8;
constexpr s32 FAR_FROM_HOOP_FOR_A_SHOT = 412;
constexpr u32 HINT_SHOOT_FOR_ME = 1u << 1;
constexpr s32 HINT_TOO_FAR = 4, HINT_RELEASE = 5;

// 0 or 1; no player (-1) counts as side 1.
int side_bit(int p) { return (p >> 1) & 1; }

// His team-mate's process data, or none while that process is missing.
PlayerProcess* teammate_of(const PlayerProcess& pp) {
    const Addr rec = player_procs[(pp.player_number & 3) ^ 1];
    return rec ? &player_data(rec) : nullptr;
}

// Calls a routine of another part of the game by name, keeping the
// registers the loop lives on: r9 and r11 (this tick's word and the
// facing), r13 the body, r26 the control word, r28 the process, and r25
// the frame countdown unless the routine may start a move of his.
void call_named_keeping(CodeRef routine, bool may_start_move = false) {
    const KeptRegisters kept({9, 11, 13, 26, 28});
    const u32 r25 = R[25];
    call_routine(routine);
    if (!may_start_move) R[25] = r25;
}

void show_hint(s32 message, int p) {
    R[0] = static_cast<u32>(message);
    R[1] = static_cast<u32>(p);
    call_named_keeping("show_player_message"_routine);
}

// --- Possession -------------------------------------------------------------

void drop_ball(PlayerProcess& pp) {
    backboard_hits = 0;
    pp.possession = 0;
    ball_holder = last_toucher = -1;
    call_named_keeping("ball_clear_projection_offset"_routine);
}

void update_possession(PlayerProcess& pp) {
    const int p = pp.player_number & 3;
    if (ball_holder != p) {
        pp.possession = ball_holder == (p ^ 1) ? -1 : 0;
        return;
    }
    if (pp.sequence_flags & SeqFlag::CANNOT_HOLD) return drop_ball(pp);
    if (pp.possession == 1) return;
    // He has just got it.
    const s32 ball_y = ball_object ? fx_int(obj_record(ball_object).y) : 0;
    if (ball_y >= LOW_BALL) {
        // Caught in the air this low he cannot keep it; the drop ends the step,
        // so that he is never left holding a ball that is no longer his.
        if (pp.airborne) return drop_ball(pp);
        start_sequence(PICK_UP, pp.facing);
    } else if (rebound_window) {
        rebound_window = 0;
        if (inbound_team < 0) {
            const bool own_side = last_toucher >= 0 && side_bit(last_toucher) == side_bit(p);
            count_stat(own_side ? REBOUND_OWN_SIDE : REBOUND_OTHER_SIDE, static_cast<u32>(p));
        }
    }
    pp.possession = 1;
    pp.action_lock = 1;
    last_holder = p;
    const u32 r25 = R[25];
    R[25] = R[28];
    call_named_keeping("show_overhead_marker"_routine);
    R[25] = r25;
    if (shot_clock_holder < 0 || side_bit(shot_clock_holder) != side_bit(p)) {
        last_possessor = shot_clock_holder = p;
        R[0] = static_cast<u32>(side_bit(p));
        call_named_keeping("start_shot_clock"_routine);
    }
}

// --- The view of the court ------------------------------------------------------

struct Bearing {
    s32 dir, dist;
};
Bearing bearing_to_object(Addr obj) {
    R[0] = obj;
    geom_measure_to_object();
    return {static_cast<s32>(R[0]), static_cast<s32>(R[1])};
}
Bearing bearing_to_hoop(s32 x) {
    R[9] = static_cast<u32>(x);
    R[11] = HOOP_DEPTH;
    geom_measure_to_point();
    return {static_cast<s32>(R[0]), static_cast<s32>(R[1])};
}

void measure_court(PlayerProcess& pp) {
    const int p = pp.player_number & 3, first_opponent = 2 * (side_bit(p) ^ 1);
    const u32 r9 = R[9], r11 = R[11];
    Bearing b;
    if (const Addr o = player_objects[p ^ 1]) b = bearing_to_object(o), pp.dir_teammate = b.dir, pp.dist_teammate = b.dist;
    if (const Addr o = player_objects[first_opponent])
        b = bearing_to_object(o), pp.dir_opponent1 = b.dir, pp.dist_opponent1 = b.dist;
    if (const Addr o = player_objects[first_opponent + 1])
        b = bearing_to_object(o), pp.dir_opponent2 = b.dir, pp.dist_opponent2 = b.dist;
    if (ball_object) b = bearing_to_object(ball_object), pp.dir_ball = b.dir, pp.dist_ball = b.dist;
    b = bearing_to_hoop(pp.defend_hoop_x), pp.dir_defend_hoop = b.dir, pp.dist_defend_hoop = b.dist;
    b = bearing_to_hoop(pp.attack_hoop_x), pp.dir_attack_hoop = b.dir, pp.dist_attack_hoop = b.dist;
    R[9] = r9, R[11] = r11;
}

// The defensive stance: an opponent has the ball, the player stands near
// the hoop he defends, away from the line between it and the ball, with
// an opponent close.
void update_guarding(PlayerProcess& pp) {
    const int p = pp.player_number & 3;
    const bool opponent_holds = ball_holder >= 0 && ball_holder < 4 && pp.possession == 0;
    const s32 reach = is_human(p) ? GUARD_REACH_HUMAN : GUARD_REACH_COMPUTER;
    pp.guarding = opponent_holds && pp.dist_defend_hoop < reach &&
                  std::abs(angle_between(pp.dir_defend_hoop, pp.dir_ball)) > GUARD_ANGLE && pp.sequence <= 16 &&
                  (pp.dist_opponent1 < GUARD_NEAR || pp.dist_opponent2 < GUARD_NEAR);
}

// --- Air and the loose ball ------------------------------------------------------

// Gravity and the landing; near a hoop the stanchion keeps him off the
// basket's support. False while he hangs on the rim (no handling of the
// ball this tick).
bool air_step(PlayerProcess& pp) {
    pp.airborne += 1;
    if (pp.rim_hang > 0) {
        pp.rim_hang -= 1;
        return false;
    }
    ObjectRecord& o = current_body();
    o.y_velocity += 0x2600;
    if (o.y_velocity >= 0 && fx_int(o.y) + pp.anchor_y >= 0) {
        o.y = fx_make(-pp.anchor_y);
        o.y_velocity = 0;
        pp.airborne = 0;
        R[25] = 1;  // the script moves on at once
    }
    if (pp.sequence_flags & SeqFlag::ATTEMPT) return true;
    const CourtPoint c = court_point_of(R[13]);
    const s32 off = c.depth - HOOP_DEPTH, from_centre = std::abs(c.x - COURT_CENTRE_X);
    if (std::abs(off) >= 40) return true;
    const s32 away = off >= 0 ? 1 : -1;
    if (from_centre >= 380) {
        o.z += fx_make(2 * away);
    } else if (from_centre >= 359 && std::abs(off) < 10) {
        o.x += fx_make(c.x < COURT_CENTRE_X ? 1 : -1);
        o.z += fx_make(away);
    }
    return true;
}

// True when a leap at the loose ball started: the buttons wait.
bool loose_ball_jump(PlayerProcess& pp) {
    if (ball_holder >= 0 || !ball_object || pp.sequence > 16 || violation_delay > 0 || pp.dist_ball >= LOOSE_BALL_REACH ||
        pass_target_proc != 0 || (pp.sequence_flags & SeqFlag::BUSY) || pp.hold)
        return false;
    call_named_keeping("player_jump_for_loose_ball"_routine, true);
    return pp.sequence_flags & SeqFlag::BUSY;
}

// --- Buttons ----------------------------------------------------------------------

void release_shot() {
    call_named_keeping("shot_release"_routine);
    R[25] = 1;
}

// Holding the ball in the air: change a dunk into the air pass, release a
// jump shot on the way down or when Shoot is let go, tip in from a
// rebound jump, or pass.
void airborne_holder_buttons(PlayerProcess& pp, u16 w) {
    const int p = pp.player_number & 3;
    const s32 flags = pp.sequence_flags, seq = pp.sequence;
    const bool computer_with_human_mate = !is_human(p) && is_human(p ^ 1);
    if ((w & (CTRL_SHOOT_PRESSED | CTRL_PASS_PRESSED)) && (flags & SeqFlag::ATTEMPT) && seq != DUNK_CHANGE &&
        !(computer_with_human_mate && pp.airborne < 40)) {
        announce_event = 5;
        if (pp.dunk_ticks - pp.airborne >= 10) start_sequence(DUNK_CHANGE, pp.facing);
        return;
    }
    const bool jump_shot = (flags & SeqFlag::JUMP_SHOT) && !(flags & SeqFlag::ATTEMPT);
    if (jump_shot && fx_int(current_body().y) + pp.anchor_y >= -15) {
        if (period == 0 && seq != 24) show_hint(HINT_RELEASE, p);
        return release_shot();
    }
    if ((seq == 20 || seq == 21) && (w & CTRL_SHOOT_PRESSED)) {
        if (pp.dist_attack_hoop < 166 && std::abs(angle_between(pp.facing, pp.dir_attack_hoop)) < 32) {
            shot_points = 2;
            announce_event = 6;
            start_sequence(TIP_IN, pp.facing);
        }
        return;
    }
    if (w & SW_SHOOT) return;
    if (w & CTRL_PASS_PRESSED) return call_named_keeping("pass_start"_routine, true);
    if (flags & SeqFlag::JUMP_SHOT) release_shot();
}

// Shoot as his own action. False when an action lock ends the button
// handling for this tick.
bool own_shoot(PlayerProcess& pp, bool locked) {
    const s32 c = pp.shoot_release_count;
    if (c <= 2 || c >= 9) {
        pp.shoot_release_count = 1;
    } else {
        // A quick re-press (1 to 6 ticks after the release).
        if (pp.sequence == 24 || pp.sequence == 55 || pp.sequence == 56) return true;
        pp.shoot_release_count = 0;
    }
    if (locked) return false;
    if (pp.sequence_flags & (SeqFlag::ATTEMPT | SeqFlag::BUSY)) return true;
    call_named_keeping("player_handle_shoot_button"_routine, true);
    return true;
}

// Shoot pressed while his computer team-mate holds the ball: shoot for me.
void ask_teammate_to_shoot(PlayerProcess& pp, PlayerProcess* mate) {
    const int p = pp.player_number & 3;
    if (!mate || is_human(p ^ 1)) return;
    if (mate->dist_attack_hoop < FAR_FROM_HOOP_FOR_A_SHOT || game_clock < CLOCK_0_09_0 || shot_clock_digits < SHOT_CLOCK_FULL)
        mate->drone_command = 2;
    if (period == 0 && mate->airborne == 0 && mate->dist_attack_hoop >= 388 && !(pp.hint_flags & HINT_SHOOT_FOR_ME)) {
        pp.hint_flags |= HINT_SHOOT_FOR_ME;
        show_hint(HINT_TOO_FAR, p);
    }
}

void push(PlayerProcess& pp, u16 w, bool locked) {
    const int p = pp.player_number & 3;
    if (!(w & SW_TURBO) || powerup_plain_push) {
        if (pp.sequence == PUSH || locked) return;
        start_sequence(PUSH, pp.facing);
        pp.wanted_facing = pp.dir_ball;
    } else if ((w & CTRL_PASS_PRESSED) && turbo_level(p) > SHOVE_COST && pp.sequence != TURBO_SHOVE) {
        if (!(fire_mask & (1u << p))) set_turbo_level(p, turbo_level(p) - SHOVE_COST);
        start_sequence(TURBO_SHOVE, pp.facing);
    }
}

void buttons(PlayerProcess& pp, u16 w) {
    if (pp.possession > 0 && pp.airborne >= 11) return airborne_holder_buttons(pp, w);
    PlayerProcess* mate = teammate_of(pp);
    const bool locked = pp.action_lock > 0 || (mate && mate->action_lock > 0);

    const bool mate_has_ball = pp.possession == -1;
    if ((w & SW_SHOOT) && !mate_has_ball) {
        if (!own_shoot(pp, locked)) return;
    } else if ((w & CTRL_SHOOT_PRESSED) && mate_has_ball) {
        if (pp.turbo_on) {
            if (!own_shoot(pp, locked)) return;  // the call for an alley-oop
        } else {
            ask_teammate_to_shoot(pp, mate);
        }
    }
    if (pp.shoot_release_count != 0) pp.shoot_release_count += 1;

    const bool side_has_ball = pp.possession != 0;
    bool turbo_push = false;
    if ((w & CTRL_PASS_PRESSED) && side_has_ball && pp.action_lock <= 0 && !(pp.sequence_flags & SeqFlag::PASSING) &&
        pass_block_timer == 0) {
        if (pp.possession > 0) return call_named_keeping("pass_start"_routine, true);
        if (!(w & SW_TURBO)) {
            if (mate) mate->drone_command = 1;  // pass to me
        } else {
            turbo_push = true;
        }
    }
    if ((w & SW_PASS) && pp.airborne == 0 && (!side_has_ball || turbo_push)) push(pp, w, locked);
}

// --- The pass of the loop ------------------------------------------------------------

void tick_player(PlayerProcess& pp) {
    const int p = pp.player_number & 3;
    update_possession(pp);

    const s16 forced = static_cast<s16>(pp.forced_control & 0xFFFF);
    const u16 turbo_source = forced < 0 ? static_cast<u16>(forced) : control_words[p];
    pp.turbo_on = (turbo_source & SW_TURBO) && turbo_level(p) != 0;

    if ((tick_counter & 3) == p) measure_court(pp);
    update_guarding(pp);

    if (!pp.hold) {
        if (!(pp.sequence_flags & SeqFlag::NO_BUMP)) call_named_keeping("player_bump"_routine, true);
        call_named_keeping("player_shove_reaction"_routine, true);
        if (!is_human(p)) {
            R[26] = addr_of(control_words[p]);
            call_named_keeping("drone_think"_routine);
        }
    }
    if (pp.guarding) pp.wanted_facing = pp.dir_ball;

    u16 w = working_control_word(pp, control_words[p]);
    w = steer_and_face(pp, w);
    apply_velocity(pp, w);
    turbo_step(pp, w);

    pp.turbo_tap_count += 1;
    if (pp.contact_lockout > 0) pp.contact_lockout -= 1;
    if (pp.action_lock > 0 && --pp.action_lock == 0) pp.forced_control = 0;

    choose_locomotion(pp, w);
    R[9] = w;
    R[11] = static_cast<u32>(pp.facing);
    const Addr body_obj = R[13];
    anim_step();
    R[13] = body_obj;

    bool handle_buttons = true;
    if (pp.airborne) handle_buttons = air_step(pp);
    else handle_buttons = !loose_ball_jump(pp);
    R[9] = w;
    R[11] = static_cast<u32>(pp.facing);
    if (handle_buttons) buttons(pp, w);
    if (pp.possession > 0) ball_follow_hand();
}

}  // namespace

// The people's switch words become their control words while a match is
// played, unless a restart holds the players.
ROUTINE(copy_player_controls) {
    for (int p = 0; p < 4; ++p)
        if (is_human(p)) control_words[p] = static_cast<u16>(switch_words[p]);
}

ROUTINE(controls_tick) {
    if (game_phase != 3 || play_halted) return;
    if (player_procs[0] && player_data(player_procs[0]).hold) return;
    copy_player_controls();
}

// r13 = the body, r25 = the frame countdown, r26 = his control word.
STRETCH(player_loop) {
    PlayerProcess& pp = current_player();
    if (!play_halted) tick_player(pp);
    attach_player_head();
    player_place_shadow();
    return proc_sleep(1, player_loop);
}
