// The in-game menu through the real main loop: Escape opens it over the
// darkened game, the keys walk its screens, the controls it edits land in
// the control records and in "config.cfg".
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "codec/bitmap.h"
#include "platform/vkeys.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/scheduler.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/menu.h"
#include "shell/records_file.h"
#include "shell/session_state.h"
#include "shell/sound_output.h"
#include "platform/audio/audio_mixer.h"
#include "tests/harness/harness.h"

namespace {

struct Menu : ::testing::Test {
    Harness h;
    std::vector<std::vector<u16>> screens;  // the screen before each key

    void SetUp() override {
        h.run_ticks(5);
        while (drawing_frame) h.run_ticks(1);
    }
    // Types the keys and runs the loop until the menu has closed.
    void type(std::vector<s32> keys) {
        const std::size_t n = keys.size();
        h.type_keys(std::move(keys), [this](std::size_t) { screens.push_back(h.frame()); });
        for (int i = 0; i < 20 && screens.size() < n; ++i) h.run_ticks(1);
        ASSERT_EQ(screens.size(), n);
        h.run_ticks(2);
        ASSERT_EQ(menu_requested, 0);
    }
    // Writes the screen seen before key i, for a person to look at.
    void save(std::size_t i, const char* name) {
        ASSERT_LT(i, screens.size());
        ASSERT_TRUE(write_frame(screens[i], std::string(SKYBRAWL_FRAME_DIR) + "/" + name));
    }
    static bool write_frame(const std::vector<u16>& px, const std::string& path);
    static int differing(const std::vector<u16>& a, const std::vector<u16>& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 400; ++x) n += a[y * 400 + x] != b[y * 400 + x];
        return n;
    }
};

}  // namespace

#include "tools/png/png_write.h"

