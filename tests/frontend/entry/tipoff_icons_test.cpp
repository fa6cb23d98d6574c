// The option icons at the tip-off: from a dialled code through the match
// intro, and the cases of the modes, driven directly.
#include <algorithm>

#include "content/image_headers.h"
#include "frontend/flow/flow_state.h"
#include "game/court_state.h"
#include "tests/frontend/select/select_fixture.h"
#include "tests/game/fx/fx_fixture.h"

namespace {

constexpr u32 ICON_ID = 0x207C, LINE_ID = 0x207B;

std::vector<s32> icon_ys(s32 column_x) {
    std::vector<s32> ys;
    for (Addr o = object_list; o; o = obj_record(o).link) {
        const ObjectRecord& r = obj_record(o);
        if (obj_widen_id(r.id) != obj_widen_id(ICON_ID)) continue;
        // Objects keep their top-left corner; the icons' anchor is their middle.
        const ImageHeaderNoPalette& image = mem_cref<ImageHeaderNoPalette>(r.image);
        if (fx_int(r.x) + image.anchor_x == column_x) ys.push_back(fx_int(r.y) + image.anchor_y);
    }
    std::sort(ys.begin(), ys.end());
    return ys;
}

struct TipoffIconFlow : SelectFlow {};

TEST_F(TipoffIconFlow, ADialledCodeAndTheBigHeadShowTheirIconsWhenPlayStarts) {
    start_game(0);
    to_team_select(0);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return process_with_id(0x162) && var<s32>("wipe_strips_up") == 0; }, 400));
    h.run_ticks(2);
    // 284: the maximum speed; Turbo with Pass: the big head.
    for (int i = 0; i < 2; ++i) press(0, SW_TURBO);
    for (int i = 0; i < 8; ++i) press(0, SW_SHOOT);
    for (int i = 0; i < 4; ++i) press(0, SW_PASS);
    ASSERT_EQ(var<u32[4]>("option_code_words")[0], 0x284u);
    press(0, SW_TURBO | SW_PASS);
    ASSERT_EQ(powerup_big_head, 1u);
    var<u32[4]>("option_code_words")[0] = 0x284;  // the combination stepped the digits
    until_match();
    ASSERT_EQ(powerup_max_speed, 0xFu);
    // The pre-tip-off pages hold play; a held button takes them away.
    ASSERT_TRUE(run_until([] { return play_halted != 0; }, 20));
    EXPECT_TRUE(icon_ys(50).empty());
    h.hold_switches(0, SW_PASS);

    ASSERT_TRUE(run_until([] { return play_halted == 0; }, 400));
    h.hold_switches(0, 0);
    EXPECT_TRUE(icon_ys(50).empty());
    ASSERT_TRUE(run_until([] { return icon_ys(50).size() == 2; }, 60));
    EXPECT_EQ(icon_ys(50), (std::vector<s32>{231, 240}));
    for (s32 x : {150, 250, 350}) EXPECT_TRUE(icon_ys(x).empty()) << x;  // the computer's players
    h.run_ticks(20);
    png("tipoff_option_icons");
    // They drop off the bottom of the screen.
    ASSERT_TRUE(run_until([] { return icon_ys(50).empty(); }, 400));
}

struct TipoffIcons : FxMatch {
    void run_icons() {
        spawn(0, "tipoff_powerups_process");
        h.run_ticks(40);
    }
};

TEST_F(TipoffIcons, EachPersonSeesHisOptionsAndTheModesTheirLines) {
    struct Case {
        const char* name;
        u32 humans, big_head, max_speed, hide_marker;
        u32 tournament, catchup_off, small;
        size_t icons[4];
        int lines;
    };
    const Case cases[] = {
        {"nothing on", 0x5, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, 0},
        {"options of people and computer", 0x1, 0x3, 0xF, 0x1, 0, 0, 0, {3, 0, 0, 0}, 0},
        {"two people", 0x9, 0x8, 0xF, 0, 0, 0, 0, {1, 0, 0, 2}, 0},
        // The tournament clears the match options but not the head size.
        {"tournament", 0x3, 0x1, 0xF, 0x2, 1, 0, 1, {1, 0, 0, 0}, 3},
        {"no catch-up", 0x1, 0, 0, 0, 0, 1, 0, {0, 0, 0, 0}, 1},
        {"small players", 0x1, 0, 0, 0, 0, 0, 1, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.start_match({});
        h.run_ticks(2);
        human_mask = c.humans;
        powerup_big_head = c.big_head;
        powerup_max_speed = c.max_speed;
        powerup_hide_marker = c.hide_marker;
        tournament_mode = c.tournament;
        no_catchup = c.catchup_off;
        powerup_small_players = c.small;
        run_icons();
        const s32 xs[4] = {50, 150, 250, 350};
        for (int p = 0; p < 4; ++p) EXPECT_EQ(icon_ys(xs[p]).size(), c.icons[p]) << p;
        EXPECT_EQ(objects_of(LINE_ID).size(), static_cast<size_t>(c.lines));
        if (c.tournament) {
            EXPECT_EQ(powerup_max_speed, 0u);
            EXPECT_EQ(no_catchup, 1u);
            png("tipoff_tournament_lines");
        }
        powerup_big_head = powerup_max_speed = powerup_hide_marker = tournament_mode = no_catchup = powerup_small_players = 0;
    }
}

TEST_F(TipoffIcons, TheSideFacingAChampionGetsContactAndPowerAndWaitsForPlay) {
    start();
    human_mask = 0x1;
    champion_side = 2;
    play_halted = 1;
    spawn(0, "tipoff_powerups_process");
    h.run_ticks(40);
    EXPECT_TRUE(icon_ys(50).empty());  // nothing while play is halted
    play_halted = 0;
    h.run_ticks(10);
    EXPECT_EQ(icon_ys(50).size(), 2u);
    EXPECT_EQ(powerup_contact_bonus, 0x3u);
    EXPECT_EQ(powerup_max_power, 0x3u);
    champion_side = 0;
}

}  // namespace
