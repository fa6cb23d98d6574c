// A demonstration game: four computer players, two teams, from the match
// creation the attract sequence uses to the end of the game, on a fixed
// seed. What the game did is measured as it runs, and a second run with the
// same seed must be the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/court_state.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "tests/frontend/attract/attract_fixture.h"
#include "tests/harness/harness.h"

namespace {

// The ball's court and the camera's travel, as the ball process keeps them.
constexpr s32 SIDELINE_LEFT = 7792, SIDELINE_RIGHT = 8592, DEPTH_FAR = 1000, DEPTH_NEAR = 1382;
constexpr s32 VIEW_LEFT_END = 7617, VIEW_RIGHT_END = 8367, VIEW_TOP_HIGHEST = -186;
constexpr s32 MARGIN = 48;  // a loose ball may bounce a little past the lines before it is called out

// game_stats counters.
enum { TWO_TRIED = 0, TWO_MADE, THREE_TRIED, THREE_MADE, DUNK_TRIED, DUNK_MADE, BLOCKS, OFF_REB, DEF_REB, STEALS };

struct GameRecord {
    std::array<s32, 2> scores{};
    std::array<s32, 64> stats{};
    int passes = 0;
    int baskets = 0, restarts = 0;  // score changes; inbound restarts begun
    int play_ticks = 0;          // ticks with the game clock running
    int ball_lost_ticks = 0;     // ticks of play with the ball nowhere on the court
    int camera_off_ticks = 0;    // ticks of play with the view past the court's ends
    std::array<int, 4> longest_still{};  // longest run of clock ticks without moving
    int last_period = -1;
    u32 last_quarter_clock = ~0u;  // the game clock on the last tick of the fourth quarter
    bool ended = false;          // the game-over flow came up
    int total_ticks = 0;

    s32 sum(int counter, int side = -1) const {
        s32 n = 0;
        for (int p = 0; p < 4; ++p)
            if (side < 0 || p / 2 == side) n += stats[16 * p + counter];
        return n;
    }
};

bool ball_on_court() {
    if (ball_holder >= 0 && ball_holder <= 3) return true;
    if (!ball_object) return false;
    const CourtPoint at = court_point_of(ball_object);
    return at.x >= SIDELINE_LEFT - MARGIN && at.x <= SIDELINE_RIGHT + MARGIN && at.depth >= DEPTH_FAR - MARGIN &&
           at.depth <= DEPTH_NEAR + MARGIN;
}

// What the test keeps between ticks of a match.
struct Watch {
    GameRecord g;
    std::array<CourtPoint, 4> last{};
    std::array<int, 4> still{};
    u32 last_pass = 0;
    int last_points = 0;
    bool inbounding = false;
    int last_score = 0, baskets_seen = 0, since_basket = -1, ticks = 0;
    int frame_every = 0;
    std::string prefix;

