// Four people, two a side: all buy in at the option menu, each side's
// first player picks its team, and the four play every quarter to the
// game-over screen, buying in between quarters.
#include "tests/scenarios/scenario.h"

namespace {

TEST_F(NamedScenario, FourPeopleTwoASidePlayAWholeGame) {
    start_game(0);
    for (int p = 1; p < 4; ++p) press(p, SW_BUYIN);
    EXPECT_EQ(human_mask, 0xFu);
    EXPECT_EQ(took_part_mask, 0xFu);
    to_team_select(0);
    EXPECT_EQ(players_choosing, 3);
    press(2, SW_DOWN);  // side 2 on the next team
    png("four_team_select");
    press(0, SW_SHOOT);
    press(2, SW_SHOOT);
    until_match();
    const s32 teams[2] = {team_choice[0], team_choice[1]};
    EXPECT_NE(teams[0], teams[1]);
    h.run_ticks(60);
    png("four_match");
    // Every panel is a person's: a turbo bar, no computer label.
    for (int p = 0; p < 4; ++p) {
        EXPECT_NE(mem_u32(status_bar_record(p) + STATUS_BAR_OBJECT), 0u) << p;
        EXPECT_EQ(mem_u32(status_bar_record(p) + STATUS_LABEL_OBJECT), 0u) << p;
    }
    const GameLog log = play_game("four", 0xF, SW_LEFT | SW_DOWN);
    ASSERT_TRUE(log.back_to_attract);
    EXPECT_GE(log.periods, 4);
    EXPECT_GE(log.buyin_screens, 3);
    EXPECT_GE(log.stats_pages, 4);
    for (u32 m : log.humans_at_periods) EXPECT_EQ(m, 0xFu) << "somebody dropped out";
    EXPECT_TRUE(saw(log, 6)) << "no game-over screen for four people";
    const Addr scores = mem_find_named("last_game_scores");
    EXPECT_EQ(mem_s32(scores), log.scores[0]);
    EXPECT_EQ(mem_s32(scores + 4), log.scores[1]);
    EXPECT_NE(log.scores[0], log.scores[1]);
    const Addr last_teams = mem_find_named("last_game_teams");
    EXPECT_EQ(mem_s32(last_teams), teams[0]);
    EXPECT_EQ(mem_s32(last_teams + 4), teams[1]);
    EXPECT_EQ(human_mask, 0u);
}

}  // namespace
