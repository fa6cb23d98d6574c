// A harness match with a small ball process of the test's own: it moves
// nothing itself (the object list does), it only adds gravity and the
// floor to a loose ball and runs the contact test every tick, as the ball
// process does, so passes, catches and rebounds play out on the court.
#pragma once
#include <cstdlib>

#include "game/ball/ball_process.h"
#include "game/ball/passing.h"
#include "game/fx/fx_objects.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "shell/court.h"
#include "tests/game/court_fixture.h"

Flow test_ball_tick();

struct PassingMatch : CourtMatch {
    static constexpr u32 BALL_PROC_ID = 0x7700;
    Addr ball_proc = 0;

    // Puts player p at court point (x, depth) facing as a restart does.
    static void place(int p, s32 x, s32 depth, s32 facing) {
        const u32 r0 = R[0], r5 = R[5], r7 = R[7], r11 = R[11];
        R[0] = static_cast<u32>(p);
        R[7] = static_cast<u32>(fx_make(x));
        R[5] = static_cast<u32>(fx_make(depth));
        R[11] = static_cast<u32>(facing);
        player_place_at();
        R[0] = r0, R[5] = r5, R[7] = r7, R[11] = r11;
    }

    // A match whose ball lies in player p's hands.
    void start_with_ball(int p) {
        start();
        give_ball(p);
        ball_proc = spawn_process(BALL_PROC_ID, test_ball_tick, ball_object);
        ball_data(ball_proc).ball_depth_step = 5;
    }

    // The ball back in player p's hands after a play, nothing in flight.
    static void give_ball_back(int p = 0) {
        ball_holder = p;
        pass_target_proc = 0;
        for (int q = 0; q < 4; ++q) {
            player(q).possession = q == p ? 1 : q == (p ^ 1) ? -1 : 0;
            player(q).contact_lockout = player(q).action_lock = player(q).forced_control = 0;
            player(q).wanted_facing = -1;
        }
        ObjectRecord& b = obj_record(ball_object);
        b.x_velocity = b.y_velocity = b.z_velocity = 0;
    }

    // Runs ticks until done() or the limit; true when done() came true.
    template <class F>
    bool run_until(F done, int limit) {
        for (int t = 0; t < limit; ++t) {
            if (done()) return true;
            h.run_ticks(1);
        }
        return done();
    }

    // Calls a routine of player p's as his process would.
    static void as_player(int p, void (*routine)()) {
        const u32 r28 = R[28], r13 = R[13], r25 = R[25];
        R[28] = player_procs[p];
        R[13] = player_objects[p];
        R[25] = proc_record(player_procs[p]).saved_r25;
        routine();
        proc_record(player_procs[p]).saved_r25 = R[25];
        R[28] = r28, R[13] = r13, R[25] = r25;
    }

    // One contact test with the test's ball process as r28.
    void contact() {
        const u32 r28 = R[28], r13 = R[13];
        R[28] = ball_proc;
        R[13] = ball_object;
        ball_check_player_contact();
        R[28] = r28, R[13] = r13;
    }

    // The view centred on court x, its top edge at y (the ball process's
    // camera is not here).
    static void look_at(s32 x, s32 top = 0) {
        camera_x = fx_make(x - 200);
        camera_y = fx_make(top);
        court_scroll_x = camera_x - fx_make(7992);
    }

    static ObjectRecord& ball() { return obj_record(ball_object); }

    // Puts the ball's contact point on player p's court point at height y.
    static void ball_at(int p, s32 y) {
        ObjectRecord& b = ball();
        const ObjectRecord& o = body(p);
        const s32 half_width = static_cast<s32>(b.size & 0xFFFF) >> 1;
        b.scaled_anchor_x = 0;
        b.x = fx_make(fx_int(o.x) + fx_int(o.scaled_anchor_x) - half_width);
        b.z = fx_make(fx_int(o.z));
        b.y = fx_make(y);
    }

    static s32 stat(int counter, int p) { return game_stats[16 * p + counter]; }

    static s32 distance(int a, int b) {
        const CourtPoint pa = court_point_of(player_objects[a]), pb = court_point_of(player_objects[b]);
        return geom_distance(pa.x - pb.x, pa.depth - pb.depth);
    }
};
