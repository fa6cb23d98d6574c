// The tip-off on the real main loop: the referee's toss, the jumpers and
// the tap of the ball to one side.
#include "game/court_calls.h"
#include "game/fx/fx_objects.h"
#include "game/players/placement.h"
#include "shell/input.h"
#include "tests/game/court_fixture.h"

namespace {

struct Tipoff : CourtMatch {
    Tipoff() { keep_tipoff = true; }
    static s32& done() { return game_var<s32>("tipoff_done"); }
    static s32& first() { return game_var<s32>("tipoff_first"); }

    static int processes_at(const char* stretch) {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link) n += proc_record(r).resume == code_ref(stretch);
        return n;
    }
    static int processes_of(u32 id) {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link) n += proc_widen_id(proc_record(r).id) == proc_widen_id(id);
        return n;
    }
    static Addr referee_body() {
        const Addr frames = table_addr("RefereeFrameTable");
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (obj_record(o).image >= frames && obj_record(o).image < frames + table_size("RefereeFrameTable")) return o;
        return 0;
    }
    // Starts a jumper's decision at once, as the jumper process reaches it.
    static void decide(int jumper) {
        const RegisterFile saved = R;
        R[28] = process_list_head();
        R[26] = player_procs[jumper];
        R[1] = 0x91;
        R[11] = code_ref("tipoff_decide");
        proc_create();
        R = saved;
    }
};

