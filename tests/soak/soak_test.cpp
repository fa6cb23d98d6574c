// The attract sequence, demonstration games among its pages, for
// SKYBRAWL_SOAK_TICKS game ticks (one game hour is 180,000): the program
// never stops on an error or a full pool, and every return to the title
// finds the same processes and objects in use as the first did, none lost
// between the lists and the free lists.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/attract/overlays.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "shell/input.h"
#include "shell/session_state.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

int list_length(Addr head, bool process) {
    int n = 0;
    for (Addr a = head; a; a = process ? proc_record(a).link : obj_record(a).link) ++n;
    return n;
}

struct InUse {
    int processes, objects, aux_objects;
};

// Title-page counts, with every record either listed or free.
InUse in_use_checked() {
    const InUse u{list_length(process_list, true), list_length(object_list, false),
                  list_length(object_aux_list, false)};
    EXPECT_EQ(u.processes + list_length(process_free_list, true), PROCESS_COUNT) << "process records lost";
    EXPECT_EQ(u.objects + u.aux_objects + list_length(object_free_list, false), OBJECT_COUNT)
        << "object records lost";
    return u;
}

int soak_ticks() {
    const char* v = std::getenv("SKYBRAWL_SOAK_TICKS");
    return v ? std::atoi(v) : 180000;
}

bool demo_page(int page) { return page == DEMO_1 || page == DEMO_2 || page == DEMO_3; }

TEST(AttractSoak, NoErrorNoFullPoolAndNothingLeftOverBetweenGames) {
    const int ticks = soak_ticks();
    ASSERT_GT(ticks, 0);
    Harness h;
    int page = -2, entered = 0, titles = 0, games = 0;
    bool counted_game = false;
    InUse first{};
    // Counted a little way into the title, once its page is set up.
    constexpr int kTitleCount = 50;
    const u32 refused = objects_refused;
    for (int t = 0; t < ticks; ++t) {
        h.run_ticks(1);
        ASSERT_FALSE(quit_received || quit_game) << "the program stopped at tick " << t << ": " << error_text;
        ASSERT_EQ(objects_refused, refused) << "the object pool ran full at tick " << t << ", page " << attract_page();
        if (attract_page() != page) page = attract_page(), entered = t, counted_game = false;
        if (demo_page(page) && !counted_game && t == entered + 600) {
            // A match of four computer players is on.
            counted_game = true;
            int on_court = 0;
            for (u32 p : player_procs) on_court += p != 0;
            EXPECT_EQ(on_court, 4) << "demonstration at tick " << t;
            EXPECT_EQ(human_mask, 0u);
            ++games;
        }
        if (page != TITLE_1 || t != entered + kTitleCount) continue;
        const InUse u = in_use_checked();
        EXPECT_EQ(overlay_saved_procs, 0u);
        for (u32 p : player_procs) EXPECT_EQ(p, 0u) << "a court player is left at the title";
        std::printf("title %d at tick %d after %d games: %d processes, %d + %d objects\n", titles, t, games,
                    u.processes, u.objects, u.aux_objects);
        if (titles++ == 0) {
            first = u;
            continue;
        }
        EXPECT_LE(u.processes, first.processes) << "tick " << t;
        EXPECT_LE(u.objects, first.objects) << "tick " << t;
        EXPECT_LE(u.aux_objects, first.aux_objects) << "tick " << t;
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%d ticks: %d returns to the title, %d demonstration games\n", ticks, titles, games);
    // A run long enough for the whole sequence comes back to the title,
    // with games on the way.
    if (ticks >= 30000) {
        EXPECT_GE(titles, 2);
        EXPECT_GE(games, 2);
    }
}

}  // namespace
