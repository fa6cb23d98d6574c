#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/vkeys.h"
#include "runtime/coderef.h"
#include "content/table_image.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/display.h"
#include "runtime/scheduler.h"
#include "shell/clock.h"
#include "shell/display_list.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/records_file.h"
#include "shell/session.h"
#include "shell/session_state.h"
#include "tests/harness/harness.h"

namespace {

struct MainLoop : ::testing::Test {
    Harness h;
    // Runs a few passes (the start-up messages, the first frames) and then
    // until the frame in flight is presented.
    void settle() {
        h.run_ticks(3);
        for (int i = 0; i < 10 && drawing_frame; ++i) h.run_ticks(1);
        ASSERT_FALSE(drawing_frame);
        ASSERT_GE(main_loop_state.ticks_run, main_loop_state.ticks_due);
    }
};

TEST_F(MainLoop, FastMachineDrawsOneFramePerTick) {
    settle();
    u32 start = h.platform.clock;
    int presents = h.platform.presents;
    h.run_ticks(50);
    EXPECT_EQ(h.platform.presents - presents, 50);
    EXPECT_EQ(h.platform.clock - start, 1000u);  // 50 ticks of 20 ms, waited for, not spun
}

TEST_F(MainLoop, StallGivesFiveTicksAndDropsTheRest) {
    settle();
    h.platform.advance_ms(300);
    h.run_ticks(1);
    EXPECT_EQ(main_loop_state.ticks_due, 5);
    EXPECT_EQ(tick_pacer.accumulator, 0);
}

TEST_F(MainLoop, BehindAtEveryPassDrawsOnTheLastOfFourTicks) {
    settle();
    int presents = h.platform.presents;
    h.platform.advance_ms(80);  // four ticks due
    h.platform.read_lag_ms = 20;  // every look at the clock finds another tick due
    for (int pass = 1; pass <= 3; ++pass) {
        h.run_ticks(1);
        EXPECT_EQ(main_loop_state.ticks_due, 4);
        EXPECT_EQ(main_loop_state.ticks_run, pass);
        EXPECT_EQ(main_loop_state.sprites_to_draw, sprite_count) << "pass " << pass;
        EXPECT_EQ(h.platform.presents, presents);
    }
    h.run_ticks(1);
    EXPECT_EQ(main_loop_state.sprites_to_draw, 0);
    EXPECT_EQ(h.platform.presents, presents + 1);
}

TEST_F(MainLoop, DrawingPausesOnlyAtOddCounts) {
    settle();
    ASSERT_GE(sprite_count, 4);  // the title page's blocks
    ASSERT_EQ(sprite_count % 2, 0);
    int presents = h.platform.presents;
    h.platform.advance_ms(40);    // two ticks due
    h.platform.read_lag_ms = 10;  // falling behind while the sprites are drawn
    h.run_ticks(1);
    EXPECT_EQ(main_loop_state.sprites_to_draw, sprite_count - 1);
    EXPECT_EQ(main_loop_state.sprites_to_draw % 2, 1);
    EXPECT_EQ(h.platform.presents, presents);
    h.platform.read_lag_ms = 0;
    h.run_ticks(1);  // the last tick of the group: not behind any more
    EXPECT_EQ(main_loop_state.sprites_to_draw, 0);
    EXPECT_EQ(h.platform.presents, presents + 1);
}

// A frame drawn over several passes shows each picture in the colours its
// palette had when the frame's list was built, though a tick in between
// rewrites them.
TEST_F(MainLoop, AFrameDrawnOverSeveralTicksKeepsThePalettesItWasBuiltWith) {
    settle();
    static const Addr palette = game_block("test_lag_palette", 2 + 2 * 256);
    auto paint = [](u16 c) {
        set_u16(palette, 256);
        for (u32 i = 0; i < 256; ++i) set_u16(palette + 2 + 2 * i, c);
    };
    paint(0xF800);  // red
    R[0] = static_cast<u32>(200 << 16), R[1] = static_cast<u32>(100 << 16);
    R[2] = table_record("GlobImageTable", 453);  // an opaque 84x14 plate
    R[3] = 30000, R[4] = palette, R[5] = 0x8002, R[7] = 0x777, R[9] = R[11] = 0;
    obj_create_pal();
    const ObjectRecord& o = obj_record(R[13]);
    const int x = fx_int(o.x) + 40, y = fx_int(o.y) + 7;
    h.platform.advance_ms(80);
    h.platform.read_lag_ms = 20;
    h.run_ticks(1);  // the list is built, nothing drawn yet
    ASSERT_TRUE(drawing_frame);
    paint(0x001F);  // blue, from the next tick on
    const int presents = h.platform.presents;
    for (int i = 0; i < 6 && h.platform.presents == presents; ++i) h.run_ticks(1);
    h.platform.read_lag_ms = 0;
    ASSERT_EQ(h.platform.presents, presents + 1);
    EXPECT_EQ(h.frame()[std::size_t(y) * GAME_AREA_WIDTH + x], 0xF800) << "the plate shows colours of a later tick";
    h.run_ticks(2);
    EXPECT_EQ(h.frame()[std::size_t(y) * GAME_AREA_WIDTH + x], 0x001F) << "the next frame shows the new colours";
}

TEST_F(MainLoop, EscDuringAFrameIsServedAfterThePresent) {
    settle();
    h.platform.advance_ms(80);
    h.platform.read_lag_ms = 20;
    h.run_ticks(1);
    ASSERT_TRUE(drawing_frame);
    h.platform.post(Msg::key_down, vk::escape);
    h.run_ticks(1);
    EXPECT_EQ(menu_requested, 1);  // held while the frame is drawn
    h.platform.read_lag_ms = 0;
    h.type_keys({vk::escape});      // the menu opens and this closes it
    h.run_ticks(2);
    EXPECT_FALSE(drawing_frame);
    EXPECT_EQ(menu_requested, 0);
}

TEST_F(MainLoop, FourBuyInPressesStartFourButtonProcessesLastPlayerFirst) {
    settle();
    for (int p = 0; p < 4; ++p) h.hold_switches(p, SW_BUYIN);
    h.run_ticks(1);
    const char* expect[] = {"start_button_p4", "start_button_p3", "start_button_p2", "start_button_p1"};
    Addr rec = process_list;
    for (const char* name : expect) {
        ASSERT_NE(rec, 0u);
        EXPECT_EQ(proc_record(rec).id, 0x83u);
        EXPECT_EQ(proc_record(rec).resume, code_ref(name));
        rec = proc_record(rec).link;
    }
    h.run_ticks(1);  // they end at once; holding the button starts no more
    EXPECT_NE(proc_record(process_list).id, 0x83u);
}

TEST_F(MainLoop, RestartSavesThenClearsThenLoadsTheRecords) {
    settle();
    set_u32(record_block + 100, 0x5EED1234);
    set_u32(addr_of(game_var<s32>("tick_counter")), 77);
    game_restart();
    EXPECT_EQ(Harness::var_s32("tick_counter"), 0);       // game RAM cleared
    EXPECT_EQ(mem_u32(record_block + 100), 0x5EED1234u);  // saved, then loaded back
    std::ifstream f(h.data_folder() + "/GameData/RECORD.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(bytes.size(), 49602u);
    u32 word;
    std::memcpy(&word, bytes.data() + 100, 4);
    EXPECT_EQ(word, 0x5EED1234u);
    EXPECT_EQ(proc_record(process_list).resume, code_ref("attract_loop_process"));  // booted again
}

TEST_F(MainLoop, DeactivationPausesTheClockWithoutCatchUp) {
    settle();
    u32 ms = clock_read_ms();
    u32 wall = h.platform.clock;
    // Switched away for three seconds: the pump waits for messages
    // meanwhile, and the window is repainted every two.
    h.platform.post(Msg::activate_app, 0);
    bool back = false;
    u32 timer = h.platform.periodic_start(3000, [&] {
        if (!back) h.platform.post(Msg::activate_app, 1);
        back = true;
    });
    h.run_ticks(1);
    h.platform.periodic_kill(timer);
    EXPECT_TRUE(back);
    EXPECT_GE(h.platform.clock - wall, 3000u);
    EXPECT_FALSE(clock_is_paused());
    EXPECT_LE(clock_read_ms() - ms, 40u);  // the time away is not counted
    settle();
    h.run_ticks(1);
    EXPECT_EQ(main_loop_state.ticks_due, 1);  // and there is no catch-up
}

TEST(Session, ClosingTheWindowSavesRecordsAndConfiguration) {
    Harness h;
    h.run_ticks(5);
    h.platform.post(Msg::close);
    h.run_ticks(3);
    EXPECT_EQ(quit_received, 1);
    h.close();
    for (const char* name : {"/GameData/RECORD.bin", "/GameData/config.cfg"}) {
        std::ifstream f(h.data_folder() + name, std::ios::binary | std::ios::ate);
        EXPECT_TRUE(f.good()) << name;
    }
}

}  // namespace
