// The computer players' decisions, driven one call at a time on a
// harness court: the player loop is held off (hold set on everyone), the
// situation is written by hand and drone_think's control word is read.
#include <algorithm>
#include <set>

#include "game/court_calls.h"
#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "shell/input.h"
#include "tests/game/court_fixture.h"

namespace {

constexpr u16 STICK = 0x0F, UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8, SHOOT = 0x10, TURBO = 0x40;
constexpr u16 PRESS_SHOOT = 0x1050, PRESS_PASS = 0x2060;

struct DroneCourt : CourtMatch {
    void begin(u32 humans = 0, int team1 = 0, int team2 = 1) {
        Harness::Match m;
        m.teams[0] = team1;
        m.teams[1] = team2;
        m.humans = humans;
        m.drones = true;
        start(m);
        for (int p = 0; p < 4; ++p) player(p).hold = 1;  // the player loop leaves the AI to the test
        game_clock = 0x02300000;                          // 2:30.0
        shot_clock_digits = (1u << 16) | 5;               // 15
    }
    static CourtPoint at(int p) { return court_point_of(player_objects[p]); }
    // One tick of the computer's play for player p; his new control word.
    static u16 think(int p) {
        const u32 r28 = R[28], r13 = R[13], r26 = R[26];
        R[28] = player_procs[p];
        R[13] = player_objects[p];
        R[26] = addr_of(control_words[p]);
        call_routine(code_ref("drone_think"));
        R[28] = r28;
        R[13] = r13;
        R[26] = r26;
        return control_words[p];
    }
    static void call(const char* routine, u32 r0 = 0) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[0] = r0;
        call_routine(code_ref(routine));
        R[28] = r28;
    }
    // Player 0 of side 1 holds the ball in the open, dribbling, on his way
    // to the right-hand basket; everyone else far off.
    void holder_in_open(s32 goal_dist) {
        give_ball(0);
        player(1).possession = -1;
        PlayerProcess& pp = player(0);
        pp.dribble_state = 1;
        pp.sequence = 1;
        pp.sequence_flags = 0;
        pp.dist_attack_hoop = goal_dist;
        pp.dist_teammate = 200;
        pp.dist_opponent1 = pp.dist_opponent2 = 300;
        pp.drone_skill = 0;
        for (int o : {2, 3}) player(o).dist_defend_hoop = goal_dist + 100;
        player(1).sequence = 1;
    }
};

TEST_F(DroneCourt, LooseBallChaserSteersTowardHisTargetWithTurbo) {
    begin();
    ball_holder = -1;
    give_ball(0);  // a ball object to chase
    ball_holder = -1;
    player(0).possession = 0;
    struct Case {
        s32 dx, ddepth;
        u16 stick;
    } cases[] = {{100, 0, RIGHT}, {-100, 0, LEFT}, {0, 60, DOWN}, {0, -60, UP},
                 {40, -40, RIGHT | UP}, {-40, 40, LEFT | DOWN}, {8, -9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.ddepth);
        PlayerProcess& pp = player(0);
        pp.drone_mode = 0;        // already chasing
        pp.drone_countdown = 20;  // and keeping his target
        pp.dist_ball = 400;
        pp.drone_target_x = at(0).x + c.dx;
        pp.drone_target_depth = at(0).depth + c.ddepth;
        control_words[0] = 0xFFFF;
        const u16 w = think(0);
        EXPECT_EQ(w & STICK, c.stick);
        EXPECT_EQ(w & ~(STICK | TURBO), 0);  // no button but Turbo
        EXPECT_EQ((w & TURBO) != 0, c.stick != 0);
    }
}

