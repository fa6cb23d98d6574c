// The demonstration game's page on the real program: two different random
// teams each time, every tenth on the roof-top court with the other ball,
// the match started for computer players with the phase left at 1, and
// the root's ID taken back after it.
#include <deque>

#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

struct DemoStart {
    s32 teams[2];
    u32 rooftop, alt_ball, humans;
    s32 phase, hidden;
};
std::vector<DemoStart> demo_starts;

// The match creation of the game flow is not in the program yet: while it
// is missing, a stand-in notes each start and idles.
STRETCH(stand_in_match_idle) { return proc_sleep(0x7FFF, stand_in_match_idle); }
STRETCH(stand_in_match_start) {
    demo_starts.push_back({{team_choice[0], team_choice[1]}, rooftop_court, alt_ball, human_mask, game_phase, hidden_char_index[2]});
    return jump(stand_in_match_idle);
}
bool stand_in() {
    static std::deque<CodeRegistrar> registered;
    if (code_known(code_ref("match_start"), CodeKind::Stretch)) return false;
    if (registered.empty())
        registered.emplace_back("match_start", CodeKind::Stretch, reinterpret_cast<void (*)()>(&stand_in_match_start));
    return true;
}

s32& demos_left = game_var<s32>("test_demos_left");
STRETCH(test_demo_next) {
    if (demos_left-- == 0) return proc_sleep(0x7FFF, test_demo_next);
    return call_ref(code_ref("attract_demo_game"), ref_of(test_demo_next));
}

TEST(DemoGame, TwoDifferentTeamsEveryTimeAndEveryTenthOnTheRoof) {
    Harness h;
    const bool standing_in = stand_in();
    h.stop_processes();
    demo_starts.clear();
    demos_left = 10;
    game_phase = 1;  // as the attract sequence has it
    spawn_test_process(0x100, test_demo_next);
    // A held button ends each demonstration at its first look.
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(10 * 20);
    h.hold_switches(0, 0);
    if (!standing_in) GTEST_SKIP() << "the real match runs; the stand-in's notes are not kept";
    ASSERT_EQ(demo_starts.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const DemoStart& d = demo_starts[i];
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
    EXPECT_EQ(processes_at("stand_in_match"), 0);
    EXPECT_NE(find_process(0x100), 0u);
    EXPECT_EQ(play_halted, 0);
}

}  // namespace
