// The ball's spin and picture, its flash, the one-shot effects, the crowd's
// camera flashes, the ball watcher and the tip-off meters.
#include <set>

#include "game/ball/ball_process.h"
#include "shell/court.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "tests/game/fx/fx_fixture.h"

namespace {

struct BallFx : FxMatch {
    Addr ball = 0, shadow = 0, driver = 0;

    // A ball and its shadow whose picture the ball process's image update
    // keeps, once a tick as the ball process does.
    void make_ball(s32 depth, s32 x = fx_make(8192)) {  // depth: integer
        ball = create_object({x, fx_make(-80), table_record("BallImageTable", 0), depth, 0x9102, 0x8200});
        shadow = create_object({x, fx_make(-2), table_record("ShadowImageTable", 23), depth - 10, 0x8B02, 0x2000});
        ball_object = ball;
        driver = spawn(0, "ball_image_stand_in", ball, shadow, 1);
        BallProcess& bp = ball_data(driver);
        bp = {};
        bp.ball_depth_step = -1;
    }
    BallProcess& bp() { return ball_data(driver); }
    ObjectRecord& b() { return obj_record(ball); }
    static bool in_table(Addr image, const char* table) {
        return image >= table_addr(table) && image < table_addr(table) + table_size(table);
    }
    static u32 size_of(u32 w, u32 h) { return w | h << 16; }
    static Addr spin_list(u32 n) { return table_record("BallSpinLists", n); }
    // The effect objects on screen: those showing an EffectImageTable image.
    static std::vector<Addr> effects() {
        std::vector<Addr> v;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (in_table(obj_record(o).image, "EffectImageTable")) v.push_back(o);
        return v;
    }
};

TEST_F(BallFx, TheBallSpinsByItsSpeedAndKeepsItsFrameAtRest) {
    start();
    make_ball(1200);
    h.run_ticks(2);
    const Addr first = mem_u32(spin_list(2));  // depth 1200: the 16 x 15 list
    EXPECT_EQ(b().image, first);
    EXPECT_EQ(b().size, size_of(16, 15));
    EXPECT_EQ(b().palette, mem_u32(table_record("BallImageTable", 0) + 14) + 2);  // the normal set's palette
    // At rest, and bouncing straight up and down, it keeps its frame.
    h.run_ticks(20);
    EXPECT_EQ(b().image, first);
    b().y_velocity = -0x20000;
    h.run_ticks(20);
    EXPECT_EQ(b().image, first);
    b().y_velocity = 0;
    b().x_velocity = 3;  // below the spin threshold
    h.run_ticks(20);
    EXPECT_EQ(b().image, first);
    // Moving, a frame every 2 ticks, a full turn in 60, its reference point
    // (x + anchor x) kept through the changes.
    b().z_velocity = -4;
    b().x_velocity = 0;
    h.run_ticks(6);
    std::set<Addr> seen;
    const s32 reference = fx_int(b().x) + bp().ball_anchor_x;
    for (int t = 0; t < 60; ++t) {
        seen.insert(b().image);
        EXPECT_EQ(fx_int(b().x) + bp().ball_anchor_x, reference);
        h.run_ticks(1);
    }
    EXPECT_EQ(seen.size(), 30u);
    png_zoom("ball_normal", 170, 50, 60, 40, 6);
}

TEST_F(BallFx, DepthChoosesTheListAndTheShadow) {
    start();
    make_ball(1095);
    h.run_ticks(2);
    EXPECT_EQ(b().size, size_of(14, 13));
    EXPECT_EQ(obj_record(shadow).size, size_of(11, 3));
    b().z = fx_make(1096);
    h.run_ticks(1);
    EXPECT_EQ(b().image, mem_u32(spin_list(1)));  // the 16 x 14 list from its first frame
    EXPECT_EQ(b().size, size_of(16, 14));
    EXPECT_EQ(obj_record(shadow).size, size_of(13, 3));
    EXPECT_EQ(fx_int(obj_record(shadow).y), -mem_s16(obj_record(shadow).image + 6));  // its anchor on the floor
    // A held ball nearer than the last band keeps the last list.
    b().z = fx_make(1600);
    h.run_ticks(1);
    EXPECT_EQ(b().size, size_of(20, 18));
}

TEST_F(BallFx, AFireBallSpinsAtRestInItsOwnFramesAndATeamsFireInItsPalette) {
    start();
    make_ball(1144);
    const Addr normal = mem_u32(table_record("BallImageTable", 0) + 14) + 2;
    const Addr fire = mem_u32(table_record("BallImageTable", 240) + 14) + 2;
    const Addr alternate = mem_u32(table_record("BallImageTable", 480) + 14) + 2;
    bp().ball_on_fire = 1;
    h.run_ticks(3);
    const Addr first = b().image;
    h.run_ticks(2);
    EXPECT_NE(b().image, first);  // spinning though at rest
    const Addr fire_frames = table_record("BallImageTable", 240), alternate_frames = table_record("BallImageTable", 480);
    EXPECT_TRUE(b().image >= fire_frames && b().image < alternate_frames);
    EXPECT_EQ(b().palette, normal);  // one player on fire
    png_zoom("ball_fire_player", 170, 50, 60, 40, 6);
    team_fire_count = 3;
    h.run_ticks(3);
    EXPECT_EQ(b().palette, fire);
    png_zoom("ball_fire_team", 170, 50, 60, 40, 6);
    bp().ball_on_fire = 0;
    team_fire_count = 0;
    alt_ball = 1;
    b().x_velocity = 0x10000;
    h.run_ticks(3);
    EXPECT_GE(b().image, alternate_frames);
    EXPECT_EQ(b().palette, alternate);
    png_zoom("ball_alternate", 170, 50, 60, 40, 6);
    alt_ball = 0;
}

TEST_F(BallFx, TheBallFlashesFourTimesButNotDuringAnInbound) {
    start();
    make_ball(1144);
    h.run_ticks(2);
    inbound_team = 0;
    call("ball_flash_start");
    h.run_ticks(1);
    EXPECT_EQ(ball_flash_flag, 0);
    inbound_team = -1;
    call("ball_flash_start");
    call("ball_flash_start");  // one flash at a time
    std::vector<u32> modes;
    for (int t = 0; t < 26; ++t) {
        h.run_ticks(1);
        modes.push_back(b().draw_control & DrawControl::MODE_MASK);
    }
    const std::vector<u32> expected = {8, 8, 8, 2, 2, 2, 8, 8, 8, 2, 2, 2, 8, 8, 8, 2, 2, 2, 8, 8, 8, 2, 2, 2, 2, 2};
    EXPECT_EQ(modes, expected);
    EXPECT_EQ(ball_flash_flag, 0);
}

TEST_F(BallFx, EffectsPlayTheirListsAndGo) {
    start();
    make_ball(1144, fx_make(8540));
    h.run_ticks(2);
    // Sparks at a basket on the right half: mirrored, eight of them.
    spawn(0, "basket_sparks_process", ball);
    int most = 0;
    for (int t = 0; t < 50; ++t) {
        h.run_ticks(1);
        const auto sparks = effects();
        most = std::max<int>(most, static_cast<int>(sparks.size()));
        for (Addr s : sparks) EXPECT_EQ(obj_record(s).creation_flags, 0x9912u);
    }
    EXPECT_EQ(most, 8);
    EXPECT_TRUE(effects().empty());

    // Fire under a player taking off: with dust on the roof-top court.
    rooftop_court = 1;
    spawn(0, "fire_takeoff_process", 0, 0, player_procs[0]);
    h.run_ticks(4);
    EXPECT_EQ(effects().size(), 3u);
    png("fire_takeoff");
    png_zoom("fire_takeoff_zoom", 60, 120, 120, 80, 4);
    h.run_ticks(40);
    EXPECT_TRUE(effects().empty());
    rooftop_court = 0;

    // A flame of the fire trail, scaled for its depth, drifting with the ball.
    b().x_velocity = 0x40000;
    spawn(0, "ball_fire_trail_process", ball);
    h.run_ticks(1);
    ASSERT_EQ(effects().size(), 1u);
    const ObjectRecord& flame = obj_record(effects()[0]);
    EXPECT_EQ(flame.scale_table, table_addr("FlameScaleTable"));
    EXPECT_EQ(flame.x_velocity, 0x10000);
    h.run_ticks(21);
    EXPECT_TRUE(effects().empty());
}

TEST_F(BallFx, CrowdFlashesGoOffDuringALongDunkButNotOnTheRoof) {
    start();
    auto flashes = [&] {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link)
            n += obj_record(o).scale_table == addr_of(court_row_offsets);  // drawn on the crowd's rows
        return n;
    };
    spawn(0, "crowd_flash_process");
    int seen = 0;
    for (int t = 0; t < 24 * 8 + 30; ++t) {
        h.run_ticks(1);
        seen = std::max(seen, flashes());
        if (t == 20) png("crowd_flashes");
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(flashes(), 0);
    rooftop_court = 1;
    spawn(0, "crowd_flash_process");
    for (int t = 0; t < 20; ++t) {
        h.run_ticks(1);
        EXPECT_EQ(flashes(), 0);
    }
    rooftop_court = 0;
}

TEST_F(BallFx, TheBallWatcherStaysWhileTheBallIsOverTheRimInTheLastMinute) {
    start();
    make_ball(1144, fx_make(8555));
    game_clock = 0x00030000;  // 0:30.0
    b().y = fx_make(-150);
    spawn(0x2600, "rim_ball_watch_process", ball, 0, 0, 8559);
    h.run_ticks(10);
    EXPECT_EQ(count_processes(0x2600), 1);
    b().y = fx_make(-100);  // under 113 above the floor: the miss is called
    h.run_ticks(2);
    EXPECT_EQ(count_processes(0x2600), 0);
    game_clock = 0x01000000;  // 1:00.0: no comment
    b().y = fx_make(-150);
    spawn(0x2600, "rim_ball_watch_process", ball, 0, 0, 8559);
    h.run_ticks(2);
    EXPECT_EQ(count_processes(0x2600), 0);
}

TEST_F(BallFx, ABallLeavingAHandTakesItsOffsetAndPlayersBehindTheBasketAreSeen) {
    start();
    make_ball(1144);
    b().scaled_anchor_x = fx_make(10);
    const s32 x = b().x;
    call("ball_clear_projection_offset");
    EXPECT_EQ(b().scaled_anchor_x, 0);
    EXPECT_EQ(b().x - x, 244725);  // 10 pixels at depth 1144, projected
    struct Case {
        int player;
        s32 x, depth;
        bool behind;
    };
    for (const Case& c : {Case{0, 8525, 1000, true}, Case{0, 8524, 1000, false}, Case{0, 8600, 993, false},
                          Case{0, 8600, 1269, true}, Case{0, 8600, 1270, false}, Case{2, 7808, 1100, true},
                          Case{2, 7809, 1100, false}, Case{2, 7000, 1300, false}}) {
        body(c.player).x = fx_make(c.x);
        body(c.player).z = fx_make(c.depth);
        R[13] = player_objects[c.player];
        R[28] = player_procs[c.player];
        call("player_behind_basket");
        EXPECT_EQ(cond_below(), c.behind) << c.x << " " << c.depth;
    }
    R[28] = 0;
}

TEST_F(BallFx, TipOffMetersSlideInShowTheJumpersAndNameTheFirstToFinish) {
    Harness::Match m;
    m.humans = 0x1;  // the left jumper's team-mate is a person: his presses count
    start(m);
    s32& tipoff_first = game_var<s32>("tipoff_first");
    s32& tipoff_done = game_var<s32>("tipoff_done");
    tipoff_done = 0;
    spawn(0x160, "tipoff_meter_process", 0, 0, 0, 1);
    spawn(0x160, "tipoff_meter_process", 0, 1, 0, 2);
    h.run_ticks(52);
    EXPECT_EQ(player(1).tipoff_value, 200 - 6);
    EXPECT_NE(player(1).tipoff_meter, 0u);
    h.run_ticks(19);
    EXPECT_EQ(player(1).tipoff_value, 80);  // the drop is over
    // The person presses on every other tick: 3 off every two ticks.
    int t = 0;
    for (; t < 120 && tipoff_first == 0; ++t) {
        h.hold_switches(0, t % 2 ? SW_SHOOT : 0);
        h.run_ticks(1);
        if (t == 12) png("tipoff_meters");
    }
    h.hold_switches(0, 0);
    EXPECT_EQ(tipoff_first, 1);
    EXPECT_EQ(player(1).tipoff_value, 0);
    EXPECT_GE(t, 45);
    EXPECT_LE(t, 60);
    tipoff_done = 1;
    h.run_ticks(55);
    EXPECT_EQ(count_processes(0x160), 0);
    for (Addr o = object_list; o; o = obj_record(o).link)
        for (u32 k = 0; k < 3; ++k) EXPECT_NE(obj_record(o).image, list_entry("TipoffMeterImageList", k));
}

}  // namespace

// The ball process's image step, alone: r13 ball, r15 shadow, r25 countdown.
STRETCH(ball_image_stand_in) {
    call_routine(code_ref("ball_update_image"));
    return proc_sleep(1, ball_image_stand_in);
}
