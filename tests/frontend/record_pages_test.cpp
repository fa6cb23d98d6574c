// A player's record on screen in the real program: the post-game record
// cards and the three statistics pages with the team list, read back from
// the glyphs printed; frames written for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "content/table_image.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_store.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "tests/frontend/printed_text.h"
#include "tests/harness/harness.h"
#include "text/text.h"

namespace {

s32& pages_done = game_var<s32>("test_pages_done");

STRETCH(test_record_pages_done) {
    pages_done = 1;
    return proc_kill_self();
}
STRETCH(test_record_pages_entry) { return call(record_stats_pages, test_record_pages_done); }
STRETCH(test_record_column_idle) { return proc_sleep(0x7FFF, test_record_column_idle); }

struct RecordPages : ::testing::Test {
    Harness h;

    void SetUp() override {
        h.stop_processes();
        pages_done = 0;
    }
    static PlayerRecord& player(u32 p) { return mem_ref<PlayerRecord>(in_game_record(p)); }
    // In-game record p, empty but for a name and PIN.
    static void name(u32 p, const std::string& n) {
        player(p) = PlayerRecord{};
        for (std::size_t i = 0; i < n.size(); ++i) player(p).name[i] = static_cast<u8>(n[i] - 'A' + 1);
        for (u8& b : player(p).pin) b = 4;
    }
    void show(const char* layout, const std::string& png) {
        screen_layout = table_addr(layout);
        screen_layout_build();
        display_enabled = 1;
        display_hold_off();
        h.run_ticks(2);
        EXPECT_TRUE(h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/" + png));
    }
    static std::string card_line(int y) { return printed_line(TEXT_GLYPH_ID, y, {3, 10}); }
};

TEST_F(RecordPages, RecordCardsOfFourPlayers) {
    name(0, "KIRA");  // unbeaten: no losses
    player(0).games = player(0).wins = 3;
    player(0).win_streak = 1;
    player(0).rank_position = 4;
    player(0).defeated_teams = (1u << 27) | (1u << 19);
    player(0).teams_beaten = 2;
    name(1, "MOSS");  // a grand champion
    player(1).games = 80;
    player(1).wins = 60;
    player(1).losses = 20;
    player(1).win_streak = 12;
    player(1).rank_position = 25;
    player(1).defeated_teams = ALL_TEAMS_BEATEN;
    player(1).teams_beaten = 29;
    name(2, "PIP");  // wins but no games: never a division by zero
    player(2).wins = 2;
    player(2).losses = -2;
    player(2).rank_position = 410;
    name(3, "ZED");
    player(3).games = 10;
    player(3).wins = 3;
    player(3).losses = 7;
    player(3).rank_position = 200;
    took_part_mask = 0xF;
    for (u32 p : {1u, 2u, 0u, 3u}) {
        R[25] = p;
        record_card_print();
    }
    show("CardsLayout", "record_cards.png");

    // Player 1's column (text x 54) and the others share the lines: read
    // them across the four cards.
    EXPECT_EQ(card_line(25), "RANK:#4RANK:#25RANK:#410RANK:#200");
    EXPECT_EQ(card_line(51), "3(W)-0(L)60(W)-20(L)2(W)-999(L)3(W)-7(L)");
    EXPECT_EQ(card_line(62), "PCT:1.000PCT:.750PCT:.000PCT:.300");
    EXPECT_EQ(card_line(88), "1WIN12WINSNONENONE");
    EXPECT_EQ(card_line(106), "DEFEATED2DEFEATED29DEFEATED0DEFEATED0");
    // The champion has no next opponent; the others do.
    EXPECT_EQ(card_line(144), "NEXTCPUNEXTCPUNEXTCPU");
    EXPECT_EQ(card_line(164).size(), 3u);
}

TEST_F(RecordPages, NobodyWithoutANameOrWhoDidNotPlayGetsACard) {
    name(0, "KIRA");
    player(0).games = 1;
    name(1, "");
    player(1).games = 5;
    took_part_mask = 0x2;
    for (u32 p : {0u, 1u}) {
        R[25] = p;
        record_card_print();
    }
    EXPECT_EQ(card_line(25), "");
}

struct StatsPages : RecordPages {
    Addr proc = 0;
    static constexpr u32 kId = 0x701;
    // The column's process, running the pages or only holding the column.
    void start(u32 player_no, StretchFn entry = test_record_pages_entry) {
        R[28] = process_list_head();
        proc = proc_spawn(0, entry);
        ASSERT_NE(proc, 0u);
        const Addr d = proc + PROCESS_HEADER_SIZE;
        set_u32(d + COLUMN_TEXT_ID, kId);
        set_s32(d + COLUMN_CENTRE_X, 60);
        set_u32(d + COLUMN_PLAYER, player_no);
        set_u32(d + COLUMN_RECORD, in_game_record(player_no));
    }
    static std::string line(int y) { return printed_line(kId, y, {3, 10}); }
};

TEST_F(StatsPages, ThreePagesTurnedByTheColumnsPlayer) {
    rank_index_build();
    // A stored record with enough games to rank.
    name(0, "SKYDOG");
    for (u8& b : player(0).pin) b = 31;  // the default record of slot 0
    ASSERT_EQ(record_attach_to(in_game_record(0)), slot_addr(0));
    player(0).rank_position = 1;
    player(0).total_points = 40;
    player(0).speed_rating = 10;
    player(0).power_rating = 12;
    start(0);
    h.run_ticks(2);
    show("NameEntryScreenLayout", "record_stats_page1.png");
    EXPECT_EQ(line(28), "\x8D");
    EXPECT_EQ(line(48), "1");
    EXPECT_EQ(line(76), "31-9");
    EXPECT_EQ(line(86), "\x95.775");
    EXPECT_EQ(line(124), "1");  // the best defensive average of all
    EXPECT_EQ(line(162), "8");

    // Another player's button does nothing; the column's own turns the page.
    h.run_ticks(20);
    h.hold_switches(1, SW_SHOOT);
    h.run_ticks(2);
    h.hold_switches(1, 0);
    EXPECT_EQ(line(28), "\x8D");
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(2);
    h.hold_switches(0, 0);
    h.run_ticks(2);
    show("NameEntryScreenLayout", "record_stats_page2.png");
    EXPECT_EQ(line(28), "\x84");
    EXPECT_EQ(line(48), "6WINS");
    EXPECT_EQ(line(86), "3.75");
    EXPECT_EQ(line(124), "8.75");
    EXPECT_EQ(line(162), "18/40");

    // Page 3 turns by itself after its wait, and the pages end.
    h.run_ticks(20 + 440);
    show("NameEntryScreenLayout", "record_stats_page3.png");
    EXPECT_EQ(line(28), "\x91");
    EXPECT_EQ(line(48), "NONE");
    EXPECT_EQ(line(104), "\x85" "12");
    h.run_ticks(20);
    h.hold_switches(0, SW_PASS);
    h.run_ticks(3);
    EXPECT_EQ(pages_done, 1);
    EXPECT_EQ(line(28), "");
}

TEST_F(StatsPages, APlayerWithoutGamesSeesOneMessage) {
    name(2, "NEWBIE");
    start(2);
    h.run_ticks(2);
    EXPECT_EQ(line(88), "\x94");
    h.run_ticks(15 + 160);
    EXPECT_EQ(pages_done, 1);
}

TEST_F(StatsPages, TeamListShowsBeatenOrStillToBeatTeams) {
    name(1, "MOSS");
    player(1).defeated_teams = (1u << 2) | (1u << 20);
    start(1, test_record_column_idle);
    R[28] = proc;
    R[0] = 2;
    R[1] = in_game_record(1);
    record_print_team_list();
    EXPECT_EQ(line(10), "\x92");
    EXPECT_EQ(line(33), std::string(1, static_cast<char>(0x92)));
    EXPECT_EQ(line(43), std::string(1, static_cast<char>(0xA4)));
    show("NameEntryScreenLayout", "record_team_list.png");
}

}  // namespace