namespace {

// Twice the size, so the small fonts can be read.
bool Menu::write_frame(const std::vector<u16>& px, const std::string& path) {
    std::vector<u16> big(800 * 510);
    for (int y = 0; y < 510; ++y)
        for (int x = 0; x < 800; ++x) big[y * 800 + x] = px[(y / 2) * 400 + x / 2];
    return png_write_565(path, 800, 510, big.data(), 800);
}

TEST_F(Menu, EscapeOpensItOverTheDarkenedGameAndTheTimeInItIsNotCaughtUp) {
    using namespace vk;
    const std::vector<u16> game = h.frame();
    const s32 ticks = Harness::var_s32("tick_counter");
    bool opening_sound = false;
    h.type_keys({escape, escape}, [&](std::size_t i) {
        screens.push_back(h.frame());
        if (i == 1) opening_sound = sound_device && sound_device->mixer().is_playing(effect_buffers[kSpareEffectBuffer]);
    });
    for (int i = 0; i < 20 && screens.size() < 2; ++i) h.run_ticks(1);
    h.run_ticks(2);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(opening_sound);  // the menu's own sound, on the spare buffer
    save(1, "menu_main.png");
    const std::vector<u16>& menu = screens[1];
    // Away from the texts the still is the game at half brightness.
    for (int y : {120, 200})
        for (int x : {3, 396}) EXPECT_EQ(menu[y * 400 + x], (game[y * 400 + x] & half_colour_mask) >> 1) << x << "," << y;
    EXPECT_GT(differing(menu, game, 10, 32), 200);   // the title
    EXPECT_GT(differing(menu, game, 60, 180), 500);  // the five items
    // No tick ran in the menu, and the seconds spent there are dropped.
    EXPECT_LE(Harness::var_s32("tick_counter") - ticks, 3);
    EXPECT_LE(main_loop_state.ticks_due, 1);
    EXPECT_EQ(quit_game, 0);
}

// Each text stands on an opaque plate, texts close together on one:
// across every text of the main menu, and between its items, the screen is
// the same over the game as over an empty still.
TEST_F(Menu, ItsTextsStandOnPlatesThatHideTheStill) {
    using namespace vk;
    h.run_ticks(300);
    type({escape, escape});
    const std::vector<u16> over_game = screens[1];
    screens.clear();
    display_enabled = 0;  // the still shows no game objects
    type({escape, escape});
    const std::vector<u16>& over_nothing = screens[1];
    ASSERT_GT(differing(over_game, over_nothing, 0, 255), 2000) << "the two stills should differ";
    // The title, the five items and the two help lines, each from a little
    // above its letters to a little below, over the middle of its width.
    const int tops[] = {10, 60, 85, 110, 135, 160, 210, 230}, heights[] = {20, 11, 11, 11, 11, 11, 11, 11};
    for (int i = 0; i < 8; ++i) {
        int shows_through = 0;
        for (int y = tops[i] - 2; y < tops[i] + heights[i] + 2; ++y)
            for (int x = 160; x < 240; ++x) shows_through += over_game[y * 400 + x] != over_nothing[y * 400 + x];
        EXPECT_EQ(shows_through, 0) << "the still shows through the text at y " << tops[i];
    }
    // The five items share one plate: nothing of the still between them.
    int between = 0;
    for (int y = 60; y < 171; ++y)
        for (int x = 160; x < 240; ++x) between += over_game[y * 400 + x] != over_nothing[y * 400 + x];
    EXPECT_EQ(between, 0) << "the still shows between the items";
}

// The plates take the display's pixel layout: under 5:5:5 their rim and
// body are the same colours as under 5:6:5.
TEST_F(Menu, ItsPlatesAreDrawnInTheDisplaysPixelLayout) {
    using namespace vk;
    struct Layout {
        const char* name;
        int shift[3], loss[3];
        u32 half_mask;
    } layouts[] = {{"5:6:5", {11, 5, 0}, {3, 2, 3}, 0xF7DE}, {"5:5:5", {10, 5, 0}, {3, 3, 3}, 0x7BDE}};
    const int kept[6] = {red_shift, green_shift, blue_shift, red_loss, green_loss, blue_loss};
    const u32 kept_mask = half_colour_mask;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        red_shift = l.shift[0], green_shift = l.shift[1], blue_shift = l.shift[2];
        red_loss = l.loss[0], green_loss = l.loss[1], blue_loss = l.loss[2];
        half_colour_mask = l.half_mask;
        screens.clear();
        type({escape, escape});
        const std::vector<u16>& menu = screens[1];
        // Between the first two items, and the plate's left edge (its rim)
        // at that height.
        const u16 body = menu[78 * 400 + 200];
        int left = 0;
        while (left < 200 && menu[78 * 400 + left] != display_colour(60, 70, 110)) ++left;
        EXPECT_EQ(body, display_colour(10, 12, 28)) << std::hex << body;
        EXPECT_LT(left, 200) << "no rim";
        EXPECT_EQ(menu[78 * 400 + left + 1], body);
    }
    red_shift = kept[0], green_shift = kept[1], blue_shift = kept[2];
    red_loss = kept[3], green_loss = kept[4], blue_loss = kept[5];
    half_colour_mask = kept_mask;
}

