// The demonstration game's page on the real program: two different random
// teams each time, every tenth on the roof-top court with the other ball,
// the match started for computer players with the phase left at 1, and
// the root's ID taken back after it.
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

s32& demos_left = game_var<s32>("test_demos_left");
STRETCH(test_demo_next) {
    if (demos_left-- == 0) return proc_sleep(0x7FFF, test_demo_next);
    return call_ref(code_ref("attract_demo_game"), ref_of(test_demo_next));
}

// What a demonstration had when it began: read on the tick it started.
struct DemoStart {
    s32 teams[2];
    u32 rooftop, alt_ball, humans;
    s32 phase, hidden;
};

TEST(DemoGame, TwoDifferentTeamsEveryTimeAndEveryTenthOnTheRoof) {
    Harness h;
    h.stop_processes();
    demos_left = 10;
    game_phase = 1;  // as the attract sequence has it
    spawn_test_process(0x100, test_demo_next);
    // A held button ends each demonstration at its first look.
    h.hold_switches(0, SW_SHOOT);
    std::vector<DemoStart> starts;
    s32 count = Harness::var_s32("demo_count");
    for (int t = 0; t < 10 * 20; ++t) {
        h.run_ticks(1);
        const s32 now = Harness::var_s32("demo_count");
        if (now == count) continue;
        count = now;
        starts.push_back({{team_choice[0], team_choice[1]}, rooftop_court, alt_ball, human_mask, game_phase, hidden_char_index[2]});
    }
    h.hold_switches(0, 0);
    ASSERT_EQ(starts.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const DemoStart& d = starts[i];
        EXPECT_NE(d.teams[0], d.teams[1]);
        EXPECT_GE(d.teams[0], 0);
        EXPECT_LE(d.teams[1], 28);
        EXPECT_EQ(d.rooftop, i == 9 ? 1u : 0u) << i;
        EXPECT_EQ(d.alt_ball, i == 9 ? 1u : 0u) << i;
        EXPECT_EQ(d.humans, 0u);  // four computer players
        EXPECT_EQ(d.phase, 1);
        EXPECT_EQ(d.hidden, -1);
    }
    EXPECT_EQ(Harness::var_s32("demo_count"), 0);
    // After each the match is gone and the root has its ID.
    for (u32 p : player_procs) EXPECT_EQ(p, 0u);
    EXPECT_NE(find_process(0x100), 0u);
    EXPECT_EQ(play_halted, 0);
}

}  // namespace
