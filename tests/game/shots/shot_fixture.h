// A harness match with the shot routines driven by hand: players placed
// at a distance from the hoop they attack, with the cached words the
// player tick would have renewed.
#pragma once
#include <cstdlib>

#include "game/court_calls.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "tests/game/court_fixture.h"

struct ShotMatch : CourtMatch {
    // Calls routine as player p's process would, with his body in r13.
    static void as_player(int p, const char* routine) {
        const u32 r13 = R[13], r28 = R[28];
        R[28] = player_procs[p];
        R[13] = player_objects[p];
        call_routine(code_ref(routine));
        R[13] = r13;
        R[28] = r28;
    }

    // Player p holds the match's one test ball.
    static void hold_ball(int p) {
        if (!ball_object) return give_ball(p);
        for (int q = 0; q < 4; ++q) player(q).possession = q == p ? 1 : (q ^ p) == 1 ? -1 : 0;
        ball_holder = p;
    }

    // Puts player p's court point at (x, depth), standing still, and
    // renews his cached words toward the hoop and the others.
    static void place(int p, s32 x, s32 depth) {
        ObjectRecord& o = body(p);
        o.z = fx_make(depth);
        o.x = fx_make(x - fx_int(o.scaled_anchor_x));
        o.x_velocity = o.y_velocity = o.z_velocity = 0;
        renew(p);
    }
    static void renew(int p) {
        PlayerProcess& pp = player(p);
        const CourtPoint me = court_point_of(player_objects[p]);
        // Direction and distance by value: the record is packed.
        auto dir = [&](s32 x, s32 d) { return geom_direction(x - me.x, d - me.depth); };
        auto dist = [&](s32 x, s32 d) { return geom_distance(x - me.x, d - me.depth); };
        pp.dir_attack_hoop = dir(pp.attack_hoop_x, HOOP_DEPTH);
        pp.dist_attack_hoop = dist(pp.attack_hoop_x, HOOP_DEPTH);
        const int first = 2 * ((p >> 1) ^ 1);
        const CourtPoint o1 = court_point_of(player_objects[first]), o2 = court_point_of(player_objects[first + 1]);
        pp.dir_opponent1 = dir(o1.x, o1.depth);
        pp.dist_opponent1 = dist(o1.x, o1.depth);
        pp.dir_opponent2 = dir(o2.x, o2.depth);
        pp.dist_opponent2 = dist(o2.x, o2.depth);
    }
    // The distance of player p's court point from the hoop he attacks.
    static s32 hoop_distance(int p) {
        const CourtPoint me = court_point_of(player_objects[p]);
        return geom_distance(player(p).attack_hoop_x - me.x, HOOP_DEPTH - me.depth);
    }
    // The other side far away, at the other end.
    static void clear_defenders(int side_attacking) {
        const int first = 2 * (side_attacking ^ 1);
        const s32 x = side_attacking == 0 ? 7700 : 8700;
        place(first, x, 1000);
        place(first + 1, x, 1300);
    }
    // Player 0 with the ball at dist straight out from the right hoop along
    // the depth axis (no bank shot from there), in move seq, on the floor,
    // nobody near, no streak and no fire, at the start of the first quarter.
    void set_up_shooter(s32 dist, s32 seq) {
        hold_ball(0);
        clear_defenders(0);
        place(0, RIGHT_HOOP_X, HOOP_DEPTH + dist);
        start_move(0, seq, 0);
        h.run_ticks(1);
        place(0, RIGHT_HOOP_X, HOOP_DEPTH + dist);
        hold_ball(0);
        body(0).y = fx_make(-player(0).anchor_y);
        body(0).y_velocity = 0;
        player(0).airborne = 0;
        shot_points = 2;
        deep_shot = 0;
        misses_in_a_row[0] = 0;
        fire_mask = 0;
        game_clock = CLOCK_PERIOD_START;
        period = 0;
    }
};
