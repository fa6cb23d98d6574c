// The shot-percentage power-up: the chance of a shot shown on the period
// plate of the real status panels for 106 ticks.
#include <algorithm>
#include <vector>

#include "content/image_headers.h"
#include "game/fx/fx_objects.h"
#include "tests/game/shots/shot_fixture.h"

namespace {

constexpr u32 PERCENT_BOX = 2893;  // GlobImageTable: the percentage plate
constexpr u32 DISPLAY_ID = 0x6000;

struct ShotPercent : ShotMatch {
    static StretchFn lookup(const char* name) { return stretch_of(code_ref(name)); }

    // A match with the status panels and the clock panel as match creation
    // builds them.
    void start_with_panels() {
        Harness::Match m;
        m.arena = true;
        start(m, 2);
        const u32 r28 = R[28];
        R[28] = process_list_head();
        R[0] = 0x2400;  // no inbound: play from where they stand
        proc_kill_class();
        proc_spawn(0, lookup("build_status_panels"));
        proc_spawn(0, lookup("create_clock_panel"));
        R[28] = r28;
        h.run_ticks(8);
        for (int p = 0; p < 4; ++p) player(p).hold = 0, player(p).forced_control = 0;
    }

    // Player 0 with the ball in a jump shot dist straight out from the right
    // hoop, nobody near, his side one behind: no draw before the chance.
    void set_up_shooter(s32 dist) {
        ShotMatch::set_up_shooter(dist, 24);
        player(0).catchup = 1;
    }
    // The chance the release works out for that shooter.
    static s32 expected_chance() {
        const s32 value = mem_cref<PlayerRosterRecord>(player(0).attributes).shooting_value;
        return std::max(value - 2 * hoop_distance(0), 50) + 14;
    }

    static Addr digit_image(u32 d) { return mem_u32(table_record("ShotPercentDigitList", d)); }
    // The shown digit objects, left to right: (digit, object).
    static std::vector<std::pair<int, Addr>> shown_digits() {
        std::vector<std::pair<int, Addr>> out;
        for (Addr o = object_list; o; o = obj_record(o).link)
            for (u32 d = 0; d < 10; ++d)
                if (obj_record(o).image == digit_image(d)) out.push_back({static_cast<int>(d), o});
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return obj_record(a.second).x < obj_record(b.second).x; });
        return out;
    }
    static u32 plate_pixels() { return obj_record(period_panel_object).pixels; }
    static u32 header_pixels(Addr header) { return mem_cref<ImageHeaderNoPalette>(header).pixels; }
    static bool display_running() {
        for (Addr r = process_list; r; r = proc_record(r).link)
            if (proc_widen_id(proc_record(r).id) == static_cast<s32>(DISPLAY_ID)) return true;
        return false;
    }

    // The two digits stand where the anchors land at (190, 13) and (196, 13).
    static void expect_digits(int tens, int units) {
        const auto shown = shown_digits();
        ASSERT_EQ(shown.size(), 2u);
        const int want[2] = {tens, units};
        const s32 at_x[2] = {190, 196};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "tens" : "units");
            const ObjectRecord& o = obj_record(shown[i].second);
            EXPECT_EQ(shown[i].first, want[i]);
            EXPECT_EQ(fx_int(o.x) + mem_cref<ImageHeaderNoPalette>(o.image).anchor_x, at_x[i]);
            EXPECT_EQ(fx_int(o.y), 13);
            EXPECT_EQ(o.creation_flags, 0xA802u);
        }
    }
};

