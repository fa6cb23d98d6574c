// The ball in flight: gravity, the floor bounce, the court's bounds, the
// camera that follows it and the stands that follow the camera.
#include <algorithm>
#include <cstdlib>

#include "game/arena/arena.h"
#include "shell/court.h"
#include "tests/game/ball/ball_fixture.h"

namespace {

struct Flight : BallMatch {};

constexpr s32 GRAVITY = 0x2600;

// Tick by tick: the velocity grows by gravity, the position moves by the
// velocity, the depth and x keep their speed; at the floor the ball comes
// back up with three quarters of its speed, and each bounce is lower.
TEST_F(Flight, AThrownBallFollowsGravityAndBouncesAtThreeQuarters) {
    start_ball();
    look_from(8000 - 200);
    place_loose(8000, -60, 1100, 0x8000, -0x30000, 0x4000);
    int bounces = 0;
    s32 last_peak_speed = 0x7FFFFFFF;
    for (int t = 0; t < 200; ++t) {
        const s32 y0 = ball().y, vy0 = ball().y_velocity, z0 = ball().z;
        const s32 rx0 = ball().x + fx_make(data().ball_anchor_x);
        const bool on_floor = fx_int(y0) + data().ball_anchor_y >= 0;
        h.run_ticks(1);
        const ObjectRecord& b = ball();
        EXPECT_EQ(b.z - z0, 0x4000) << t;
        EXPECT_EQ(b.x + fx_make(data().ball_anchor_x) - rx0, 0x8000) << t;
        if (on_floor) {
            const s32 w = -vy0;
            EXPECT_EQ(b.y_velocity, w - (w >> 2) + GRAVITY) << t;
            EXPECT_EQ(fx_int(b.y - b.y_velocity), -data().ball_anchor_y) << t;
            if (vy0 > 0x7F00) {
                EXPECT_LT(-b.y_velocity, last_peak_speed);
                last_peak_speed = -b.y_velocity;
                ++bounces;
            }
        } else {
            EXPECT_EQ(b.y_velocity - vy0, GRAVITY) << t;
            EXPECT_EQ(b.y - y0, b.y_velocity) << t;
        }
        if (t == 12) png("ball_in_flight");
    }
    EXPECT_GE(bounces, 3);
}

// A loose ball moving out over a sideline or out of the court's depth is
// put back on the line with that speed taken away; one lying beyond it
// stays; a held ball may stand outside the depth lines.
TEST_F(Flight, TheCourtBoundsStopALooseBall) {
    struct Case {
        s32 x, depth, vx, vz;
        bool held;
        s32 want_x, want_depth;  // reference x and integer depth after a tick of the ball process
        bool x_stopped, z_stopped;
    } cases[] = {
        {8600, 1144, 0x10000, 0, false, 8592, 1144, true, false},
        {7780, 1144, -0x10000, 0, false, 7792, 1144, true, false},
        {8600, 1144, 0, 0, false, 8600, 1144, false, false},   // lying still beyond the line
        {8100, 1390, 0, 0x10000, false, 8100, 1382, false, true},
        {8100, 990, 0, -0x10000, false, 8100, 1000, false, true},
        {8100, 1390, 0, 0x10000, true, 8100, 1391, false, false},  // held: depth not bounded
    };
    start_ball(false);
    for (const Case& c : cases) {
        place_loose(c.x, -40, c.depth, c.vx, 0, c.vz);
        ball_holder = c.held ? 0 : -1;
        // The holder's own tick would carry the ball to his hand: he sits
        // this one out, so only the ball process moves it.
        ProcessRecord& holder = proc_record(player_procs[0]);
        const u32 sleep = holder.sleep;
        if (c.held) holder.sleep = 100;
        h.run_ticks(1);
        holder.sleep = sleep;
        const ObjectRecord& b = ball();
        EXPECT_EQ(reference_x(), c.want_x + (c.x_stopped ? 0 : fx_int(c.vx))) << c.x;
        EXPECT_EQ(fx_int(b.z), c.want_depth) << c.depth;
        if (c.x_stopped) {
            EXPECT_EQ(b.x_velocity, 0) << c.x;
        }
        if (c.z_stopped) {
            EXPECT_EQ(b.z_velocity, 0) << c.depth;
        }
    }
}

// The camera closes on the loose ball, a little ahead toward the hoop its
// side attacks, and on a holder; it never goes past the court's ends, and
// its top edge does not chase a ball thrown high off the top.
TEST_F(Flight, TheCameraFollowsTheBallOnTheCourtOnly) {
    start_ball();
    const s32 start_x = camera_x;
    // Side 1 touched it last: the view leads 72 toward the right hoop.
    last_toucher = 0;
    place_loose(8300, -60, 1144, 0, -0x10000, 0);
    s32 prev = camera_x;
    for (int t = 0; t < 240; ++t) {
        h.run_ticks(1);
        EXPECT_GE(camera_x, prev) << t;  // toward the ball, never away
        prev = camera_x;
    }
    const s32 target = 8300 + 72 - 200;
    EXPECT_GT(camera_x, start_x + fx_make(100));
    EXPECT_LE(std::abs(camera_x - fx_make(target)), fx_make(9));
    EXPECT_EQ(court_scroll_x, camera_x - fx_make(7992));
    png("camera_on_ball");

    // Thrown very high and far to the right end: the view stops at the end
    // and its top edge at 186 above the floor.
    place_loose(8590, -200, 1144, 0x30000, -0x80000, 0);
    ball().y = fx_make(-900);
    s32 highest = 0;
    for (int t = 0; t < 200; ++t) {
        h.run_ticks(1);
        EXPECT_LT(camera_x, fx_make(8367)) << t;
        highest = std::min<s32>(highest, fx_int(camera_y));
        EXPECT_GE(fx_int(camera_y), -186) << t;
    }
    EXPECT_EQ(highest, -186);  // it did rise as far as it may
    EXPECT_LE(camera_x, fx_make(8504 - 200 + 9));  // the reference stays within the court

    // Now held by player 2 at the left, the ball down on the floor: the view
    // goes with him and leads left.
    place_loose(7850, -8, 1144);
    ball_holder = 2;
    last_toucher = 2;
    body(2).x = fx_make(7850);
    for (int t = 0; t < 400; ++t) {
        h.run_ticks(1);
        EXPECT_GT(camera_x, fx_make(7617)) << t;
    }
    EXPECT_LE(std::abs(fx_int(camera_x) - (7880 - 200)), 9);
    EXPECT_EQ(fx_int(camera_y), -6);  // back down to the floor's view
}

// The view's rise shifts the stands by (e >> 3) - (e >> 5) of e = rise - 80.
TEST_F(Flight, TheStandsFollowTheViewsHeight) {
    start_ball();
    std::vector<s32> start_y;
    for (u32 obj : back_wall_objects) start_y.push_back(obj ? fx_int(obj_record(obj).y) : 0);
    ASSERT_NE(back_wall_objects[0], 0u);
    place_loose(8192, -300, 1144, 0, 0, 0);
    for (int t = 0; t < 30; ++t) {
        ball().y_velocity = 0;  // hold it up there
        ball().y = fx_make(-300);
        h.run_ticks(1);
    }
    const s32 e = -fx_int(camera_y) - 80;
    ASSERT_GT(e, 0);
    const s32 off = (e >> 3) - (e >> 5);
    EXPECT_GT(off, 0);
    for (int i = 0; i < 5; ++i)
        if (back_wall_objects[i]) {
            EXPECT_EQ(fx_int(obj_record(back_wall_objects[i]).y), start_y[i] + off) << i;
        }
    png("stands_raised");
}

}  // namespace