TEST_F(DroneCourt, OpenLaneHolderDrivesToTheBasketAndShootsWhenClose) {
    begin();
    holder_in_open(300);
    control_words[0] = 0;
    const u16 w = think(0);
    EXPECT_EQ(player(0).drone_mode, 2);
    EXPECT_EQ(player(0).drone_target_x, RIGHT_HOOP_X);
    EXPECT_GE(player(0).drone_target_depth, 1109);
    EXPECT_LE(player(0).drone_target_depth, 1179);
    EXPECT_TRUE(w & RIGHT);  // from the centre toward x 8559
    EXPECT_TRUE(w & TURBO);
    EXPECT_FALSE(w & SHOOT);

    holder_in_open(40);  // under the basket
    control_words[0] = 0;
    EXPECT_EQ(think(0) & PRESS_SHOOT, PRESS_SHOOT);

    holder_in_open(600);
    game_clock = 0x150;  // 0:01.5 on the clock: shoot from anywhere
    control_words[0] = 0;
    EXPECT_EQ(think(0) & PRESS_SHOOT, PRESS_SHOOT);
}

TEST_F(DroneCourt, HolderWhoStoppedDribblingFarOutPassesOverAnOpenLane) {
    begin();
    holder_in_open(300);
    PlayerProcess& pp = player(0);
    pp.dribble_state = -1;
    pp.dir_teammate = 0x20;
    pp.dir_opponent1 = pp.dir_opponent2 = 0x60;  // both behind him
    control_words[0] = 0;
    EXPECT_EQ(think(0) & PRESS_PASS, PRESS_PASS);

    // Lane blocked, team-mate far from his goal: he holds on, and shoots
    // only now and then (1 in 32 a tick).
    pp.dir_opponent1 = 0x22;
    pp.dist_opponent1 = 100;
    player(1).dist_attack_hoop = 400;
    int passes = 0, shots = 0;
    for (int t = 0; t < 640; ++t) {
        control_words[0] = 0;
        const u16 w = think(0);
        passes += (w & 0x2000) != 0;
        shots += (w & 0x1000) != 0;
    }
    EXPECT_EQ(passes, 0);
    EXPECT_GT(shots, 5);
    EXPECT_LT(shots, 45);
}

TEST_F(DroneCourt, BlockedHolderDodgesAQuarterOrThreeEighthsTurnOffHisWay) {
    begin();
    std::set<u16> seen;
    for (int t = 0; t < 400; ++t) {
        holder_in_open(200);
        PlayerProcess& pp = player(0);
        player(2).dist_defend_hoop = 100;  // nearer his basket than the holder
        pp.dir_opponent1 = 0x20;            // and straight in the way, toward +x
        pp.dist_opponent1 = 60;
        pp.dist_teammate = 50;  // too near to pass to
        pp.straight_run = 0;
        pp.drone_countdown = 0;
        pp.drone_mode = 2;
        pp.drone_target_x = at(0).x + 300;  // straight right
        pp.drone_target_depth = at(0).depth;
        control_words[0] = 0;
        seen.insert(think(0) & STICK);
    }
    // Right turned by a quarter either way (Up, Down) or three eighths
    // (Up+Left, Down+Left), never straight on.
    EXPECT_EQ(seen, (std::set<u16>{UP, DOWN, UP | LEFT, DOWN | LEFT}));
}

TEST_F(DroneCourt, ComputerBesideAPersonTakesNoShotsOfHisOwnBetweenTheOrders) {
    for (u32 humans : {0x0u, 0x1u}) {
        SCOPED_TRACE(humans);
        begin(humans);
        int shots = 0;
        for (int t = 0; t < 300; ++t) {
            holder_in_open(120);  // inside the 170 where a computer pair takes chances
            std::swap(player(0).possession, player(1).possession);
            ball_holder = 1;
            PlayerProcess& pp = player(1);
            pp.dribble_state = 1;
            pp.sequence = 1;
            pp.sequence_flags = 0;
            pp.dist_attack_hoop = 120;
            pp.dist_opponent1 = pp.dist_opponent2 = 300;
            control_words[1] = 0;
            shots += (think(1) & SHOOT) != 0;
        }
        if (humans) EXPECT_EQ(shots, 0);
        else EXPECT_GT(shots, 10);  // 1 in 10 a tick
    }
}

