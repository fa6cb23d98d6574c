// Per-game statistics, the status panels with their turbo bars, and the
// markers that follow the players, on the real main loop.
#include <algorithm>

#include "runtime/fatal.h"
#include "tests/game/fx/fx_fixture.h"

namespace {

using Panels = FxMatch;

s32 stat(int p, int c) { return game_stats[16 * p + c]; }

TEST_F(Panels, StatisticsCountAGamesTwosThreesDunksBlocksAndSteals) {
    start();
    game_stats[5] = 77;
    call("game_stats_clear");
    for (s32 c : game_stats) ASSERT_EQ(c, 0);

    // A made two of player 1 and a three of player 2: the release, then the basket.
    count_stat(0, 1), count_stat(1, 1);
    count_stat(2, 2), count_stat(3, 2);
    // A dunk of player 0: his leap counts the attempt as a dunk and a two.
    give_ball(0);
    start_move(0, 64, 0x10);
    for (int t = 0; t < 200 && player(0).airborne == 0; ++t) h.run_ticks(1);
    ASSERT_NE(player(0).airborne, 0);
    EXPECT_EQ(stat(0, 4), 1);
    EXPECT_EQ(stat(0, 0), 1);
    count_stat(1, 0), count_stat(5, 0);  // it goes in
    // A block by player 3.
    count_stat(6, 3);
    // A steal by player 2 from player 1, who turns it over.
    count_stat(9, 2), count_stat(11, 1);

    const s32 expected[4][16] = {{1, 1, 0, 0, 1, 1},
                                 {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                 {0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
                                 {0, 0, 0, 0, 0, 0, 1}};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 16; ++c) EXPECT_EQ(stat(p, c), expected[p][c]) << "player " << p << " counter " << c;

    // A dunk that turns into an alley-oop catch takes its attempts back.
    R[0] = 4, R[1] = 0;
    call("game_stats_dec");
    R[0] = 0, R[1] = 0;
    call("game_stats_dec");
    EXPECT_EQ(stat(0, 4), 0);
    EXPECT_EQ(stat(0, 0), 0);
    R[0] = 16, R[1] = 0;
    EXPECT_THROW(call("game_stats_inc"), FatalError);
}

// The filled width of player 0's bar in the frame: the pixels of row 20
// in the colour of its first one.
int bar_fill(const std::vector<u16>& frame) {
    const u16 fill = frame[20 * 400 + 15];
    int n = 0;
    for (int x = 15; x < 76; ++x) n += frame[20 * 400 + x] == fill;
    return n;
}

TEST_F(Panels, TheTurboBarShowsItsLevelDrainingAndRefillsWhileThePlayerIsOnScreen) {
    Harness::Match m;
    m.humans = 0x1;
    start(m);
    build_panels();
    const Addr bar = status_bar(0).bar_object;
    for (s32 level : {51, 40, 25, 12}) {
        set_turbo_level(0, level);  // as the turbo code drains it
        EXPECT_EQ(obj_record(bar).pixels, list_entry("StatusBarFrameList", static_cast<u32>(level)));
    }
    set_turbo_level(0, 51);
    h.run_ticks(1);
    const int full = bar_fill(h.frame());
    png("turbo_full");
    set_turbo_level(0, 25);
    h.run_ticks(1);
    const int half = bar_fill(h.frame());
    png("turbo_half");
    EXPECT_EQ(full, 61);
    EXPECT_NEAR(half, 25 * 61 / 51, 1);

    // The marker process refills a step every 6 ticks, 9 levels every 8 steps.
    call("start_marker_processes");
    set_turbo_level(0, 10);
    h.run_ticks(51);  // the first step 8 ticks after the start, then every 6
    EXPECT_EQ(status_bar(0).turbo_level, 19);
    EXPECT_EQ(obj_record(bar).pixels, list_entry("StatusBarFrameList", 19));
    // While the refill delay runs the bar does not rise.
    status_bar(0).refill_delay = 5;
    h.run_ticks(6 * 5);
    EXPECT_EQ(status_bar(0).turbo_level, 19);
    EXPECT_EQ(status_bar(0).refill_delay, 0);
    h.run_ticks(6);
    EXPECT_EQ(status_bar(0).turbo_level, 20);
}

TEST_F(Panels, AComputerPlayersPanelAlternatesItsLabelAndHisName) {
    Harness::Match m;
    m.humans = 0x1;
    start(m);
    build_panels();
    const StatusBarRecord& cpu = status_bar(2);
    // In play the build's label gives way to the one the cycle shows.
    call("refresh_status_bars");
    EXPECT_EQ(obj_record(cpu.label_object).image, list_entry("StatusPanelImageList", 1));
    EXPECT_EQ(obj_record(status_bar(0).bar_object).image, list_entry("TurboBarImageList", 0));
    panel_cycle_view = 0;
    panel_cycle_timer = 1;
    h.run_ticks(1);
    EXPECT_EQ(panel_cycle_view, 1);  // the name view
    EXPECT_EQ(obj_record(cpu.label_object).image, list_entry("StatusPanelImageList", 3));
    EXPECT_TRUE(shown(cpu.panel_object));
    EXPECT_EQ(obj_record(cpu.panel_object).image, court_player_ids[2]);
    EXPECT_EQ(fx_int(obj_record(cpu.panel_object).y), 18);
    EXPECT_EQ(obj_record(cpu.panel_object).palette, table_record("PaletteTable", 666) + 2);
    h.run_ticks(1);
    png("panels_name_view");
    h.run_ticks(108);
    EXPECT_EQ(panel_cycle_view, 1);
    h.run_ticks(1);
    EXPECT_EQ(panel_cycle_view, 0);  // the label view, for 210 ticks
    EXPECT_EQ(obj_record(cpu.label_object).image, list_entry("StatusPanelImageList", 1));
    EXPECT_FALSE(shown(cpu.panel_object));
    EXPECT_FALSE(shown(cpu.bar_object));
    h.run_ticks(1);
    png("panels_label_view");
    // A period's end holds the panels as they are.
    panel_hold_timer = 1000;
    h.run_ticks(300);
    EXPECT_EQ(panel_cycle_view, 0);
    EXPECT_EQ(panel_hold_timer, 700);
    panel_hold_timer = 0;
    h.run_ticks(210);
    EXPECT_EQ(panel_cycle_view, 1);
}

// The arrows at the screen's edges (they share their ID with the overhead markers).
std::vector<Addr> arrows_shown() {
    auto v = FxMatch::objects_of(0x8C);
    for (int p = 0; p < 4; ++p) v.erase(std::remove(v.begin(), v.end(), status_bar(p).overhead_marker), v.end());
    return v;
}

TEST_F(Panels, APersonsMarkerShowsOverHisHeadAndAnArrowFollowsHimOffTheScreen) {
    Harness::Match m;
    m.humans = 0x1;
    start(m);
    build_panels();
    call("start_marker_processes");
    EXPECT_EQ(count_processes(MARKER_ID), 12);
    h.run_ticks(3);
    const Addr marker = status_bar(0).overhead_marker;
    ASSERT_NE(marker, 0u);
    EXPECT_TRUE(shown(marker));
    EXPECT_EQ(obj_record(marker).x, body(0).x + body(0).scaled_anchor_x - fx_make(4));
    EXPECT_EQ(obj_record(marker).y, head(0).y - fx_make(35));
    EXPECT_FALSE(shown(status_bar(1).overhead_marker));  // a computer player has none
    EXPECT_EQ(objects_of(MARKER_ID).size(), 3u);          // but a tag, one each
    h.run_ticks(180);
    EXPECT_FALSE(shown(marker));
    // A catch, a pass or a block shows it again.
    R[25] = player_procs[0];
    call("show_overhead_marker");
    h.run_ticks(2);
    EXPECT_TRUE(shown(marker));
    h.run_ticks(110);
    EXPECT_FALSE(shown(marker));

    // Off the right edge: an arrow of his own at the edge.
    body(0).x += fx_make(330);
    h.run_ticks(8);
    EXPECT_EQ(player(0).offscreen, 1);
    const auto arrows = arrows_shown();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(obj_record(arrows[0]).image, list_entry("ArrowImageList", 4));
    png("offscreen_arrow");
    // Back: the arrow goes and his marker shows.
    body(0).x -= fx_make(330);
    h.run_ticks(8);
    EXPECT_EQ(player(0).offscreen, 0);
    EXPECT_TRUE(arrows_shown().empty());
    EXPECT_TRUE(shown(marker));
}

TEST_F(Panels, HighlightsAndMarkerRestartsSurviveMissingBarsAndRebuiltPlayers) {
    Harness::Match m;
    m.humans = 0x1;
    start(m);
    build_panels();
    // A computer player with the no-highlight privilege and no bar.
    status_bar(2).bar_object = 0;
    player_record(2).privileges = 2;
    player_record(0).privileges = 2;
    call("start_marker_processes");
    h.run_ticks(12);
    EXPECT_NE(fx_int(obj_record(status_bar(0).bar_object).y) & 1024, 0);  // his bar is moved off the screen

    // The players are rebuilt: the marker processes and objects go, and
    // other marker processes take their records and make arrows in the
    // freed objects.
    R[28] = process_list_head();
    R[0] = MARKER_ID;
    proc_kill_class();
    for (int p = 0; p < 4; ++p) delete_object(status_bar(p).overhead_marker);
    std::vector<Addr> others;
    for (int i = 0; i < 6; ++i) {
        others.push_back(spawn(MARKER_ID, "waiting_stand_in"));
        R[28] = others.back();
        create_object({0, 0, list_entry("ArrowImageList", 0), 0, 0xA802, 0x8C});
    }
    R[28] = 0;
    std::vector<u32> resumes;
    for (Addr r : others) resumes.push_back(proc_record(r).resume);
    R[25] = status_bar_addr(0);
    call("show_overhead_marker_sb");
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(proc_record(others[i]).resume, resumes[i]);
}

}  // namespace

// A process that only waits, standing in for whatever takes a freed record.
STRETCH(waiting_stand_in) { return proc_sleep(1000, waiting_stand_in); }
