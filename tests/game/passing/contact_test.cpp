// The ball against the players: steals, blocks, goaltending and
// interceptions by their chances over many trials, the shield of the jump
// shot and of a dunking holder, the loose-ball kick, a rebound grab and the
// clamp of a created player's ratings.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/fx/fx_objects.h"
#include "game/player_record.h"
#include "game/players/attributes.h"
#include "runtime/random.h"
#include "tests/game/passing/passing_fixture.h"

namespace {

using Contact = PassingMatch;

// The chances as the rules give them (per mille).
constexpr int PushSteal[11] = {120, 127, 135, 146, 150, 153, 161, 183, 195, 213, 225};
constexpr int CleanSteal[11] = {160, 170, 180, 195, 200, 205, 215, 225, 230, 235, 250};

// Within five standard deviations of n trials at probability q.
void expect_rate(int hits, int n, double q, const char* what) {
    const double sd = std::sqrt(n * q * (1 - q));
    EXPECT_NEAR(hits, n * q, 5 * sd + 1) << what << ": " << hits << " of " << n << ", expected " << n * q;
}

// Before each trial: the processes a touch starts (ID 0) are ended now and
// then, so that the pool never runs dry over thousands of trials, and the
// generator moves on by 0-7 draws, as other code draws between two ticks
// of a match. (With the same number of draws in every trial, the low bits
// that rand_mask reads would repeat in a short cycle.)
void end_touch_processes(int trial) {
    if (trial % 50 == 0) kill_processes_of(0);
    for (u32 k = rand_advance() >> 29; k > 0; --k) rand_advance();
}

// A defender in a hand move, with the ball at his hand (as near to it as
// the width of his body lets the ball be).
void ball_at_hand(int p) {
    ObjectRecord& b = PassingMatch::ball();
    const ObjectRecord& o = CourtMatch::body(p);
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(o.image);
    s32 hx = f.ball_x;
    if (o.draw_control & DrawControl::FLIP_X) hx = (f.image.width - 1) - hx;
    const s32 ox = fx_int(o.x) + fx_int(o.scaled_anchor_x);
    const s32 w = static_cast<s32>(o.size & 0xFFFF) >> 1, reach = w - (w >> 2);
    const s32 bx = std::clamp(fx_int(o.x) + hx, ox - reach + 1, ox + reach - 1);
    const s32 half_width = static_cast<s32>(b.size & 0xFFFF) >> 1;
    b.scaled_anchor_x = 0;
    b.x = fx_make(bx - half_width);
    b.z = fx_make(fx_int(o.z));
    b.y = fx_make(fx_int(o.y) + 4);
}

TEST_F(Contact, APushStealsCleanlyOrKnocksTheBallLooseByTheStealChances) {
    start_with_ball(0);
    start_move(0, 4, 0x20);
    start_move(2, 44, 0x60);
    h.run_ticks(1);
    const int steal = rating(player(2), &PlayerRosterRecord::steal_rating, 10);
    const int n = 20000;
    int clean = 0, knocked = 0;
    const s32 steals_before = stat(9, 2);
    for (int i = 0; i < n; ++i) {
        end_touch_processes(i);
        ball_holder = 0;
        pass_target_proc = 0;
        spin_timer = 0;
        player(0).contact_lockout = player(2).contact_lockout = 0;
        player(2).sequence = 44;
        ball_at(2, fx_int(body(2).y) + 10);
        contact();
        if (ball_holder == 2) ++clean;
        else if (ball_holder == -1) ++knocked;
    }
    const double push = PushSteal[steal] / 1000.0, c = CleanSteal[steal] / 1000.0;
    expect_rate(clean, n, push * c, "clean steals");
    expect_rate(knocked, n, push * (1 - c), "balls knocked loose");
    EXPECT_EQ(stat(9, 2) - steals_before, clean + knocked);  // both count as a steal
}

TEST_F(Contact, NoPushStealsFromAProtectedHolderOrDuringASpin) {
    start_with_ball(0);
    start_move(2, 44, 0x60);
    h.run_ticks(1);
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        start_move(0, which == 0 ? 53 : 4, 0x20);  // 53 protects the ball
        int taken = 0;
        for (int i = 0; i < 3000; ++i) {
            end_touch_processes(i);
            ball_holder = 0;
            spin_timer = which == 1 ? 10 : 0;
            player(2).contact_lockout = 0;
            player(2).sequence = 44;
            ball_at(2, fx_int(body(2).y) + 10);
            contact();
            taken += ball_holder != 0;
        }
        EXPECT_EQ(taken, 0);
    }
}

