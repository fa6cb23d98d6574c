// A seeded monkey on the whole front end: from boot, random sticks and
// buttons of all four players, Buy-In among them, through the attract
// sequence, the entry screens, create player, team select, the match-up,
// matches, the buy-in screens and the end of games, for
// SKYBRAWL_MONKEY_TICKS game ticks (SKYBRAWL_MONKEY_SEED picks the run).
// It fails when the program stops (an error, a full pool), when the
// picture stands still for more than 30 game seconds while keys are
// pressed, or when a game outlasts its bound: every screen's time-out and
// the periods it played.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "runtime/objects.h"
#include "shell/session_state.h"
#include "tests/frontend/select/select_fixture.h"

namespace {

int env_or(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

constexpr int kStillLimit = 1500;  // 30 game seconds
constexpr int kFrameCheck = 25;    // ticks between looks at the picture
// A game's bounds: the screens before its first period, each to its
// time-out (create player alone runs 13,788 ticks), and from each period's
// start its clock with the stoppages, the break after it and, after the
// last, the screens that end the game.
constexpr int kScreensBound = 30000, kPeriodBound = 20000;

u64 frame_hash(const Harness& h) {
    u64 x = 1469598103934665603ull;
    for (u16 p : h.frame()) x = (x ^ p) * 1099511628211ull;
    return x;
}

int listed(Addr head, bool processes) {
    int n = 0;
    for (Addr a = head; a; a = processes ? proc_record(a).link : obj_record(a).link) ++n;
    return n;
}

// One player's random hands: a set of switches held for a while.
struct Hands {
    u32 held = 0;
    int left = 0;
};

struct Monkey : SelectFlow {
    std::mt19937 rng;
    Hands hands[4];

    int upto(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Sticks and buttons at random, now and then nothing; a Buy-In about
    // every two minutes a player (a hand lasts 21 ticks on average), so
    // that the buy-in screen's countdown, which every purchase starts
    // again, still gets to run out.
    u32 pick() {
        if (upto(4) == 0) return 0;
        static constexpr u32 sticks[] = {0, SW_UP, SW_DOWN, SW_LEFT, SW_RIGHT, SW_UP | SW_LEFT, SW_DOWN | SW_RIGHT};
        u32 s = sticks[upto(7)];
        if (upto(3) == 0) s |= SW_SHOOT;
        if (upto(4) == 0) s |= SW_PASS;
        if (upto(5) == 0) s |= SW_TURBO;
        if (upto(300) == 0) s |= SW_BUYIN;
        return s;
    }
    // Now and then a player rests for 10 to 60 seconds, so that screens
    // also run out of time with a column or a side left unfinished.
    void step_hands() {
        for (int p = 0; p < 4; ++p) {
            if (--hands[p].left > 0) continue;
            const bool rest = upto(40) == 0;
            hands[p].held = rest ? 0 : pick();
            hands[p].left = rest ? 500 + upto(2500) : 2 + upto(40);
            h.hold_switches(p, hands[p].held);
        }
    }
};

TEST_F(Monkey, RandomPlayersNeverStopOrFreezeTheGame) {
    const int ticks = env_or("SKYBRAWL_MONKEY_TICKS", 60000), seed = env_or("SKYBRAWL_MONKEY_SEED", 36);
    ASSERT_GT(ticks, 0);
    rng.seed(static_cast<u32>(seed));
    int still = 0, longest_still = 0, longest_still_phase = -1;
    u64 last_frame = 0;
    bool in_game = false, played = false;
    int game_start = 0, period_start = 0, periods = 0, last_period = -1, games = 0, matches = 0, returns = 0, longest_game = 0;
    int most_processes = 0, most_objects = 0, longest_stretch = 0;
    const u32 refused = objects_refused;
    for (int t = 0; t < ticks; ++t) {
        step_hands();
        h.run_ticks(1);
        ASSERT_FALSE(quit_received || quit_game) << "the program stopped at tick " << t << ": " << error_text;
        ASSERT_EQ(objects_refused, refused) << "the object pool ran full at tick " << t << ", game_phase " << game_phase;
        if (t % kFrameCheck == 0) {
            const u64 f = frame_hash(h);
            still = f == last_frame ? still + kFrameCheck : 0;
            last_frame = f;
            if (still > longest_still) longest_still = still, longest_still_phase = game_phase;
            ASSERT_LE(still, kStillLimit) << "the picture stood still at tick " << t << ", game_phase " << game_phase;
            most_processes = std::max(most_processes, listed(process_list, true));
            most_objects = std::max(most_objects, listed(object_list, false) + listed(object_aux_list, false));
        }
        // A game runs from the first screen after the attract sequence
        // back to the attract sequence.
        if (!in_game && game_phase != 1) {
            in_game = true, played = false;
            game_start = t, periods = 0, last_period = -1;
            ++games;
        }
        if (!in_game) continue;
        if (game_phase == 3 && players_ready == 1 && period != last_period) last_period = period, ++periods, period_start = t, played = true;
        if (game_phase == 1) {
            in_game = false;
            ++returns;
            matches += played;
            longest_game = std::max(longest_game, t - game_start);
            continue;
        }
        const int since = t - (periods ? period_start : game_start);
        longest_stretch = std::max(longest_stretch, since);
        ASSERT_LE(since, periods ? kPeriodBound + kScreensBound : kScreensBound)
            << "a game started at tick " << game_start << " is stuck: game_phase " << game_phase << ", " << periods
            << " periods";
    }
    std::printf("monkey seed %d, %d ticks: %d games begun, %d with play, %d returns to the attract sequence, "
                "longest game %d ticks, longest stretch %d ticks, longest still picture %d ticks (game_phase %d), at most %d processes and "
                "%d objects\n",
                seed, ticks, games, matches, returns, longest_game, longest_stretch, longest_still, longest_still_phase, most_processes,
                most_objects);
    if (ticks >= 60000) {
        EXPECT_GE(games, 1);
    }
}

}  // namespace
