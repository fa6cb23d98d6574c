// Buy-In presses by the game's phase and the player's state, the quarters
// they buy and the full game they earn.
#include "frontend/flow/game_flow.h"
#include "tests/frontend/select/select_fixture.h"

namespace {

using StartButtons = SelectFlow;

TEST_F(StartButtons, ASecondQuarterBeforeTipOffGivesTheFullGameAndItsBanner) {
    start_game(0);
    EXPECT_EQ(mem_s32(status_bar_record(0) + STATUS_PURCHASES), 1);
    press(0, SW_BUYIN);  // a player who is in buys another quarter
    EXPECT_EQ(mem_s32(status_bar_record(0) + STATUS_PURCHASES), 2);
    ASSERT_TRUE(run_until([] { return full_game_mask == 1; }, 4));
    EXPECT_EQ(paid_quarters[0], 4);
    EXPECT_EQ(mem_s32(status_bar_record(0) + STATUS_JOIN_COUNTDOWN), 3500);
    // His banner drops into his column and lands.
    ASSERT_TRUE(run_until([] { return objects_showing(733) == 1; }, 5));
    h.run_ticks(20);
    png("full_game_banner");
    Addr banner = 0;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (obj_record(o).image == table_record("GlobImageTable", 733)) banner = o;
    ASSERT_NE(banner, 0u);
    EXPECT_EQ(fx_int(obj_record(banner).y), 183);
    EXPECT_EQ(obj_record(banner).y_velocity, 0);
    press(0, SW_BUYIN);  // a full game buys nothing more
    EXPECT_EQ(mem_s32(status_bar_record(0) + STATUS_PURCHASES), 2);
}

TEST_F(StartButtons, PressesByPhase) {
    start_game(0);
    // An overlay page: the press only asks the buy-in countdown to restart.
    game_phase = 4;
    buyin_restart_request = 0;
    press(1, SW_BUYIN);
    EXPECT_EQ(buyin_restart_request, 1);
    EXPECT_EQ(human_mask, 1u);
    // After the no-game-play answer: nothing at all.
    game_phase = 7;
    buyin_restart_request = 0;
    press(1, SW_BUYIN);
    EXPECT_EQ(buyin_restart_request, 0);
    EXPECT_EQ(human_mask, 1u);
    // Game over: nothing for a new player.
    game_phase = 8;
    press(1, SW_BUYIN);
    EXPECT_EQ(human_mask, 1u);
    // In play a person who is in gets nothing; a new one joins at once.
    game_phase = 3;
    press(0, SW_BUYIN);
    EXPECT_EQ(paid_quarters[0], 1);
    press(1, SW_BUYIN);
    EXPECT_EQ(human_mask, 3u);
    EXPECT_EQ(paid_quarters[1], 1);
}

TEST_F(StartButtons, JoiningOnTheBuyInScreenQueuesThePanel) {
    start_game(0);
    period = 1;  // the buy-in screen between quarters
    panel_rebuild_tail = panel_rebuild_list;
    set_u32(panel_rebuild_list, 0);
    press(2, SW_BUYIN);
    EXPECT_EQ(human_mask, 5u);
    EXPECT_EQ(mem_u32(panel_rebuild_list), status_bar_record(2));
    EXPECT_EQ(mem_u32(panel_rebuild_list + 4), 2u);
    EXPECT_EQ(mem_u32(panel_rebuild_list + 8), 0u);
    EXPECT_EQ(panel_rebuild_tail, panel_rebuild_list + 8);
}

TEST_F(StartButtons, QuartersBoughtLateBuyTheRestOfTheGame) {
    struct Case {
        s32 period, paid_before, phase;
        u32 entry_active;
        bool full;
    };
    const Case cases[] = {
        {3, 0, 2, 0, true},   // the last quarter: one purchase is the rest of the game
        {2, 1, 2, 0, true},   // the third quarter after two paid quarters
        {2, 0, 2, 0, false},
        {0, 3, 2, 0, false},  // before tip-off only the match-up's code entry counts
        {0, 3, 2, 1, true},
        {1, 3, 1, 0, false},  // never from the attract sequence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period * 100 + c.paid_before * 10 + c.phase);
        period = c.period;
        paid_quarters[0] = c.paid_before;
        game_phase = c.phase;
        powerup_entry_active = c.entry_active;
        full_game_mask = 0;
        buy_quarter(0);
        EXPECT_EQ(full_game_mask == 1, c.full);
        EXPECT_EQ(paid_quarters[0], c.paid_before + 1);
    }
}

// Under each column that is not in, the join prompt alternates between its
// two pictures; both stand on the screen, centred over the column's
// paid-quarter picture.
TEST_F(StartButtons, TheJoinPromptsAlternateOverTheirColumnsOnTheScreen) {
    start_game(0);
    const Addr pictures[2] = {table_record("GlobImageTable", 725), table_record("GlobImageTable", 727)};
    int centres[4][2] = {}, seen[4][2] = {};
    for (int t = 0; t < 70; ++t) {
        h.run_ticks(1);
        for (int p = 1; p < 4; ++p) {
            const ObjectRecord& o = obj_record(join_prompt_objects[p]);
            const int pic = o.image == pictures[1];
            ASSERT_TRUE(pic || o.image == pictures[0]);
            const int x = fx_int(o.x), w = static_cast<int>(o.size & 0xFFFF);
            EXPECT_GE(x, 0) << "player " << p + 1;
            EXPECT_LE(x + w, 400) << "player " << p + 1;
            centres[p][pic] = x + w / 2;
            seen[p][pic] = 1;
        }
    }
    for (int p = 1; p < 4; ++p) {
        ASSERT_TRUE(seen[p][0] && seen[p][1]) << "player " << p + 1;
        const ObjectRecord& q = obj_record(quarter_status_objects[p]);
        const int column = fx_int(q.x) + static_cast<int>(q.size & 0xFFFF) / 2;
        for (int pic = 0; pic < 2; ++pic) EXPECT_NEAR(centres[p][pic], column, 3) << "player " << p + 1 << " picture " << pic;
    }
}

}  // namespace