// A shot in flight (violation_delay) from side 1 meets a hand move of player 2.
void shot_at_defender(s32 vy) {
    ball_holder = -1;
    pass_target_proc = 0;
    violation_delay = 30;
    last_possessor = 0;
    CourtMatch::player(2).contact_lockout = 0;
    CourtMatch::player(2).sequence = 17;
    ball_at_hand(2);
    PassingMatch::ball().x_velocity = 0x8000;
    PassingMatch::ball().z_velocity = 0;
    PassingMatch::ball().y_velocity = vy;
}

TEST_F(Contact, ARisingShotIsBlockedEveryTimeAndCaughtOneTimeInFour) {
    start_with_ball(0);
    start_move(2, 17, 0x60);
    h.run_ticks(1);
    const int n = 8000;
    int caught = 0, deflected = 0;
    const s32 blocks_before = stat(6, 2);
    for (int i = 0; i < n; ++i) {
        end_touch_processes(i);
        shot_at_defender(-0x30000);
        contact();
        if (ball_holder == 2) ++caught;
        else if (violation_delay == 0 && ball().y_velocity == -0x23A00) ++deflected;
    }
    EXPECT_EQ(caught + deflected, n);
    expect_rate(caught, n, 0.25, "blocks and catches");
    // Every touch is a block; a block and catch counts once more.
    EXPECT_EQ(stat(6, 2) - blocks_before, n + caught);
}

TEST_F(Contact, AFallingShotIsTouchedOneTickInFourAndIsGoaltendingUnlessTheRulesSayBlock) {
    start_with_ball(0);
    start_move(2, 17, 0x60);
    h.run_ticks(1);
    struct Case {
        const char* name;
        u32 fewer_goaltends;
        s32 outcome;
        double block_share;  // of the touches
    };
    for (const Case& c : {Case{"plain", 0, 1, 0.0}, Case{"fewer goaltends", 1u << 2, 1, 0.7}, Case{"air ball", 0, -1, 1.0}}) {
        SCOPED_TRACE(c.name);
        powerup_fewer_goaltends = c.fewer_goaltends;
        const int n = 8000;
        int touched = 0, caught = 0;
        const s32 blocks_before = stat(6, 2);
        for (int i = 0; i < n; ++i) {
            end_touch_processes(i);
            shot_at_defender(0x28000);
            shot_outcome = c.outcome;
            airball_touched = 1;
            contact();
            // A touch ends the shot (deflected) or gives the defender the ball.
            touched += violation_delay == 0 || ball_holder == 2;
            caught += ball_holder == 2;
        }
        expect_rate(touched, n, 0.25, "touches");
        expect_rate(caught, touched, 0.25, "blocks and catches");
        // Blocks: those the rules call, plus one for every block and catch.
        expect_rate(stat(6, 2) - blocks_before - caught, touched, c.block_share, "blocks");
    }
    powerup_fewer_goaltends = 0;
}

TEST_F(Contact, AShotFromTheDefendersOwnSideIsNotTouched) {
    start_with_ball(0);
    start_move(2, 17, 0x60);
    h.run_ticks(1);
    for (int i = 0; i < 500; ++i) {
        end_touch_processes(i);
        shot_at_defender(-0x30000);
        last_possessor = 3;
        contact();
        ASSERT_EQ(violation_delay, 30);
        ASSERT_EQ(ball_holder, -1);
    }
}

TEST_F(Contact, AnInterceptionNeedsTheRollAndTheChanceAndGrowsWithTheTimeThePassIsLoose) {
    start_with_ball(0);
    start_move(2, 1, 0x60);
    h.run_ticks(1);
    for (s32 loose : {3, 23, 43}) {
        SCOPED_TRACE(loose);
        const int n = 40000;
        int intercepted = 0;
        for (int i = 0; i < n; ++i) {
            end_touch_processes(i);
            ball_holder = -1;
            violation_delay = 0;
            pass_target_proc = player_procs[1];
            player(1).action_lock = 0;
            player(2).contact_lockout = 0;
            loose_ticks = loose;
            ball_at(2, fx_int(body(2).y) + 10);
            contact();
            if (ball_holder == 2) {
                ++intercepted;
                EXPECT_EQ(pass_target_proc, 0u);
            }
        }
        const double threshold = ((std::abs(loose - 3) >> 1) + 1) / 100.0;
        expect_rate(intercepted, n, threshold * 0.15, "interceptions");
    }
}