    // One tick of the match just run; frames (when frame_every is set) of
    // the tip-off, the restarts after the first baskets, and the play every
    // frame_every ticks of the clock.
    void tick(Harness& h) {
        const int t = ticks++;
        g.total_ticks = ticks;
        const bool in_match = match_display && player_procs[0] && (game_phase == 1 || game_phase == 3);
        if (!in_match) return;
        const bool clock_running = !play_halted && !game_clock_stopped && game_clock != 0;
        if (period == 3) g.last_quarter_clock = game_clock;
        g.last_period = std::max<int>(g.last_period, period);
        if (pass_target_proc && pass_target_proc != last_pass) ++g.passes;
        last_pass = pass_target_proc;
        const int points = team_scores[0] + team_scores[1];
        if (points != last_points) ++g.baskets, last_points = points;
        if (inbound_team >= 0 && !inbounding) ++g.restarts;
        inbounding = inbound_team >= 0;
        if (frame_every) {
            const int score = team_scores[0] + team_scores[1];
            if (score != last_score && baskets_seen < 3) ++baskets_seen, since_basket = 0, last_score = score;
            char name[64] = "";
            if (t < 600 && t % 30 == 0) std::snprintf(name, sizeof name, "%s_tipoff_%03d.png", prefix.c_str(), t);
            if (since_basket >= 0 && since_basket % 25 == 0 && since_basket <= 200)
                std::snprintf(name, sizeof name, "%s_basket%d_%03d.png", prefix.c_str(), baskets_seen, since_basket);
            if (clock_running && (g.play_ticks + 1) % frame_every == 0)
                std::snprintf(name, sizeof name, "%s_%05d.png", prefix.c_str(), g.play_ticks + 1);
            if (since_basket >= 0) ++since_basket;
            if (name[0]) h.write_png(std::string(SKYBRAWL_FRAME_DIR "/") + name);
        }
        if (!clock_running) return;
        ++g.play_ticks;
        if (!ball_on_court()) ++g.ball_lost_ticks;
        if (camera_x < fx_make(VIEW_LEFT_END) - fx_make(1) || camera_x > fx_make(VIEW_RIGHT_END) + fx_make(1) ||
            camera_y < fx_make(VIEW_TOP_HIGHEST))
            ++g.camera_off_ticks;
        for (int p = 0; p < 4; ++p) {
            if (!player_objects[p]) continue;
            const CourtPoint at = court_point_of(player_objects[p]);
            still[p] = at.x == last[p].x && at.depth == last[p].depth ? still[p] + 1 : 0;
            last[p] = at;
            g.longest_still[p] = std::max(g.longest_still[p], still[p]);
        }
    }
    GameRecord result() {
        g.scores = {team_scores[0], team_scores[1]};
        std::copy(std::begin(game_stats), std::end(game_stats), g.stats.begin());
        return g;
    }
};

// Plays the game to its end (or the tick limit, or into period
// until_period); every frame_every ticks of play a frame is written under
// prefix (0: none).
GameRecord play_demo(u32 seed, int frame_every, const std::string& prefix, int until_period = 99) {
    Harness h;
    h.start_demo_match(seed, 4, 17);
    Watch w;
    w.frame_every = frame_every;
    w.prefix = prefix;
    constexpr int LIMIT = 60000;
    for (int t = 0; t < LIMIT && !w.g.ended && period < until_period; ++t) {
        h.run_ticks(1);
        // The flow leaves the match for the end-of-game pages (game over
        // at 6, the final results at 8) once the last period is decided.
        if (period >= 4 && (game_phase == 6 || game_phase == 8)) {
            w.g.ended = true;
            h.run_ticks(60);  // the winner screen drawn
            if (frame_every) h.write_png(std::string(SKYBRAWL_FRAME_DIR "/") + prefix + "_game_over.png");
        }
        w.tick(h);
    }
    return w.result();
}

void print(const GameRecord& g) {
    std::printf("score %d-%d after %d ticks (%d of play), periods to %d; passes %d, baskets %d, restarts %d\n",
                g.scores[0], g.scores[1], g.total_ticks, g.play_ticks, g.last_period, g.passes, g.baskets, g.restarts);
    std::printf("2pt %d/%d 3pt %d/%d dunks %d/%d blocks %d rebounds %d+%d steals %d\n", g.sum(TWO_MADE), g.sum(TWO_TRIED),
                g.sum(THREE_MADE), g.sum(THREE_TRIED), g.sum(DUNK_MADE), g.sum(DUNK_TRIED), g.sum(BLOCKS), g.sum(OFF_REB),
                g.sum(DEF_REB), g.sum(STEALS));
    std::printf("longest still %d %d %d %d; ball lost %d, camera off %d\n", g.longest_still[0], g.longest_still[1],
                g.longest_still[2], g.longest_still[3], g.ball_lost_ticks, g.camera_off_ticks);
}

// The address sanitizer runs the game many times slower; there no frames
// are written and the two runs are compared to the end of the first quarter.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FRAME_EVERY = 0, COMPARED_PERIODS = 1;
#else
constexpr int FRAME_EVERY = 400, COMPARED_PERIODS = 99;
#endif

TEST(DemoGame, FourComputerPlayersPlayAWholeGame) {
    const GameRecord g = play_demo(0x2A17, FRAME_EVERY, "demo");
    print(g);
    EXPECT_LT(g.last_quarter_clock, 0x100u);  // the fourth quarter ran to 0:00
    EXPECT_TRUE(g.ended);
    EXPECT_GE(g.last_period, 3);
    // Both sides score, from several kinds of shots.
    EXPECT_GT(g.scores[0], 0);
    EXPECT_GT(g.scores[1], 0);
    EXPECT_GT(g.sum(TWO_TRIED), 0);
    EXPECT_GT(g.sum(THREE_TRIED), 0);
    EXPECT_GT(g.sum(DUNK_TRIED), 0);
    EXPECT_GT(g.sum(TWO_MADE) + g.sum(THREE_MADE), 0);
    // The ball changes hands by passes, steals, blocks and rebounds.
    EXPECT_GT(g.passes, 0);
    // Every basket is followed by an inbound from under the basket.
    EXPECT_GE(g.restarts, g.baskets);
    EXPECT_GT(g.sum(STEALS), 0);
    EXPECT_GT(g.sum(BLOCKS), 0);
    EXPECT_GT(g.sum(OFF_REB) + g.sum(DEF_REB), 0);
    // Every made basket is worth its points: the score is what was made
    // (goaltending awards count as made baskets too).
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(g.scores[side], 2 * g.sum(TWO_MADE, side) + 3 * g.sum(THREE_MADE, side)) << side;
    // Nobody stands for long while the clock runs (five seconds).
    for (int p = 0; p < 4; ++p) EXPECT_LT(g.longest_still[p], 250) << "player " << p;
    EXPECT_EQ(g.ball_lost_ticks, 0);
    EXPECT_EQ(g.camera_off_ticks, 0);
}


TEST(DemoGame, TheSameSeedPlaysTheSameGame) {
    const GameRecord first = play_demo(0x2A17, 0, "", COMPARED_PERIODS);
    const GameRecord again = play_demo(0x2A17, 0, "", COMPARED_PERIODS);
    EXPECT_GT(first.scores[0] + first.scores[1], 0);
    EXPECT_EQ(again.scores, first.scores);
    EXPECT_EQ(again.stats, first.stats);
    EXPECT_EQ(again.passes, first.passes);
    EXPECT_EQ(again.play_ticks, first.play_ticks);
    EXPECT_EQ(again.total_ticks, first.total_ticks);
}

// The real program: from boot the attract sequence comes to its first
// demonstration, which plays for its time and gives the sequence back.
TEST(DemoGame, TheAttractSequencePlaysItsDemonstrationAndGoesOn) {
    Harness h;
    int t = 0;
    for (; t < 30000 && attract_page() != DEMO_1; ++t) h.run_ticks(1);
    ASSERT_EQ(attract_page(), DEMO_1) << "no demonstration by tick " << t;
    Watch w;
    w.frame_every = FRAME_EVERY;
    w.prefix = "attract";
    int on_court = 0;
    for (int n = 0; n < 4000 && attract_page() == DEMO_1; ++n) {
        h.run_ticks(1);
        w.tick(h);
        if (player_procs[3]) on_court = std::max(on_court, static_cast<int>(std::count_if(
                                                          std::begin(player_procs), std::end(player_procs), [](u32 p) { return p != 0; })));
    }
    const GameRecord g = w.result();
    print(g);
    EXPECT_EQ(on_court, 4);
    EXPECT_NE(attract_page(), DEMO_1) << "the demonstration did not end";
    for (u32 p : player_procs) EXPECT_EQ(p, 0u);
    EXPECT_GT(g.play_ticks, 2000);  // the clock ran through most of the demonstration
    EXPECT_GT(g.scores[0] + g.scores[1], 0);
    EXPECT_GT(g.passes, 0);
    for (int p = 0; p < 4; ++p) EXPECT_LT(g.longest_still[p], 250) << "player " << p;
    EXPECT_EQ(g.ball_lost_ticks, 0);
    EXPECT_EQ(g.camera_off_ticks, 0);
}

// A person on player 1's keys against three computer players: the arrows
// run him, S asks his computer partner for the ball and passes it back, A
// shoots.
TEST(DemoGame, APersonOnTheKeysRunsPassesAndShootsAmongComputerPlayers) {
    Harness h;
    h.start_demo_match(0x51DE, 4, 17);
    human_mask = 1;
    game_phase = 3;
    auto run_until = [&](auto pred, int limit, u32 held) {
        h.hold_switches(0, held);
        int n = 0;
        for (; n < limit && !pred(); ++n) h.run_ticks(1);
        h.hold_switches(0, 0);
        return pred();
    };
    // The tip-off holds the players a while after the clock starts.
    auto in_play = [] {
        return player_procs[0] && !play_halted && !game_clock_stopped && game_clock != 0 && !player_data(player_procs[0]).hold;
    };
    ASSERT_TRUE(run_until(in_play, 3000, 0)) << "the tip-off never let play go";

    // Running: each arrow moves him its way.
    struct Run {
        u32 key;
        int dx, dz;
    };
    for (const Run r : {Run{SW_RIGHT, 1, 0}, Run{SW_LEFT, -1, 0}, Run{SW_DOWN, 0, 1}, Run{SW_UP, 0, -1}}) {
        const CourtPoint from = court_point_of(player_objects[0]);
        h.hold_switches(0, r.key);
        h.run_ticks(25);
        h.hold_switches(0, 0);
        const CourtPoint to = court_point_of(player_objects[0]);
        EXPECT_GT((to.x - from.x) * r.dx + (to.depth - from.depth) * r.dz, 5) << "key " << r.key;
    }

    // Pass: when his partner has the ball, S asks for it; with it, S passes.
    auto tap = [&](u32 key) {
        h.hold_switches(0, key);
        h.run_ticks(2);
        h.hold_switches(0, 0);
    };
    auto ask_for_ball = [&] {
        for (int tries = 0; tries < 40; ++tries) {
            run_until([] { return ball_holder == 1; }, 1500, 0);
            if (ball_holder != 1) continue;
            tap(SW_PASS);
            if (run_until([] { return ball_holder == 0; }, 80, 0)) return true;
        }
        return false;
    };
    ASSERT_TRUE(ask_for_ball()) << "his partner never passed to him";
    // A restart's inbound pass holds him a while after the catch.
    auto free_with_ball = [] {
        const PlayerProcess& me = player_data(player_procs[0]);
        return me.possession > 0 && pass_target_proc == 0 && !me.hold && !play_halted;
    };
    ASSERT_TRUE(run_until(free_with_ball, 200, 0));
    tap(SW_PASS);
    EXPECT_TRUE(run_until([] { return pass_target_proc == player_procs[1] || ball_holder == 1; }, 60, 0)) << "S did not pass";

    // Shoot: with the ball again, A starts a shot or a dunk.
    ASSERT_TRUE(ask_for_ball());
    ASSERT_TRUE(run_until(free_with_ball, 200, 0));
    const s32 tried = game_stats[TWO_TRIED] + game_stats[THREE_TRIED] + game_stats[DUNK_TRIED];
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(20);
    h.hold_switches(0, 0);
    h.run_ticks(40);
    EXPECT_GT(game_stats[TWO_TRIED] + game_stats[THREE_TRIED] + game_stats[DUNK_TRIED], tried) << "A took no shot";
}

}  // namespace
