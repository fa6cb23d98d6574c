// Overlays on the real program: a page laid over a match sets the match's
// processes and objects aside and puts them back as they were; the tip
// between periods runs over a frozen match and returns into it.
#include "frontend/attract/overlays.h"
#include "frontend/attract/pages.h"
#include "runtime/game_globals.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"
#include "text/text.h"

namespace {

s32& match_ticks = game_var<s32>("test_match_ticks");
s32& guard_ticks = game_var<s32>("test_guard_ticks");
s32& period_stage = game_var<s32>("test_period_stage");
u32 (&period_regs)[4] = game_var<u32[4]>("test_period_regs");

constexpr u32 MATCH_OBJECT_ID = 0x55, PAGE_PICTURE_ID = 0x56;

STRETCH(test_match_process) {
    ++match_ticks;
    return proc_sleep(1, test_match_process);
}
STRETCH(test_guard_process) {
    ++guard_ticks;
    return proc_sleep(1, test_guard_process);
}
STRETCH(test_period_idle) { return proc_sleep(0x7FFF, test_period_idle); }
STRETCH(test_period_restore) {
    overlay_restore();
    period_stage = 2;
    return jump(test_period_idle);
}
STRETCH(test_period_freeze) {
    overlay_freeze();
    period_stage = 1;
    make_object(table_record("GlobImageTable", 2304), 100, 100, 50, SCREEN_FIXED_FLAGS, PAGE_PICTURE_ID);
    spawn_process(0, test_match_process);  // a process of the page
    return proc_sleep(30, test_period_restore);
}
STRETCH(test_period_tips_back) {
    for (int i = 0; i < 4; ++i) period_regs[i] = R[(int[]){13, 15, 25, 26}[i]];
    period_stage = 2;
    return jump(test_period_idle);
}
STRETCH(test_period_tips) {
    R[13] = 0x1313;
    R[15] = 0x1515;
    R[25] = 0x2525;
    R[26] = 0x2626;
    period_stage = 1;
    return call(period_break_tips, test_period_tips_back);
}

struct Overlays : ::testing::Test {
    Harness h;
    Addr ball = 0;

