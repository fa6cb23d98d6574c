// The arena through the harness: both courts built as a match builds them,
// the crowd cheering, the nets swinging, the supports following the view,
// the roof-top city scrolling slower than the court.
#include <set>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "game/arena/arena.h"
#include "game/players/player_tables.h"
#include "shell/court.h"
#include "shell/data_files.h"
#include "tests/game/court_fixture.h"

namespace {

struct Arena : CourtMatch {
    void start_arena(bool rooftop, int teams0 = 0, int teams1 = 1) {
        Harness::Match m;
        m.arena = true;
        m.rooftop = rooftop;
        m.teams[0] = teams0;
        m.teams[1] = teams1;
        start(m);
    }
    // The camera as the ball and camera code move it.
    static void look_at(s32 x, s32 y = -6) {
        camera_x = fx_make(x);
        court_scroll_x = fx_make(x - 7992);
        camera_y = fx_make(y);
    }
    static Addr glob(int n) { return table_record("GlobImageTable", static_cast<u32>(n)); }
    static int glob_number(Addr header) {
        for (int n = 2380; n < 3344; ++n)
            if (glob(n) == header) return n;
        return -1;
    }
    // Calls the routine as game code in another process does.
    static void call(const char* name, u32 r0 = 0, u32 r1 = 0) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[0] = r0;
        R[1] = r1;
        call_routine(code_ref(name));
        R[28] = r28;
    }
    static void spawn(const char* entry, u32 id) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[1] = id;
        R[11] = code_ref(entry);
        proc_create();
        R[28] = r28;
    }
    static int count_objects(u32 id) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += obj_record(o).id == id;
        return n;
    }
};

TEST_F(Arena, MainArenaStandsWithCrowdHoopsAndTheMatchsCourt) {
    start_arena(false, 5, 9);
    // 77 objects, of which 16 cheering sections, 5 wall pieces, 2 nets.
    EXPECT_EQ(count_objects(ARENA_OBJECT_ID) - 8, 77);  // the players' heads and shadows share the ID
    for (u32 o : crowd_objects) EXPECT_NE(o, 0u);
    for (u32 o : back_wall_objects) EXPECT_NE(o, 0u);
    EXPECT_EQ(obj_record(left_net_object).image, glob(2393));
    EXPECT_EQ(obj_record(right_rim_object).image, glob(2392));
    EXPECT_TRUE(obj_record(right_net_object).draw_control & DrawControl::FLIP_X);
    int sections = 0;
    while (crowd_process_list[sections]) ++sections;
    EXPECT_EQ(sections, 16);
    // The court shows in team 5's colours; the floor decals took them too.
    const Addr row = table_record("TeamCourtPaletteTable", 5);
    EXPECT_EQ(court_palette, mem_u32(row) + 2);
    h.run_ticks(4);
    int decals = 0;
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (glob_number(obj_record(o).image) >= 3212 && glob_number(obj_record(o).image) <= 3219) {
            EXPECT_EQ(obj_record(o).palette, court_palette);
            ++decals;
        }
    EXPECT_EQ(decals, 8);
    png("arena_main_centre");
    look_at(7617);
    h.run_ticks(2);
    png("arena_main_left");
    look_at(8367, -70);
    h.run_ticks(2);
    png("arena_main_right_up");
    look_at(8100, -186);
    h.run_ticks(2);
    png("arena_main_high");
}

// The rim front and the net stand where the ball scores: the rim ring's
// middle is drawn where the ball's anchor at the hoop projects.
TEST_F(Arena, RimsLieOverTheHoopsTheBallScoresIn) {
    start_arena(false);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        const ObjectRecord& rim = obj_record(right ? right_rim_object : left_rim_object);
        const s32 hoop_x = right ? RIGHT_HOOP_X : LEFT_HOOP_X;
        // Where the court projection puts a point at the hoop, with the view centred.
        const s32 f_num = (HOOP_DEPTH - 391) * 65;
        const s32 screen_x = 200 + static_cast<s32>((static_cast<s64>(hoop_x - 8192) * f_num) >> 15);
        const s32 rim_mid = fx_int(rim.x) + static_cast<s32>(rim.size & 0xFFFF) / 2;
        EXPECT_NEAR(rim_mid, screen_x, 3);
        const s32 floor_y = 70 + (HOOP_DEPTH - 894) * 3 / 8;
        const s32 rim_mid_y = fx_int(rim.y) + static_cast<s32>(rim.size >> 16) / 2;
        EXPECT_NEAR(floor_y - rim_mid_y, 128, 3);
    }
}

