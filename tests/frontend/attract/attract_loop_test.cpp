// The attract sequence in the real program: every page in its order with
// its timing and back to the title, twice round; a button cuts only the
// page it is pressed on; a game hands back to the legal pages.
#include <map>

#include "frontend/attract/overlays.h"
#include "frontend/records/player_record.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

// The pages that take time, with their lengths in ticks (0: the record
// tables, whose length is their own). The last game's results show when
// there are any.
struct Expected {
    int page, ticks;
};
std::vector<Expected> one_round(bool long_credits) {
    // The results page passes a boot's empty results over (under 20 points).
    const Addr last = mem_find_named("last_game_scores");
    const bool results = last && mem_s32(last) + mem_s32(last + 4) >= 20;
    // 5 ticks, 1620 polls 2 ticks apart, 1 tick to clean up.
    constexpr int kDemo = 5 + 3240 + 1;
    // Order A: nine pages, order B: four; each 2 + 30 ticks and its poll.
    const int credits = long_credits ? 1 + 9 * 32 + 212 + 212 + 318 + 212 + 182 + 212 + 212 + 159 + 212
                                     : 1 + 4 * 32 + 212 + 212 + 212 + 318;
    std::vector<Expected> e = {{TITLE_1, 2 + 318 + 40}, {RECORD_TABLES_1, 0},
                               {HIGHLIGHTS, 3 + 9 * (40 + 53 + 17) + 106}};
    e.push_back({DEMO_1, kDemo});
    e.push_back({LEGAL, 2 + 3 * (2 + 53 + 53 + 40)});
    e.push_back({CREDITS, credits});
    e.push_back({COACHING_TIP, 1 + 2 + 106 + 371});
    e.push_back({RECORD_TABLES_2, 0});
    e.push_back({DEMO_2, kDemo});
    e.push_back({TITLE_2, 2 + 318 + 40});
    e.push_back({SHOWCASE, 4 * (4 * 33 + 43)});
    if (results) e.push_back({FINAL_RESULTS, -1});
    e.push_back({DEMO_3, kDemo});
    return e;
}

void expect_round(const std::vector<PageVisit>& seen, std::size_t from, const std::vector<Expected>& round) {
    for (std::size_t i = 0; i < round.size(); ++i) {
        ASSERT_LT(from + i + 1, seen.size());
        const PageVisit& v = seen[from + i];
        EXPECT_EQ(v.page, round[i].page) << "visit " << from + i;
        const int ticks = seen[from + i + 1].tick - v.tick;
        if (round[i].ticks > 0) {
            EXPECT_EQ(ticks, round[i].ticks) << "page " << v.page;
        } else if (round[i].ticks == 0) {
            EXPECT_GT(ticks, 100) << "page " << v.page;
        }
    }
}

TEST(AttractLoop, EveryPageInOrderWithItsTimingAndBackToTheTitle) {
    Harness h;
    const auto first = one_round(false), second = one_round(true);
    // Frames of every page, some ticks into it: the first round's, and the
    // long credits of the second.
    const std::map<int, std::vector<int>> shots = {
        {TITLE_1, {100}},        {HIGHLIGHTS, {60, 400}},        {LEGAL, {70, 218, 366}},
        {CREDITS, {100, 840}},   {COACHING_TIP, {150}},          {SHOWCASE, {140, 400}},
        {RECORD_TABLES_1, {100, 500, 900, 1300, 1700, 2100}},    {DEMO_1, {600, 3000}},
    };
    const std::vector<int> long_credits = {101, 345, 589, 939, 1183, 1397, 1641, 1885, 2076};
    int entered = 0, page = -2, round = 0;
    std::vector<int> teams_at_showcase;
    const auto seen = run_pages(h, first.size() + second.size() + 1, 60000, [&](int t) {
        if (attract_page() != page) {
            page = attract_page(), entered = t;
            if (page == TITLE_1) ++round;
            if (page == SHOWCASE) teams_at_showcase.push_back(Harness::var_s32("showcase_team"));
            // The match of the demonstration before is gone.
            for (u32 p : player_procs) EXPECT_EQ(p, 0u) << "page " << page;
        }
        if (page == TITLE_1 && t == entered + 100) {
            EXPECT_EQ(Harness::var_s32("game_phase"), 1);
            EXPECT_NE(music_is_playing(), 0);
        }
        // The demonstration is a match of four computer players.
        if ((page == DEMO_1 || page == DEMO_2 || page == DEMO_3) && t == entered + 600) {
            EXPECT_EQ(match_display, 1u);
            EXPECT_EQ(human_mask, 0u);
            EXPECT_EQ(game_phase, 1);
            for (u32 p : player_procs) {
                bool listed = false;
                for (Addr q = process_list; q; q = proc_record(q).link) listed |= p != 0 && q == p;
                EXPECT_TRUE(listed);
            }
        }
        if (round == 2 && page == CREDITS)
            for (std::size_t i = 0; i < long_credits.size(); ++i)
                if (t == entered + long_credits[i]) {
                    EXPECT_TRUE(h.write_png(frame_path("attract_long_credits_" + std::to_string(i))));
                }
        if (round != 1) return;
        auto it = shots.find(page);
        if (it == shots.end()) return;
        for (int at : it->second)
            if (t == entered + at) {
                EXPECT_TRUE(h.write_png(frame_path("attract_page" + std::to_string(page) + "_" + std::to_string(at))));
            }
    });
    expect_round(seen, 0, first);
    expect_round(seen, first.size(), second);
    // Back to the title, and the showcase goes on with the next four teams.
    ASSERT_GT(seen.size(), first.size() + second.size());
    EXPECT_EQ(seen[first.size() + second.size()].page, TITLE_1);
    EXPECT_EQ(teams_at_showcase, (std::vector<int>{0, 4}));
}

