// The court player's tick driven as a person plays: switches held on
// player 1's keys, the match running in the harness.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "shell/input.h"
#include "tests/game/court_fixture.h"

namespace {

struct PlayerTick : CourtMatch {
    // Player 0 is a person; he stands idle at (x, depth) facing `facing`.
    void start_person(s32 x = 8192, s32 depth = 1190, s32 facing = 0x20) {
        Harness::Match m;
        m.humans = 1;
        h.hold_switches(0, 0);
        h.stop_processes();
        ball_object = 0;
        start(m);
        // The others stand well away, where a run of his cannot bump them.
        place(1, 7750, 1190, 0x20);
        place(2, 8650, 1100, 0x60);
        place(3, 8650, 1280, 0x60);
        place(0, x, depth, facing);
    }
    void place(int p, s32 x, s32 depth, s32 facing) {
        const u32 r28 = R[28], r13 = R[13];
        R[0] = static_cast<u32>(p);
        R[7] = static_cast<u32>(fx_make(x));
        R[5] = static_cast<u32>(fx_make(depth));
        R[11] = static_cast<u32>(facing);
        player_place_at();
        R[28] = r28, R[13] = r13;
        start_move(p, 2, facing);
    }
    static CourtPoint feet(int p) { return court_point_of(player_objects[p]); }
    static s32 feet_height(int p) { return fx_int(body(p).y) + player(p).anchor_y; }
    // Holds switches until the player's loop has seen them (the copy into
    // the control word follows the input poll by one tick).
    void hold(u32 switches, int ticks) {
        h.hold_switches(0, switches);
        h.run_ticks(ticks);
    }
};

// The eight stick directions: the bits, the facing they give and the way
// the feet move (sign of x and of depth).
struct StickCase {
    u32 bits;
    s32 direction, dx, ddepth;
};
constexpr StickCase kSticks[8] = {
    {SW_UP, 0x00, 0, -1},           {SW_UP | SW_RIGHT, 0x10, 1, -1}, {SW_RIGHT, 0x20, 1, 0},
    {SW_DOWN | SW_RIGHT, 0x30, 1, 1}, {SW_DOWN, 0x40, 0, 1},          {SW_DOWN | SW_LEFT, 0x50, -1, 1},
    {SW_LEFT, 0x60, -1, 0},          {SW_UP | SW_LEFT, 0x70, -1, -1}};

int sign(s32 v) { return (v > 0) - (v < 0); }

TEST_F(PlayerTick, TheStickRunsHimInEachOfEightDirectionsAndTurnsHimToIt) {
    for (const StickCase& k : kSticks) {
        SCOPED_TRACE(k.direction);
        start_person(8192, 1190, (k.direction + 0x40) & 0x7F);  // facing away from the stick
        const CourtPoint from = feet(0);
        hold(k.bits, 30);
        const CourtPoint to = feet(0);
        EXPECT_EQ(player(0).facing, k.direction);
        // Along an axis the other one stays within the frames' sway.
        if (k.dx) EXPECT_EQ(sign(to.x - from.x), k.dx);
        else EXPECT_LE(std::abs(to.x - from.x), 6);
        if (k.ddepth) EXPECT_EQ(sign(to.depth - from.depth), k.ddepth);
        else EXPECT_EQ(to.depth, from.depth);
        const s32 along = std::max(std::abs(to.x - from.x), std::abs(to.depth - from.depth));
        EXPECT_GT(along, 60);
        EXPECT_EQ(player(0).sequence, 13);  // the run
        EXPECT_GT(player(0).straight_run, 10);
        hold(0, 40);
        EXPECT_LE(player(0).sequence, 2);  // stopped and standing
        EXPECT_LT(std::abs(body(0).x_velocity), 0x1000);
    }
}

TEST_F(PlayerTick, TurningGoesEightStepsATickTheShortWayRound) {
    struct Case {
        s32 from;
        u32 bits;
        std::vector<s32> facings;  // tick by tick once the stick is seen
    };
    const Case cases[] = {
        {0x30, SW_LEFT, {0x38, 0x40, 0x48, 0x50, 0x58, 0x60, 0x60}},
        {0x70, SW_RIGHT, {0x78, 0x00, 0x08, 0x10, 0x18, 0x20}},      // across 0
        {0x05, SW_UP | SW_LEFT, {0x7D, 0x75, 0x70}},                 // the last step snaps
        {0x24, SW_RIGHT, {0x20}},                                    // under 8: at once
        {0x20, SW_LEFT, {0x28, 0x30, 0x38, 0x40}},                   // 64 apart: with the difference
        {0x1E, SW_DOWN | SW_LEFT, {0x26, 0x2E, 0x36, 0x3E, 0x46, 0x4E, 0x50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from);
        start_person(8192, 1190, k.from);
        h.hold_switches(0, k.bits);
        // The first turn comes once the loop sees the stick in his word.
        for (int t = 0; t < 4 && player(0).facing == k.from; ++t) h.run_ticks(1);
        for (std::size_t i = 0; i < k.facings.size(); ++i) {
            if (i) h.run_ticks(1);
            EXPECT_EQ(player(0).facing, k.facings[i]) << i;
        }
        // Turning through an octant restarts the move in the new octant.
        EXPECT_EQ(player(0).octant, octant_of(player(0).facing));
    }
}

TEST_F(PlayerTick, ADiagonalStickGivesSevenEighthsOfTheAcceleration) {
    start_person(8192, 1190, 0x10);
    const s32 a = player(0).run_speed * 16;
    hold(SW_UP | SW_RIGHT, 2);
    EXPECT_EQ(player(0).facing, 0x10);
    EXPECT_EQ(body(0).x_velocity, a - (a >> 3));
    EXPECT_EQ(body(0).z_velocity, -(a - (a >> 3)));
    start_person(8192, 1190, 0x20);
    hold(SW_RIGHT, 2);
    EXPECT_EQ(body(0).x_velocity, a);
    EXPECT_EQ(body(0).z_velocity, 0);
}

TEST_F(PlayerTick, TheCourtEdgeStopsTheStick) {
    start_person(8500, 1190, 0x20);
    hold(SW_RIGHT, 60);
    EXPECT_LE(feet(0).x, 8587 + 6);
    EXPECT_GE(feet(0).x, 8560);
    start_person(8192, 1060, 0x00);
    hold(SW_UP, 60);
    EXPECT_GE(feet(0).depth, 990);
    EXPECT_LE(feet(0).depth, 1010);
    // With an action lock running the edge takes the stick until it ends.
    start_person(8192, 1000, 0x00);
    player(0).action_lock = 20;
    hold(SW_UP | SW_RIGHT, 2);
    EXPECT_EQ(player(0).forced_control, 1);
    hold(SW_UP | SW_RIGHT, 20);
    EXPECT_EQ(player(0).action_lock, 0);
    EXPECT_EQ(player(0).forced_control, 0);
}

TEST_F(PlayerTick, TurboRunsFasterDrainsEverySevenTicksAndRefills) {
    start_person(8000, 1190, 0x20);
    call_routine(code_ref("start_marker_processes"));
    StatusBarRecord& bar = status_bar(0);
    bar.turbo_level = TURBO_FULL;
    bar.drain_countdown = 1;
    bar.turbo_uses = 0;
    hold(SW_RIGHT | SW_TURBO, 1);
    // The first drop comes at once, then one every 7 ticks of held turbo.
    std::vector<s32> levels;
    for (int t = 0; t < 29; ++t) {
        h.run_ticks(1);
        levels.push_back(bar.turbo_level);
    }
    EXPECT_EQ(levels[0], 50);
    EXPECT_EQ(levels[6], 50);
    EXPECT_EQ(levels[7], 49);
    EXPECT_EQ(levels[28], 46);
    EXPECT_EQ(bar.turbo_uses, 5);
    EXPECT_EQ(player(0).turbo_on, 1);
    EXPECT_EQ(player(0).sequence, 14);  // the turbo run
    const s32 turbo_speed = body(0).x_velocity;
    EXPECT_GT(turbo_speed, 4 * (player(0).run_speed * 16));

    // Let go: after the refill delay the bar fills again, turbo off.
    hold(0, 1);
    bar.turbo_level = 20;
    const s32 low = bar.turbo_level;
    h.run_ticks(120);
    EXPECT_EQ(player(0).turbo_on, 0);
    EXPECT_GT(bar.turbo_level, low + 10);
    EXPECT_LE(bar.turbo_level, TURBO_FULL);

    // An empty bar gives no turbo.
    bar.turbo_level = 0;
    bar.refill_delay = 100;
    hold(SW_RIGHT | SW_TURBO, 3);
    EXPECT_EQ(player(0).turbo_on, 0);
    EXPECT_EQ(player(0).sequence, 13);
}

TEST_F(PlayerTick, TurboTappedTwiceWithinEightTicksSpinsTheHolder) {
    for (int apart : {8, 9}) {
        SCOPED_TRACE(apart);
        start_person();
        game_clock = 0x02030000;  // 2:30.0, past the opening seconds
        give_ball(0);
        start_move(0, 4, 0x20);
        h.run_ticks(10);  // well after his last press
        status_bar(0).turbo_level = 40;
        hold(SW_TURBO, 1);
        hold(0, apart - 1);
        hold(SW_TURBO, 2);
        if (apart == 8) {
            EXPECT_EQ(player(0).sequence, 54);  // in place: he was standing
            EXPECT_GT(spin_timer, 0);
            EXPECT_LE(status_bar(0).turbo_level, 40 - 14);
        } else {
            EXPECT_NE(player(0).sequence, 54);
            EXPECT_GT(status_bar(0).turbo_level, 40 - 14);
        }
    }
}

TEST_F(PlayerTick, ADribbleKeepsTheBallInTheHandPoint) {
    start_person(8050, 1190, 0x20);
    give_ball(0);
    hold(SW_RIGHT, 3);
    EXPECT_EQ(player(0).sequence, 15);  // running with the ball: dribbling
    EXPECT_EQ(player(0).dribble_state, 1);
    // As a pass caught straight into the run leaves it: still moving.
    obj_record(ball_object).x_velocity = 0xB0000;
    obj_record(ball_object).z_velocity = 0xB0000;
    // The running dribble's frames have no hand point: the ball is thrown
    // toward the floor once and bounces (the ball's own flight), while it
    // goes along with the hand in x and depth every tick.
    int tossed = 0;
    s32 last_vy = 0;
    for (int t = 0; t < 40; ++t) {
        h.run_ticks(1);
        SCOPED_TRACE(t);
        const PlayerProcess& pp = player(0);
        const ObjectRecord& ball = obj_record(ball_object);
        const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
        // (The shell has moved the body on by its velocity since the tick
        // placed the ball.)
        const s32 body_x = body(0).x - body(0).x_velocity, body_z = body(0).z - body(0).z_velocity;
        EXPECT_EQ(ball.x, body_x + pp.ball_point_x - fx_make(bh.anchor_x));
        EXPECT_EQ(ball.z, body_z + fx_make(pp.ball_depth_offset));
        ASSERT_EQ(pp.ball_point_y, BALL_POINT_NONE);
        EXPECT_EQ(ball_toss_flag, 1);
        if (ball.y_velocity != last_vy) ++tossed, last_vy = ball.y_velocity;
        if (t == 20) png("player_dribbling_run");
    }
    EXPECT_EQ(tossed, 1);
    EXPECT_GT(last_vy, 0);  // toward the floor
    EXPECT_EQ(ball_holder, 0);
    EXPECT_EQ(player(0).possession, 1);
    // Stopping he dribbles in place.
    hold(0, 12);
    EXPECT_TRUE(player(0).sequence == 6 || player(0).sequence == 7) << player(0).sequence;
    png("player_dribbling_in_place");
}

TEST_F(PlayerTick, AJumpRisesAndLandsOnItsFeet) {
    start_person();
    start_move(0, 17, 0x20);  // the defender's jump
    s32 top = 0;
    int in_air = 0;
    for (int t = 0; t < 120 && (in_air == 0 || player(0).airborne); ++t) {
        h.run_ticks(1);
        if (player(0).airborne) ++in_air, top = std::min(top, feet_height(0));
        if (t == 18) png("player_jump");
    }
    EXPECT_GT(in_air, 20);
    EXPECT_LT(top, -40);
    EXPECT_EQ(player(0).airborne, 0);
    EXPECT_EQ(feet_height(0), 0);
    EXPECT_EQ(body(0).y_velocity, 0);
    h.run_ticks(20);
    EXPECT_LE(player(0).sequence, 2);  // the landing ends in standing
}

TEST_F(PlayerTick, PossessionFollowsTheBallHolder) {
    start_person();
    give_ball(0);
    player(0).possession = 0;  // just caught, high up
    rebound_window = 5;
    inbound_team = -1;
    last_toucher = 2;
    const s32 rebounds_before = game_stats[16 * 0 + 8];
    h.run_ticks(2);
    EXPECT_EQ(player(0).possession, 1);
    EXPECT_EQ(player(1).possession, -1);
    EXPECT_EQ(player(2).possession, 0);
    EXPECT_EQ(player(3).possession, 0);
    EXPECT_EQ(last_holder, 0);
    EXPECT_EQ(shot_clock_holder, 0);
    EXPECT_EQ(last_possessor, 0);
    EXPECT_NE(shot_clock_proc, 0u);
    EXPECT_EQ(rebound_window, 0);
    EXPECT_EQ(game_stats[16 * 0 + 8], rebounds_before + 1);  // off an opponent's touch

    // The other side takes it: the shot clock goes with it. (Out of the
    // tip-off stance, which cannot hold the ball.)
    start_move(2, 2, 0x60);
    start_move(3, 2, 0x60);
    ball_holder = 2;
    h.run_ticks(2);
    EXPECT_EQ(player(0).possession, 0);
    EXPECT_EQ(player(1).possession, 0);
    EXPECT_EQ(player(2).possession, 1);
    EXPECT_EQ(player(3).possession, -1);
    EXPECT_EQ(shot_clock_holder, 2);
    // To his team-mate: the shot clock runs on.
    ball_holder = 3;
    h.run_ticks(2);
    EXPECT_EQ(player(3).possession, 1);
    EXPECT_EQ(player(2).possession, -1);
    EXPECT_EQ(shot_clock_holder, 2);
    EXPECT_EQ(last_possessor, 2);
    EXPECT_EQ(last_holder, 3);
}

TEST_F(PlayerTick, ALowBallIsPickedUpOnTheFloorAndDroppedInTheAir) {
    start_person();
    give_ball(0);
    obj_record(ball_object).y = fx_make(-20);
    player(0).possession = 0;
    h.run_ticks(2);
    EXPECT_EQ(player(0).sequence, 52);
    EXPECT_EQ(player(0).possession, 1);

    start_person();
    give_ball(0);
    obj_record(ball_object).y = fx_make(-20);
    player(0).possession = 0;
    player(0).airborne = 1;
    body(0).y_velocity = -0x30000;
    h.run_ticks(1);
    // Dropped at once, and the drop is the end of it: he does not hold a
    // ball that nobody holds.
    EXPECT_EQ(ball_holder, -1);
    EXPECT_EQ(player(0).possession, 0);
    EXPECT_EQ(last_toucher, -1);
    h.run_ticks(3);
    EXPECT_EQ(player(0).possession, 0);
    EXPECT_EQ(ball_holder, -1);
}

TEST_F(PlayerTick, AFallThatCannotHoldTheBallDropsIt) {
    start_person();
    give_ball(0);
    h.run_ticks(2);
    ASSERT_EQ(player(0).possession, 1);
    backboard_hits = 3;
    start_move(0, 48, 0x20);  // the fall that loses the ball
    h.run_ticks(1);
    EXPECT_EQ(ball_holder, -1);
    EXPECT_EQ(player(0).possession, 0);
    EXPECT_EQ(backboard_hits, 0);
}

TEST_F(PlayerTick, PassWithoutTheBallPushesAndTheDefenderGuards) {
    start_person();
    hold(SW_PASS, 2);
    EXPECT_EQ(player(0).sequence, 44);
    hold(0, 40);

    // An opponent with the ball close by, near the hoop the person defends.
    start_person(7960, 1230, 0x60);
    place(2, 7990, 1240, 0x60);
    give_ball(2);
    h.run_ticks(8);
    EXPECT_EQ(player(0).guarding, 1);
    EXPECT_EQ(player(0).sequence, 3);  // the guarding stance
    hold(SW_DOWN, 3);
    EXPECT_GE(player(0).sequence, 9);
    EXPECT_LE(player(0).sequence, 12);
}

TEST_F(PlayerTick, ControlWordsFollowTheKeysOnlyWhilePlayIsOn) {
    start_person();
    h.hold_switches(0, SW_LEFT | SW_SHOOT);
    h.run_ticks(2);
    EXPECT_EQ(control_words[0] & 0xFF, SW_LEFT | SW_SHOOT);
    EXPECT_EQ(control_words[2], 0);  // a computer player's word is not a switch word
    // A restart holding the players keeps the last word.
    player(0).hold = 1;
    h.hold_switches(0, SW_RIGHT);
    h.run_ticks(2);
    EXPECT_EQ(control_words[0] & 0xFF, SW_LEFT | SW_SHOOT);
    player(0).hold = 0;
    h.run_ticks(2);
    EXPECT_EQ(control_words[0] & 0xFF, SW_RIGHT);
}

}  // namespace
