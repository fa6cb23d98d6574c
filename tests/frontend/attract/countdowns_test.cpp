// The countdowns on the real program: 10 down to 1 with the timing of each
// variant, centred, ending in select_time_up; the plain one starts over
// when a player joins, the restartable one restarts in place and a held
// button hurries it, a Buy-In cuts a phase of the skippable one.
#include <map>

#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/attract/game_words.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"
#include "text/text.h"

namespace {

// One stretch of the count as seen on screen: the number shown (0 blank,
// -1 no number object) and for how many ticks.
struct Phase {
    int number, ticks;
    bool operator==(const Phase&) const = default;
};

struct Countdowns : ::testing::Test {
    Harness h;
    std::map<Addr, int> numbers;
    std::vector<Phase> phases;
    int ended_at = -1;

    void SetUp() override {
        h.stop_processes();
        for (u32 n = 1; n <= 10; ++n) numbers[mem_u32(table_record("CountdownDigitList", n))] = static_cast<int>(n);
    }
    int shown() {
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            if ((r.id & 0xFFFF) != TEXT_GLYPH_ID) continue;
            if (!(r.draw_control & 0xF)) return 0;
            // centred on x 198 whatever the width
            EXPECT_EQ(fx_int(r.x) + static_cast<int>(r.size & 0xFFFF) / 2, 198);
            return numbers.count(r.image) ? numbers[r.image] : 99;
        }
        return -1;
    }
    // Runs up to n ticks, noting the phases, calling at(t) each tick.
    template <class Fn>
    void run(int n, Fn at) {
        for (int t = 0; t < n; ++t) {
            h.run_ticks(1);
            const int s = shown();
            if (phases.empty() || phases.back().number != s) phases.push_back({s, 0});
            ++phases.back().ticks;
            if (select_time_up && ended_at < 0) ended_at = t;
            at(t);
        }
    }
    void run(int n) {
        run(n, [](int) {});
    }
    // The phases of a full count from the 10, each number shown and blank.
    static std::vector<Phase> full_count(int shown, int blank, int last) {
        std::vector<Phase> v;
        for (int n = 10; n >= 2; --n) v.push_back({n, shown}), v.push_back({0, blank});
        v.push_back({1, last});
        return v;
    }
};

TEST_F(Countdowns, PlainCountsTenToOneAndTimesOut) {
    spawn_test_process(COUNTDOWN_ID, countdown_plain, 0, 20);
    run(1100, [&](int t) {
        if (t == 400) {
            EXPECT_TRUE(h.write_png(frame_path("countdown")));
        }
    });
    auto expected = full_count(78, 26, 39);
    expected.insert(expected.begin(), {-1, 20});
    expected.push_back({-1, 1100 - 20 - 975});
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(ended_at, 20 + 975);
    EXPECT_EQ(find_process(COUNTDOWN_ID), 0u);
}

TEST_F(Countdowns, APlayerJoiningMakesThePlainCountStartOver) {
    human_mask = 1;
    spawn_test_process(COUNTDOWN_ID, countdown_plain, 0, 20);
    run(1400, [&](int t) {
        if (t == 300) human_mask = 3;
    });
    // The 8 was up when the second player came: after it the count starts
    // over with the delay and the whole count.
    ASSERT_GT(phases.size(), 8u);
    EXPECT_EQ(phases[5], (Phase{8, 78}));
    EXPECT_EQ(phases[6], (Phase{-1, 20}));
    EXPECT_EQ(phases[7], (Phase{10, 78}));
    EXPECT_EQ(ended_at, 20 + 2 * 104 + 78 + 20 + 975);
}

TEST_F(Countdowns, AnEmptyObjectPoolLeavesTheNumberOutButTheCountRuns) {
    while (object_free_list) obj_alloc();
    spawn_test_process(COUNTDOWN_ID, countdown_plain, 0, 1);
    run(1000);
    EXPECT_EQ(phases, (std::vector<Phase>{{-1, 1000}}));
    EXPECT_EQ(ended_at, 1 + 975);
}

TEST_F(Countdowns, ARestartedCountStartsAgainInItsOwnProcessAndAHeldButtonHurriesIt) {
    spawn_test_process(0, countdown_restartable);
    int restarted_at = -1;
    run(400, [&](int t) {
        if (t == 150) game_words::buyin_restart_request = 1;
        if (t == 151) {
            // Back at 10, one countdown, one number.
            EXPECT_EQ(shown(), 10);
            EXPECT_EQ(processes_at("countdown_restartable") + processes_at("restartable_wait"), 1);
            EXPECT_EQ(count_objects(TEXT_GLYPH_ID), 1);
            EXPECT_EQ(game_words::buyin_restart_request, 0);
            restarted_at = t;
            h.hold_switches(0, SW_PASS);  // any player, joined or not
        }
    });
    // 3 + 1 ticks shown and 2 + 1 blank for each number, 1 with its tick.
    ASSERT_GT(ended_at, 0);
    EXPECT_EQ(ended_at - restarted_at, 9 * 7 + 3 + 1);
    EXPECT_EQ(processes_at("countdown_restartable") + processes_at("restartable_wait"), 0);
    EXPECT_EQ(count_objects(TEXT_GLYPH_ID), 0);
    // Before the restart it ran at its own pace: 78 shown, 25 blank.
    EXPECT_EQ(phases[0], (Phase{10, 78}));
    EXPECT_EQ(phases[1], (Phase{0, 25}));
}

TEST_F(Countdowns, ABuyInEndsOnlyTheCurrentPhaseOfTheSkippableCount) {
    human_mask = 1;
    spawn_test_process(COUNTDOWN_ID, countdown_skippable, 0, 1);
    run(1100, [&](int t) {
        if (t == 30) h.hold_switches(0, SW_BUYIN);
        if (t == 31) h.hold_switches(0, 0);
    });
    // The 10's phase ends at the press, then the count goes on as usual.
    ASSERT_GT(phases.size(), 3u);
    EXPECT_EQ(phases[1], (Phase{10, 30}));
    EXPECT_EQ(phases[2], (Phase{0, 26}));
    EXPECT_EQ(phases[3], (Phase{9, 78}));
    EXPECT_EQ(ended_at, 1 + 30 + 975 - 78);
}

}  // namespace