TEST_F(Tipoff, TheRefereeTossesTheJumpersLeapAndTheBallGoesToOneSide) {
    start();
    make_ball(-60);
    game_clock_stopped = 1;  // as the clock panel leaves it
    ASSERT_NE(referee_body(), 0u);
    for (int p = 0; p < 4; ++p) EXPECT_NE(player(p).hold, 0) << p;
    // He holds the ball until the toss; the clock starts with it.
    int t = 6, toss = -1, leap = -1, tip = -1, release = -1;
    s32 ball_x0 = 0;
    for (; t < 420 && release < 0; ++t) {
        h.run_ticks(1);
        const ObjectRecord& ball = obj_record(ball_object);
        if (toss < 0 && ball.y_velocity < 0) {
            toss = t;
            EXPECT_EQ(game_clock_stopped, 0u);
        }
        if (toss < 0) {
            EXPECT_EQ(ball.y_velocity, 0);
            const CourtPoint ref = court_point_of(referee_body());
            EXPECT_NEAR(fx_int(ball.x), ref.x, 30);
        }
        if (leap < 0 && player(1).airborne && player(2).airborne) leap = t;
        if (tip < 0 && done()) {
            tip = t;
            ball_x0 = ball.x_velocity;
        }
        if (release < 0 && player(0).hold == 0) release = t;
        if (t == 70) png("tipoff_referee_holds_ball");
        if (toss >= 0 && t == toss + 12) png("tipoff_toss");
        if (leap >= 0 && t == leap + 10) png("tipoff_jump");
    }
    // The timing of the script: toss 167 ticks after it starts (5 in),
    // jumpers 7 later, their leap 15 after that, the tip 25 after the leap.
    ASSERT_GE(toss, 0);
    EXPECT_NEAR(toss, 5 + 167, 3);
    ASSERT_GE(leap, 0);
    EXPECT_NEAR(leap - toss, 7 + 15, 2);
    ASSERT_GE(tip, 0);
    EXPECT_NEAR(tip - leap, 25, 2);
    EXPECT_NEAR(release - toss, 7 + 12 + 66, 3);
    // One tip, toward a team-mate of the better jumper.
    const int winner = ball_x0 < 0 ? 1 : 2;
    const s32 v_win = player(winner).tipoff_value, v_lose = player(3 - winner).tipoff_value;
    EXPECT_LE(v_win, v_lose);
    if (v_win == v_lose) {
        EXPECT_EQ(first(), winner);
    }
    EXPECT_EQ(processes_of(0x91), 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(player(p).hold, 0) << p;
    h.run_ticks(4);
    png("tipoff_after_tip");
    // The referee walks off toward the far side and stops there.
    h.run_ticks(80);
    if (const Addr ref = referee_body()) {
        EXPECT_LT(fx_int(obj_record(ref).z), 1114 - 100);
    }
}

TEST_F(Tipoff, WithTheBallProcessTheTossedBallComesDownToTheJumpersAndIsTipped) {
    start();
    start_ball_process();
    game_clock_stopped = 1;  // as the clock panel leaves it; the toss starts it
    int t = 0, toss = -1;
    for (; t < 400 && !done(); ++t) {
        h.run_ticks(1);
        if (toss < 0 && game_clock_stopped == 0) toss = t;
        if (toss >= 0 && t == toss + 30) png("tipoff_ball_up");
    }
    ASSERT_EQ(done(), 1);
    const s32 vx = obj_record(ball_object).x_velocity;
    const s32 x0 = obj_record(ball_object).x;
    h.run_ticks(8);
    png("tipoff_ball_tipped");
    // It flies toward the side it was tapped to.
    EXPECT_NE(vx, 0);
    EXPECT_EQ(obj_record(ball_object).x > x0, vx > 0);
}

TEST_F(Tipoff, TheJumperWithTheBetterValueTipsOnceAndTiesGoToTheFirstMeter) {
    start();
    stop_tipoff();
    make_ball(-60);
    struct Case {
        s32 v1, v2, first;
        int tips;  // 0: drawn at random
    };
    const Case cases[] = {{0, 12, 0, 1}, {12, 0, 0, 2}, {80, 80, 2, 2}, {80, 80, 1, 1}, {80, 80, 0, 0}};
    for (const Case& c : cases) {
        ObjectRecord& ball = obj_record(ball_object);
        ball.x = fx_make(8192);
        ball.y = fx_make(-120);
        ball.x_velocity = ball.y_velocity = ball.z_velocity = 0;
        done() = 0;
        first() = c.first;
        player(1).tipoff_value = c.v1;
        player(2).tipoff_value = c.v2;
        decide(1);
        decide(2);
        const u32 halted = play_halted;
        play_halted = 1;  // the ball stays where the tip put it
        h.run_ticks(1);
        int tips = c.tips;
        if (tips == 0) {
            EXPECT_TRUE(first() == 1 || first() == 2);
            tips = first();
        }
        const s32 s = tips == 1 ? -1 : 1;
        EXPECT_EQ(done(), 1);
        EXPECT_EQ(ball.x_velocity, s * 0x16000) << c.v1 << " " << c.v2 << " " << c.first;
        EXPECT_EQ(ball.z_velocity, s * 0xF000);
        EXPECT_EQ(ball.y_velocity, static_cast<s32>(0xFFFE8400u));
        EXPECT_EQ(ball.x, fx_make(8192 + 9 * s));  // one tip only
        EXPECT_EQ(processes_of(0x91), 0);
        EXPECT_LT(body(1).x_velocity, 0);  // the jumpers drift apart
        EXPECT_GT(body(2).x_velocity, 0);
        play_halted = static_cast<s32>(halted);
    }
}

TEST_F(Tipoff, AHaltPausesTheRefereeButTheControlsStayMasked) {
    Harness::Match m;
    m.humans = 0x3;
    start(m);
    // Player 1 (a jumper) on player 0's keys: one hold reaches both.
    const ControlRecord kept = control_records[1];
    control_records[1] = control_records[0];
    h.run_ticks(20);
    play_halted = 1;
    const ObjectRecord& ref = obj_record(referee_body());
    const Addr image = ref.image;
    h.hold_switches(0, SW_RIGHT | SW_PASS | SW_SHOOT);
    h.run_ticks(120);
    EXPECT_EQ(ref.image, image);
    EXPECT_NE(switch_words[1] & SW_RIGHT, 0u);
    EXPECT_EQ(control_words[0], 0);         // the outer players do nothing
    EXPECT_EQ(control_words[1], SW_SHOOT);  // the jumper keeps only Shoot
    play_halted = 0;
    h.run_ticks(60);
    EXPECT_NE(ref.image, image);
    h.hold_switches(0, 0);
    control_records[1] = kept;
}

}  // namespace
