#include <set>

#include "content/scale_tables.h"
#include "game/moves/move_formats.h"
#include "game/players/placement.h"
#include "shell/court.h"
#include "tests/game/court_fixture.h"

namespace {

using Interpreter = CourtMatch;

int direction_of_octant(int o) { return o <= 4 ? o : 8 - o; }

TEST_F(Interpreter, EveryOctantShowsItsDirectionsFramesMirroredFromFiveOn) {
    start();
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        start_move(1, 2, o * 16);  // sequence 2: four poses forward and back
        keep_move(1);
        std::set<int> shown;
        for (int t = 0; t < 30; ++t) {
            h.run_ticks(1);
            shown.insert(frame_of(body(1)));
            EXPECT_EQ(flipped(body(1)), o >= 5);
        }
        const int b = 1754 + 4 * direction_of_octant(o);
        EXPECT_EQ(shown, (std::set<int>{b, b + 1, b + 2, b + 3}));
        EXPECT_EQ(player(1).octant, o);
        EXPECT_EQ(player(1).flip_mask, o >= 5 ? 0x10u : 0u);
    }
}

TEST_F(Interpreter, FramesKeepTheirTicksAndAHoldOnTheFloorLastsFour) {
    start();
    start_move(0, 1, 0);  // ten frames of 5 ticks
    keep_move(0);
    std::vector<int> frames;
    for (int t = 0; t < 50; ++t) {
        h.run_ticks(1);
        frames.push_back(frame_of(body(0)));
    }
    const int expect[10] = {1794, 1795, 1796, 1797, 1798, 1799, 1798, 1797, 1796, 1795};
    for (int t = 0; t < 50; ++t) EXPECT_EQ(frames[t], expect[t / 5]) << t;
    // Sequence 17's pose of 99 ticks, shown by a player kept on the floor.
    start_move(0, 22, 0);  // the grab: a 1-tick frame, then the hold of 99
    h.run_ticks(1);
    player(0).airborne = 0;
    obj_record(player_objects[0]).y_velocity = 0;
    h.run_ticks(1);
    EXPECT_EQ(frame_of(body(0)), 1462);
    EXPECT_EQ(proc_record(player_procs[0]).saved_r25, 4u);
}

TEST_F(Interpreter, HooksRunAtTheirFrames) {
    start();
    start_move(2, 17, 0x40);  // two frames of 2 ticks, then the take-off
    h.run_ticks(4);
    EXPECT_EQ(player(2).airborne, 0);
    EXPECT_EQ(frame_of(body(2)), 1481 + 4 * 4 + 1);
    h.run_ticks(1);
    EXPECT_GT(player(2).airborne, 0);
    EXPECT_LT(body(2).y_velocity, 0);
    EXPECT_EQ(frame_of(body(2)), 1481 + 4 * 4 + 2);
    // Down again, the script ends in the idle choice.
    h.run_ticks(150);
    EXPECT_EQ(player(2).airborne, 0);
    EXPECT_TRUE(player(2).sequence == 1 || player(2).sequence == 2) << player(2).sequence;
}

TEST_F(Interpreter, ADunkLeapsReachesTheRimAndLands) {
    start();
    give_ball(0);
    start_move(0, 59, 0x00);  // octants 0, 1, 7; leap 73, hang 16
    h.run_ticks(3);
    EXPECT_EQ(player(0).dunk_ticks, 0);
    h.run_ticks(1);
    EXPECT_EQ(player(0).dunk_ticks, 73);
    EXPECT_GT(player(0).airborne, 0);
    int ticks = 4;
    while (dunk_at_rim == 0 && ticks < 200) h.run_ticks(1), ++ticks;
    EXPECT_NEAR(ticks, 4 + 73 * 9 / 10, 3);  // the hand at the rim just before the leap ends
    EXPECT_GT(player(0).airborne, 0);
    EXPECT_EQ(player(0).rim_hang, 15);  // 16, counted down once in the tick of the release
    EXPECT_EQ(ball_holder, -1);
    EXPECT_EQ(last_possessor, 0);
    EXPECT_EQ(player(0).possession, 0);
    EXPECT_EQ(fx_int(obj_record(ball_object).z), 1144);
    while (player(0).airborne && ticks < 400) h.run_ticks(1), ++ticks;
    EXPECT_EQ(player(0).airborne, 0);
    h.run_ticks(20);
    EXPECT_TRUE(player(0).sequence == 1 || player(0).sequence == 2) << player(0).sequence;
}

