// The hoops: a ball falling through the middle scores for the side that
// attacks that hoop and the restart follows; one landing on the rim
// bounces off; the board turns the ball back; the streaks; the step-back
// of a slow ball; the shot clock stopped only through a live record.
#include <cmath>

#include "game/rules/clock.h"
#include "tests/game/ball/ball_fixture.h"

namespace {

STRETCH(idle_test_process) { return proc_sleep(1000, idle_test_process); }

struct Rim : BallMatch {
    // A shot by player p worth points, taken from distance, now loose.
    static void shot_by(s32 p, s32 points, s32 distance) {
        last_possessor = last_toucher = p;
        last_shooter = p;
        shot_points = points;
        shot_distance = distance;
        basket_state = rim_hits = backboard_hits = 0;
        special_shot = 0;
    }
    // Drops the ball from above the hoop at (x, depth) with the given fall speed.
    void drop_at(s32 x, s32 depth, s32 vy = 0x10000) { place_loose(x, -150, depth, 0, vy, 0); }

    // The basket's routine for player p as the rim code calls it on a scoring point.
    void score_directly(s32 p, bool right) {
        shot_by(p, 2, 100);
        place_loose(right ? RIGHT_HOOP_X : LEFT_HOOP_X, -122, HOOP_DEPTH, 0, 0x10000, 0);
        basket_state = 1;
        const u32 r26 = R[26];
        R[26] = static_cast<u32>(SCORING_POINT);
        run_as_ball("ball_made_basket");
        R[26] = r26;
        ASSERT_EQ(basket_state, -1);
    }
};

// Beyond the arc 3, inside it 2, for the side that attacks the hoop; once
// only; the restart after the basket gives the other side the ball.
TEST_F(Rim, ABallDroppedThroughTheHoopScoresForTheAttackingSideAndTheRestartFollows) {
    struct Case {
        s32 hoop_x, shooter, points, distance;
        int scoring_side, inbound_side;
    } cases[] = {
        {RIGHT_HOOP_X, 0, 3, 300, 0, 1},
        {LEFT_HOOP_X, 3, 2, 120, 1, 0},
    };
    for (const Case& c : cases) {
        start_ball();
        team_scores[0] = team_scores[1] = 0;
        shot_by(c.shooter, c.points, c.distance);
        look_from(c.hoop_x == RIGHT_HOOP_X ? 8504 - 200 : 7880 - 200);
        prev_possession_team = c.shooter >> 1;
        drop_at(c.hoop_x, HOOP_DEPTH);
        bool armed = false;
        for (int t = 0; t < 40 && basket_state >= 0; ++t) {
            h.run_ticks(1);
            armed = armed || basket_state == 1;
            if (t == 6 && c.shooter == 0) png("ball_into_the_hoop");
        }
        EXPECT_TRUE(armed) << c.hoop_x;
        ASSERT_EQ(basket_state, -1) << c.hoop_x;
        EXPECT_EQ(team_scores[c.scoring_side], c.points) << c.hoop_x;
        EXPECT_EQ(team_scores[c.scoring_side ^ 1], 0) << c.hoop_x;
        EXPECT_EQ(rim_hits, 0) << "a clean basket touches no rim";
        EXPECT_EQ(misses_in_a_row[c.shooter], 0);
        EXPECT_EQ(count_processes(0x2400), 1) << "the restart after a basket runs";
        h.run_ticks(8);
        png(c.shooter == 0 ? "ball_through_the_net" : "ball_through_the_left_net");
        EXPECT_EQ(inbound_team, c.inbound_side);
        // Through the net and on the floor, it does not score again.
        bool on_floor = false;
        for (int t = 0; t < 60; ++t) {
            h.run_ticks(1);
            on_floor = on_floor || fx_int(ball().y) + data().ball_anchor_y >= 0;
        }
        EXPECT_EQ(team_scores[c.scoring_side], c.points);
        EXPECT_TRUE(on_floor);
        // The inbounder of the other side takes the ball.
        h.run_ticks(250);
        EXPECT_EQ(ball_holder >> 1, c.inbound_side) << ball_holder;
        EXPECT_EQ(team_scores[c.scoring_side], c.points);
    }
}

// A ball moving up through the rings neither arms nor scores; a basket
// worth 0 (goaltending already paid it) goes through without points or restart.
TEST_F(Rim, OnlyAFallingArmedBallScores) {
    start_ball();
    shot_by(0, 2, 100);
    place_loose(RIGHT_HOOP_X, -110, HOOP_DEPTH, 0, -0x20000, 0);
    for (int t = 0; t < 10; ++t) {
        h.run_ticks(1);
        if (ball().y_velocity > 0) break;
        EXPECT_EQ(basket_state, 0) << t;
    }
    shot_by(0, 0, 100);
    team_scores[0] = 0;
    drop_at(RIGHT_HOOP_X, HOOP_DEPTH);
    h.run_ticks(30);
    EXPECT_EQ(basket_state, -1);
    EXPECT_EQ(team_scores[0], 0);
    EXPECT_EQ(count_processes(0x2400), 0);
}

// Landing on the front of the rim the ball bounces back toward the court,
// counts its first rim contact, the shot clock stops, and nobody scores.
TEST_F(Rim, AMissBouncesOffTheRim) {
    start_ball();
    R[28] = process_list_head();
    R[0] = 1;
    start_shot_clock();
    R[28] = 0;
    ASSERT_NE(shot_clock_proc, 0u);
    shot_by(1, 2, 150);
    look_from(8504 - 200);
    prev_possession_team = 0;
    misses_in_a_row[1] = 0;
    // The right hoop's front rim point is at x 8551; land just outside it.
    drop_at(RIGHT_HOOP_X - 10, HOOP_DEPTH, 0x18000);
    bool bounced = false;
    for (int t = 0; t < 20 && !bounced; ++t) {
        h.run_ticks(1);
        bounced = rim_hits > 0;
        if (bounced) png("ball_off_the_rim");
    }
    ASSERT_TRUE(bounced);
    EXPECT_LT(ball().y_velocity, 0) << "it comes back up";
    EXPECT_LT(ball().x_velocity, 0) << "toward the court";
    EXPECT_EQ(misses_in_a_row[1], 1);
    EXPECT_EQ(last_shooter, -1);
    EXPECT_EQ(rim_rebound_timer, 119);
    EXPECT_EQ(count_processes(0x2600), 1) << "the rim watch";
    h.run_ticks(1);
    EXPECT_EQ(shot_clock_proc, 0u);
    EXPECT_EQ(count_processes(SHOT_CLOCK_ID), 0);
    h.run_ticks(4);
    png("ball_off_the_rim_after");
    h.run_ticks(80);
    EXPECT_EQ(team_scores[0] + team_scores[1], 0);
    EXPECT_NE(basket_state, -1);
    EXPECT_EQ(misses_in_a_row[1], 1) << "one miss counted once";
    EXPECT_LT(reference_x(), RIGHT_HOOP_X - 10);
}

// The board turns a ball moving toward the end back toward the middle at
// three quarters of its speed, and counts the hit.
TEST_F(Rim, TheBackboardTurnsTheBallBack) {
    start_ball();
    shot_by(0, 2, 100);
    place_loose(8570, -145, HOOP_DEPTH, 0x20000, 0, 0);
    ball().y_velocity = -0x2600;  // level for this tick
    h.run_ticks(1);
    EXPECT_EQ(ball().x_velocity, -0x18000);
    EXPECT_EQ(backboard_hits, 1);
    EXPECT_LT(reference_x(), 8570);
}

// A slow ball on a rim point: the step-back cannot move it and ends at
// once; a ball slow enough to need more steps than allowed stops stepping.
TEST_F(Rim, TheStepBackOfASlowBallEnds) {
    start_ball();
    struct Case {
        s32 v;
        s32 most_moved;  // in 16.16 units, per axis
    } cases[] = {{1, 0}, {15, 0}, {16, RIM_STEP_BACK_LIMIT}, {-16, RIM_STEP_BACK_LIMIT}};
    for (const Case& c : cases) {
        shot_by(0, 2, 100);
        // Centre on the right hoop's front rim point (8551, -128, 1144).
        place_loose(8551, -128, HOOP_DEPTH, c.v, c.v, c.v);
        data().rim_tick_count = 0;
        const s32 x0 = ball().x, y0 = ball().y, z0 = ball().z;
        R[9] = static_cast<u32>(reference_x());
        run_as_ball("ball_rim_collision");
        EXPECT_EQ(rim_hits, 1) << c.v;
        // The step-back alone (the bounce changes only the velocity).
        EXPECT_LE(std::abs(ball().z - z0), c.most_moved) << c.v;
        EXPECT_LE(std::abs(ball().y - y0), c.most_moved) << c.v;
        EXPECT_LE(std::abs(ball().x - x0), c.most_moved) << c.v;
    }
}

// On the rim a third tick running, the ball is shaken off instead of
// bounced: 2.0 toward the hoop's centre from on the ring, and the count
// starts again. (The rim's speed limit then halves the 2.0.)
TEST_F(Rim, ABallOnTheRimThreeTicksRunningIsShakenOff) {
    start_ball();
    shot_by(0, 2, 100);
    place_loose(8551, -128, HOOP_DEPTH, 0, 0x8000, 0);
    data().rim_tick_count = 3;
    const s32 x0 = reference_x();
    R[9] = static_cast<u32>(x0);
    run_as_ball("ball_rim_collision");
    EXPECT_GT(ball().x_velocity, 2 * std::abs(ball().z_velocity)) << "toward the centre at x 8559";
    EXPECT_NEAR(std::hypot(ball().x_velocity, ball().z_velocity), 0x10000, 0x1000);
    EXPECT_GE(reference_x(), x0 + 1);
    EXPECT_EQ(data().rim_tick_count, 1);
    // Two more ticks on the rim bounce it as usual; the third shakes it again.
    for (int i = 0; i < 2; ++i) {
        place_loose(8551, -128, HOOP_DEPTH, 0, 0x8000, 0);
        R[9] = static_cast<u32>(reference_x());
        run_as_ball("ball_rim_collision");
        EXPECT_LT(ball().y_velocity, 0) << i;
    }
    EXPECT_EQ(data().rim_tick_count, 3);
}

// The rim code stops the shot clock through shot_clock_proc only while that
// record is still the shot clock's; a stale word is just cleared.
TEST_F(Rim, AStaleShotClockWordIsNotWrittenThrough) {
    start_ball();
    const u32 r28 = R[28];
    R[28] = process_list_head();
    R[1] = 0x1234;
    R[11] = code_ref("idle_test_process");
    proc_create();
    const Addr other = R[0];
    R[28] = r28;
    h.run_ticks(1);
    shot_clock_proc = other;
    shot_by(0, 2, 150);
    drop_at(RIGHT_HOOP_X - 10, HOOP_DEPTH, 0x18000);
    for (int t = 0; t < 20 && rim_hits == 0; ++t) h.run_ticks(1);
    ASSERT_GT(rim_hits, 0);
    EXPECT_EQ(shot_clock_proc, 0u);
    EXPECT_EQ(proc_widen_id(proc_record(other).id), 0x1234);
    EXPECT_EQ(proc_record(other).resume, code_ref("idle_test_process"));
}

// Three baskets in a row set a player on fire in the ball's next tick
// (streak 4); the other side's basket puts it out. Alley-oop baskets count
// for the player and three of them in a row set his side on fire.
TEST_F(Rim, BasketsInARowSetAPlayerAndASideOnFire) {
    start_ball();
    streak_count = team_fire_count = 0;
    fire_mask = 0;
    for (int p = 0; p < 4; ++p) player(p).sequence_flags = 0;
    for (int i = 0; i < 3; ++i) score_directly(0, true);
    EXPECT_EQ(streak_player, 0);
    EXPECT_EQ(streak_count, 3);
    EXPECT_EQ(fire_mask, 0u);
    h.run_ticks(1);
    EXPECT_EQ(fire_mask, 1u);
    EXPECT_EQ(streak_count, 4);
    // His team-mate's basket keeps the count; the other side's ends the fire.
    score_directly(1, true);
    EXPECT_EQ(streak_count, 4);
    EXPECT_EQ(streak_player, 1);
    score_directly(2, false);
    EXPECT_EQ(fire_mask, 0u);
    EXPECT_EQ(streak_count, 1);
    EXPECT_EQ(team_streak_hoop, 0);
    EXPECT_EQ(team_scores[0], 8);
    EXPECT_EQ(team_scores[1], 2);

    // Alley-oop jump baskets of side 1: the third sets the side on fire.
    const s32 before = player(1).alley_oop_baskets;
    for (int i = 0; i < 3; ++i) {
        player(1).sequence = 140;
        score_directly(1, true);
    }
    EXPECT_EQ(player(1).alley_oop_baskets, before + 3);
    EXPECT_EQ(team_fire_count, 3);
    EXPECT_EQ(team_streak_hoop, 4);
    EXPECT_EQ(count_processes(0x95), 1);
    h.run_ticks(1);
    EXPECT_EQ(fire_mask, 0x3u);
}

// Forward vectors of the four main directions, and a bounce that keeps the speed.
TEST_F(Rim, DirectionVectorsAndTheBounceKeepTheSpeed) {
    start_ball();
    struct Case {
        s32 d, depth, x;
    } cases[] = {{0, -4096, 0}, {0x20, 0, 4096}, {0x40, 4096, 0}, {0x60, 0, -4096}, {0x80 + 0x20, 0, 4096}};
    for (const Case& c : cases) {
        R[0] = static_cast<u32>(c.d);
        call_routine(code_ref("geom_direction_vector"));
        EXPECT_EQ(static_cast<s32>(R[0]), c.depth) << c.d;
        EXPECT_EQ(static_cast<s32>(R[1]), c.x) << c.d;
    }
    const s32 vel[][3] = {{0x10000, 0x8000, 0x4000}, {-0x14000, 0x18000, -0x6000}, {0x3000, 0x20000, 0}};
    for (const auto& v : vel) {
        place_loose(8551, -128, HOOP_DEPTH, v[0], v[1], v[2]);
        rim_contact_centre[0] = fx_make(8552) + 0x4000;
        rim_contact_centre[1] = fx_make(-130);
        rim_contact_centre[2] = fx_make(1145);
        R[2] = 8551, R[3] = static_cast<u32>(-128), R[5] = HOOP_DEPTH;
        run_as_ball("ball_bounce_off_rim");
        const ObjectRecord& b = ball();
        const double before = std::hypot(v[0], v[1], v[2]);
        const double after = std::hypot(b.x_velocity, b.y_velocity, b.z_velocity);
        EXPECT_NEAR(after / before, 1.0, 0.03) << v[0];
        EXPECT_LT(b.y_velocity, v[1]) << "the falling ball turns up off the rim's top";
    }
}

}  // namespace