// Tens and units of the chance per mille: tenths of it, at most 99.
TEST_F(ShotPercent, DigitsOfAChance) {
    start();
    const struct {
        u32 chance;
        int tens, units;
    } cases[] = {{1000, 9, 9}, {995, 9, 9}, {990, 9, 9}, {614, 6, 1}, {100, 1, 0}, {95, 0, 9}, {50, 0, 5}, {0, 0, 0},
                 {0xFFFFFF00u, 9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        R[15] = c.chance;
        call_routine(code_ref("shot_percent_digits"));
        EXPECT_EQ(R[25], table_record("ShotPercentDigitList", static_cast<u32>(c.tens)));
        EXPECT_EQ(R[15], table_record("ShotPercentDigitList", static_cast<u32>(c.units)));
    }
    // The digits are 5x6 pictures, the 1 three wide standing right of its anchor.
    for (u32 d = 0; d < 10; ++d) {
        const auto& hd = mem_cref<ImageHeaderNoPalette>(digit_image(d));
        EXPECT_EQ(hd.width, d == 1 ? 3 : 5) << d;
        EXPECT_EQ(hd.height, 6) << d;
        EXPECT_EQ(hd.anchor_x, d == 1 ? -3 : 0) << d;
    }
}

// With the power-up a shot puts the percentage box on the period plate
// with the shot's chance; a second shot while it shows changes the digits
// and starts the 106 ticks again; then the plate shows its period again.
TEST_F(ShotPercent, AShotShowsItsChanceOnThePeriodPlate) {
    start_with_panels();
    ASSERT_NE(period_panel_object, 0u) << "the status panels made no period plate";
    const u32 period_pixels = plate_pixels();
    const u32 box_pixels = header_pixels(table_record("GlobImageTable", PERCENT_BOX));
    powerup_shot_percent = 1;

    set_up_shooter(200);
    const s32 k = expected_chance();
    ASSERT_GE(k, 100);
    ASSERT_LT(k, 1000);
    as_player(0, "shot_release");
    ASSERT_EQ(ball_holder, -1);
    h.run_ticks(1);
    EXPECT_EQ(plate_pixels(), box_pixels);
    expect_digits(k / 100, k / 10 % 10);
    png("shot_percent_box");

    // A sure make within 304 after three misses: 990 and the catch-up, 99.
    h.run_ticks(60);
    set_up_shooter(150);
    misses_in_a_row[0] = 3;
    as_player(0, "shot_release");
    h.run_ticks(1);
    expect_digits(9, 9);
    EXPECT_EQ(plate_pixels(), box_pixels);
    png("shot_percent_box_99");
    h.run_ticks(100);  // well past the first shot's 106 ticks
    EXPECT_TRUE(display_running());
    EXPECT_EQ(plate_pixels(), box_pixels);
    h.run_ticks(10);
    EXPECT_FALSE(display_running());
    EXPECT_EQ(plate_pixels(), period_pixels);
    EXPECT_EQ(obj_record(period_panel_object).scale_table, 0u);
    EXPECT_TRUE(shown_digits().empty());

    // Without the power-up nothing shows.
    powerup_shot_percent = 0;
    set_up_shooter(200);
    as_player(0, "shot_release");
    h.run_ticks(1);
    EXPECT_FALSE(display_running());
    EXPECT_EQ(plate_pixels(), period_pixels);
    EXPECT_TRUE(shown_digits().empty());
}

// A display killed from outside (the period flow ends processes) leaves
// its word on the plate; the next shot starts a new one rather than write
// into whatever the record became.
TEST_F(ShotPercent, AKilledDisplayIsNotWrittenThrough) {
    start_with_panels();
    powerup_shot_percent = 1;
    set_up_shooter(200);
    as_player(0, "shot_release");
    h.run_ticks(1);
    const Addr first = obj_record(period_panel_object).scale_table;
    ASSERT_NE(first, 0u);
    for (const auto& [d, o] : shown_digits()) delete_object(o);
    R[28] = process_list_head();
    R[0] = DISPLAY_ID;
    proc_kill_class();
    R[28] = 0;
    set_up_shooter(150);
    misses_in_a_row[0] = 3;
    // The record is taken by another process.
    R[28] = process_list_head();
    const Addr other = proc_spawn(0x1234, lookup("airball_sound_process"));
    R[28] = 0;
    ASSERT_EQ(other, first) << "the freed record was not the next one taken";
    const u32 other_sleep = proc_record(other).sleep;
    as_player(0, "shot_release");
    EXPECT_EQ(proc_record(other).sleep, other_sleep);
    h.run_ticks(1);
    EXPECT_TRUE(display_running());
    expect_digits(9, 9);
}

}  // namespace