    // A match: a running process, a protected one, a moving object, the
    // words an overlay saves.
    void SetUp() override {
        h.stop_processes();
        match_ticks = guard_ticks = period_stage = 0;
        game_phase = 3;
        match_display = court_shown = 1;
        camera_x = 7992 << 16;
        const Addr match = spawn_test_process(0, test_match_process);
        spawn_test_process(0x8001, test_guard_process);
        player_procs[0] = match;
        control_words[0] = 0x1234;
        R[28] = process_list_head();
        ball = make_object(table_record("GlobImageTable", 2304), 50, 50, 100, SCREEN_FIXED_FLAGS, MATCH_OBJECT_ID);
        R[28] = 0;
        obj_record(ball).x_velocity = 1 << 16;
        h.run_ticks(5);
    }
    void expect_match_back(s32 ball_x) {
        EXPECT_EQ(game_phase, 3);
        EXPECT_EQ(match_display, 1u);
        EXPECT_EQ(court_shown, 1u);
        EXPECT_EQ(camera_x, 7992 << 16);
        EXPECT_NE(player_procs[0], 0u);
        EXPECT_EQ(control_words[0], 0x1234);
        EXPECT_EQ(count_objects(MATCH_OBJECT_ID), 1);
        EXPECT_EQ(fx_int(obj_record(ball).x), ball_x);
        EXPECT_EQ(count_objects(PAGE_PICTURE_ID), 0);
        EXPECT_EQ(overlay_saved_procs, 0u);
    }
};

TEST_F(Overlays, AFrozenMatchStandsStillAndComesBackAsItWas) {
    spawn_test_process(0, test_period_freeze);
    h.run_ticks(2);
    ASSERT_EQ(period_stage, 1);
    const s32 counted = match_ticks, ball_x = fx_int(obj_record(ball).x);
    const s32 guarded = guard_ticks;
    EXPECT_EQ(count_objects(MATCH_OBJECT_ID), 0);
    EXPECT_EQ(count_objects(PAGE_PICTURE_ID), 1);
    EXPECT_EQ(court_shown, 0u);
    h.run_ticks(20);
    // The match stands still; the page's process and the protected one run.
    EXPECT_EQ(match_ticks, counted + 20);  // only the page's own counter
    EXPECT_GT(guard_ticks, guarded + 19);
    EXPECT_EQ(fx_int(obj_record(ball).x), ball_x);
    while (period_stage != 2 && match_ticks < counted + 100) h.run_ticks(1);
    ASSERT_EQ(period_stage, 2);
    expect_match_back(ball_x + 1);  // moved once, after the tick it came back
    // Its process and its ball move on, the page's process is gone.
    const s32 after = match_ticks;
    h.run_ticks(5);
    EXPECT_EQ(match_ticks, after + 5);
    EXPECT_EQ(fx_int(obj_record(ball).x), ball_x + 6);
}

TEST_F(Overlays, ATipBetweenPeriodsRunsOverTheFrozenMatchAndReturnsIntoIt) {
    // It moves on the tick the tip starts and on the tick its look for the
    // period-end scoreboard takes.
    const s32 ball_x = fx_int(obj_record(ball).x) + 2;
    // Everybody paid for the whole game: the buy-in screen after the tip
    // returns at once.
    mem_ref<u32>(mem_find_named("full_game_mask")) = 0xF;
    spawn_test_process(0, test_period_tips);
    int t = 0, heading = 0;
    for (; t < 700 && period_stage != 2; ++t) {
        h.run_ticks(1);
        if (t == 150) {
            EXPECT_EQ(game_phase, 4);
            EXPECT_EQ(count_objects(MATCH_OBJECT_ID), 0);
            heading = count_objects(TEXT_GLYPH_ID);
            EXPECT_TRUE(h.write_png(frame_path("period_break_tip")));
        }
    }
    ASSERT_EQ(period_stage, 2);
    EXPECT_GT(heading, 20);  // the heading, a title and a body
    // The look for a scoreboard, 2 ticks, the page's 2 + 106 and its wait
    // of 371, 1 to restore.
    EXPECT_EQ(t, 1 + 1 + 2 + 2 + 106 + 371 + 1);
    expect_match_back(ball_x);
    EXPECT_EQ(display_enabled, 1u);
    EXPECT_EQ(period_regs[0], 0x1313u);
    EXPECT_EQ(period_regs[1], 0x1515u);
    EXPECT_EQ(period_regs[2], 0x2525u);
    EXPECT_EQ(period_regs[3], 0x2626u);
}

}  // namespace

namespace {

s32& info_done = game_var<s32>("test_info_done");
STRETCH(test_info_done) {
    info_done = 1;
    return proc_sleep(0x7FFF, test_info_done);
}
STRETCH(test_info_page) { return call(create_info_page, test_info_done); }

TEST(CreateInfoPage, ShowsBetweenTwoWipesUntilAButton) {
    Harness h;
    h.stop_processes();
    info_done = 0;
    game_phase = 9;
    display_enabled = 1;
    display_hold_off();
    spawn_test_process(0x300, test_info_page);
    int t = 0;
    for (; t < 1200 && !info_done; ++t) {
        h.run_ticks(1);
        if (t == 140) {
            EXPECT_EQ(count_objects(0x909), 0);  // the strips are gone
            EXPECT_EQ(game_phase, 1);
            EXPECT_TRUE(h.write_png(frame_path("created_player_info")));
            h.hold_switches(0, SW_TURBO);
        }
    }
    EXPECT_EQ(info_done, 1);
    EXPECT_EQ(t, 142);
}

}  // namespace