TEST_F(DroneCourt, ComputerTeamMateCarriesOutAPersonsPassAndShootOrders) {
    begin(0x1);  // player 0 is a person, player 1 the computer holding the ball
    struct Case {
        s32 command;
        u16 buttons;
    } cases[] = {{1, 0x2060}, {2, 0x1050}, {3, 0x2060}};  // Pass or Shoot pressed, Turbo held
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        give_ball(1);
        player(0).possession = -1;
        PlayerProcess& pp = player(1);
        pp.dribble_state = 1;
        pp.sequence = 1;
        // Both opponents in the passing lane: the order still goes.
        pp.dir_teammate = pp.dir_opponent1 = pp.dir_opponent2 = 0x40;
        pp.dist_teammate = 200;
        pp.dist_opponent1 = pp.dist_opponent2 = 40;
        pp.drone_command = c.command;
        control_words[1] = RIGHT | DOWN | SHOOT;
        EXPECT_EQ(think(1), (RIGHT | DOWN) | c.buttons);
        EXPECT_EQ(pp.drone_command, 0);
    }
}

TEST_F(DroneCourt, ShooterBesideAPersonReleasesWhenThePersonLetsGo) {
    begin(0x1);
    give_ball(1);
    player(0).possession = -1;
    PlayerProcess& pp = player(1);
    pp.sequence = 25;
    pp.sequence_flags = 1 << 9;
    pp.airborne = 5;
    control_words[1] = 0x10;
    control_words[0] = 0x10;  // the person holds Shoot
    EXPECT_EQ(think(1), 0x10);
    control_words[0] = 0;
    EXPECT_EQ(think(1), 0);
}

TEST_F(DroneCourt, OffBallPlayerTakesAnOpenSpotByTheBasketHeAttacks) {
    begin();
    // The spots: x toward the centre line from the right-hand basket.
    std::set<std::pair<s32, s32>> spots;
    const s32 xs[16] = {0, 80, 200, 255, 200, 80, 0, 0, 50, 100, 150, 100, 50, 0, 30, 30};
    const s32 depths[16] = {994, 994, 1044, 1144, 1259, 1334, 1334, 1044, 1054, 1064, 1144, 1244, 1254, 1264, 1104, 1184};
    for (int k = 0; k < 16; ++k) spots.insert({RIGHT_HOOP_X - xs[k], depths[k]});
    std::set<std::pair<s32, s32>> taken;
    for (int t = 0; t < 200; ++t) {
        give_ball(0);
        player(1).possession = -1;
        PlayerProcess& pp = player(1);
        pp.drone_mode = 1;
        pp.drone_countdown = 1;  // re-targets now
        pp.dist_attack_hoop = 400;  // too far out to cut
        pp.dist_opponent1 = pp.dist_opponent2 = 300;
        think(1);
        taken.insert({pp.drone_target_x, pp.drone_target_depth});
        EXPECT_GE(pp.drone_countdown, 26);
        EXPECT_LE(pp.drone_countdown, 105);
    }
    EXPECT_EQ(taken, spots);
}

TEST_F(DroneCourt, OffBallPlayerCutsToTheBasketAndJumpsForThePass) {
    begin();
    give_ball(0);
    player(1).possession = -1;
    PlayerProcess& pp = player(1);
    pp.drone_mode = 1;
    pp.drone_skill = 15;  // reaction index 30: a cut whenever he may
    pp.dist_attack_hoop = 150;
    pp.dist_opponent1 = pp.dist_opponent2 = 300;
    set_turbo_level(1, 20);
    think(1);
    EXPECT_EQ(pp.drone_target_x, RIGHT_HOOP_X);
    EXPECT_EQ(pp.drone_target_depth, 1145);
    EXPECT_EQ(think(1) & PRESS_SHOOT, PRESS_SHOOT);  // still cutting: up for the ball
    pp.dist_attack_hoop = 250;  // out of the cutting range: the cut is dropped
    think(1);
    EXPECT_NE(pp.drone_target_depth, 1145);
}

