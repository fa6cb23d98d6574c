/*
 * Drives the steering, placing, shadow and field-setting routines directly on a started match.
 * Arguments go in through the emulated registers R, and the tests read the results back from the
 * registers and from the process and object records. Feet positions are compared as x plus
 * scaled_anchor_x, since images with different anchors have different x for the same point.
 */
#include "game/players/placement.h"
#include "tests/game/court_fixture.h"

namespace {

using Placement = CourtMatch;

TEST_F(Placement, SteeringWalksTowardThePointAndSnapsOntoIt) {
    start();
    const CourtPoint c = court_point_of(player_objects[2]);
    // R[2] takes the player number, R[0] and R[1] the target x and depth in whole units, not fixed
    // point. The answer replaces R[0], so the target is loaded again before the second call.
    R[2] = 2;
    R[0] = static_cast<u32>(c.x + 8);
    R[1] = static_cast<u32>(c.depth - 12);
    player_steer_to();
    EXPECT_EQ(R[0], 0x01u);  // up only: 8 away in x is near enough
    EXPECT_EQ(control_words[2], 0x01);
    // Both offsets, 8 and 9, are now near enough, so he snaps onto the point and this velocity is
    // halved to 0x10000.
    body(2).x_velocity = 0x20000;
    R[2] = 2;
    R[0] = static_cast<u32>(c.x + 8);
    R[1] = static_cast<u32>(c.depth + 9);
    player_steer_to();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(R[24] & COND_EQUAL);
    const CourtPoint now = court_point_of(player_objects[2]);
    EXPECT_EQ(now.x, c.x + 8);
    EXPECT_EQ(now.depth, c.depth + 9);
    EXPECT_EQ(body(2).x_velocity, 0x10000);
    // The restart steers him after his own loop has placed his head and
    // shadow; the snap takes them along.
    const ObjectRecord& sh = obj_record(player(2).shadow_object);
    EXPECT_EQ(head(2).x + head(2).scaled_anchor_x, body(2).x + body(2).scaled_anchor_x);
    EXPECT_EQ(sh.x + sh.scaled_anchor_x, body(2).x + body(2).scaled_anchor_x);
    EXPECT_EQ(fx_int(sh.z), c.depth + 9 - 50);
}

TEST_F(Placement, ShadowsGrowWithDepthAndShrinkWithHeight) {
    start();
    const Addr list = table_addr("ShadowList");
    struct Case {
        s32 depth, feet, entry;
    };
    // 80 above the floor at depth 1000: entry 7; on the floor at 1378: 23.
    for (const Case& k : {Case{1000, -80, 7}, Case{1378, 0, 23}, Case{900, -400, 0}}) {
        SCOPED_TRACE(k.depth);
        body(0).z = fx_make(k.depth);
        // Height grows toward negative y, and the feet are at y + anchor_y; subtracting the anchor
        // puts them at k.feet, so -80 is 80 above the floor.
        body(0).y = fx_make(k.feet - player(0).anchor_y);
        const u32 r28 = R[28], r13 = R[13];
        R[28] = player_procs[0];
        R[13] = player_objects[0];
        player_place_shadow();
        R[28] = r28, R[13] = r13;
        const ObjectRecord& sh = obj_record(player(0).shadow_object);
        EXPECT_EQ(sh.image, mem_u32(list + 4 * k.entry));
        EXPECT_EQ(fx_int(sh.z), k.depth - 50);
        EXPECT_EQ(sh.x + sh.scaled_anchor_x, body(0).x + body(0).scaled_anchor_x);
    }
    EXPECT_EQ(mem_cref<ImageHeaderNoPalette>(mem_u32(list + 4 * 7)).width, 25);
    EXPECT_EQ(mem_cref<ImageHeaderNoPalette>(mem_u32(list + 4 * 23)).width, 59);
}

TEST_F(Placement, PlacingAPlayerPutsHisFeetOnThePointAndStartsHimStanding) {
    start();
    // Leftovers of play, set nonzero so that the zeros below prove the placing cleared them.
    player(1).airborne = 5;
    player(1).possession = 1;
    body(1).x_velocity = 0x30000;
    const u32 r28 = R[28], r13 = R[13];
    R[0] = 1;
    R[7] = static_cast<u32>(fx_make(7847));
    R[5] = static_cast<u32>(fx_make(1154));
    R[11] = 0x60;
    player_place_at();
    EXPECT_EQ(R[28], r28);
    EXPECT_EQ(R[13], r13);
    EXPECT_EQ(body(1).x + body(1).scaled_anchor_x, fx_make(7847));
    EXPECT_EQ(body(1).z, fx_make(1154));
    EXPECT_EQ(body(1).y, -scaled_anchor_of(player_objects[1]).y);  // feet on the floor
    EXPECT_EQ(player(1).sequence, 1);
    // 0x60 is 96 of 128 facing steps; at 16 steps an octant, 96 / 16 = 6.
    EXPECT_EQ(player(1).octant, 6);
    EXPECT_EQ(player(1).airborne, 0);
    EXPECT_EQ(player(1).possession, 0);
    EXPECT_EQ(player(1).wanted_facing, -1);
    EXPECT_EQ(body(1).x_velocity, 0);
    EXPECT_EQ(proc_record(player_procs[1]).saved_r25, 1u);
}

TEST_F(Placement, FieldsOfAllFourAndAMissingPlayer) {
    start();
    R[0] = 1;
    players_set_hold();
    R[0] = 7;
    // The field is chosen by its byte offset in the process record, with the value in R[0].
    R[1] = offsetof(PlayerProcess, shove);
    players_set_field();
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(player(p).hold, 1);
        EXPECT_EQ(player(p).shove, 7);
    }
    // A player the full pool left unstarted is skipped.
    const Addr gone = player_procs[3];
    player_procs[3] = 0;
    R[0] = 0;
    players_set_hold();
    R[0] = 3;
    player_place_at();
    player_procs[3] = gone;
    // Still 1 from the first call, while player 2 took the new 0.
    EXPECT_EQ(player(3).hold, 1);
    EXPECT_EQ(player(2).hold, 0);
}

}  // namespace