TEST_F(Arena, RooftopCourtAndItsCity) {
    start_arena(true);
    for (u32 o : rooftop_scenery_objects) ASSERT_NE(o, 0u);
    EXPECT_EQ(crowd_process_list[0], 0u);
    EXPECT_NE(crowd_special_procs[0], 0u);
    EXPECT_NE(crowd_special_procs[1], 0u);
    // Nobody held the sign: the fifth object is hidden.
    EXPECT_EQ(obj_record(rooftop_scenery_objects[4]).draw_control & DrawControl::MODE_MASK, 0u);
    png("arena_rooftop_centre");
    const s32 base_x = fx_int(obj_record(rooftop_scenery_objects[0]).x);
    const s32 base_y = fx_int(obj_record(rooftop_scenery_objects[0]).y);
    look_at(7992 + 160, -64);
    h.run_ticks(2);
    // 11/16 of the camera's x travel, 9/64 of its height.
    EXPECT_EQ(fx_int(obj_record(rooftop_scenery_objects[0]).x), base_x + 110);
    EXPECT_EQ(fx_int(obj_record(rooftop_scenery_objects[1]).y), base_y - 9);
    png("arena_rooftop_right_up");
    look_at(7617, -40);
    h.run_ticks(2);
    png("arena_rooftop_left");
    look_at(7700, -186);
    h.run_ticks(2);
    png("arena_rooftop_high");
}

// A basket: the scoring code starts the cheer; every section plays its
// cheer frames and comes back to rest.
TEST_F(Arena, TheCrowdCheersAfterABasket) {
    start_arena(false);
    std::vector<Addr> resting;
    for (u32 o : crowd_objects) resting.push_back(obj_record(o).image);
    h.run_ticks(40);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(obj_record(crowd_objects[i]).image, resting[i]);  // asleep
    spawn("crowd_cheer_process", CROWD_CHEER_ID);
    h.run_ticks(3);
    int cheering = 0;
    for (int i = 0; i < 16; ++i) cheering += obj_record(crowd_objects[i]).image != resting[i];
    EXPECT_EQ(cheering, 16);
    // The anchor stays put: the section's bottom does not move.
    const ObjectRecord& o = obj_record(crowd_objects[0]);
    const auto& now = mem_cref<ImageHeader>(o.image);
    const auto& rest = mem_cref<ImageHeader>(resting[0]);
    EXPECT_EQ(fx_int(o.y) + now.anchor_y, fx_int(o.y) + rest.anchor_y);
    h.run_ticks(20);
    png("arena_crowd_cheering");
    // After their holds every section rests on its own picture again.
    h.run_ticks(320);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(obj_record(crowd_objects[i]).image, resting[i]);
}

TEST_F(Arena, OnTheRooftopOnlyTheSpectatorsAtTheFenceCheer) {
    start_arena(true);
    h.run_ticks(2);
    Addr before[2];
    for (int k = 0; k < 2; ++k) before[k] = proc_record(crowd_special_procs[k]).saved_r13;
    const Addr images[2] = {obj_record(before[0]).image, obj_record(before[1]).image};
    spawn("crowd_cheer_process", CROWD_CHEER_ID);
    h.run_ticks(3);
    for (int k = 0; k < 2; ++k) EXPECT_NE(obj_record(before[k]).image, images[k]);
}

// A made dunk on the right: the net is yanked down and the rim shakes,
// then both come back to rest.
TEST_F(Arena, TheNetSwingsOnAMadeBasket) {
    start_arena(false);
    look_at(8367);  // the view at the basket
    h.run_ticks(2);
    const Addr net_rest = glob(2393), rim_rest = glob(2392);
    call("start_net_animation", 1, 17);
    std::set<Addr> shown;
    for (int t = 0; t < 60; ++t) {
        h.run_ticks(1);
        shown.insert(obj_record(right_net_object).image);
        if (t == 9) png("arena_net_swinging");
    }
    for (int n = 2427; n <= 2436; ++n) EXPECT_TRUE(shown.count(glob(n))) << n;
    EXPECT_EQ(obj_record(right_net_object).image, net_rest);
    EXPECT_EQ(obj_record(right_rim_object).image, rim_rest);
    EXPECT_EQ(obj_record(left_net_object).image, net_rest);  // the other net never moved
}

// A hanging net stays until the view comes back near the middle; then the
// support sends it back to rest.
TEST_F(Arena, AHangingNetIsTidiedWhenTheViewReturns) {
    start_arena(false);
    look_at(8367);
    h.run_ticks(2);
    call("start_net_animation", 1, 19);
    h.run_ticks(13 * 4 + 4);
    EXPECT_EQ(obj_record(right_net_object).image, glob(2553));
    png("arena_net_hanging");
    h.run_ticks(30);
    EXPECT_EQ(obj_record(right_net_object).image, glob(2553));
    look_at(7992 + 100);
    h.run_ticks(3);
    EXPECT_EQ(obj_record(right_net_object).image, glob(2393));
}

