// The shared front-end widgets on the real program: the banned-name check,
// the name row, the two answer buttons, the create-player pop-up, the root
// ID after create player.
#include <cstring>

#include "frontend/attract/pages.h"
#include "frontend/attract/wipes.h"
#include "frontend/records/player_record.h"
#include "frontend/widgets/name_entry_state.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "shell/data_store.h"
#include "shell/display_list.h"
#include "tests/frontend/contrast.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

struct Widgets : ::testing::Test {
    Harness h;
    void SetUp() override {
        h.stop_processes();
        display_enabled = 1;
        display_hold_off();
    }
};

// Player 0's name in capitals, ' ' the blank letter (29); the PIN is 0 as
// while a name is being entered.
bool accepted(const char* name) {
    PlayerRecord& r = mem_ref<PlayerRecord>(in_game_record(0));
    r = PlayerRecord{};
    for (std::size_t i = 0; name[i]; ++i) r.name[i] = name[i] == ' ' ? 29 : static_cast<u8>(name[i] - 'A' + 1);
    R[0] = 0;
    R[1] = 0x11;
    name_filter_check();
    EXPECT_EQ(R[0], 0u);
    EXPECT_EQ(R[1], 0x11u);
    return cond_below();
}

TEST_F(Widgets, TheBannedWordCheck) {
    EXPECT_FALSE(accepted("PISS"));
    EXPECT_FALSE(accepted("XPISS"));   // anywhere in the name
    EXPECT_FALSE(accepted("P ISS"));   // blanks between the letters do not hide it
    EXPECT_FALSE(accepted("KILLER"));
    EXPECT_TRUE(accepted("MOSS"));
    EXPECT_TRUE(accepted("KIRA"));
    // Only the first place of the word's first letter is tried: "SHIT"
    // after an S that is followed by another letter is let through.
    EXPECT_TRUE(accepted("SASHIT"));
    EXPECT_TRUE(accepted("ARSON"));
}

TEST_F(Widgets, TheNameRowCentresItsLettersAndLeavesEmptyPlacesUndrawn) {
    const Addr rec = spawn_test_process(0, proc_die_entry);
    R[28] = rec;
    NameEntryState& e = proc_data<NameEntryState>(rec);
    e.centre_x = 151;
    R[7] = 0x711;
    entry_create_name_row();
    EXPECT_EQ(R[1], rec + PROCESS_HEADER_SIZE + 64);
    for (u32 obj : e.name_row) {
        ASSERT_NE(obj, 0u);
        EXPECT_EQ(obj_record(obj).image, table_record("GlobImageTable", 1093));  // the dash
        const auto& image = mem_cref<ImageHeaderNoPalette>(obj_record(obj).image);
        EXPECT_EQ(fx_int(obj_record(obj).y) & 1024, 1024);  // hidden
        EXPECT_EQ((fx_int(obj_record(obj).y) & ~1024) + image.anchor_y, 206);
    }
    // "AB" then a blank place, "C", and two dashes.
    const u32 pictures[6] = {1048, 1049, 1100, 1050, 1093, 1093};
    for (int i = 0; i < 6; ++i) {
        R[13] = e.name_row[i];
        R[0] = table_record("GlobImageTable", pictures[i]);
        R[1] = SCREEN_FIXED_FLAGS;
        obj_set_image();
    }
    entry_layout_name_row();
    int sum = 11, widths[6];
    for (int i = 0; i < 6; ++i) sum += widths[i] = static_cast<int>(obj_record(e.name_row[i]).size & 0xFFFF);
    int x = 151 - sum / 2;
    for (int i = 0; i < 6; ++i) {
        const ObjectRecord& o = obj_record(e.name_row[i]);
        EXPECT_EQ(fx_int(o.x), x) << i;
        EXPECT_EQ(fx_int(o.y) & 1024, i == 2 ? 1024 : 0) << i;
        x += widths[i] + 1;
    }
    entry_hide_name_row();
    for (u32 obj : e.name_row) EXPECT_EQ(fx_int(obj_record(obj).y) & 1024, 1024);
    R[28] = 0;
}

s32& flash_done = game_var<s32>("test_flash_done");
STRETCH(test_flash_done) {
    flash_done = static_cast<s32>(R[25]);
    return proc_kill_self();
}
STRETCH(test_flash) { return call(confirm_flash_choice, test_flash_done); }

