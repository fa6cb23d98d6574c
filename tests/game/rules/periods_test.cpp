// Periods through the harness: the buzzer into the break with its line
// score, the next period's inbound, half-time with the players rebuilt,
// overtime after a tie, and a whole game through the screens between
// periods to game over.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "tests/game/rules/rules_fixture.h"

namespace {

struct Periods : RulesMatch {
    // Plays the current period out from a clock near its end.
    void finish_period(u32 clock = 0x00000100) {
        game_clock = clock;
        run_period_out();
    }
    // Runs on to the screen between periods; the ticks the period-end
    // scoreboard stood over the court before it.
    int scoreboard_ticks_before_screen(int limit) {
        int shown = 0;
        for (int n = 0; !on_screen() && n < limit; ++n) {
            h.run_ticks(1);
            if (!on_screen() && count_objects(0x2085) > 0) ++shown;
        }
        return shown;
    }
};

TEST_F(Periods, AQuarterEndsIntoTheNextWithItsLineScore) {
    start_clocked();
    all_paid();
    team_scores[0] = 7;
    team_scores[1] = 4;
    finish_period();
    // The board with the quarter's end stands until the tip comes.
    EXPECT_GE(scoreboard_ticks_before_screen(600), 190);
    EXPECT_EQ(game_phase, 4);  // the coaching tip over the frozen match
    EXPECT_EQ(period, 1);
    EXPECT_EQ(line_score[0], 7);
    EXPECT_EQ(line_score[1], 4);
    EXPECT_NE(play_halted, 0);
    for (int p = 0; p < 4; ++p) EXPECT_NE(player(p).hold, 0);
    EXPECT_EQ(shot_clock_proc, 0u);
    png("period_break_tips");

    pass_screens();
    h.run_ticks(10);
    EXPECT_EQ(play_halted, 0);
    EXPECT_EQ(game_clock, CLOCK_PERIOD_START);
    EXPECT_NE(game_clock_stopped, 0u);  // until the inbound is made
    // Side 2 inbounds the second quarter: player 3 out of bounds at the right.
    ASSERT_EQ(count_processes(0x2400), 1);
    EXPECT_EQ(inbound_team, 1);
    EXPECT_EQ(ball_holder, 3);
    const CourtPoint inbounder = court_point_of(player_objects[3]);
    EXPECT_NEAR(inbounder.x, 8607, 1);
    EXPECT_EQ(inbounder.depth, 1129);
    EXPECT_EQ(control_words[3], 0u);
    // The pass-in control comes 60 ticks after the restart began; the
    // inbounder's pass starts on it.
    int pressed_at = -1, passing_at = -1;
    for (int t = 11; t <= 80 && passing_at < 0; ++t) {
        h.run_ticks(1);
        if (pressed_at < 0 && control_words[3] == 0x6060u) pressed_at = t;
        if (pressed_at >= 0 && (player(3).sequence_flags & (1 << 10))) passing_at = t;
    }
    EXPECT_EQ(pressed_at, 60);
    EXPECT_GE(passing_at, pressed_at);

    team_scores[0] += 2;
    finish_period();
    EXPECT_GE(scoreboard_ticks_before_screen(600), 190);
    // Half-time: the second quarter's points only.
    EXPECT_EQ(period, 2);
    EXPECT_EQ(game_phase, 4);
    EXPECT_EQ(line_score[2], 2);
    EXPECT_EQ(line_score[3], 0);
}

TEST_F(Periods, HalfTimeRebuildsThePlayersAndEndsTheRestartBeforeIt) {
    start_clocked();
    all_paid();
    period = 1;
    finish_period();
    // A basket at the buzzer: its restart still runs into the break.
    R[26] = 0;
    spawn(0, "inbound_after_basket_process");
    h.run_ticks(2);
    ASSERT_EQ(count_processes(0x2400), 1);
    run_until_screen(800);
    ASSERT_EQ(game_phase, 4);
    pass_screens();
    h.run_ticks(1);
    EXPECT_EQ(count_processes(0x2400), 0);
    EXPECT_EQ(players_ready, 0);  // new player processes, not yet in their loops
    EXPECT_EQ(display_enabled, 0u);
    h.run_ticks(30);
    for (int p = 0; p < 4; ++p) ASSERT_NE(player_procs[p], 0u) << p;
    EXPECT_EQ(players_ready, 1);
    EXPECT_EQ(display_enabled, 1u);
    EXPECT_EQ(play_halted, 0);
    // Side 1 inbounds the third quarter from the left.
    EXPECT_EQ(count_processes(0x2400), 1);
    EXPECT_EQ(inbound_team, 0);
    EXPECT_NEAR(court_point_of(player_objects[0]).x, 7777, 1);
    png("third_quarter_start");
}

TEST_F(Periods, ATiedGameGoesToOvertimeAndTheLastPairTakesLaterOvertimes) {
    start_clocked({.humans = 1});
    // The overtimes are bought a quarter at a time: a person keeps the game going.
    human_mask = 1;
    mem_ref<s32>(mem_find_named("paid_quarters")) = 9;
    period = 3;
    team_scores[0] = team_scores[1] = 40;
    line_score[0] = line_score[2] = line_score[4] = 10;
    line_score[1] = line_score[3] = line_score[5] = 12;
    finish_period();
    run_until_screen(800);
    EXPECT_EQ(period, 4);
    EXPECT_EQ(game_phase, 4);
    EXPECT_EQ(line_score[6], 10);
    EXPECT_EQ(line_score[7], 4);
    // The tip page ended the overtime's scoreboard: the overtime still starts.
    EXPECT_EQ(scoreboard_proc, 0u);
    pass_screens();
    h.run_ticks(10);
    EXPECT_EQ(game_clock, CLOCK_PERIOD_START);
    EXPECT_EQ(period, 4);

    // Two more tied overtimes, then the third and a fourth share the last pair.
    for (int ot = 5; ot <= 7; ++ot) {
        team_scores[0] += 3;
        team_scores[1] += 3;
        finish_period();
        run_until_screen(800);
        ASSERT_EQ(game_phase, 4) << ot;
        pass_screens();
        h.run_ticks(10);
    }
    EXPECT_EQ(line_score[8], 3);
    EXPECT_EQ(line_score[10], 3);
    EXPECT_EQ(line_score[12], 3);
    team_scores[0] += 5;
    finish_period();
    run_until_screen(1200);
    EXPECT_EQ(game_phase, 4);  // the end-of-game statistics
    EXPECT_EQ(line_score[12], 8);  // the third and the fourth overtime
    EXPECT_EQ(line_score[13], 3);
}

// Player 0 is a named person with every quarter paid; the others are the
// computer, so the buy-in screen follows every quarter.
struct WholeGame : Periods {
    void name_player_0() {
        PlayerRecord& r = player_record(0);
        r = PlayerRecord{};
        const u8 name[6] = {19, 11, 25, 2, 18, 29};
        std::copy(name, name + 6, r.name);
        r.games = 0;
        human_mask = 1;
        took_part_mask = 1;
        mem_ref<s32>(mem_find_named("paid_quarters")) = 4;
    }
    static bool buyin_up() { return game_phase == 2; }
    static bool substitution_up() { return Harness::var_s32("substitution_mode") == 1; }
    // Shoot held through the end-of-game pages until the game is over.
    int run_to_game_over() { return run_until([] { return game_phase == 8; }, 8000, SW_SHOOT); }
    static s32 width_of(Addr image) { return mem_u16(image + offsetof(ImageHeaderNoPalette, width)); }
    static s32 anchor_x_of(Addr image) { return mem_s16(image + offsetof(ImageHeaderNoPalette, anchor_x)); }
};

TEST_F(WholeGame, ItRunsThroughTheBuyInsHalfTimeAndFinalResultsBackToTheAttractSequence) {
    start_clocked({.teams = {5, 9}, .humans = 1});
    name_player_0();
    player_record(1).created = 1;
    player_record(1).head_number = 17;
    for (int q = 0; q < 4; ++q) {
        team_scores[q == 1 ? 1 : 0] += 8;
        game_stats[16 * 0 + 1] += 4;  // player 0's made 2-pointers
        if (q == 0) {
            game_clock_stopped = 0;
            run_period_out();  // the first quarter runs its whole 3:00.0
        } else {
            finish_period();
        }
        run_until_screen(1200);
        ASSERT_EQ(game_phase, 4) << q;
        if (q == 3) break;
        if (q == 1) {
            h.run_ticks(40);
            png("halftime_stats");
            ASSERT_LT(run_until(substitution_up, 3000, SW_SHOOT), 3000);
            h.run_ticks(60);
            png("halftime_substitution");
            // Side 2 has nobody: "CPU" stands centred over its pair number.
            const auto label = objects(0x207B);
            ASSERT_EQ(label.size(), 3u);
            s32 left = 400, right = 0;
            for (Addr g : label) {
                const ObjectRecord& o = obj_record(g);
                left = std::min(left, o.x >> 16);
                right = std::max(right, (o.x >> 16) + width_of(o.image));
                EXPECT_EQ((o.y >> 16) + mem_s16(o.image + offsetof(ImageHeaderNoPalette, anchor_y)), 130);
            }
            EXPECT_NEAR((left + right) / 2, 300, 2);
        }
        ASSERT_LT(run_until(buyin_up, 4000, SW_SHOOT), 4000) << q;
        h.run_ticks(150);  // past the wipes
        png("buyin_after_quarter_" + std::to_string(q + 1));
        // Each lower join prompt stands on the middle of its column, in
        // either of its two pictures, and inside the screen.
        if (q == 0) {
            const s32 column_x[4] = {58, 149, 251, 343};
            for (int p = 0; p < 4; ++p) {
                const Addr prompt = mem_u32(mem_find_named("join_prompt_objects") + 4 * p);
                ASSERT_NE(prompt, 0u) << p;
                // The point the object is placed at; a change of picture keeps it.
                const ObjectRecord& o = obj_record(prompt);
                const s32 placed = (o.x >> 16) + anchor_x_of(o.image);
                for (u32 record : {725u, 727u}) {
                    const Addr image = table_record("GlobImageTable", record);
                    const s32 left = placed - anchor_x_of(image);
                    EXPECT_NEAR(left + width_of(image) / 2, column_x[p], 1) << p << " " << record;
                    EXPECT_GE(left, 0);
                    EXPECT_LE(left + width_of(image), 400) << p << " " << record;
                }
            }
        }
        EXPECT_EQ(mem_s32(mem_find_named("paid_quarters")), 3 - q);
        EXPECT_EQ(human_mask, 1u);  // player 0 still plays
        ASSERT_LT(pass_screens(), 6000) << q;
        h.run_ticks(10);
        EXPECT_EQ(period, q + 1);
    }
    // The end of the game: statistics, records, cards, no champion, no
    // winner screen (not four people), GAME OVER, the final results.
    h.run_ticks(40);
    png("end_game_stats");
    ASSERT_LT(run_to_game_over(), 8000);
    EXPECT_EQ(player_record(0).games, 1);
    EXPECT_EQ(player_record(0).wins, 1);
    EXPECT_TRUE(player_record(0).defeated_teams & (1u << 9));
    EXPECT_EQ(Harness::var_s32("last_game_scores"), 24);
    h.run_ticks(200);
    EXPECT_EQ(game_phase, 8);
    EXPECT_EQ(player_record(1).created, 1);  // the results show the last game's players
    png("final_results");
    ASSERT_LT(run_until([] { return game_phase == 1; }, 1500), 1500);
    EXPECT_EQ(player_record(1).created, 0);
    EXPECT_EQ(display_enabled, 1u);
    EXPECT_EQ(Harness::var_s32("winner_side"), -1);
}

TEST_F(WholeGame, NobodyBuyingInEndsTheGameAtTheBuyInScreen) {
    start_clocked({.teams = {5, 9}, .humans = 1});
    name_player_0();
    mem_ref<s32>(mem_find_named("paid_quarters")) = 1;
    control_words[0] = 0x10;  // a button of his still down
    finish_period();
    run_until_screen(800);
    ASSERT_LT(run_until(buyin_up, 4000, SW_SHOOT), 4000);
    EXPECT_EQ(human_mask, 0u);  // his quarter ran out
    const int saved = static_cast<int>(mem_u32(mem_find_named("overlay_saved_procs")) != 0);
    EXPECT_EQ(saved, 1);
    ASSERT_LT(run_until([] { return game_phase == 8; }, 1500), 1500);
    // The frozen match's processes went back to the pool, not lost.
    EXPECT_EQ(mem_u32(mem_find_named("overlay_saved_procs")), 0u);
    int free_records = 0;
    for (Addr r = mem_u32(mem_find_named("process_free_list")); r; r = proc_record(r).link) ++free_records;
    int listed = 0;
    for (Addr r = process_list; r; r = proc_record(r).link) ++listed;
    EXPECT_EQ(free_records + listed, 190);
}

TEST_F(WholeGame, ABuyInScreenLeavesADroppedPlayerNoStaleButtons) {
    start_clocked({.teams = {5, 9}, .humans = 1});
    name_player_0();
    mem_ref<s32>(mem_find_named("paid_quarters")) = 1;
    mem_ref<s32>(mem_find_named("paid_quarters") + 4) = 4;
    human_mask = 3;  // player 1 plays on
    h.hold_switches(0, SW_SHOOT);
    h.run_ticks(2);
    finish_period();
    run_until_screen(800);
    ASSERT_LT(run_until(buyin_up, 4000, SW_SHOOT), 4000);
    ASSERT_LT(pass_screens(), 6000);
    EXPECT_EQ(human_mask, 2u);
    EXPECT_EQ(control_words[0], 0u);  // the computer starts from no buttons
}

// Four people to the end: the winner's banner over the court, a created
// player's nickname picture on the statistics page's controller line and
// the game-over winner screen, its pictures centred on their columns.
TEST_F(WholeGame, FourPeopleSeeTheBannerTheNicknameLineAndTheWinnerScreen) {
    start_clocked({.teams = {5, 9}, .humans = 0xF});
    name_player_0();
    human_mask = took_part_mask = 0xF;
    all_paid();
    for (int p = 0; p < 4; ++p) mem_ref<s32>(mem_find_named("paid_quarters") + 4 * p) = 4;
    PlayerRecord& made = player_record(1);
    made.created = 1;
    made.nickname = 7;
    period = 3;
    team_scores[0] = 20;
    team_scores[1] = 31;  // side 2, the Glenrock Boulders, wins
    finish_period();
    ASSERT_LT(run_until([] { return count_objects(0x207B) > 0; }, 400), 400);
    h.run_ticks(2);
    png("winner_banner");
    // "BOULDERS" over "WIN", each line centred as its table entry places it.
    const auto glyphs = objects(0x207B);
    ASSERT_EQ(glyphs.size(), 11u);
    for (int line = 0; line < 2; ++line) {
        s32 left = 400, right = 0;
        for (Addr g : glyphs) {
            const ObjectRecord& o = obj_record(g);
            if ((o.y >> 16 < 100) != (line == 0)) continue;
            left = std::min(left, o.x >> 16);
            right = std::max(right, (o.x >> 16) + width_of(o.image));
        }
        EXPECT_NEAR((left + right) / 2, 200, 12) << line;
    }

    run_until_screen(1200);
    ASSERT_LT(run_until([] { return game_phase == 4 && count_objects(0x91E) > 0; }, 600), 600);
    h.run_ticks(40);
    png("end_game_stats_four");
    const Addr nickname = mem_u32(table_addr("NicknameWordList") + 8 * 7);
    int nickname_shown = 0;
    for (Addr o = object_list; o; o = obj_record(o).link) {
        const ObjectRecord& r = obj_record(o);
        if (r.image != nickname) continue;
        ++nickname_shown;
        EXPECT_NEAR((r.x >> 16) + width_of(nickname) / 2, 147, 1);  // column 2's controller line
        EXPECT_EQ(r.y >> 16, 230);
    }
    EXPECT_EQ(nickname_shown, 1);

    ASSERT_LT(run_until([] { return game_phase == 6; }, 8000, SW_SHOOT), 8000);
    h.run_ticks(60);
    png("game_over_winners");
    struct Shown {
        u32 record;
        s32 centre_x;
    };
    for (const Shown& s : {Shown{1404, 295}, Shown{1408, 295}, Shown{1406, 103}}) {
        const Addr image = table_record("GlobImageTable", s.record);
        int seen = 0;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (obj_record(o).image == image) {
                ++seen;
                EXPECT_NEAR((obj_record(o).x >> 16) + width_of(image) / 2, s.centre_x, 1) << s.record;
            }
        EXPECT_EQ(seen, 1) << s.record;
    }
}

TEST_F(WholeGame, APlayerWhoBeatsTheLastTeamSeesTheChampionEnding) {
    start_clocked({.teams = {5, 9}, .humans = 1});
    name_player_0();
    PlayerRecord& r = player_record(0);
    r.defeated_teams = ALL_TEAMS_BEATEN & ~(1u << 9);
    r.teams_beaten = r.teams_beaten_before = 28;
    period = 3;
    team_scores[0] = 30;
    team_scores[1] = 20;
    finish_period();
    run_until_screen(1200);
    ASSERT_LT(run_until([] { return count_objects(0x207B) > 0; }, 6000, SW_SHOOT), 6000);
    EXPECT_EQ(player_record(0).teams_beaten, 29);
    // Each line's letters stand on one row, kerned closer than their widths.
    std::map<s32, std::vector<s32>> rows;
    for (Addr g : objects(0x207B)) rows[obj_record(g).y >> 16].push_back(obj_record(g).x >> 16);
    EXPECT_EQ(rows.size(), 17u);  // the closing text's lines that hold words
    for (auto& [y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_LT(xs[i] - xs[i - 1], 60) << "row " << y;
    }
    h.run_ticks(300);
    png("champion_ending");
    const auto glyphs = objects(0x207B);
    ASSERT_FALSE(glyphs.empty());
    for (Addr g : glyphs) EXPECT_EQ(obj_record(g).y_velocity, -0xD000);
    // The ending holds its time whatever is pressed, then the game ends.
    EXPECT_LT(run_until([] { return game_phase == 8; }, 2500, SW_SHOOT), 2500);
}

}  // namespace
