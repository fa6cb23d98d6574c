// The shot clock and the restarts through the harness: the hidden wait,
// the count with its digits, the violation that hands the ball over, the
// stops that take the digits away, and goaltending that awards once.
#include "tests/game/rules/rules_fixture.h"

namespace {

struct Restarts : RulesMatch {
    static void start_shot_clock_at(u32 layout) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[0] = layout;
        start_shot_clock();
        R[28] = r28;
    }
    static u32 shot_digit(int i) { return mem_u32(mem_find_named("shot_clock_objects") + 4 * i); }
};

TEST_F(Restarts, TheShotClockShowsCountsDownAndItsViolationGivesTheBallOver) {
    start_clocked();
    game_clock_stopped = 0;
    ball_holder = shot_clock_holder = last_possessor = 0;  // side 1 caught it and its clock runs
    for (int p = 0; p < 4; ++p) start_move(p, 2, player(p).facing);  // out of the tip-off stance
    start_shot_clock_at(1);
    EXPECT_EQ(shot_clock_digits, 0x00010000u);
    h.run_ticks(280);
    EXPECT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 0);  // hidden for 280 ticks of play
    // Halted play does not count.
    play_halted = 1;
    h.run_ticks(100);
    play_halted = 0;
    EXPECT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 0);
    h.run_ticks(70);
    ASSERT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 3);
    EXPECT_EQ(obj_record(shot_digit(1)).image, mem_u32(table_record("ShotClockDigitList", 1)));
    EXPECT_EQ(obj_record(shot_digit(2)).image, mem_u32(table_record("ShotClockDigitList", 0)));
    EXPECT_EQ(fx_int(obj_record(shot_digit(0)).x), 317);  // the right-hand layout
    h.run_ticks(32 * 3);
    EXPECT_EQ(shot_clock_digits, 7u);
    EXPECT_EQ(obj_record(shot_digit(2)).image, mem_u32(table_record("ShotClockDigitList", 7)));
    png("shot_clock");

    // 07 ... 00, then one step more: the violation. Side 1 had it.
    int ticks = 0;
    while (game_clock_stopped == 0 && ticks < 32 * 8 + 2) h.run_ticks(1), ++ticks;
    EXPECT_GE(ticks, 32 * 7);
    EXPECT_EQ(shot_clock_digits, 0u);
    EXPECT_EQ(game_clock_stopped, 1u);
    ASSERT_EQ(count_processes(0x2400), 1);
    h.run_ticks(2);
    EXPECT_EQ(inbound_team, 1);
    EXPECT_TRUE(ball_holder == 2 || ball_holder == 3);
    for (int p = 0; p < 4; ++p) EXPECT_NE(player(p).hold, 0);
    // The inbounder's catch gives side 2 its shot clock; the game clock
    // stays stopped until the inbound is over.
    h.run_ticks(2);
    EXPECT_EQ(shot_clock_holder, ball_holder);
    h.run_ticks(160);
    EXPECT_EQ(game_clock_stopped, 1u);
    ticks = 0;
    while (count_processes(0x2400) != 0 && ticks < 400) h.run_ticks(1), ++ticks;
    EXPECT_LT(ticks, 400);
    EXPECT_EQ(game_clock_stopped, 0u);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(player(p).hold, 0);
    EXPECT_NE(shot_clock_proc, 0u);  // side 2's, hidden at first
    EXPECT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 0);
}

TEST_F(Restarts, EveryStopTakesTheShotClockDigitsAway) {
    start_clocked();
    game_clock_stopped = 0;
    // A restart of the running clock at its stop point, from a caller whose
    // r25 says nothing about the digits.
    start_shot_clock_at(0);
    h.run_ticks(400);
    ASSERT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 3);
    EXPECT_EQ(fx_int(obj_record(shot_digit(0)).x), 28);
    const u32 r28 = R[28], r25 = R[25];
    R[28] = process_list_head();
    R[0] = shot_clock_proc;
    R[1] = SHOT_CLOCK_ID;
    R[11] = code_ref("shot_clock_stop");
    R[25] = 0;
    proc_restart();
    R[28] = r28, R[25] = r25;
    h.run_ticks(2);
    EXPECT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 0);
    EXPECT_EQ(shot_clock_proc, 0u);

    // A scoreboard takes a shown shot clock away for good.
    start_shot_clock_at(0);
    h.run_ticks(400);
    ASSERT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 3);
    spawn(0, "show_scoreboard_timed");
    h.run_ticks(40);
    EXPECT_EQ(count_objects(SHOT_CLOCK_OBJECTS), 0);
    EXPECT_EQ(count_processes(SHOT_CLOCK_ID), 0);

    // No shot clock in a period's last 16 seconds.
    game_clock = 0x00010509;  // 0:15.9
    start_shot_clock_at(0);
    h.run_ticks(2);
    EXPECT_EQ(count_processes(SHOT_CLOCK_ID), 0);
}

TEST_F(Restarts, GoaltendingAwardsTheShotOnceAndTheGoaltendersInbound) {
    start_clocked();
    game_clock_stopped = 0;
    shot_points = 3;
    last_possessor = 2;
    R[26] = player_objects[1];  // side 1 touched side 2's falling shot
    spawn(0, "ref_goaltending_process");
    h.run_ticks(2);
    EXPECT_EQ(team_scores[1], 3);
    EXPECT_EQ(team_scores[0], 0);
    EXPECT_EQ(shot_points, 0);
    EXPECT_EQ(game_clock_stopped, 3u);
    EXPECT_EQ(count_objects(0x207B), 11);  // GOAL and TENDING
    png("goaltending");
    // The ball going in after the call scores nothing more.
    score(1, shot_points);
    EXPECT_EQ(team_scores[1], 3);

    h.run_ticks(35);
    EXPECT_EQ(count_processes(0x2400), 1);
    EXPECT_EQ(inbound_team, 0);
    EXPECT_TRUE(ball_holder == 0 || ball_holder == 1);
    h.run_ticks(80);
    EXPECT_EQ(count_objects(0x207B), 0);
}

TEST_F(Restarts, AtTheBuzzerGoaltendingShowsNoBanner) {
    start_clocked();
    game_clock = 0;
    shot_points = 2;
    R[26] = player_objects[2];
    spawn(0, "ref_goaltending_process");
    h.run_ticks(3);
    EXPECT_EQ(team_scores[0], 2);
    EXPECT_EQ(count_objects(0x207B), 0);
}

}  // namespace