TEST_F(DroneCourt, LooseBallOutOfReachGetsOnlyTheRunAndNearItTheGrab) {
    begin();
    give_ball(0);
    ball_holder = -1;
    player(0).possession = 0;
    ObjectRecord& ball = obj_record(ball_object);
    PlayerProcess& pp = player(0);
    pp.drone_mode = 0;
    // Within 100 by his measurement, but heading away: 16 ticks on it is far.
    ball.x = fx_make(at(0).x + 40);
    ball.z = fx_make(at(0).depth);
    ball.x_velocity = fx_make(8);
    ball.y = fx_make(-50);
    int grabs = 0;
    for (int t = 0; t < 100; ++t) {
        pp.drone_countdown = 1;
        pp.dist_ball = 90;
        control_words[0] = 0;
        const u16 w = think(0);
        EXPECT_EQ(w & ~(STICK | TURBO), 0);
    }
    // At rest at chest height beside him: now and then a grab (Steal held).
    ball.x_velocity = ball.y_velocity = ball.z_velocity = 0;
    ball.x = fx_make(at(0).x + 20);
    ball.y = body(0).y + fx_make(5);
    for (int t = 0; t < 200; ++t) {
        pp.drone_countdown = 1;
        pp.dist_ball = 20;
        control_words[0] = 0;
        const u16 w = think(0);
        EXPECT_EQ(w & 0xFF00, 0);  // no button newly pressed
        grabs += (w & 0x20) != 0;
    }
    EXPECT_GT(grabs, 10);  // 1 in 8
    EXPECT_LT(grabs, 50);
}

