// The game clock and the scoreboard through the harness: a period's run
// from 3:00.0 to the buzzer, the stops, the last-minute panel, scores on
// the panel and on the timed scoreboard.
#include "content/image_headers.h"
#include "content/table_image.h"
#include "shell/data_store.h"
#include "tests/game/rules/rules_fixture.h"

namespace {

Addr number_frame(u32 n) { return mem_u32(table_record("NumberFrameList", n)); }
u32 clock_panel(int i) { return mem_u32(mem_find_named("clock_panel_objects") + 4 * i); }
s32 left_of(Addr o) { return fx_int(obj_record(o).x); }

struct Clock : RulesMatch {};

TEST_F(Clock, APeriodRunsFromThreeMinutesToTheBuzzerAtItsRate) {
    start_clocked();
    EXPECT_EQ(game_clock, 0x03000000u);
    EXPECT_NE(game_clock_stopped, 0u);  // until the tip-off or an inbound lets it go
    h.run_ticks(50);
    EXPECT_EQ(game_clock, 0x03000000u);

    // 20736 per tick into a 16-bit fraction: a tenth every 3.16 ticks.
    game_clock_stopped = 0;
    int ticks = 0;
    bool switched = false;
    while (game_clock != 0 && ticks < 7000) {
        h.run_ticks(1);
        ++ticks;
        if (!switched && (game_clock >> 24) == 0) {
            switched = true;
            EXPECT_EQ(game_clock, 0x00050909u);  // 0:59.9
            // The panel reads seconds then tenths.
            EXPECT_EQ(left_of(clock_panel(1)), 185);
            EXPECT_EQ(left_of(clock_panel(0)), 202);
            h.run_ticks(3);
            ticks += 3;
            EXPECT_EQ(count_objects(BIG_CLOCK_OBJECTS), 4);
            png("clock_last_minute");
        }
    }
    // The large clock delays the clock by its 3-tick start once.
    EXPECT_NEAR(ticks, 5689 + 3, 2);
    EXPECT_EQ(game_clock, 0u);
    EXPECT_NE(game_clock_stopped, 0u);
    EXPECT_EQ(left_of(clock_panel(0)), 185);
    EXPECT_EQ(left_of(clock_panel(1)), 197);
    EXPECT_EQ(obj_record(clock_panel(1)).pixels, number_frame(152));  // "00"
}

TEST_F(Clock, FourPeopleRunItFaster) {
    start_clocked({.humans = 0xF});
    game_clock_stopped = 0;
    const u32 before = game_clock;
    h.run_ticks(1000);
    // 21248 a tick: 1000 ticks are 324 tenths (316 at 20736).
    const auto tenths = [](u32 c) { return (c & 0xFF) + 10 * ((c >> 8) & 0xFF) + 100 * ((c >> 16) & 0xFF) + 600 * (c >> 24); };
    EXPECT_EQ(tenths(before) - tenths(game_clock), 324u);
}

TEST_F(Clock, BasketsAndHaltsStopIt) {
    start_clocked();
    game_clock_stopped = 0;
    h.run_ticks(100);
    score(0, 2);
    EXPECT_EQ(game_clock_stopped, 2u);
    const u32 at = game_clock;
    h.run_ticks(200);
    EXPECT_EQ(game_clock, at);

    game_clock_stopped = 0;
    play_halted = 1;
    h.run_ticks(100);
    EXPECT_EQ(game_clock, at);
    play_halted = 0;
    h.run_ticks(10);
    EXPECT_LT(game_clock, at);
}

TEST_F(Clock, AScoreMovesThePanelAndTheScoreboardDigits) {
    start_clocked({.teams = {3, 11}});
    score(0, 2);
    EXPECT_EQ(team_scores[0], 2);
    EXPECT_EQ(obj_record(clock_panel(2)).pixels, number_frame(2));
    EXPECT_EQ(obj_record(clock_panel(3)).pixels, number_frame(0));
    EXPECT_EQ(count_processes(0x6D), 1);  // the points pop-up

    spawn(0, "show_scoreboard_after_basket");
    h.run_ticks(40);
    ASSERT_NE(scoreboard_proc, 0u);
    auto digits = objects(SCORE_DIGIT_OBJECTS);
    ASSERT_EQ(digits.size(), 2u);  // a units digit for each side
    const Addr two = mem_u32(table_record("ScoreDigitImageList", 2)), zero = mem_u32(table_record("ScoreDigitImageList", 0));
    EXPECT_EQ(obj_record(digits[0]).image == two ? zero : two, obj_record(digits[1]).image);
    EXPECT_EQ(count_objects(SCOREBOARD_OBJECTS), 5);  // end piece, bar, banner, two names
    png("scoreboard_after_basket");

    // A three while it shows: the board stays 180 ticks from now with 15.
    team_scores[1] = 12;
    score(1, 3);
    EXPECT_EQ(proc_record(scoreboard_proc).sleep, 180u);
    digits = objects(SCORE_DIGIT_OBJECTS);
    EXPECT_EQ(digits.size(), 3u);
    h.run_ticks(181);
    EXPECT_EQ(scoreboard_proc, 0u);
    EXPECT_EQ(count_objects(SCOREBOARD_OBJECTS) + count_objects(SCORE_DIGIT_OBJECTS), 0);
}

// The two-point pop-up and the ball holder's frame stand behind the status
// panel they mark: nothing of them may lie where the panel's label, name
// and bar cover it, or it would not be seen.
TEST_F(Clock, ThePointsPopUpAndTheHoldersFrameDrawRoundThePanel) {
    start_clocked();
    for (u32 record : {2878u, 2879u}) {
        SCOPED_TRACE(record);
        const ImageHeaderNoPalette& image = mem_cref<ImageHeaderNoPalette>(table_record("GlobImageTable", record));
        ASSERT_EQ(image.width, 72);
        ASSERT_EQ(image.height, 37);
        const u8* pixels = glob_pixels(image.pixels, 72 * 37);
        ASSERT_NE(pixels, nullptr);
        int covered = 0, seen = 0;
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 72; ++x) {
                if (!pixels[72 * y + x]) continue;
                const bool under_panel = x >= 5 && x <= 67 && y >= 8 && y <= 26;
                (under_panel ? covered : seen) += 1;
            }
        EXPECT_EQ(covered, 0);
        EXPECT_GT(seen, 0);
    }
}

TEST_F(Clock, HighScoresShowTheTopFrameOnThePanelAndAllDigitsOnTheBoard) {
    start_clocked();
    team_scores[0] = 150;
    score(0, 3);
    EXPECT_EQ(obj_record(clock_panel(2)).pixels, number_frame(151));
    spawn(0, "show_scoreboard_after_basket");
    h.run_ticks(40);
    EXPECT_EQ(count_objects(SCORE_DIGIT_OBJECTS), 4);  // 153 and 0
}

TEST_F(Clock, OneScoreboardAndOneLargeClockAtATime) {
    start_clocked();
    spawn(0, "show_scoreboard_after_basket");
    spawn(0, "show_scoreboard_after_basket");
    h.run_ticks(40);
    EXPECT_EQ(count_objects(SCOREBOARD_OBJECTS), 5);
    // A scoreboard for a fixed time replaces the one that shows.
    R[26] = 100;
    spawn(0, "show_scoreboard_for");
    h.run_ticks(2);
    EXPECT_EQ(count_objects(SCOREBOARD_OBJECTS), 5);
    EXPECT_EQ(count_objects(BIG_CLOCK_OBJECTS), 4);
    EXPECT_EQ(count_processes(BIG_CLOCK_ID), 1);
}

}  // namespace
