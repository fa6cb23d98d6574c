// A harness match with the ball process running, and the ball placed by
// its reference point (x + anchor x) and centre height.
#pragma once
#include "game/ball/ball.h"
#include "game/ball/ball_process.h"
#include "shell/court.h"
#include "tests/game/court_fixture.h"

struct BallMatch : CourtMatch {
    Addr ball_proc = 0;

    void start_ball(bool arena = true) {
        Harness::Match m;
        m.arena = arena;
        start(m, 2);
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[1] = 0;
        R[11] = code_ref("ball_process");
        proc_create();
        ball_proc = R[0];
        R[28] = r28;
        h.run_ticks(6);
        ASSERT_NE(ball_object, 0u);
    }

    static ObjectRecord& ball() { return obj_record(ball_object); }
    BallProcess& data() const { return ball_data(ball_proc); }
    s32 reference_x() const { return fx_int(ball().x) + data().ball_anchor_x; }
    s32 centre_y() const { return fx_int(ball().y) + static_cast<s32>((ball().size >> 16) >> 1); }

    // A loose ball with its reference point at (x, depth) and its centre at height cy.
    void place_loose(s32 x, s32 cy, s32 depth, s32 vx = 0, s32 vy = 0, s32 vz = 0) {
        ball_holder = -1;
        pass_target_proc = 0;
        ObjectRecord& b = ball();
        b.x = fx_make(x - data().ball_anchor_x);
        b.y = fx_make(cy - static_cast<s32>((b.size >> 16) >> 1));
        b.z = fx_make(depth);
        b.x_velocity = vx;
        b.y_velocity = vy;
        b.z_velocity = vz;
    }

    // The view already settled with its left edge at x (as after a while of play).
    static void look_from(s32 x) {
        camera_x = fx_make(x);
        court_scroll_x = camera_x - fx_make(7992);
    }

    // A routine of the ball code run as the ball process runs it.
    void run_as_ball(const char* routine) {
        const u32 r13 = R[13], r28 = R[28];
        R[13] = ball_object;
        R[28] = ball_proc;
        call_routine(code_ref(routine));
        R[13] = r13, R[28] = r28;
    }

    static int count_processes(u32 id) {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link)
            if (proc_widen_id(proc_record(r).id) == proc_widen_id(id)) ++n;
        return n;
    }
};
