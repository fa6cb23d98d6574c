#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"
#include "frontend/flow/flow_state.h"
#include "frontend/select/select_state.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "shell/input.h"
#include "runtime/objects.h"
#include <cstdio>

namespace {

struct GameStart : ::testing::Test {
    Harness h;
    void press(int p, u32 sw, int hold = 2) {
        h.hold_switches(p, sw);
        h.run_ticks(hold);
        h.hold_switches(p, 0);
        h.run_ticks(1);
    }
    void png(const std::string& name) { h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/" + name + ".png"); }
};

TEST_F(GameStart, Explore) {
    h.run_ticks(10);
    press(0, SW_BUYIN);
    h.run_ticks(60);
    png("a_option_menu");
    EXPECT_EQ(game_phase, 2);
    press(0, SW_RIGHT);
    h.run_ticks(5);
    png("b_option_menu_right");
    press(0, SW_SHOOT);
    h.run_ticks(120);
    png("c_team_select");
    press(0, SW_DOWN);
    h.run_ticks(10);
    press(0, SW_TURBO);
    h.run_ticks(10);
    png("d_team_select_moved");
    h.hold_switches(0, SW_PASS);
    h.run_ticks(5);
    png("e_team_info");
    h.hold_switches(0, 0);
    h.run_ticks(3);
    press(0, SW_SHOOT);
    h.run_ticks(60);
    png("f_locked");
    h.run_ticks(100);
    png("g_matchup");
    { int n=0, z=0; for (Addr o = object_list; o; o = obj_record(o).link) { ++n; const ObjectRecord& r=obj_record(o); if (fx_int(r.z)==0) { ++z; printf("layout obj x %d y %d w %u h %u dc %x\n", fx_int(r.x), fx_int(r.y), r.size & 0xFFFF, r.size>>16, r.draw_control);} } printf("objects %d layout %d free %u\n", n, z, object_free_list); }
    h.run_ticks(300);
    png("h_match");
    h.run_ticks(100);
    png("i_match_later");
    EXPECT_EQ(game_phase, 3);
    printf("teams %d %d lineups %d %d human %u\n", team_choice[0], team_choice[1], lineup_side1[team_choice[0]], lineup_side2[team_choice[1] < 0 ? 0 : team_choice[1]], human_mask);
}

}  // namespace