TEST_F(Widgets, TheAnswerButtonsBlinkAndFlashTheChosenAnswer) {
    R[28] = process_list_head();
    R[25] = 4;
    confirm_create_buttons();
    R[28] = 0;
    EXPECT_EQ(count_objects(0x900), 4);
    const Addr upper = R[15], lower = R[13];
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(fx_int(obj_record(upper).x), 34);  // 8 right of x 26
    EXPECT_EQ(fx_int(obj_record(upper).y), 79);  // 13 below y 66
    EXPECT_EQ(fx_int(obj_record(lower).y), 110); // 41 below y 69
    const Addr upper_normal = table_record("PaletteTable", 476) + 2, upper_light = table_record("PaletteTable", 477) + 2;
    EXPECT_EQ(obj_record(upper).palette, upper_normal);
    // Every 7th call swaps the chosen answer's colours.
    obj_record(upper).spare = 0;
    R[26] = 0;
    std::vector<int> swaps;
    for (int call = 1; call <= 14; ++call) {
        const u32 before = obj_record(upper).palette;
        confirm_blink_choice();
        if (obj_record(upper).palette != before) swaps.push_back(call);
    }
    EXPECT_EQ(swaps, (std::vector<int>{7, 14}));
    EXPECT_EQ(obj_record(upper).palette, upper_normal);
    confirm_reset_buttons();
    // The flash: 23 ticks on the lower answer, ending on its highlight.
    flash_done = 0;
    R[13] = lower;
    R[15] = upper;
    spawn_test_process(0, test_flash, lower, 77, 1);
    int t = 0;
    for (; t < 40 && !flash_done; ++t) h.run_ticks(1);
    EXPECT_EQ(flash_done, 77);  // r25 given back
    EXPECT_EQ(t, 24);
    EXPECT_EQ(obj_record(lower).palette, table_record("PaletteTable", 475) + 2);
    EXPECT_EQ(obj_record(upper).palette, upper_normal);
    R[25] = 4;
    confirm_delete_buttons();
    EXPECT_EQ(count_objects(0x900), 0);
    (void)upper_light;
}

// The blink is the only sign of the chosen answer: its highlight must
// stand clearly apart from its normal look (3:1 in luminance).
TEST_F(Widgets, TheChosenAnswerStandsApartFromItsNormalLook) {
    R[28] = process_list_head();
    R[25] = 4;
    confirm_create_buttons();
    R[28] = 0;
    const Addr answers[2] = {R[15], R[13]};
    const u32 looks[2][2] = {{476, 477}, {474, 475}};  // normal, highlight
    for (int a = 0; a < 2; ++a)
        EXPECT_GE(looks_contrast(obj_record(answers[a]), table_record("PaletteTable", looks[a][0]) + 2,
                                 table_record("PaletteTable", looks[a][1]) + 2),
                  3.0)
            << (a ? "NO" : "YES");
    R[25] = 4;
    confirm_delete_buttons();
}

TEST_F(Widgets, ThePopUpWaitsForTheWipeRisesStaysAndFalls) {
    wipe_strips_up = 1;
    spawn_test_process(0x158 + 2, corner_popup_process, 2);
    int t = 0, first_seen = -1, settled = -1;
    for (; t < 300; ++t) {
        if (t == 10) wipe_strips_up = 0;
        h.run_ticks(1);
        if (first_seen < 0 && count_objects(0) >= 2) first_seen = t;
        if (settled < 0 && corner_popup_shown[2]) {
            for (Addr o = object_list; o; o = obj_record(o).link)
                if (fx_int(obj_record(o).y) == 166) settled = t;
        }
        if (first_seen >= 0 && !corner_popup_shown[2]) break;
        if (t == first_seen + 40) {
            EXPECT_TRUE(h.write_png(frame_path("corner_popup")));
        }
    }
    EXPECT_EQ(first_seen, 10);
    // A tick after the pictures appear they rise: 13 moves, the last
    // starting the 120 ticks held, a tick, then 5 moves down.
    EXPECT_EQ(t - first_seen, 1 + 12 + 120 + 1 + 4);
    EXPECT_EQ(count_objects(0), 0);
    EXPECT_EQ(find_process(0x15A), 0u);
}

STRETCH(test_root_id_done) { return proc_sleep(0x7FFF, test_root_id_done); }
STRETCH(test_root_id) { return call(pregame_set_root_id, test_root_id_done); }

TEST_F(Widgets, AfterCreatePlayerThePreGameProcessTakesTheRootId) {
    spawn_test_process(0x300, test_root_id);
    h.run_ticks(1);
    EXPECT_EQ(find_process(0x300), 0u);
    EXPECT_NE(find_process(0x100), 0u);
}

}  // namespace
