// Screen wipes on the real program: a closing wipe covers the screen with
// its eight strips and an opening wipe takes them away; a joined player's
// held button makes it fast; an empty object pool leaves strips out.
#include "content/table_image.h"
#include "frontend/attract/wipes.h"
#include "runtime/game_globals.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

u32& test_script = game_var<u32>("test_wipe_script");
u32& test_mode = game_var<u32>("test_wipe_mode");
s32& test_wipe_done = game_var<s32>("test_wipe_done");

STRETCH(test_wipe_finished) {
    test_wipe_done = 1;
    return proc_kill_self();
}
STRETCH(test_wipe_entry) {
    R[0] = test_script;
    R[29] = test_mode;
    return call(wipe_run, test_wipe_finished);
}

struct Wipes : ::testing::Test {
    Harness h;
    void SetUp() override { h.stop_processes(); }

    // Runs a wipe to its end; the ticks it took.
    int run(const char* script, u32 mode, const std::string& frame_at_8 = "") {
        test_script = table_addr(script);
        test_mode = mode;
        test_wipe_done = 0;
        display_enabled = 1;
        spawn_test_process(0, test_wipe_entry);
        int t = 0;
        for (; t < 200 && !test_wipe_done; ++t) {
            h.run_ticks(1);
            if (t == 8 && !frame_at_8.empty()) {
                EXPECT_TRUE(h.write_png(frame_path(frame_at_8)));
            }
        }
        return t;
    }
    static std::vector<ObjectRecord> strips() {
        std::vector<ObjectRecord> v;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if ((obj_record(o).id & 0xFFFF) == WIPE_STRIP_ID) v.push_back(obj_record(o));
        std::sort(v.begin(), v.end(), [](const ObjectRecord& a, const ObjectRecord& b) { return a.y < b.y; });
        return v;
    }
};

TEST_F(Wipes, AClosingWipeCoversTheScreenAndAnOpeningWipeClearsIt) {
    // A screen under the strips, and play halted as over a match.
    screen_layout_show("TitleLayout");
    play_halted = 1;
    const int closing = run("MatchupCloseWipeList", WIPE_CLOSE, "wipe_closing");
    // The last row waits 21 ticks and travels 15, one more to snap.
    EXPECT_GE(closing, 37);
    EXPECT_LE(closing, 40);
    const auto up = strips();
    ASSERT_EQ(up.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fx_int(up[i].x), -6);
        EXPECT_EQ(fx_int(up[i].y), -3 + 32 * i);
        EXPECT_EQ(up[i].x_velocity | up[i].y_velocity, 0);
        EXPECT_EQ(up[i].image, table_record("GlobImageTable", 270));  // list A ends on it
    }
    EXPECT_EQ(wipe_strips_up, 1);
    EXPECT_EQ(play_halted, 1);
    h.run_ticks(1);
    EXPECT_TRUE(h.write_png(frame_path("wipe_closed")));

    // The screen changes under the strips: they survive its clean-up.
    R[0] = 0;
    R[1] = 0xFFFF;
    obj_delete_masked();
    screen_layout_show("CreditsLayout");
    EXPECT_EQ(strips().size(), 8u);

    const int opening = run("StandardOpenWipeList", WIPE_OPEN, "wipe_opening");
    // Row 0 waits 21 ticks and travels 13.
    EXPECT_GE(opening, 35);
    EXPECT_LE(opening, 38);
    EXPECT_TRUE(strips().empty());
    EXPECT_EQ(wipe_strips_up, 0);
    EXPECT_EQ(play_halted, 1);
}

TEST_F(Wipes, AJoinedPlayerHoldingAButtonBetweenScreensGetsTheFastWipe) {
    human_mask = 1;
    h.hold_switches(0, SW_SHOOT);
    const int closing = run("NameEntryCloseWipeList", WIPE_CLOSE);
    EXPECT_LE(closing, 13);  // all rows at once, 10 ticks
    EXPECT_EQ(strips().size(), 8u);
    EXPECT_EQ(wipe_script, table_addr("FastCloseWipeList"));
    const int opening = run("NameEntryOpenWipeList", WIPE_OPEN);
    EXPECT_LE(opening, 11);  // 8 ticks
    EXPECT_TRUE(strips().empty());
}

TEST_F(Wipes, AnEmptyObjectPoolLeavesStripsOutAndTheWipeStillEnds) {
    // Take every free object but three.
    int free = 0;
    for (Addr o = object_free_list; o; o = obj_record(o).link) ++free;
    for (int i = 0; i < free - 3; ++i) obj_alloc();
    run("BuyinCloseWipeList", WIPE_CLOSE);
    EXPECT_EQ(test_wipe_done, 1);
    EXPECT_EQ(strips().size(), 3u);
    EXPECT_EQ(wipe_strip_count, 3);
    run("StandardOpenWipeList", WIPE_OPEN);
    EXPECT_EQ(test_wipe_done, 1);
    EXPECT_TRUE(strips().empty());
}

}  // namespace