TEST_F(Menu, ACapturedKeyForPlayerTwosShootLandsInTheRecordsAndInTheConfiguration) {
    using namespace vk;
    ASSERT_EQ(control_records[0].keys[KEY_SHOOT], 'A');
    type({escape, down, return_,       // Configure Controls: the player selection
          right, return_,              // player 2's Configure Player screen
          down, return_,               // Shoot: capture
          'A', return_,                // "A", accepted
          up, right, return_,          // OK-Save
          escape, down, down, down, down, return_});  // back, Quit Game
    save(3, "menu_select_player.png");
    save(5, "menu_configure_player.png");
    save(7, "menu_capture.png");
    EXPECT_EQ(control_records[1].keys[KEY_SHOOT], 'A');
    EXPECT_EQ(control_records[0].keys[KEY_SHOOT], -1);  // a key serves one control
    EXPECT_EQ(quit_game, 1);
    EXPECT_FALSE(main_loop_pass());  // Quit ends the loop
    h.close();                       // and the session end saves
    std::ifstream f(h.data_folder() + "/GameData/config.cfg", std::ios::binary);
    std::vector<char> cfg((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(cfg.size(), 244u);
    s32 key;
    std::memcpy(&key, cfg.data() + 4 + 60 * 1 + offsetof(ControlRecord, keys) + 4 * KEY_SHOOT, 4);
    EXPECT_EQ(key, 'A');
    std::memcpy(&key, cfg.data() + 4 + offsetof(ControlRecord, keys) + 4 * KEY_SHOOT, 4);
    EXPECT_EQ(key, -1);
}

TEST_F(Menu, EscapeOnConfigurePlayerCancelsEveryChangeMadeThere) {
    using namespace vk;
    ControlRecord before[4];
    std::copy(control_records, control_records + 4, before);
    type({escape, down, return_, return_,  // player 1's Configure Player screen
          down, return_, 'Z', return_,     // Shoot becomes "Z" ...
          right, return_, escape,          // Up: capture, left with Escape
          escape,                          // ... and Escape cancels it all
          escape, escape});
    EXPECT_EQ(std::memcmp(before, control_records, sizeof before), 0);
    EXPECT_EQ(quit_game, 0);
    EXPECT_TRUE(main_loop_pass());
}

TEST_F(Menu, AChosenJoystickIsTakenFromThePlayerWhoHadIt) {
    using namespace vk;
    h.platform.joysticks_caps[0] = JoyCaps{0, 65535, 0, 65535, 8, 2};
    input_detect_joysticks();
    ASSERT_EQ(control_records[0].joystick, 0);
    type({escape, down, return_, right, return_,  // player 2
          return_, down, return_,                 // the joystick: none, then 0
          down, return_, return_,                 // Shoot: capture, nothing pressed, accepted
          up, right, return_,                     // OK-Save
          escape, escape});
    save(6, "menu_joystick.png");
    EXPECT_EQ(control_records[1].joystick, 0);
    EXPECT_EQ(control_records[0].joystick, -1);
    EXPECT_EQ(control_records[1].shoot_mask, 0u);
    EXPECT_EQ(control_records[1].keys[KEY_SHOOT], -1);  // accepted with no key: "No Key"
    const ControlTexts t = controls_build_labels(1);
    EXPECT_EQ(t.joystick, "Joystick 1");
    EXPECT_EQ(t.buttons[0], "No But");
    EXPECT_EQ(t.buttons[2], "BUT 3+");  // turbo on buttons 3 to 8
    EXPECT_EQ(t.keys[KEY_SHOOT], "No Key");
    EXPECT_EQ(t.keys[KEY_BUYIN], "2");
    EXPECT_EQ(controls_build_labels(0).buttons[0], "No Joy");
}

TEST_F(Menu, RestartRebootsWithTheRecordsAndControlsKept) {
    using namespace vk;
    set_u32(record_block + 200, 0x5EED5EED);
    control_records[2].keys[KEY_PASS] = 'P';
    type({escape, down, down, return_});
    EXPECT_EQ(mem_u32(record_block + 200), 0x5EED5EEDu);
    EXPECT_EQ(control_records[2].keys[KEY_PASS], 'P');
    EXPECT_LE(Harness::var_s32("tick_counter"), 3);  // booted again: game RAM cleared,
    EXPECT_EQ(proc_record(process_list).link, 0u);   // the root process alone
    EXPECT_EQ(quit_game, 0);
}

TEST_F(Menu, ChangeScreenResolutionStepsToTheNextModeAndStays) {
    using namespace vk;
    ASSERT_EQ(display_mode, 0);
    type({escape, down, down, down, return_, escape});
    save(5, "menu_after_mode_change.png");
    EXPECT_EQ(display_mode, 4);
    EXPECT_GT(differing(screens[5], std::vector<u16>(400 * 255, 0), 60, 180), 500);  // the menu drawn again
}

}  // namespace
