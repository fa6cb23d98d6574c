// One person buys in, enters a name and PIN, picks a team and plays four
// quarters against the computer, buying each quarter on the screen
// between them; the game ends on its results and the record is on disk.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "shell/records_file.h"
#include "tests/scenarios/scenario.h"

namespace {

TEST_F(NamedScenario, OnePersonPlaysAWholeGameAndHisRecordIsSaved) {
    to_name_entry(0);
    EXPECT_EQ(paid_quarters[0], 1);
    png("one_name_entry");
    enter(0, "ANN", "1234");
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID) && var<s32>("name_entry_open") == 0; }, 600));
    png("one_team_select");
    press(0, SW_DOWN);
    press(0, SW_SHOOT);
    until_match();
    const s32 team = team_choice[0];
    h.run_ticks(60);
    png("one_match");
    const GameLog log = play_game("one", 1, SW_UP);
    std::printf("%d ticks, %d periods, %d buy-in screens, %d stats pages, %d-%d\n", log.ticks, log.periods,
                log.buyin_screens, log.stats_pages, log.scores[0], log.scores[1]);
    ASSERT_TRUE(log.back_to_attract);
    // Four quarters at least, each followed by its statistics, the first
    // three by the buy-in screen; the game ends on the statistics, the
    // game-over words and results, and the attract sequence.
    EXPECT_GE(log.periods, 4);
    const std::vector<int> quarters = {3, 4, 2, 3, 4, 2, 3, 4, 2, 3}, end = {4, 8, 1};
    ASSERT_GE(log.phases.size(), quarters.size() + end.size());
    EXPECT_TRUE(std::equal(quarters.begin(), quarters.end(), log.phases.begin()));
    EXPECT_TRUE(std::equal(end.begin(), end.end(), log.phases.end() - 3));
    for (u32 m : log.humans_at_periods) EXPECT_EQ(m, 1u) << "he did not play every quarter";
    // The results keep the teams and the score the board showed.
    EXPECT_EQ(Harness::var_s32("last_game_teams"), team);
    const Addr scores = mem_find_named("last_game_scores");
    EXPECT_EQ(mem_s32(scores), log.scores[0]);
    EXPECT_EQ(mem_s32(scores + 4), log.scores[1]);
    EXPECT_NE(log.scores[0], log.scores[1]);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(paid_quarters[q], 0);
    // The records were kept on disk as the game ended, before the program
    // ends; then the record is there: one game, won if side 1 won.
    std::ifstream file(h.data_folder() + "/GameData/RECORD.bin", std::ios::binary);
    const std::string on_disk{std::istreambuf_iterator<char>(file), {}};
    const char* block = reinterpret_cast<const char*>(mem_read_span(record_block, RECORD_BLOCK_SIZE));
    EXPECT_TRUE(on_disk == std::string_view(block, RECORD_BLOCK_SIZE)) << "the game's end did not save the records";
    const PlayerRecord r = saved_record("ANN", "1234");
    ASSERT_EQ(r.games, 1);
    EXPECT_EQ(r.wins, log.scores[0] > log.scores[1] ? 1 : 0);
}

}  // namespace
