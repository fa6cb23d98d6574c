// Team fire with its flame and count, the banners and their flashers.
#include <algorithm>
#include <set>

#include "tests/game/fx/fx_fixture.h"

namespace {

s32& clock_speed = game_var<s32>("game_clock_speed");
s32& clock_stopped = game_var<s32>("game_clock_stopped");

struct Fire : FxMatch {
    // The count the fire's number shows, -1 when it is gone.
    static int fire_count() {
        for (Addr o : objects_of(0x2095))
            for (u32 n = 0; n <= 25; ++n)
                if (obj_record(o).pixels == list_entry("NumberFrameList", n)) return static_cast<int>(n);
        return -1;
    }
    static Addr glyph_colours(u32 palette) { return table_record("PaletteTable", palette) + 2; }
    void start_fire() {
        Harness::Match m;
        m.humans = 0x1;
        start(m);
        build_panels();
        clock_speed = 3;
        clock_stopped = 0;
        team_fire_count = 3;
        possession_team = 0;
        fire_mask = 0x3;
        spawn(0x95, "team_fire_process", 0, 4);
    }
};

TEST_F(Fire, TeamFireCountsDownWhileTheSideOnFireHasTheBallAndEndsAfterZero) {
    start_fire();
    h.run_ticks(4);
    const auto pieces = objects_of(0x2095);
    ASSERT_EQ(pieces.size(), 2u);  // the flame and its count
    const Addr flame = obj_record(pieces[0]).size == (17u | 9u << 16) ? pieces[1] : pieces[0];
    EXPECT_EQ(fx_int(obj_record(flame).x), 64);  // side 1's end
    EXPECT_EQ(fire_count(), 25);
    const Addr first_frame = obj_record(flame).image;
    h.run_ticks(3);
    EXPECT_NE(obj_record(flame).image, first_frame);  // it flickers
    // "TEAM FIRE!" over the court, flashing.
    const auto glyphs = objects_of(0x207B);
    EXPECT_EQ(glyphs.size(), 9u);
    png("team_fire");
    std::set<Addr> colours;
    for (int t = 0; t < 8; ++t) colours.insert(obj_record(glyphs[0]).palette), h.run_ticks(1);
    EXPECT_EQ(colours, (std::set<Addr>{glyph_colours(571), glyph_colours(576)}));

    // One count is 17 steps of 3 ticks at the normal clock speed.
    h.run_ticks(17 * 3 * 2 - 11);
    EXPECT_EQ(fire_count(), 23);
    // It holds while the clock is stopped, while play is halted, and while
    // the other side has the ball.
    clock_stopped = 1;
    h.run_ticks(200);
    clock_stopped = 0;
    play_halted = 1;
    h.run_ticks(200);
    play_halted = 0;
    possession_team = 1;
    h.run_ticks(200);
    EXPECT_EQ(fire_count(), 23);
    EXPECT_TRUE(objects_of(0x207B).empty());  // the banner is gone
    possession_team = 0;
    for (int t = 0; t < 24 * 51 && fire_count() > 0; ++t) h.run_ticks(1);
    EXPECT_EQ(fire_count(), 0);
    // One more count of play with the ball, and the fire is out.
    h.run_ticks(17 * 3 - 1);
    EXPECT_EQ(team_fire_count, 3);
    h.run_ticks(1);
    EXPECT_EQ(team_fire_count, 0);
    EXPECT_EQ(fire_mask, 0u);
    EXPECT_TRUE(objects_of(0x2095).empty());
    EXPECT_EQ(count_processes(0x95), 0);
}

TEST_F(Fire, TeamFireEndsWhenTheOtherSideScores) {
    start_fire();
    h.run_ticks(10);
    ASSERT_EQ(objects_of(0x2095).size(), 2u);
    team_fire_count = 1;
    h.run_ticks(3);
    EXPECT_TRUE(objects_of(0x2095).empty());
    EXPECT_EQ(fire_mask, 0u);
    EXPECT_EQ(count_processes(0x95), 0);
}

TEST_F(Fire, BannersPrintTheirWordsFlashAndGo) {
    start();
    spawn(0, "banner_shot_clock_violation");
    h.run_ticks(2);
    auto glyphs = objects_of(0x207B);
    EXPECT_EQ(glyphs.size(), 18u);  // "SHOT CLOCK" and "VIOLATION"
    std::set<s32> rows;
    s32 leftmost = 400;
    for (Addr g : glyphs) rows.insert(fx_int(obj_record(g).y)), leftmost = std::min<s32>(leftmost, fx_int(obj_record(g).x));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(leftmost, 31);
    png("violation_banner");
    h.run_ticks(106);
    EXPECT_TRUE(objects_of(0x207B).empty());

    for (s32 p : {5, 4}) {
        SCOPED_TRACE(p);
        period = p;
        spawn(0, "banner_overtime_delayed");
        h.run_ticks(62);
        glyphs = objects_of(0x207B);
        EXPECT_EQ(glyphs.size(), p == 5 ? 14u : 8u);  // "DOUBLE" over "OVERTIME", or "OVERTIME"
        if (p == 5) png("double_overtime_banner");
        h.run_ticks(160);
        EXPECT_TRUE(objects_of(0x207B).empty());
    }
}

TEST_F(Fire, AFlasherTakesAtMost29LettersAndLeavesDeletedOnesAlone) {
    start();
    const Addr glyph = list_entry("FlameImageList", 0);
    for (int i = 0; i < 40; ++i) create_object({fx_make(10 * i), fx_make(60), glyph, 20000, 0xA002, 0x207B});
    const Addr flasher = spawn(0, "flash_banners");
    h.run_ticks(1);
    const Addr list = mem_find_named("flash_banner_list");
    int listed = 0;
    while (listed < 40 && mem_u32(list + 4 * listed)) ++listed;
    EXPECT_EQ(listed, 29);
    // Ten listed letters go; other objects take their records.
    std::vector<Addr> others;
    for (int i = 0; i < 10; ++i) delete_object(mem_u32(list + 4 * i));
    for (int i = 0; i < 10; ++i) others.push_back(create_object({0, 0, glyph, 10, 0xA002, 0x2000}));
    std::vector<Addr> before;
    for (Addr o : others) before.push_back(obj_record(o).palette);
    h.run_ticks(20);
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(obj_record(others[i]).palette, before[i]);
    EXPECT_EQ(obj_record(mem_u32(list + 4 * 20)).palette == glyph_colours(392) ||
                  obj_record(mem_u32(list + 4 * 20)).palette == glyph_colours(395),
              true);
    R[28] = process_list_head();
    R[0] = flasher;
    proc_kill();
    R[28] = 0;
}

}  // namespace
