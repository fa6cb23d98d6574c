// The Escape menu in the middle of a match: player 1's Shoot moved to
// another key and saved, Restart reboots into the attract sequence with
// the new key kept and working, and Quit ends the run with it saved.
#include <fstream>
#include <iterator>

#include "platform/vkeys.h"
#include "shell/main_loop.h"
#include "shell/menu.h"
#include "tests/scenarios/scenario.h"

namespace {

TEST_F(NamedScenario, EscapeMidMatchChangesTheControlsRestartsAndQuits) {
    using namespace vk;
    start_game(0);
    to_team_select(0);
    press(0, SW_SHOOT);
    until_match();
    // Past the help pages and the tip-off: the clock runs.
    for (int t = 0; t < 3000 && game_clock == 0x03000000u; ++t) h.run_ticks(1);
    h.run_ticks(50);
    ASSERT_EQ(game_phase, 3);
    ASSERT_NE(game_clock, 0x03000000u);
    ASSERT_NE(control_records[0].keys[KEY_SHOOT], 'Z');
    const u32 clock = game_clock;
    int screens = 0;
    h.type_keys({escape, down, return_,  // Configure Controls: the player selection
                 return_,                // player 1's Configure Player screen
                 down, return_,          // Shoot: capture
                 'Z', return_,           // "Z", accepted
                 up, right, return_,     // OK-Save
                 escape, escape},        // back to the main menu, closed
                [&](std::size_t i) {
                    if (i == 1 || i == 7) png("escape_menu_" + std::to_string(i));
                    ++screens;
                });
    for (int i = 0; i < 20 && screens < 13; ++i) h.run_ticks(1);
    EXPECT_EQ(screens, 13);
    EXPECT_EQ(control_records[0].keys[KEY_SHOOT], 'Z');
    // The match stood still while the menu was up, then plays on.
    EXPECT_EQ(game_phase, 3);
    EXPECT_LE(clock - game_clock, 1u);
    h.run_ticks(200);
    EXPECT_NE(game_clock, clock);

    // Restart: booted again, records and controls kept, attract sequence.
    screens = 0;
    h.type_keys({escape, down, down, return_}, [&](std::size_t) { ++screens; });
    for (int i = 0; i < 20 && screens < 4; ++i) h.run_ticks(1);
    EXPECT_LE(Harness::var_s32("tick_counter"), 25);
    EXPECT_EQ(control_records[0].keys[KEY_SHOOT], 'Z');
    for (u32 p : player_procs) EXPECT_EQ(p, 0u);
    h.run_ticks(100);
    EXPECT_EQ(attract_page(), TITLE_1);
    png("escape_after_restart");
    // The new key is player 1's Shoot: it picks the team.
    start_game(0);
    to_team_select(0);
    press(0, SW_SHOOT);
    EXPECT_EQ(players_choosing, 0);
    until_match();

    // Quit: the loop ends, and the saved configuration has the key.
    screens = 0;
    h.type_keys({escape, down, down, down, down, return_}, [&](std::size_t) { ++screens; });
    for (int i = 0; i < 20 && screens < 6; ++i) h.run_ticks(1);
    EXPECT_EQ(quit_game, 1);
    EXPECT_FALSE(main_loop_pass());
    h.close();
    std::ifstream f(h.data_folder() + "/GameData/config.cfg", std::ios::binary);
    std::vector<char> cfg((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(cfg.size(), 244u);
    s32 key;
    std::memcpy(&key, cfg.data() + 4 + offsetof(ControlRecord, keys) + 4 * KEY_SHOOT, 4);
    EXPECT_EQ(key, 'Z');
}

}  // namespace
