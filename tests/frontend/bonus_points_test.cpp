// The created players' bonus on the real program: who earns it, the
// pictures shown meanwhile, and the return to the statistics page.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/records/record_store.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "tests/harness/harness.h"

namespace {

s32& bonus_done = game_var<s32>("test_bonus_done");

STRETCH(test_bonus_done) {
    bonus_done = 1;
    return proc_kill_self();
}
STRETCH(test_bonus_entry) { return call(records_award_bonus_points, test_bonus_done); }

std::vector<int> bonus_pictures_x() {
    std::vector<int> xs;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == 0x91F) xs.push_back(fx_int(obj_record(o).x) + mem_cref<ImageHeaderNoPalette>(obj_record(o).image).anchor_x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST(BonusPoints, EveryThirdWinOfACreatedPlayerOnTheWinningSide) {
    Harness h;
    h.stop_processes();
    struct Case {
        s32 created, total, wins;
        s32 expected;
    } cases[4] = {
        {1, 69, 2, 69},  // player 0: 69 points already
        {1, 40, 2, 42},  // player 1: his third win
        {1, 40, 5, 40},  // player 2: third win, but his side lost
        {0, 40, 2, 40},  // player 3: not a created player
    };
    for (u32 p = 0; p < 4; ++p) {
        PlayerRecord& r = mem_ref<PlayerRecord>(in_game_record(p));
        r = PlayerRecord{};
        r.name[0] = 1;
        r.created = cases[p].created;
        r.total_points = cases[p].total;
        r.wins = cases[p].wins;
    }
    team_scores[0] = 55;
    team_scores[1] = 41;
    R[28] = process_list_head();
    ASSERT_NE(proc_spawn(0, test_bonus_entry), 0u);
    h.run_ticks(2);
    for (u32 p = 0; p < 4; ++p) EXPECT_EQ(mem_cref<PlayerRecord>(in_game_record(p)).total_points, cases[p].expected) << p;
    EXPECT_EQ(bonus_pictures_x(), (std::vector<int>{100, 100}));
    h.run_ticks(170);
    EXPECT_EQ(bonus_done, 0);
    h.run_ticks(10);
    EXPECT_EQ(bonus_done, 1);
    EXPECT_TRUE(bonus_pictures_x().empty());

    // Nobody earning it: straight back.
    bonus_done = 0;
    team_scores[1] = 60;
    for (u32 p = 0; p < 4; ++p) mem_ref<PlayerRecord>(in_game_record(p)).wins = 3;
    R[28] = process_list_head();
    proc_spawn(0, test_bonus_entry);
    h.run_ticks(2);
    EXPECT_EQ(bonus_done, 1);
}

}  // namespace
