/*
 * Puts players at chosen spots, presses Shoot by calling the game's routine directly, and checks
 * which move, points, announcer event and deep-shot flag come out. A typical test calls start(),
 * sets the scene with the holder, the defenders and the cached distances, then runs the routine
 * through as_player and reads the results from the player's process and the global shot words.
 * Choices made by a draw are repeated many times and judged by the set or share of moves seen. The
 * closing tests check the data behind the choice: the limits on a created player's ratings and the
 * generated dunk lists.
 */
#include <set>

#include "game/moves/move_formats.h"
#include "game/shots/shot_tables.h"
#include "runtime/random.h"
#include "shell/display_list.h"
#include "tests/game/shots/shot_fixture.h"

namespace {

using ShotChoice = ShotMatch;

// The holder, player 0, attacks the right hoop: placed at distance dist in
// front of it at depth, moving along +x or standing, facing it.
void set_up_holder(ShotMatch& m, s32 dist, s32 depth, bool moving, bool turbo) {
    ShotMatch::hold_ball(0);
    // Defenders are moved before the holder is placed, because place() also works out his cached
    // distances to both opponents from where they stand at that moment.
    ShotMatch::clear_defenders(0);
    ShotMatch::place(0, RIGHT_HOOP_X - dist, depth);
    PlayerProcess& pp = ShotMatch::player(0);
    pp.facing = 0x20;
    pp.octant = 2;
    pp.turbo_on = turbo;
    pp.turbo_tap_count = 30;
    pp.straight_run = 0;
    set_turbo_level(0, 40);
    // This has to follow place(), which zeroes all three velocities; set earlier, the drive would
    // become a standing shot.
    if (moving) ShotMatch::body(0).x_velocity = 0x20000;
    (void)m;
}

TEST_F(ShotChoice, EachDistanceBandStartsItsShot) {
    start();
    game_clock = CLOCK_PERIOD_START;
    struct Case {
        const char* what;
        s32 dist, depth;
        bool moving, turbo;
        int tap;
        std::set<s32> moves;
        s32 points, event, deep;
    };
    // Columns are distance, depth, moving, turbo, tap count, allowed moves, points, event, deep
    // flag. Distances 320 and 330 give the same moves and points and differ only in the event, 3
    // against 1. The last two rows differ from the standing one by the run toward the hoop.
    const Case cases[] = {
        {"heave from the far court", 440, 1144, false, false, 30, {33}, 3, 0, 0},
        {"deep three", 320, 1144, false, false, 30, {23, 24}, 3, 3, 1},
        {"deep three from beyond 321", 330, 1144, false, false, 30, {23, 24}, 3, 1, 1},
        {"three inside 310 past the line", 250, 1144, false, false, 30, {23, 24}, 3, 3, 0},
        {"two from inside the line", 200, 1144, false, false, 30, {23, 24}, 2, 2, 0},
        {"standing close in: a jump shot, never a dunk", 100, 1144, false, true, 30, {23, 24}, 2, 2, 0},
        {"turbo tap on the drive: the layup", 150, 1144, true, true, 2, {135}, 2, 5, 0},
        {"driving at 60 with turbo: a dunk of his group", 60, 1144, true, true, 30, {93, 128}, 2, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_up_holder(*this, c.dist, c.depth, c.moving, c.turbo);
        // The tap count and ratings go in after set_up_holder, which would put the count back to
        // 30. A dunk rating of 6 belongs to a group whose list offers both 93 and 128.
        player(0).turbo_tap_count = c.tap;
        own_ratings(0).dunk_rating = 6;
        own_ratings(0).power_rating = 0;
        // Guards the set-up: if anchors or geometry changed, the case would land in another band
        // and the failures below would mislead.
        ASSERT_NEAR(hoop_distance(0), c.dist, 1);
        as_player(0, "player_handle_shoot_button");
        // No tick runs between the call and these checks, so they see what the routine itself
        // wrote. Either move of a set such as {23, 24} is accepted.
        EXPECT_TRUE(c.moves.count(player(0).sequence)) << player(0).sequence;
        EXPECT_EQ(shot_points, c.points);
        EXPECT_EQ(announce_event, c.event);
        EXPECT_EQ(deep_shot, c.deep);
    }
}

TEST_F(ShotChoice, TheCloseShotNeedsTheRunUpAlongTheBaseline) {
    start();
    // A run of 6 must give move 28 with event 4, and a run of 2 must not. The values lie on both
    // sides of the 5 tested below, but do not probe 5 itself.
    for (s32 run : {6, 2}) {
        set_up_holder(*this, 80, 1130, false, false);
        player(0).octant = 1;
        // Set after set_up_holder, which clears the run to 0 and the octant to 2.
        player(0).straight_run = run;
        as_player(0, "player_handle_shoot_button");
        if (run >= 5) {
            EXPECT_EQ(player(0).sequence, 28);
            EXPECT_EQ(announce_event, 4);
        } else {
            EXPECT_NE(player(0).sequence, 28);
        }
    }
}

TEST_F(ShotChoice, TheThreePointLineFollowsItsTableAcrossTheCourt) {
    start();
    // At depth 1100 the line lies 139 from the centre line.
    struct Case {
        s32 from_centre, points, deep;
    };
    // The right hoop lies on the far side of the line, so a smaller offset is a longer shot. 130
    // is 9 behind the line and a plain three, 110 is 29 behind and deep, and 139, exactly on the
    // line, counts two.
    for (const Case& c : {Case{130, 3, 0}, Case{110, 3, 1}, Case{139, 2, 0}}) {
        SCOPED_TRACE(c.from_centre);
        hold_ball(0);
        clear_defenders(0);
        place(0, COURT_CENTRE_X + c.from_centre, 1100);
        player(0).facing = 0x20;
        // Keeps all three spots within 192 to 309 from the hoop, so that the differing results
        // come from the line and not from a different distance band.
        ASSERT_GE(hoop_distance(0), 192);
        ASSERT_LT(hoop_distance(0), 310);
        as_player(0, "player_handle_shoot_button");
        EXPECT_EQ(shot_points, c.points);
        EXPECT_EQ(deep_shot, c.deep);
    }
}

// A dunk comes from the list of the holder's rating group (on fire: the
// top group), and only a move with a script for the approach.
TEST_F(ShotChoice, ADunkIsDrawnFromTheHoldersRatingGroup) {
    start();
    struct Case {
        s32 rating;
        bool fire;
        std::set<s32> moves;  // row 41-70, column 2 of the group
    };
    // Rating 1 on fire must give the same {93} as rating 9, and 99 checks that a rating far above
    // the scale still lands in the top group.
    const Case cases[] = {{1, false, {128, 132}}, {3, false, {128}}, {7, false, {93, 128}}, {9, false, {93}},
                          {1, true, {93}}, {99, false, {93}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        std::set<s32> seen;
        fire_mask = c.fire ? 1 : 0;
        // The scene is rebuilt for each draw, since the dunk just started has changed the holder's
        // move. 120 draws give each listed move ample chance to appear.
        for (int i = 0; i < 120; ++i) {
            set_up_holder(*this, 60, 1144, true, true);
            own_ratings(0).dunk_rating = static_cast<s16>(c.rating);
            own_ratings(0).power_rating = 0;
            as_player(0, "player_handle_shoot_button");
            seen.insert(player(0).sequence);
        }
        // Equality works both ways: a move from outside the list fails, and so does a listed move
        // that was not drawn.
        EXPECT_EQ(seen, c.moves);
    }
    // The fire mask is a global word, so it is cleared again once the last case is done.
    fire_mask = 0;
}

TEST_F(ShotChoice, NoDunkBeyond70WithoutTurbo) {
    start();
    set_up_holder(*this, 60, 1144, true, false);
    // choose_dunk is called here without as_player, so R[28] must be pointed at player 0's process
    // by hand.
    R[28] = player_procs[0];
    // Each entry is distance, turbo and expected R[0], where 0 means a dunk list was found and 1
    // means none. 70 without turbo still passes, so the limit is inclusive, while 80 needs turbo.
    for (auto [dist, turbo, answer] : {std::tuple{80, 0, 1u}, std::tuple{70, 0, 0u}, std::tuple{80, 1, 0u}}) {
        player(0).turbo_on = turbo;
        // Byte offset of the octant's column, 4 bytes a cell: octant 2 gives 8. It is reloaded for
        // each case because the routine returns the chosen cell's address in the same register.
        R[3] = 8;
        R[5] = static_cast<u32>(dist);
        call_routine(code_ref("choose_dunk"));
        EXPECT_EQ(R[0], answer) << dist;
        if (answer == 0) {
            // Row 1 ends at 70, so distance 70 expects group + DUNK_ROW_BYTES + 8 and distance 80
            // expects group + 2 * DUNK_ROW_BYTES + 8.
            const u32 row = dist <= 70 ? 1 : 2;
            const Addr group = table_record("DunkChoiceTable", static_cast<u32>(dunk_group_of(own_ratings(0).dunk_rating)));
            EXPECT_EQ(R[3], group + DUNK_ROW_BYTES * row + 8);
        }
    }
}

TEST_F(ShotChoice, ADefenderInTheWayTurnsTheDriveIntoAShot) {
    start();
    std::set<s32> seen;
    for (int i = 0; i < 60; ++i) {
        set_up_holder(*this, 60, 1144, true, true);
        own_ratings(0).power_rating = 0;
        place(2, RIGHT_HOOP_X - 30, 1144);  // between him and the hoop
        // place(2) renews only the defender's own cached words. Without this the holder would
        // still have the far-off distance stored by set_up_holder and would dunk as if unguarded.
        renew(0);
        as_player(0, "player_handle_shoot_button");
        seen.insert(player(0).sequence);
    }
    // a jump shot or the hook, by a coin
    EXPECT_TRUE(seen.count(29));
    EXPECT_TRUE(seen.count(23) || seen.count(24));
    for (s32 s : seen) EXPECT_TRUE(s == 23 || s == 24 || s == 29) << s;
}

// The team-mate of the holder calls for the alley-oop: a human pays 7 of
// his turbo, and is refused with a red flash when he has only 7.
TEST_F(ShotChoice, AHumanAlleyOopCallCostsSevenTurbo) {
    Harness::Match m;
    // The bits stand for players, so only player 1, the team-mate, is human.
    m.humans = 0b10;
    start(m);
    for (s32 level : {7, 8}) {
        SCOPED_TRACE(level);
        hold_ball(0);
        clear_defenders(0);
        place(0, RIGHT_HOOP_X - 250, 1144);
        start_move(0, 4, 0x20);
        // hold_ball sets this itself only when a ball already exists; on the first pass it goes
        // through give_ball instead.
        player(1).possession = -1;
        place(1, RIGHT_HOOP_X - 120, 1200);
        body(1).x_velocity = 0x20000;
        // Faces him from his spot toward the hoop: 120 along x, and from depth 1200 back by 56 to
        // 1144.
        player(1).facing = geom_direction(120, -56);
        player(1).octant = 0;
        player(1).flash_state = 0;
        set_turbo_level(1, level);
        own_ratings(1).dunk_rating = 8;
        const s32 before = player(1).sequence;
        as_player(1, "player_handle_shoot_button");
        h.run_ticks(1);
        if (level == 7) {
            EXPECT_EQ(player(1).sequence, before);
            EXPECT_EQ(turbo_level(1), 7);
            EXPECT_EQ(player(1).flash_state, 2);
        } else {
            EXPECT_EQ(player(1).sequence, 145);  // octant 0, dunk rating 4 or more
            // 8 less the price of 7 leaves 1. With 7 the call is refused and nothing is taken, so
            // he must have more than the price.
            EXPECT_EQ(turbo_level(1), 1);
            // In the air he flashes white three times, then wears his colours again.
            const u32 own = body(1).palette;
            // Counts ticks spent in white, not flashes: the three flashes together make 9 of the
            // 40 ticks.
            int white = 0;
            for (int t = 0; t < 40; ++t) {
                h.run_ticks(1);
                white += body(1).palette == flash_palette;
            }
            EXPECT_EQ(white, 9);
            EXPECT_EQ(body(1).palette, own);
            EXPECT_EQ(player(1).flash_state, 0);
        }
        h.run_ticks(20);
    }
}

TEST_F(ShotChoice, ADefenderAgainstADunkerPicksFromTheJumpList) {
    start();
    hold_ball(0);
    int seventeen = 0;
    const int trials = 800;
    for (int i = 0; i < trials; ++i) {
        // Player 0 is put back into dunk move 93 and the defender's state is cleared on each
        // trial, so that one jump does not affect the next draw.
        start_move(0, 93, 0x20);
        player(2).possession = 0;
        player(2).action_lock = 0;
        player(2).offscreen = 0;
        as_player(2, "player_handle_shoot_button");
        const s32 s = player(2).sequence;
        EXPECT_TRUE(s == 17 || s == 18 || s == 19 || s == 20) << s;
        seventeen += s == 17;
    }
    // Move 17 should take half the draws, 400 of 800. The standard deviation is about 14, so a
    // margin of 60 is a little over four of them.
    EXPECT_NEAR(seventeen, trials / 2, 60);
}

// Ratings read from a created player's record are held to 0-10.
TEST_F(ShotChoice, ACreatedPlayersRatingsAreHeldInRange) {
    start();
    player_record(0).created = 1;
    player_record(0).power_rating = 1000;
    player_record(0).dunk_rating = -5;
    R[13] = 0;
    R[28] = player_procs[0];
    call_routine(code_ref("setup_player_attributes"));
    // The limited values are read through the process's attributes pointer, the record that the
    // shot tests' ratings come from.
    const PlayerRosterRecord& r = mem_cref<PlayerRosterRecord>(player(0).attributes);
    EXPECT_EQ(r.power_rating, 10);
    EXPECT_EQ(r.dunk_rating, 0);
    player_record(0).created = 0;
}

// Every generated dunk list names only moves that have a script for the
// octant of its column; columns 5-8 repeat 3-0.
TEST_F(ShotChoice, TheDunkListsNameOnlyMovesWithAScriptForTheirApproach) {
    start();
    const Addr empty = table_addr("EmptyMoveScript");
    ASSERT_EQ(table_record_count("DunkChoiceTable"), 5u);
    int zeros = 0;
    for (u32 g = 0; g < 5; ++g)
        for (u32 row = 0; row < 4; ++row)
            for (u32 col = 0; col < 9; ++col) {
                const Addr cell = table_record("DunkChoiceTable", g) + DUNK_ROW_BYTES * row + 4 * col;
                if (col > 4) {
                    // Mirrors about column 4: column 5 steps back 2 cells to column 3, and column
                    // 8 steps back 8 to column 0. The cells hold list addresses, so mirrored
                    // columns must share the very same list.
                    EXPECT_EQ(mem_u32(cell), mem_u32(cell - 4 * (2 * col - 8)));
                }
                const Addr list = mem_u32(cell);
                // The list's first halfword is its last index, not its length, hence <=. A value
                // of 1 means two moves, at offsets 2 and 4.
                for (u32 i = 0; i <= mem_u16(list); ++i) {
                    const s32 seq = mem_u16(list + 2 + 2 * i);
                    if (seq == 0) {
                        ++zeros;
                        continue;
                    }
                    EXPECT_TRUE(seq >= 59 && seq <= 134) << seq;
                    const MoveSequence& hd = mem_cref<MoveSequence>(sequence_header(seq));
                    // Column 8 wraps to octant 0. Columns 5 to 7 look up their own octants, so a
                    // shared list needs scripts for both mirrored approaches.
                    const u32 script = hd.scripts[col & 7];  // packed: read by value
                    EXPECT_NE(script, empty) << "group " << g << " row " << row << " col " << col << ": " << seq;
                }
            }
    EXPECT_GT(zeros, 0);  // 83 in column 0 of the top group, among others
}

}  // namespace
