// The attract sequence from boot: every page in its order, each
// demonstration a match of four computer players whose clock runs, and
// back to the title with the court cleared away.
#include <algorithm>

#include "tests/scenarios/scenario.h"

namespace {

bool demo_page(int page) { return page == DEMO_1 || page == DEMO_2 || page == DEMO_3; }

TEST(AttractScenario, BootRunsEveryPageAndEachDemonstrationBackToTheTitle) {
    Harness h;
    struct DemoSeen {
        int players = 0;
        u32 humans = ~0u;
        u32 clock_early = 0, clock_late = 0;
        s32 teams[2] = {-1, -1};
    };
    std::vector<DemoSeen> demos;
    int page = -2, entered = 0;
    std::vector<PageVisit> seen;
    for (int t = 0; t < 60000; ++t) {
        h.run_ticks(1);
        ASSERT_FALSE(quit_received || quit_game) << "stopped at tick " << t << ": " << error_text;
        if (attract_page() != page) {
            page = attract_page(), entered = t;
            seen.push_back({page, t});
            if (seen.size() > 2 && page == TITLE_1) break;
            if (demo_page(page)) demos.emplace_back();
        }
        const int since = t - entered;
        if (since == 100) h.write_png(frame_path("attract_page_" + std::to_string(page)));
        if (!demo_page(page)) {
            EXPECT_EQ(human_mask, 0u);
            continue;
        }
        DemoSeen& d = demos.back();
        if (since == 400) {
            d.players = static_cast<int>(std::count_if(player_procs, player_procs + 4, [](u32 p) { return p != 0; }));
            d.humans = human_mask;
            d.clock_early = game_clock;
            d.teams[0] = team_choice[0], d.teams[1] = team_choice[1];
        }
        if (since == 1500) h.write_png(frame_path("attract_demo_" + std::to_string(demos.size())));
        if (since == 3000) d.clock_late = game_clock;
    }
    ASSERT_FALSE(seen.empty());
    seen.erase(seen.begin(), std::find_if(seen.begin(), seen.end(), [](const PageVisit& v) { return v.page >= 0; }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().page, TITLE_1);
    EXPECT_EQ(seen.back().page, TITLE_1) << "not back at the title after " << seen.size() << " pages";
    // Every page that lasts is seen, in the sequence's order (the final
    // results only once a game has been played).
    std::vector<int> order;
    for (const PageVisit& v : seen) order.push_back(v.page);
    for (int p : {TITLE_1, RECORD_TABLES_1, HIGHLIGHTS, DEMO_1, LEGAL, CREDITS, COACHING_TIP, RECORD_TABLES_2, DEMO_2,
                  TITLE_2, SHOWCASE, DEMO_3})
        EXPECT_NE(std::find(order.begin(), order.end(), p), order.end()) << "page " << p << " not seen";
    for (std::size_t i = 1; i + 1 < order.size(); ++i) EXPECT_GT(order[i], order[i - 1]) << "visit " << i;
    ASSERT_EQ(demos.size(), 3u);
    for (const DemoSeen& d : demos) {
        EXPECT_EQ(d.players, 4);
        EXPECT_EQ(d.humans, 0u);
        EXPECT_NE(d.teams[0], d.teams[1]);
        EXPECT_LT(d.clock_late, d.clock_early) << "the demonstration's clock stood still";
    }
    // Back at the title: the match is gone.
    for (u32 p : player_procs) EXPECT_EQ(p, 0u);
    EXPECT_EQ(game_phase, 1);
    std::printf("back at the title after %d ticks\n", seen.back().tick);
}

}  // namespace
