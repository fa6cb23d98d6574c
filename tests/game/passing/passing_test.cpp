// Passes on the court: the choice of pass move, the hold on the receiver,
// the flight to a standing team-mate and to an alley-oop jumper, the
// flight time by rating and turbo, the refused passes, and the leap at a
// loose ball with its lock.
#include <cstring>

#include "game/moves/move_formats.h"
#include "tests/game/passing/passing_fixture.h"

namespace {

using Passing = PassingMatch;

bool is_pass_move(s32 seq) { return (seq >= 34 && seq <= 43) || seq == 136; }

TEST_F(Passing, APassReachesTheTeamMateNearAndFar) {
    start_with_ball(0);
    for (s32 gap : {90, 220, 340}) {
        SCOPED_TRACE(gap);
        place(0, 8080, 1150, 0x20);
        place(1, 8080 + gap, 1150, 0x60);
        look_at(8080 + gap / 2);
        give_ball_back();
        start_move(0, 4, 0x20);
        h.run_ticks(4);
        player(0).dist_teammate = distance(0, 1);
        as_player(0, pass_start);
        EXPECT_EQ(pass_target_proc, player_procs[1]);
        EXPECT_EQ(player(1).action_lock, 30);
        EXPECT_EQ(player(1).forced_control, 1);  // standing still: he stops and faces the ball
        ASSERT_TRUE(run_until([] { return ball_holder == -1; }, 60));  // the release frame
        EXPECT_TRUE(is_pass_move(player(0).sequence)) << player(0).sequence;
        EXPECT_EQ(last_possessor, 0);
        int flight = 0;
        EXPECT_TRUE(run_until(
            [&] {
                ++flight;
                if (gap == 220 && flight == 8) png("pass_in_flight");
                return ball_holder >= 0;
            },
            120));
        EXPECT_EQ(ball_holder, 1);
        EXPECT_EQ(pass_target_proc, 0u);
        if (gap == 220) png("pass_caught");
    }
}

TEST_F(Passing, ThePassTimeFollowsRatingDistanceAndTurbo) {
    start_with_ball(0);
    place(0, 7900, 1150, 0x20);
    place(1, 8300, 1150, 0x60);
    h.run_ticks(2);
    own_ratings(0).pass_rating = 10;
    struct Case {
        s32 d;
        s32 turbo;
        s32 ticks;  // the receiver waits them plus 1 (4 less, 5 more)
    };
    // 300 at rating 10: factor 97, 28 ticks; with turbo 97 - 44 = 53 gives
    // 15, raised to 16; 301 takes the long factor 83: 24 ticks.
    for (const Case& c : {Case{300, 0, 28}, Case{300, 1, 16}, Case{301, 0, 24}}) {
        SCOPED_TRACE(testing::Message() << c.d << " turbo " << c.turbo);
        ball_holder = 0;
        player(1).forced_control = 1;
        player(0).turbo_on = c.turbo;
        player(0).dist_teammate = 0;  // no bounce pass
        const CourtPoint to = court_point_of(player_objects[1]);
        ball().scaled_anchor_x = 0;
        ball().x = fx_make(to.x - c.d);
        ball().z = fx_make(to.depth);
        as_player(0, pass_release);
        EXPECT_EQ(ball_holder, -1);
        EXPECT_EQ(turbo_pass, c.turbo);
        EXPECT_EQ(player(1).action_lock, c.ticks - 4 + 5);
        EXPECT_EQ(ball().x_velocity, (c.d << 16) / c.ticks);
    }
}

TEST_F(Passing, APassIsRefusedToAShooterInTheAirAndToAnAlleyOopJumperWithTooLittleRise) {
    start_with_ball(0);
    start_move(0, 4, 0x20);
    h.run_ticks(2);
    struct Case {
        const char* name;
        s32 seq, airborne, dunk_ticks;
        bool passes;
    };
    for (const Case& c : {Case{"jump shot", 23, 10, 0, false}, Case{"alley-oop, 26 left", 145, 44, 70, false},
                          Case{"alley-oop, 27 left", 145, 43, 70, true}}) {
        SCOPED_TRACE(c.name);
        pass_target_proc = 0;
        assist_player = 0;
        start_move(1, c.seq, 0x20);
        player(1).airborne = c.airborne;
        player(1).dunk_ticks = c.dunk_ticks;
        start_move(0, 4, 0x20);
        as_player(0, pass_start);
        EXPECT_EQ(pass_target_proc != 0, c.passes);
        EXPECT_EQ(assist_player != 0, c.passes);  // a refused pass leaves no trace
        EXPECT_EQ(is_pass_move(player(0).sequence), c.passes) << player(0).sequence;
    }
}

TEST_F(Passing, AnAirPassTakesTheFloorChoiceAtExactly93) {
    start_with_ball(0);
    h.run_ticks(2);
    for (auto [dist, air_pass] : {std::pair{94, 39}, std::pair{92, 40}, std::pair{93, 0}}) {
        SCOPED_TRACE(dist);
        start_move(0, 23, 0x20);
        player(0).airborne = 12;
        player(1).airborne = 0;
        start_move(1, 1, 0x60);
        player(0).dist_teammate = dist;
        as_player(0, pass_start);
        if (air_pass) EXPECT_EQ(player(0).sequence, air_pass);
        else EXPECT_TRUE(player(0).sequence >= 34 && player(0).sequence <= 38) << player(0).sequence;
    }
}

TEST_F(Passing, AnAlleyOopPassReachesTheJumper) {
    start_with_ball(0);
    place(0, 8330, 1190, 0x20);
    place(1, 8440, 1150, 0x20);
    look_at(8400);
    give_ball_back();
    start_move(0, 4, 0x20);
    h.run_ticks(3);
    start_move(1, 145, 0x20);
    ASSERT_TRUE(run_until([] { return player(1).airborne > 2; }, 60));
    player(0).dist_teammate = distance(0, 1);
    as_player(0, pass_start);
    ASSERT_EQ(pass_target_proc, player_procs[1]);
    EXPECT_EQ(player(0).sequence, 136);
    EXPECT_LT(static_cast<s16>(player(1).forced_control & 0xFFFF), 0);  // he flies on as he flies
    ASSERT_TRUE(run_until([] { return ball_holder == -1; }, 40));
    look_at(8400, -120);
    png("alley_oop_pass");
    EXPECT_EQ(shot_points, 2);
    EXPECT_EQ(announce_event, 9);
    EXPECT_TRUE(run_until([] { return ball_holder >= 0; }, 90));
    EXPECT_EQ(ball_holder, 1);
    EXPECT_GT(player(1).airborne, 0);  // caught in the air
    png("alley_oop_caught");
    h.run_ticks(10);
    png("alley_oop_after");
}

TEST_F(Passing, AnAirToAirPassLeadsTheDunkerOrTheDunkerShootsWhenTooLate) {
    start_with_ball(0);
    place(0, 8380, 1150, 0x20);
    place(1, 8300, 1170, 0x20);
    give_ball_back();
    h.run_ticks(2);
    start_move(0, 137, 0x20);
    start_move(1, 152, 0x20);
    player(1).airborne = 10;
    player(1).dunk_ticks = 60;  // rise 50: t is 30 to 40
    body(1).y = fx_make(-60);
    body(1).y_velocity = -0x40000;  // on his way up
    ball_holder = 0;
    as_player(0, pass_alley_oop_release);
    EXPECT_EQ(pass_target_proc, player_procs[1]);
    EXPECT_EQ(ball_holder, -1);
    EXPECT_GE(player(1).contact_lockout, 30 - 3);
    EXPECT_LE(player(1).contact_lockout, 40 - 3);
    EXPECT_EQ(assist_player, 1);
    EXPECT_LT(ball().y_velocity, 0);  // thrown up to meet him
}

// A ball flying toward player p along x, over his head: 25 ticks on it is
// about 110 above the floor, within his leap.
void roll_ball_toward(int p, s32 from_x_offset) {
    const CourtPoint at = court_point_of(player_objects[p]);
    ObjectRecord& b = PassingMatch::ball();
    b.scaled_anchor_x = 0;
    b.x = fx_make(at.x + from_x_offset);
    b.z = fx_make(at.depth);
    b.y = fx_make(-130);
    b.x_velocity = -from_x_offset * 0x10000 / 30;
    b.z_velocity = 0;
    b.y_velocity = -0x10000;
}

TEST_F(Passing, APlayerLeapsAtALooseBallAndCatchesIt) {
    start_with_ball(0);
    place(2, 8100, 1150, 0x60);
    look_at(8150);
    h.run_ticks(2);
    ball_holder = -1;
    player(0).possession = 0;
    last_possessor = 0;
    roll_ball_toward(2, 60);
    as_player(2, player_jump_for_loose_ball);
    EXPECT_EQ(player(2).sequence, 21);
    EXPECT_NE(catch_jump_lock, 0);
    h.run_ticks(6);
    png("loose_ball_leap");
    // A second player is locked out while the jump runs.
    place(3, 8110, 1160, 0x60);
    as_player(3, player_jump_for_loose_ball);
    EXPECT_NE(player(3).sequence, 21);
    EXPECT_TRUE(run_until([] { return ball_holder >= 0; }, 60));
    EXPECT_EQ(ball_holder, 2);
    png("loose_ball_caught");
    EXPECT_TRUE(run_until([] { return player(2).sequence != 21; }, 200));
    EXPECT_EQ(catch_jump_lock, 0);
}

TEST_F(Passing, TheCatchJumpLockGoesWithTheJumperWhateverWayHeLeavesTheJump) {
    start_with_ball(0);
    place(2, 8100, 1150, 0x60);
    h.run_ticks(2);
    struct Case {
        const char* name;
        int how;  // 0 the ball flies away, 1 placed at a restart, 2 another move
    };
    for (const Case& c : {Case{"missed the ball", 0}, Case{"placed", 1}, Case{"knocked into another move", 2}}) {
        SCOPED_TRACE(c.name);
        ball_holder = -1;
        catch_jump_lock = 0;
        start_move(2, 1, 0x60);
        roll_ball_toward(2, 60);
        as_player(2, player_jump_for_loose_ball);
        ASSERT_EQ(player(2).sequence, 21);
        // Someone else's jump ending does not free his lock.
        start_move(3, 21, 0x60);
        start_move(3, 1, 0x60);
        EXPECT_NE(catch_jump_lock, 0);
        if (c.how == 0) {
            ball().x = fx_make(7900);
            ball().x_velocity = -0x20000;
            player(2).contact_lockout = 200;
            player(2).dist_ball = 500;  // too far for the catch piece and its unlock
            run_until([] { return player(2).sequence != 21; }, 300);
        } else if (c.how == 1) {
            place(2, 8100, 1150, 0x60);
        } else {
            start_move(2, 47, 0x60);
        }
        EXPECT_NE(player(2).sequence, 21);
        EXPECT_EQ(catch_jump_lock, 0);
        player(2).contact_lockout = 0;
        kill_processes_of(0);
    }
}

TEST_F(Passing, NoLeapAtABallFlyingHighOverHeadOrNearTheRim) {
    start_with_ball(0);
    place(2, 8100, 1150, 0x60);
    h.run_ticks(2);
    ball_holder = -1;
    last_possessor = 0;
    // Over his head: 25 ticks on it is still far above him.
    roll_ball_toward(2, 60);
    ball().y = fx_make(-240);
    ball().y_velocity = -0x40000;
    as_player(2, player_jump_for_loose_ball);
    EXPECT_NE(player(2).sequence, 21);
    // A ball at the rim.
    roll_ball_toward(2, 60);
    ball().x = fx_make(8559);
    ball().z = fx_make(1144);
    ball().x_velocity = 0;
    as_player(2, player_jump_for_loose_ball);
    EXPECT_NE(player(2).sequence, 21);
    EXPECT_EQ(catch_jump_lock, 0);
}

// The ball where it is now is in the rim zone within 12 of the hoop's
// depth; 14 is the band of the point it is predicted at.
TEST_F(Passing, TheBallNowIsInTheRimZoneOnlyWithinTwelveOfTheHoopsDepth) {
    start_with_ball(0);
    h.run_ticks(2);
    for (const s32 off : {13, 12}) {
        SCOPED_TRACE(off);
        ball_holder = -1;
        last_possessor = 0;
        catch_jump_lock = 0;
        place(2, 8505, 1180, 0x60);
        // At x 8560 and the given depth off the hoop; in 25 ticks at x 8510,
        // depth off + 25: outside the zone, just by him.
        roll_ball_toward(2, 55);
        ball().z = fx_make(1144 + off);
        ball().x_velocity = -0x20000;
        ball().z_velocity = 0x10000;
        as_player(2, player_jump_for_loose_ball);
        EXPECT_EQ(player(2).sequence == 21, off == 13);
        kill_processes_of(0);
    }
}

}  // namespace
