#include <cmath>

#include "game/announcer/announcer_state.h"
#include "tests/game/shots/shot_fixture.h"

namespace {

struct ShotRelease : ShotMatch {
    void release() { as_player(0, "shot_release"); }
    s32 shooting_value() const { return mem_cref<PlayerRosterRecord>(player(0).attributes).shooting_value; }
};

// Over many releases the makes follow the chance: the shooting value less
// twice the distance, with catch-up, streak and clock rules, plus 50.
TEST_F(ShotRelease, MakesFollowTheShootersOdds) {
    start();
    struct Case {
        const char* what;
        s32 catchup, misses;
        u32 clock;
        s32 period;
        s32 chance;  // -1: from the shooting value
    };
    const Case cases[] = {
        {"plain jump shot from 200", 1, 0, CLOCK_PERIOD_START, 0, -1},
        {"after three misses in a row", 1, 3, CLOCK_PERIOD_START, 0, 1054},
        {"tied with four seconds left in the last period", 0, 0, CLOCK_0_04_0, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int trials = 1500;
        int makes = 0;
        s32 chance = c.chance;
        for (int i = 0; i < trials; ++i) {
            set_up_shooter(200, 24);
            misses_in_a_row[0] = c.misses;
            game_clock = c.clock;
            period = c.period;
            player(0).catchup = c.catchup;
            if (chance < 0) chance = std::max(shooting_value() - 2 * hoop_distance(0), 50) + 14 * c.catchup + 50;
            release();
            ASSERT_EQ(ball_holder, -1);
            ASSERT_NE(shot_outcome, -1);  // nobody near: no forced miss
            makes += shot_outcome == 1;
        }
        const double p = std::min(chance, 1000) / 1000.0;
        const double sigma = std::sqrt(trials * p * (1 - p)) + 1;
        EXPECT_NEAR(makes, trials * p, 4 * sigma) << "chance " << chance;
    }
}

// The ball leaves on a parabola that meets the hoop after its flight time
// (the ball process adds 9728 of y velocity a tick).
TEST_F(ShotRelease, TheReleasedBallFliesToTheHoop) {
    start();
    for (s32 dist : {120, 200, 300}) {
        SCOPED_TRACE(dist);
        set_up_shooter(dist, 24);
        player(0).catchup = 1;
        misses_in_a_row[0] = 3;  // a sure make within 304
        release();
        ASSERT_EQ(shot_outcome, 1);
        const ObjectRecord& ball = obj_record(ball_object);
        const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
        const s32 t = violation_delay - 2;
        EXPECT_GE(t, 50);
        s64 x = ball.x, y = ball.y, z = ball.z, vy = ball.y_velocity;
        s64 top = y;
        for (s32 i = 0; i < t; ++i) {
            x += ball.x_velocity, z += ball.z_velocity;
            vy += 9728;
            y += vy;
            top = std::min(top, y);
        }
        EXPECT_NEAR(static_cast<double>(x) / 65536 + bh.anchor_x, RIGHT_HOOP_X, 4);
        EXPECT_NEAR(static_cast<double>(z) / 65536, HOOP_DEPTH, 4);
        EXPECT_NEAR(static_cast<double>(y) / 65536, -139, 12);
        EXPECT_LT(top / 65536, -150);  // it arcs above the rim
        EXPECT_EQ(last_shooter, 0);
        EXPECT_EQ(player(0).possession, 0);
        EXPECT_EQ(player(0).contact_lockout, 45);
    }
}

TEST_F(ShotRelease, APlayerWithoutTheBallOnlyClearsTheBackboardWord) {
    start();
    set_up_shooter(200, 24);
    ball_holder = 1;
    announcer().backboard_busy = 1;
    shot_distance = 777;
    const s32 vx = obj_record(ball_object).x_velocity;
    release();
    const s32 busy = announcer().backboard_busy;  // packed: read by value
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(ball_holder, 1);
    EXPECT_EQ(shot_distance, 777);
    EXPECT_EQ(obj_record(ball_object).x_velocity, vx);
}

// A trailing side's layup keeps the chance so far and rolls at once; it
// still leaves the shot's distance, outcome and rim timer for this shot.
TEST_F(ShotRelease, TheLayupShortcutStillSetsThisShotsWords) {
    start();
    for (s32 seq : {123, 29}) {
        SCOPED_TRACE(seq);
        set_up_shooter(90, seq);
        player(0).catchup = 3;
        shot_distance = 999;
        shot_outcome = -1;
        rim_rebound_timer = 77;
        release();
        EXPECT_EQ(shot_distance, player(0).dist_attack_hoop);
        EXPECT_NE(shot_outcome, -1);
        EXPECT_EQ(rim_rebound_timer, 0);
        EXPECT_EQ(ball_holder, -1);
    }
}

TEST_F(ShotRelease, TheMissStreakRuleHoldsOnlyWithin304) {
    start();
    int makes = 0;
    const int trials = 400;
    for (int i = 0; i < trials; ++i) {
        set_up_shooter(340, 24);
        player(0).catchup = 1;
        misses_in_a_row[0] = 3;  // 990, but not beyond 304
        release();
        makes += shot_outcome == 1;
    }
    // Beyond 304 the streak rule does not hold: the long shot mostly misses.
    EXPECT_LT(makes, trials / 4);
}

}  // namespace