// Holds player 1's Shoot for two ticks at the given ticks into a page.
struct Press {
    int page, at;
};

TEST(AttractLoop, AButtonCutsOnlyThePageItIsPressedOn) {
    Harness h;
    const std::vector<Press> presses = {{TITLE_1, 100}, {HIGHLIGHTS, 60}, {LEGAL, 80}, {CREDITS, 100}};
    int entered = 0, page = -2, release = -1;
    int words = 0, words_left = -1;
    const auto seen = run_pages(h, 6, 20000, [&](int t) {
        if (attract_page() != page) {
            if (page == HIGHLIGHTS) words_left = words;  // on the tick before the next page's reset
            page = attract_page(), entered = t;
        }
        words = count_objects(0x708);
        for (const Press& p : presses)
            if (p.page == page && t == entered + p.at) h.hold_switches(0, SW_SHOOT), release = t + 2;
        if (t == release) h.hold_switches(0, 0);
    });
    std::map<int, int> ticks;
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) ticks[seen[i].page] = seen[i + 1].tick - seen[i].tick;
    // A key held after a tick is seen by the next: each wait ends at + 1.
    // The title's wait ends at the press; its closing steps still run.
    EXPECT_EQ(ticks[TITLE_1], 101 + 40);
    // The highlights end at once, leaving the words of the moment.
    EXPECT_EQ(ticks[HIGHLIGHTS], 61);
    EXPECT_GT(words_left, 0);
    // Only the first legal page is cut short: the other two run out.
    EXPECT_EQ(ticks[LEGAL], 81 + 40 + 2 * (2 + 53 + 53 + 40));
    // Only the first credits page is cut short.
    EXPECT_EQ(ticks[CREDITS], 101 + 3 * 32 + 212 + 212 + 318);
}

// A process that ends a game: it sets a match aside in an overlay and
// jumps to attract_reenter as the game over does.
s32& frozen_counter = game_var<s32>("test_frozen_counter");
STRETCH(test_match_counter) {
    ++frozen_counter;
    return proc_sleep(1, test_match_counter);
}
STRETCH(test_game_over) {
    for (int i = 0; i < 5; ++i) {
        R[1] = 0;
        R[11] = ref_of(test_match_counter);
        proc_create();
    }
    overlay_freeze();
    return jump_ref(code_ref("attract_reenter"));
}

int free_processes() {
    int n = 0;
    for (Addr p = process_free_list; p; p = proc_record(p).link) ++n;
    return n;
}

TEST(AttractReenter, AGameHandsBackToTheLegalPagesAndFreesAFrozenMatch) {
    Harness h;
    h.run_ticks(50);  // the title, with song 1
    h.stop_processes();
    const int free_before = free_processes();
    R[28] = process_list_head();
    R[1] = 0x300;
    R[11] = ref_of(test_game_over);
    proc_create();
    R[28] = 0;
    game_phase = 8;
    h.run_ticks(2);
    EXPECT_EQ(attract_page(), LEGAL);
    EXPECT_NE(find_process(0x100), 0u);
    EXPECT_EQ(game_phase, 1);
    EXPECT_EQ(Harness::var_s32("winner_side"), -1);
    EXPECT_NE(music_is_playing(), 0);  // the music goes on over the legal pages
    // The frozen match's five processes are back in the pool: only the
    // root is in use.
    EXPECT_EQ(overlay_saved_procs, 0u);
    EXPECT_EQ(free_processes(), free_before - 1);
    const s32 counted = frozen_counter;
    h.run_ticks(20);
    EXPECT_EQ(frozen_counter, counted);
}

}  // namespace

namespace {

s32& cards_done = game_var<s32>("test_cards_done");
STRETCH(test_cards_done) {
    cards_done = 1;
    return proc_sleep(0x7FFF, test_cards_done);
}
STRETCH(test_cards) { return call_ref(code_ref("record_cards_page"), ref_of(test_cards_done)); }

TEST(RecordCardsPage, ShowsTheCardsOfThePlayersWithANameOrNothing) {
    Harness h;
    h.stop_processes();
    // Nobody who played entered a name: the page is passed over.
    human_mask = 0x3;
    cards_done = 0;
    spawn_test_process(0x300, test_cards);
    h.run_ticks(1);
    EXPECT_EQ(cards_done, 1);

    PlayerRecord& r = mem_ref<PlayerRecord>(in_game_record(1));
    r = PlayerRecord{};
    const u8 kira[4] = {11, 9, 18, 1};
    std::copy(std::begin(kira), std::end(kira), r.name);
    r.games = r.wins = 3;
    took_part_mask = 0x3;
    h.stop_processes();
    cards_done = 0;
    display_enabled = 1;
    spawn_test_process(0x300, test_cards);
    int t = 0;
    for (; t < 700 && !cards_done; ++t) {
        h.run_ticks(1);
        if (t == 100) {
            EXPECT_EQ(game_phase, 4);
            EXPECT_TRUE(h.write_png(frame_path("record_cards_page")));
        }
    }
    EXPECT_EQ(t, 1 + 2 + 2 + 53 + 477 + 1);
}

}  // namespace
