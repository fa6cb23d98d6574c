// Frames of a jump shot and a dunk, for a person to look at.
#include "shell/input.h"
#include "tests/game/shots/shot_fixture.h"

namespace {

struct ShotFrames : ShotMatch {
    // The ball process is not here: its gravity is added by hand.
    void run_with_gravity(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            if (ball_holder < 0 && ball_object) obj_record(ball_object).y_velocity += 0x2600;
            h.run_ticks(1);
        }
    }
};

TEST_F(ShotFrames, AJumpShotAndADunk) {
    Harness::Match m;
    m.arena = true;
    start(m);
    R[0] = 0x2400;  // no inbound: play from where they stand
    proc_kill_class();
    for (int p = 0; p < 4; ++p) player(p).hold = 0, player(p).forced_control = 0;
    control_words[0] = SW_SHOOT;  // held through the take-off: no pump fake
    camera_x = fx_make(RIGHT_HOOP_X - 300);
    hold_ball(0);
    clear_defenders(0);
    place(0, RIGHT_HOOP_X - 200, 1180);
    player(0).facing = 0x20;
    as_player(0, "player_handle_shoot_button");
    ASSERT_TRUE(player(0).sequence == 23 || player(0).sequence == 24);
    int t = 0;
    while (ball_holder == 0 && t < 120) {
        run_with_gravity(1), ++t;
        // Shoot let go near the top: the player tick releases the shot.
        if (player(0).airborne > 14) as_player(0, "shot_release");
    }
    ASSERT_EQ(ball_holder, -1) << "the jump shot never let the ball go";
    run_with_gravity(4);
    png("jump_shot_release");
    run_with_gravity(30);
    png("jump_shot_flight");
    const ObjectRecord& ball = obj_record(ball_object);
    EXPECT_GT(ball.x_velocity, 0);  // toward the right hoop
    EXPECT_LT(fx_int(ball.y), -100);
    run_with_gravity(80);

    hold_ball(0);
    place(0, RIGHT_HOOP_X - 60, 1144);
    start_move(0, 4, 0x20);
    h.run_ticks(2);
    place(0, RIGHT_HOOP_X - 60, 1144);
    body(0).x_velocity = 0x20000;
    player(0).turbo_on = 1;
    player(0).turbo_tap_count = 30;
    set_turbo_level(0, 40);
    own_ratings(0).dunk_rating = 9;
    own_ratings(0).power_rating = 0;
    player(0).dunk_ticks = 0;
    dunk_at_rim = 0;
    as_player(0, "player_handle_shoot_button");
    ASSERT_EQ(player(0).sequence, 93);
    for (t = 0; t < 60 && player(0).dunk_ticks == 0; ++t) h.run_ticks(1);
    h.run_ticks(player(0).dunk_ticks / 2);
    png("dunk_leap");
    EXPECT_GT(player(0).airborne, 0);
    for (t = 0; t < 120 && !dunk_at_rim; ++t) h.run_ticks(1);
    png("dunk_at_rim");
    EXPECT_EQ(dunk_at_rim, 1);
}

}  // namespace