// Past 228 pixels from the middle, every 16 pixels further narrow the
// support by one frame; the right support keeps its outer edge.
TEST_F(Arena, TheSupportsFollowTheView) {
    start_arena(false);
    h.run_ticks(30);
    const ObjectRecord& right = obj_record(right_support_object);
    const Addr frames = table_addr("HoopSupportFrameList");
    for (int k : {0, 1, 5, 12}) {
        SCOPED_TRACE(k);
        look_at(7992 + 228 + 16 * k);
        h.run_ticks(1);
        EXPECT_EQ(right.image, mem_u32(frames + 4 * k));
        const s32 outer = fx_int(right.x) + static_cast<s32>(right.size & 0xFFFF);
        static s32 first_outer = outer;
        EXPECT_EQ(outer, first_outer);
    }
    look_at(7992 - 228 - 16 * 3);
    h.run_ticks(1);
    bool left_changed = false;
    for (Addr o = object_list; o; o = obj_record(o).link) left_changed |= obj_record(o).image == mem_u32(frames + 4 * 3) && o != right_support_object;
    EXPECT_TRUE(left_changed);
}

// Banners: side 1's big banner wears side 1's uniform colours, in the
// alternate set when both teams share a colour group.
TEST_F(Arena, BannersTakeTheTeamsColours) {
    int a = -1, b = -1;
    for (int t = 0; t < 29 && b < 0; ++t)
        for (int u = t + 1; u < 29 && b < 0; ++u)
            if (TeamColourGroupList[t] == TeamColourGroupList[u]) a = t, b = u;
    start_arena(false, a, b);
    h.run_ticks(4);
    const Addr roster = mem_u32(table_addr("RosterTable") + 4 * a);
    const auto& r = mem_cref<PlayerRosterRecord>(roster);
    const ObjectRecord& banner = obj_record(banner_objects[0]);
    const Addr pal = banner.palette - 2;
    EXPECT_EQ(mem_u16(pal), 128);
    // From colour 53 (the head colours' end): the alternate set's second palette.
    EXPECT_EQ(mem_u16(pal + 2 + 2 * 54), mem_u16(r.uniform_b2 + 2 + 2 * 1));
    EXPECT_EQ(mem_u16(pal + 2 + 2 * 70), mem_u16(r.uniform_b1 + 2 + 2 * 1));
    // The team's colours end just before colour 53.
    const Addr team = Harness::var_u32("team_colour_palette_source");
    EXPECT_EQ(mem_u16(pal + 2 + 2 * 52), mem_u16(team + 2 + 2 * 15));
    // Side 2's banner keeps its first set.
    const auto& r2 = mem_cref<PlayerRosterRecord>(mem_u32(table_addr("RosterTable") + 4 * b));
    const Addr pal2 = obj_record(banner_objects[1]).palette - 2;
    EXPECT_EQ(mem_u16(pal2 + 2 + 2 * 54), mem_u16(r2.uniform_a2 + 2 + 2 * 1));
    // The flag's last 16 colours are the team's.
    const Addr overlay = obj_record(banner_objects[2]).palette - 2;
    const u16 n = mem_u16(overlay);
    EXPECT_EQ(mem_u16(overlay + 2 + 2 * (n - 1)), mem_u16(team + 2 + 2 * 15));
}

// A banner showing a picture of more colours than its palette's room:
// the palette is filled to its 128 colours and not one further.
TEST_F(Arena, ABannerPaletteStaysInsideItsRoom) {
    start_arena(false, 2, 7);
    h.run_ticks(4);
    const Addr pal1 = obj_record(banner_objects[0]).palette - 2, pal2 = obj_record(banner_objects[1]).palette - 2;
    std::vector<u16> side2;
    for (u32 i = 0; i < 129; ++i) side2.push_back(mem_u16(pal2 + 2 * i));
    Addr wide = 0;
    for (int n = 2380; n < 3344 && !wide; ++n) {
        const Addr p = mem_cref<ImageHeader>(glob(n)).palette;
        if (p && palette_count(p) > 160) wide = glob(n);
    }
    ASSERT_NE(wide, 0u);
    obj_record(banner_objects[0]).image = wide;
    const u32 r13 = R[13];
    R[13] = banner_objects[0];
    spawn("make_team_palette_1", 0);
    R[13] = r13;
    h.run_ticks(1);
    EXPECT_EQ(mem_u16(pal1), 128);
    for (u32 i = 0; i < 129; ++i) EXPECT_EQ(mem_u16(pal2 + 2 * i), side2[i]) << i;
}

// A player holding the sign as the match begins brings out the blimp.
TEST_F(Arena, TheSignCombinationShowsTheBlimp) {
    h.run_ticks(2);
    Harness::Match m;
    m.arena = m.rooftop = true;
    h.start_match(m);
    control_words[2] = 0x0074;  // Left, Shoot, Pass and Turbo held
    h.run_ticks(1);
    EXPECT_EQ(obj_record(rooftop_scenery_objects[4]).draw_control & DrawControl::MODE_MASK, 2u);
    look_at(8000, -150);
    h.run_ticks(3);
    png("arena_rooftop_blimp");
}

}  // namespace