TEST_F(Interpreter, TheHeadSitsOnTheNeckPointAndMirrorsOnBit14) {
    start();
    // Getting up (49): its direction 0 and 1 frames draw the head mirrored.
    for (int o : {0, 7}) {
        SCOPED_TRACE(o);
        start_move(3, 49, o * 16);
        h.run_ticks(2);
        const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(body(3).image);
        ASSERT_TRUE(f.flags & FRAME_HEAD_MIRROR);
        EXPECT_NE(flipped(head(3)), flipped(body(3)));
        const ScaledPoint neck = scaled_image_point(player_objects[3], f.head_x, f.head_y);
        const auto& hh = mem_cref<ImageHeaderNoPalette>(head(3).image);
        const Addr row = head(3).scale_table + 8 * scale_row_of_depth(fx_int(body(3).z));
        const s32 head_anchor_y = (s32(mem_u16(row + 6)) << 4) * hh.anchor_y;
        EXPECT_EQ(head(3).y + head_anchor_y, body(3).y + neck.y);
        EXPECT_EQ(head(3).z, body(3).z + fx_make(f.head_depth_offset));
        EXPECT_EQ(head(3).depth_adjust, -f.head_depth_offset);
        // Both stand on the body's court point.
        EXPECT_EQ(head(3).x + head(3).scaled_anchor_x, body(3).x + body(3).scaled_anchor_x);
    }
    start_move(3, 1, 0x40);  // no mirror bit: the head turns with the body
    h.run_ticks(2);
    EXPECT_EQ(flipped(head(3)), flipped(body(3)));
    const int view = mem_cref<PlayerFrameHeader>(body(3).image).head_view;
    EXPECT_EQ(head(3).image, mem_u32(mem_cref<PlayerRosterRecord>(player(3).attributes).head_list + 4 * view));
}

TEST_F(Interpreter, TheHeldBallSitsAtTheHandPoint) {
    start();
    give_ball(1);
    start_move(1, 5, 0x40);  // holding the ball, facing the viewer
    keep_move(1);
    h.run_ticks(3);
    const ObjectRecord& ball = obj_record(ball_object);
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(body(1).image);
    ASSERT_GE(f.ball_y, 0);
    const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
    const ScaledPoint hand = scaled_image_point(player_objects[1], f.ball_x, f.ball_y);
    EXPECT_EQ(ball.x, body(1).x + hand.x - fx_make(bh.anchor_x));
    EXPECT_EQ(fx_int(ball.y), fx_int(hand.y) - bh.anchor_y + fx_int(body(1).y));
    EXPECT_EQ(ball.z, body(1).z + fx_make(f.ball_depth_offset));
    EXPECT_EQ(court_point_of(ball_object).x, court_point_of(player_objects[1]).x);
    EXPECT_EQ(ball.y_velocity, 0);
    png("ball_in_hand");
}

TEST_F(Interpreter, ADribbleTossesTheBallOnceAndTheHandTakesItBack) {
    start();
    give_ball(2);
    start_move(2, 6, 0x20);  // dribbling in place: the ball is out of the hand
    h.run_ticks(1);
    EXPECT_EQ(player(2).ball_point_y, BALL_POINT_NONE);
    EXPECT_EQ(ball_toss_flag, 1);
    const s32 thrown = obj_record(ball_object).y_velocity;
    EXPECT_GT(thrown, 0);  // toward the floor
    obj_record(ball_object).y_velocity = 0;
    h.run_ticks(2);
    EXPECT_EQ(obj_record(ball_object).y_velocity, 0);  // thrown once only
    start_move(2, 4, 0x20);  // holding it: back in the hand
    h.run_ticks(1);
    EXPECT_EQ(ball_toss_flag, 0);
    EXPECT_EQ(obj_record(ball_object).y_velocity, 0);
    EXPECT_NE(player(2).ball_point_y, BALL_POINT_NONE);
}

TEST_F(Interpreter, StartingAMoveFollowsTheDribbleRulesAndTheTipOffStance) {
    start();
    PlayerProcess& pp = player(0);
    start_move(0, 6, 0);
    EXPECT_EQ(pp.dribble_state, 1);
    EXPECT_EQ(pp.sequence_flags, 0x0110);
    start_move(0, 4, 0);
    EXPECT_EQ(pp.dribble_state, -1);
    start_move(0, 15, 0);
    EXPECT_EQ(pp.dribble_state, -1);
    start_move(0, 123, 0);
    EXPECT_EQ(pp.sequence_flags, static_cast<s32>(0xFFFFB006));  // sign-extended
    start_move(0, 55, 0);
    EXPECT_EQ(pp.sequence, 55);
    team_scores[1] = 2;
    start_move(0, 55, 0);
    EXPECT_EQ(pp.sequence, 1);
}

TEST_F(Interpreter, AnEmptyMoveChoosesTheIdleMoveAtOnce) {
    start();
    for (s32 seq : {91, 94, 95, 96, 97, 129}) {
        start_move(1, seq, 0);
        h.run_ticks(1);
        EXPECT_TRUE(player(1).sequence == 1 || player(1).sequence == 2) << seq;
    }
}

TEST_F(Interpreter, FramesOfAStandingARunningAndADunkingPlayer) {
    start();
    png("players_standing");
    for (int p = 0; p < 4; ++p) start_move(p, 13, p * 32 + 16);
    h.run_ticks(13);
    png("players_running");
    // A dunk at the right hoop, the camera beside it.
    camera_x = fx_make(8300);
    court_scroll_x = camera_x - fx_make(7992);
    camera_y = fx_make(-110);  // the ball process would raise the camera with him
    give_ball(1);
    body(1).x = fx_make(8440);
    body(1).z = fx_make(1150);
    start_move(1, 62, 0x20);  // octants 1, 2, 6, 7
    for (int shot = 0; shot < 4; ++shot) {
        h.run_ticks(18);
        png("player_dunking_" + std::to_string(shot));
    }
}

}  // namespace
