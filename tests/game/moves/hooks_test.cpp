/*
 * Starts one numbered move per case, sometimes after forcing depth, ball or flight state, then
 * steps the match and reads back the player's frame, facing or rim state. Loops carry a tick
 * limit, so a move that never ends fails an expectation instead of hanging.
 */
#include "tests/game/court_fixture.h"

namespace {

using Hooks = CourtMatch;

TEST_F(Hooks, TheCloseShotTakesItsNearPieceAtTheHoopsDepthOrNearer) {
    start();
    struct Case {
        s32 depth;
        int first_frame;
    };
    // 0x8000 is half a unit in 16.16 fixed point: depth 1144.5 already gets the other frame, so
    // the fraction counts.
    for (const Case& c : {Case{fx_make(1144), 614}, Case{fx_make(1144) + 0x8000, 584}}) {
        body(1).z = c.depth;
        start_move(1, 28, 0x20);
        h.run_ticks(1);
        EXPECT_EQ(frame_of(body(1)), c.first_frame) << c.depth;
    }
}

TEST_F(Hooks, TheFacingAfterADunkIsMirroredInAMirroredScript) {
    start();
    // Octant 7 mirrors the script's 16 to 128 - 16 = 112, or 0x70.
    for (auto [octant, facing] : {std::pair{1, 16}, std::pair{7, 0x70}}) {
        SCOPED_TRACE(octant);
        give_ball(0);
        start_move(0, 64, octant * 16);  // octants 1, 7: facing 16 after it
        for (int t = 0; t < 400 && player(0).sequence == 64; ++t) h.run_ticks(1);
        EXPECT_NE(player(0).sequence, 64);
        EXPECT_EQ(player(0).facing, facing);
    }
}

TEST_F(Hooks, AKnockedDownPlayerKeepsHisFallingFrameUntilHeLands) {
    start();
    start_move(2, 47, 0);
    h.run_ticks(1);
    player(2).airborne = 1;
    body(2).y = fx_make(-120);
    body(2).y_velocity = -0x20000;
    int held = -1, ticks = 0;
    while (player(2).airborne && ticks < 300) {
        h.run_ticks(1), ++ticks;
        // Sampling starts at tick 11, once the script has reached its repeated frame; landing
        // sooner leaves held at -1 and fails below.
        if (ticks > 10) {
            if (held < 0) held = frame_of(body(2));
            EXPECT_EQ(frame_of(body(2)), held) << ticks;
        }
    }
    EXPECT_EQ(held, 44 + 3);  // the fourth frame, repeated while in the air
    h.run_ticks(2);
    EXPECT_NE(frame_of(body(2)), held);
}

TEST_F(Hooks, ADunkWithoutTheBallLeavesTheRimAlone) {
    start();
    // No give_ball first: with the ball, this sequence sets dunk_at_rim and a rim_hang count.
    start_move(3, 59, 0);
    for (int t = 0; t < 200 && player(3).sequence == 59; ++t) h.run_ticks(1);
    EXPECT_EQ(dunk_at_rim, 0);
    EXPECT_EQ(player(3).rim_hang, 0);
    EXPECT_EQ(player(3).airborne, 0);
}

}  // namespace
