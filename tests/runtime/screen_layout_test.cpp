/*
 * Checks how a two-level layout table becomes on-screen objects: a layout names item lists with an
 * x and y shift, and each item names a block, a palette, a position and a depth. The fixture
 * writes these tables into emulated memory, points the global screen_layout at them and runs the
 * build, and the tests then read the resulting object list. They cover placement and order, an
 * empty table, clearing by depth and a pool that runs out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "objects_fixture.h"
#include "runtime/screen_layout.h"

namespace {

struct ScreenLayouts : ObjectsFixture {
    Addr pal1 = 0, pal2 = 0, block1 = 0, block2 = 0, list_a = 0, list_b = 0;

    void SetUp() override {
        ObjectsFixture::SetUp();
        pal1 = palette();
        pal2 = palette();
        block1 = block(16, 8, 0x80000100);
        block2 = block(32, 4, 0x80000200);
        list_a = items({{block1, pal1, 10, 20, 0x10}, {block2, pal2, 0, 5, 0x30}, {block1, pal2, 300, 240, 0x20}});
        list_b = items({{block2, pal1, 3, 0, 0x10}, {block1, pal1, 100, 70, 0x40}});
    }
    // Only the leading halfword is written; a built object's palette is expected at this address +
    // 2, just past it.
    Addr palette() {
        Addr a = reserve(6);
        set_u16(a, 2);
        return a;
    }
    Addr block(u16 w, u16 h, u32 pixels) {
        Addr a = reserve(sizeof(BackgroundBlockHeader));
        mem_ref<BackgroundBlockHeader>(a) = BackgroundBlockHeader{w, h, pixels};
        return a;
    }
    // The 4 extra bytes hold a zero word after the last item, which ends the list.
    Addr items(std::vector<ScreenLayoutItem> v) {
        Addr a = reserve(static_cast<u32>(v.size() * sizeof(ScreenLayoutItem) + 4));
        for (size_t i = 0; i < v.size(); ++i) mem_ref<ScreenLayoutItem>(a + i * sizeof(ScreenLayoutItem)) = v[i];
        set_u32(a + v.size() * sizeof(ScreenLayoutItem), 0);
        return a;
    }
    // Ends in a zero word like an item list, so an empty vector gives a table that is only the
    // terminator.
    Addr layout(std::vector<ScreenLayout> v) {
        Addr a = reserve(static_cast<u32>(v.size() * sizeof(ScreenLayout) + 4));
        for (size_t i = 0; i < v.size(); ++i) mem_ref<ScreenLayout>(a + i * sizeof(ScreenLayout)) = v[i];
        set_u32(a + v.size() * sizeof(ScreenLayout), 0);
        return a;
    }
    void build(Addr l) {
        screen_layout = l;
        screen_layout_build();
    }
    // Whole-number positions in list order, so comparing them checks the order of the objects as
    // well as their places.
    static std::vector<std::pair<s32, s32>> positions() {
        std::vector<std::pair<s32, s32>> v;
        for (Addr o : listed()) v.emplace_back(fx_int(obj_record(o).x), fx_int(obj_record(o).y));
        return v;
    }
};

TEST_F(ScreenLayouts, BuildsOneObjectPerItemShiftedByItsEntry) {
    R[3] = 0x3333;
    R[28] = process_list_head();
    build(layout({{list_a, 0, 0}, {list_b, -5, 178}}));
    EXPECT_EQ(R[3], 0x3333u);
    // Integer depth 0 throughout, so ordered by y.
    EXPECT_EQ(positions(), (std::vector<std::pair<s32, s32>>{{0, 5}, {10, 20}, {-2, 178}, {300, 240}, {95, 248}}));

    // Third by y is list_b's first item: x 3 - 5 = -2, y 0 + 178 = 178.
    const ObjectRecord& o = obj_record(listed()[2]);
    EXPECT_EQ(o.x, fx_make(-2));
    EXPECT_EQ(o.y, fx_make(178));
    EXPECT_EQ(o.z, 0x10);  // the item depth in the fraction word
    EXPECT_EQ(o.x_velocity | o.y_velocity | o.z_velocity, 0);
    EXPECT_EQ(o.creation_flags, CreationFlags::SCREEN_FIXED);
    EXPECT_EQ(o.draw_control, DrawControl::MODE_PALETTE);
    EXPECT_EQ(o.palette, pal1 + 2);
    EXPECT_EQ(o.image, block2);
    // Width sits in the low half and height in the high half: 32 and 4 give 0x40020.
    EXPECT_EQ(o.size, 32u | 4u << 16);
    EXPECT_EQ(o.pixels, 0x80000200u);
    EXPECT_EQ(o.id | o.owner | o.scale_table, 0u);
    EXPECT_EQ(o.scaled_anchor_x | o.depth_adjust, 0);
    EXPECT_EQ(o.scale_pair, 0x01000100u);
}

TEST_F(ScreenLayouts, AnEmptyLayoutBuildsNothing) {
    build(layout({}));
    EXPECT_TRUE(listed().empty());
}

TEST_F(ScreenLayouts, BuiltTwiceThenClearedKeepsOnlyDepthOneAndAbove) {
    Addr l = layout({{list_a, 0, 0}, {list_b, 0, 178}});
    build(l);
    build(l);
    EXPECT_EQ(listed().size(), 10u);
    Addr h = image(4, 4, 0, 0);
    Addr game_at_0 = create(7, 7, 0, 0x55, h);
    Addr game_at_1 = create(7, 7, 1, 0x56, h);
    screen_layout_clear();
    // Clearing goes by integer depth, not by who made the object, so game_at_0 goes along with the
    // ten layout objects.
    EXPECT_EQ(listed(), std::vector<Addr>{game_at_1});
    EXPECT_EQ(free_count(), OBJECT_COUNT - 1);
    EXPECT_EQ(fx_int(obj_record(game_at_0).x), 7);  // a cleared object keeps its x
}

TEST_F(ScreenLayouts, AShortPoolLeavesTheRestUnbuilt) {
    Addr h = image(4, 4, 0, 0);
    // Leaves three free records, and depth 1 keeps these fillers apart from the layout's depth 0
    // objects below.
    for (int i = 0; i < OBJECT_COUNT - 3; ++i) create(0, 0, 1, 0, h);
    const u32 refused = objects_refused;
    build(layout({{list_a, 0, 0}, {list_b, 0, 178}}));
    EXPECT_EQ(free_count(), 0);
    // Two items do not fit but only one refusal is counted: the build stops at the first failure.
    EXPECT_EQ(objects_refused, refused + 1) << "the soak tests see the item left out";
    std::vector<std::pair<s32, s32>> built;
    for (Addr o : listed())
        if (fx_int(obj_record(o).z) == 0) built.emplace_back(fx_int(obj_record(o).x), fx_int(obj_record(o).y));
    // list A's three items; list B's are not built
    EXPECT_EQ(built, (std::vector<std::pair<s32, s32>>{{0, 5}, {10, 20}, {300, 240}}));
}

}  // namespace