TEST_F(DroneCourt, CatchupGivesEachSideItsDeficit) {
    struct Case {
        u32 humans, no_catchup;
        s32 expect[4];
    } cases[] = {{0x0, 1, {7, 7, -7, -7}}, {0x1, 1, {7, 7, -7, -7}}, {0x5, 1, {0, 7, 0, -7}}, {0x5, 0, {7, 7, -7, -7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.humans);
        begin(c.humans);
        no_catchup = c.no_catchup;
        team_scores[0] = 10;
        team_scores[1] = 17;
        call("catchup_update");
        for (int p = 0; p < 4; ++p) EXPECT_EQ(player(p).catchup, c.expect[p]) << p;
    }
}

// Team 3 (side 1) leads team 1 (side 2) by 20. At each minute mark the
// trailing side gains 7 up to its team's ceiling, the leading side loses 5
// down to its team's floor; the bands are the team table's value of the
// mark's column less 12 to less 4.
TEST_F(DroneCourt, CatchupRaisesTheTrailingSideWithinItsTeamBand) {
    begin(0, 3, 1);
    team_scores[0] = 40;
    team_scores[1] = 20;
    call("catchup_update");
    for (int p = 0; p < 4; ++p) player(p).drone_skill = p < 2 ? 2 : -22;
    struct Mark {
        s32 period, minutes;
        s32 leader, trailer;
    } marks[] = {
        {0, 2, -3, -15},   // team 3 band -6..2, team 1 band -22..-14
        {0, 1, -5, -13},   // -5..3 and -21..-13: the leader stops at his floor
        {0, 0, -5, -12},   // -5..3 and -20..-12
        {3, 2, -1, -9},    // fourth period: -1..7 and -17..-9
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(testing::Message() << m.period << ":" << m.minutes);
        period = m.period;
        call("drone_adjust_skill", static_cast<u32>(m.minutes));
        EXPECT_EQ(player(0).drone_skill, m.leader);
        EXPECT_EQ(player(1).drone_skill, m.leader);
        EXPECT_EQ(player(2).drone_skill, m.trailer);
        EXPECT_EQ(player(3).drone_skill, m.trailer);
    }
}

TEST_F(DroneCourt, ComputerBesideAPersonMovesOnlyWithTheScoreDownToThePeriodFloor) {
    begin(0x1, 3, 1);
    team_scores[0] = 40;
    team_scores[1] = 20;
    call("catchup_update");
    player(1).drone_skill = -20;
    call("drone_adjust_skill", 2);
    EXPECT_EQ(player(1).drone_skill, -25);  // no team band for him
    call("drone_adjust_skill", 2);
    EXPECT_EQ(player(1).drone_skill, -27);  // the first mark's floor, -15 less 12
}

TEST_F(DroneCourt, DefenderGuardsOnTheLineFromHisBasketToHisMan) {
    begin();
    give_ball(0);
    player(1).possession = -1;
    call("drone_reset");
    EXPECT_EQ(player(2).drone_mode, -1);
    EXPECT_EQ(player(0).drone_mode, 2);
    EXPECT_EQ(player(1).drone_mode, 1);
    const s32 t = mem_s32(drone_timer_records + 12 * 2 + 8);
    EXPECT_GE(t, 5);
    EXPECT_LE(t, 9);
    EXPECT_EQ(mem_s32(drone_timer_records + 12 * 2 + 4), 190);

    // His man is the holder, far from the basket (no switch).
    PlayerProcess& d = player(2);
    d.drone_countdown = 1;
    player(0).dist_attack_hoop = 500;
    d.dist_ball = 300;
    think(2);
    const CourtPoint man = at(0);
    const s32 line_x = d.defend_hoop_x + (((man.x - d.defend_hoop_x) * 190) >> 8);
    const s32 line_depth = HOOP_DEPTH + (((man.depth - HOOP_DEPTH) * 190) >> 8);
    const bool on_line = d.drone_target_x == line_x && d.drone_target_depth == line_depth;
    const bool on_man = d.drone_target_x == man.x && d.drone_target_depth == man.depth;  // a rare commit
    EXPECT_TRUE(on_line || on_man);
    EXPECT_EQ(d.drone_countdown, 25);  // his man is 320 or more out
}

TEST_F(DroneCourt, DefenderSwitchesToAHolderNearTheBasketWhoGotPastHisTeamMate) {
    begin();
    body(0).x = fx_make(8100);  // the two attackers well apart
    body(1).x = fx_make(8400);
    struct Case {
        s32 holder_goal_dist;
        int guarded;
    } cases[] = {{250, 1}, {350, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder_goal_dist);
        give_ball(1);
        player(0).possession = -1;
        player(2).possession = player(3).possession = 0;
        call("drone_reset");
        PlayerProcess& d = player(2);  // his man is player 0, off the ball
        d.drone_countdown = 1;
        d.dist_ball = 300;
        player(1).dist_attack_hoop = c.holder_goal_dist;
        player(3).sequence = 48;  // the holder's own defender is down
        think(2);
        // On the line from his basket to the man he took (190/256 out), or
        // on that man himself in a rare commit.
        auto took = [&](int q) {
            const CourtPoint g = at(q);
            return d.drone_target_x == d.defend_hoop_x + (((g.x - d.defend_hoop_x) * 190) >> 8) || d.drone_target_x == g.x;
        };
        EXPECT_TRUE(took(c.guarded));
        EXPECT_FALSE(took(c.guarded ^ 1));
    }
}

TEST_F(DroneCourt, RestartSendsTheAttackersToSpotsInTheirOwnHalf) {
    begin();
    for (int run = 0; run < 20; ++run) {
        give_ball(2);
        player(3).possession = -1;
        player(0).possession = player(1).possession = 0;
        call("drone_reset");
        for (int p : {2, 3}) {
            EXPECT_LE(player(p).drone_target_x, COURT_CENTRE_X + 260);
            EXPECT_GE(player(p).drone_target_x, COURT_CENTRE_X);  // side 2 attacks the left basket from x 8192 up
            EXPECT_GE(player(p).drone_countdown, 5);
            EXPECT_LE(player(p).drone_countdown, 48);
        }
        EXPECT_EQ(player(2).drone_mode, 2);
        EXPECT_EQ(player(3).drone_mode, 1);
    }
}

TEST_F(DroneCourt, MatchStartClearsTheDodgeSoAMatchDoesNotDependOnTheLastOne) {
    begin();
    drone_juke_state[0] = 40;
    drone_juke_state[1] = 3;
    begin();
    EXPECT_EQ(drone_juke_state[0], 0);
    EXPECT_EQ(drone_juke_state[1], 0);
}

TEST_F(DroneCourt, HeldByTheTestSwitchTheComputerWritesNothing) {
    Harness::Match m;
    start(m);  // drones off: the players stand as a test leaves them
    holder_in_open(40);
    control_words[0] = 0x0123;
    EXPECT_EQ(think(0), 0x0123);
}

}  // namespace
