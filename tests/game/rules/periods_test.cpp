// Periods through the harness: the buzzer into the break with its line
// score, the next period's inbound, half-time with the players rebuilt,
// overtime after a tie, and a whole game stepped through the screens
// between periods (the break's coaching tip, and the screens parked until
// the front end has them) to game over and back to the attract sequence.
#include <string>

#include "tests/game/rules/rules_fixture.h"

namespace {

struct Periods : RulesMatch {
    // Plays the current period out from a clock near its end.
    void finish_period(u32 clock = 0x00000100) {
        game_clock = clock;
        run_period_out();
    }
};

TEST_F(Periods, AQuarterEndsIntoTheNextWithItsLineScore) {
    start_clocked();
    team_scores[0] = 7;
    team_scores[1] = 4;
    finish_period();
    run_until_tips(1200);
    EXPECT_EQ(game_phase, TIPS_PHASE);
    EXPECT_EQ(period, 1);
    EXPECT_EQ(line_score[0], 7);
    EXPECT_EQ(line_score[1], 4);
    EXPECT_NE(play_halted, 0);
    for (int p = 0; p < 4; ++p) EXPECT_NE(player(p).hold, 0);
    EXPECT_EQ(shot_clock_proc, 0u);
    png("period_break_tip");

    pass_tips();
    h.run_ticks(10);
    EXPECT_EQ(play_halted, 0);
    EXPECT_EQ(game_clock, CLOCK_PERIOD_START);
    EXPECT_NE(game_clock_stopped, 0u);  // until the inbound is made
    // Side 2 inbounds the second quarter: player 3 out of bounds at the right.
    ASSERT_EQ(count_processes(0x2400), 1);
    EXPECT_EQ(inbound_team, 1);
    EXPECT_EQ(ball_holder, 3);
    const CourtPoint inbounder = court_point_of(player_objects[3]);
    EXPECT_NEAR(inbounder.x, 8607, 1);
    EXPECT_EQ(inbounder.depth, 1129);
    EXPECT_EQ(control_words[3], 0u);  // the pass-in control comes after 60 ticks
    h.run_ticks(60);
    EXPECT_EQ(control_words[3], 0x6060u);

    team_scores[0] += 2;
    finish_period();
    run_until_parked(600);
    // Half-time: the second quarter's points only.
    EXPECT_EQ(period, 2);
    EXPECT_EQ(parked(), code_ref("stats_page_open"));
    EXPECT_EQ(line_score[2], 2);
    EXPECT_EQ(line_score[3], 0);
}

TEST_F(Periods, HalfTimeRebuildsThePlayersAndEndsTheRestartBeforeIt) {
    start_clocked();
    period = 1;
    finish_period();
    // A basket at the buzzer: its restart still runs into the break.
    R[26] = 0;
    spawn(0, "inbound_after_basket_process");
    h.run_ticks(2);
    ASSERT_EQ(count_processes(0x2400), 1);
    run_until_parked(800);
    ASSERT_EQ(parked(), code_ref("stats_page_open"));
    unpark();
    h.run_ticks(1);
    EXPECT_EQ(count_processes(0x2400), 0);
    EXPECT_EQ(players_ready, 0);  // new player processes, not yet in their loops
    EXPECT_EQ(display_enabled, 0u);
    h.run_ticks(30);
    for (int p = 0; p < 4; ++p) ASSERT_NE(player_procs[p], 0u) << p;
    EXPECT_EQ(players_ready, 1);
    EXPECT_EQ(display_enabled, 1u);
    EXPECT_EQ(play_halted, 0);
    // Side 1 inbounds the third quarter from the left.
    EXPECT_EQ(count_processes(0x2400), 1);
    EXPECT_EQ(inbound_team, 0);
    EXPECT_NEAR(court_point_of(player_objects[0]).x, 7777, 1);
    png("third_quarter_start");
}

TEST_F(Periods, ATiedGameGoesToOvertimeAndTheLastPairTakesLaterOvertimes) {
    start_clocked();
    period = 3;
    team_scores[0] = team_scores[1] = 40;
    line_score[0] = line_score[2] = line_score[4] = 10;
    line_score[1] = line_score[3] = line_score[5] = 12;
    finish_period();
    run_until_tips(1200);
    EXPECT_EQ(period, 4);
    EXPECT_EQ(game_phase, TIPS_PHASE);
    EXPECT_EQ(line_score[6], 10);
    EXPECT_EQ(line_score[7], 4);
    // The overtime's scoreboard lost on the way (a page ended it and left
    // its word): the overtime still starts.
    if (scoreboard_proc) {
        R[0] = scoreboard_proc;
        proc_kill();
    }
    pass_tips();
    h.run_ticks(10);
    EXPECT_EQ(game_clock, CLOCK_PERIOD_START);
    EXPECT_EQ(period, 4);

    // Two more tied overtimes, then the third and a fourth share the last pair.
    for (int ot = 5; ot <= 7; ++ot) {
        team_scores[0] += 3;
        team_scores[1] += 3;
        finish_period();
        run_until_tips(1200);
        ASSERT_EQ(game_phase, TIPS_PHASE) << ot;
        pass_tips();
        h.run_ticks(10);
    }
    EXPECT_EQ(line_score[8], 3);
    EXPECT_EQ(line_score[10], 3);
    EXPECT_EQ(line_score[12], 3);
    team_scores[0] += 5;
    finish_period();
    run_until_parked(1200);
    EXPECT_EQ(parked(), code_ref("stats_page_open_after_scoreboard"));
    EXPECT_EQ(line_score[12], 8);  // the third and the fourth overtime
    EXPECT_EQ(line_score[13], 3);
}

TEST_F(Periods, AWholeGameRunsThroughItsScreensToGameOver) {
    start_clocked({.teams = {5, 9}});
    player_record(1).created = 1;
    player_record(1).head_number = 17;
    for (int q = 0; q < 4; ++q) {
        team_scores[q == 1 ? 1 : 0] += 6;
        if (q == 0) {
            game_clock_stopped = 0;
            run_period_out();  // the first quarter runs its whole 3:00.0
        } else {
            finish_period();
        }
        if (q == 1 || q == 3) {
            run_until_parked(1200);
            if (q == 3) break;
            ASSERT_EQ(parked(), code_ref("stats_page_open"));
            unpark();
            h.run_ticks(40);
        } else {
            run_until_tips(1200);
            ASSERT_EQ(game_phase, TIPS_PHASE) << q;
            pass_tips();
            h.run_ticks(10);
        }
    }
    // The end of the game: statistics, records, champion, winner screen (the
    // record cards pass at once: nobody entered a name).
    for (const char* screen : {"stats_page_open_after_scoreboard", "champion_screen", "game_over_screen"}) {
        ASSERT_EQ(parked(), code_ref(screen)) << screen;
        unpark();
        h.run_ticks(50);
        if (std::string(screen) == "game_over_screen") png("game_over");
        run_until_parked(400);
    }
    // GAME OVER, in front of everything, then the final results.
    EXPECT_EQ(game_phase, 8);
    EXPECT_EQ(human_mask, 0u);
    EXPECT_EQ(parked(), code_ref("final_results"));
    EXPECT_EQ(Harness::var_s32("last_game_scores"), 18);
    EXPECT_EQ(player_record(1).created, 0);
    const Addr last = mem_find_named("last_game_players");
    EXPECT_EQ(mem_u8(last + 8), 1);       // player 1's created flag
    EXPECT_EQ(mem_u8(last + 8 + 7), 17);  // and head
    const auto glyphs = objects(0x708);
    EXPECT_EQ(glyphs.size(), 8u);
    for (Addr g : glyphs) EXPECT_EQ(fx_int(obj_record(g).z), 30002);
    unpark();
    h.run_ticks(100);
    EXPECT_EQ(count_processes(0x100), 1);  // the attract sequence's root
    EXPECT_EQ(count_objects(0x708), 0);
}

}  // namespace