TEST_F(Contact, ADunkingHolderIsReachedByTheShotProtectChances) {
    start_with_ball(0);
    start_move(0, 145, 0x20);  // an attempt: flags bit 1
    start_move(2, 17, 0x60);
    h.run_ticks(1);
    struct Case {
        int toucher_power, holder_power;
        double reach;  // after the coin of one in two
    };
    for (const Case& c : {Case{4, 0, 0.0}, Case{5, 9, 0.2}, Case{7, 7, 0.8}, Case{10, 0, 1.0}, Case{6, 10, 0.2}}) {
        SCOPED_TRACE(testing::Message() << c.toucher_power << " against " << c.holder_power);
        own_ratings(2).power_rating = static_cast<s16>(c.toucher_power);
        own_ratings(0).power_rating = static_cast<s16>(c.holder_power);
        const int n = 8000;
        int touched = 0;
        for (int i = 0; i < n; ++i) {
            end_touch_processes(i);
            ball_holder = 0;
            violation_delay = 0;
            player(2).contact_lockout = 0;
            player(2).sequence = 17;
            ball_at_hand(2);
            contact();
            touched += ball_holder != 0 || player(2).contact_lockout > 0;
        }
        // The coin, the holder's protection, then the hand's one in two.
        expect_rate(touched, n, 0.5 * c.reach * 0.5, "touches");
    }
}

TEST_F(Contact, NobodyTouchesTheBallOfAJumpShooter) {
    start_with_ball(0);
    start_move(0, 23, 0x20);
    start_move(2, 17, 0x60);
    h.run_ticks(1);
    for (int i = 0; i < 2000; ++i) {
        end_touch_processes(i);
        ball_holder = 0;
        player(2).contact_lockout = 0;
        player(2).sequence = 17;
        ball_at_hand(2);
        contact();
        ASSERT_EQ(ball_holder, 0);
        ASSERT_EQ(player(2).contact_lockout, 0);
    }
}

TEST_F(Contact, AKnockedBallFliesOneToThreeAlongEachAxisWithARareUpwardKick) {
    start_with_ball(0);
    const int n = 4000;
    int kicked = 0, negative_x = 0;
    for (int i = 0; i < n; ++i) {
        end_touch_processes(i);
        ball_holder = 0;
        ball().y_velocity = 0;
        R[13] = ball_object;
        ball_knock_loose();
        ASSERT_EQ(ball_holder, -1);
        for (s32 v : {ball().x_velocity, ball().z_velocity}) {
            ASSERT_GE(std::abs(v), 0x10000);
            ASSERT_LT(std::abs(v), 0x30000);
        }
        negative_x += ball().x_velocity < 0;
        kicked += ball().y_velocity < 0;
    }
    expect_rate(negative_x, n, 0.5, "balls sent toward -x");
    expect_rate(kicked, n, 0.05 * (1 - 1.0 / 0x40001), "upward kicks");
}

TEST_F(Contact, AJumperReachingAReboundGrabsItInSequence22) {
    start_with_ball(0);
    place(2, 8250, 1144, 0x20);
    look_at(8250);
    start_move(2, 18, 0x20);
    // Up in the air at the top of the jump, as the shot comes off the rim.
    run_until([] { return player(2).airborne > 0 && body(2).y_velocity >= 0; }, 80);
    ASSERT_GT(player(2).airborne, 0);
    png("rebound_reach");
    player(2).dist_attack_hoop = 300;
    ball_holder = -1;
    pass_target_proc = 0;
    violation_delay = 0;
    rim_rebound_timer = 100;
    last_possessor = 0;
    ball_at_hand(2);
    ball().x_velocity = ball().z_velocity = 0;
    ball().y_velocity = 0x8000;
    player(2).contact_lockout = 0;
    contact();
    EXPECT_EQ(ball_holder, 2);
    EXPECT_EQ(player(2).sequence, 22);
    EXPECT_EQ(protect_timer, 80);
    for (int t = 1; t <= 12; ++t) {
        h.run_ticks(1);
        if (t % 4 == 0) png("rebound_grab_" + std::to_string(t));
    }
}

TEST_F(Contact, ACreatedPlayersRatingsFromTheRecordsFileAreHeldToTheirRange) {
    start();
    PlayerRecord& r = player_record(2);
    r.created = 1;
    r.power_rating = 1000;
    r.dunk_rating = -5;
    r.third_rating = 77;
    r.fourth_rating = 12;
    const u32 r13 = R[13], r28 = R[28];
    R[13] = 2;
    R[28] = player_procs[2];
    setup_player_attributes();
    R[13] = r13, R[28] = r28;
    const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(player(2).attributes);
    // Read by value: the fields are packed.
    EXPECT_EQ(s32{a.power_rating}, 10);
    EXPECT_EQ(s32{a.dunk_rating}, 0);
    EXPECT_EQ(s32{a.steal_rating}, 10);
    EXPECT_EQ(s32{a.block_rating}, 10);
}

}  // namespace
