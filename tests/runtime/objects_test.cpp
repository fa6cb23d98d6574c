/*
 * These tests drive the object routines the way their callers do: arguments are loaded into R, the
 * routine runs, and the results are read back from R, the object records and the lists. A record
 * moves from object_free_list to object_list when it is created and back again when it is deleted,
 * so many tests check both ends of that trip. Positions are fixed-point words with the integer in
 * the upper 16 bits. Tests that loop over cases call SetUp themselves, because each case needs a
 * full pool and empty lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "objects_fixture.h"
#include "runtime/fatal.h"

namespace {

using Objects = ObjectsFixture;

// Objects with equal keys stand newest first in the list, so inserting at the front turns them
// back into creation order. This holds only while all objects share one depth and y.
std::vector<u32> ids_in_creation_order() {
    std::vector<u32> v;
    for (Addr o : ObjectsFixture::listed()) v.insert(v.begin(), obj_record(o).id);
    return v;
}

// Depth outranks y: objs[2] at y -50 comes last because its depth is 6. Within depth 5 the y order
// is -3, 10, 10, 11, and the negative y comes first because that comparison is signed as well.
TEST_F(Objects, InsertionSortsByDepthThenYNewestFirst) {
    Addr h = image(4, 4, 0, 0);
    struct {
        s32 depth, y;
    } made[] = {{5, 10}, {4, 100}, {6, -50}, {5, 10}, {5, -3}, {4, -100}, {-1, 500}, {5, 11}};
    std::vector<Addr> objs;
    for (auto m : made) objs.push_back(create(0, m.y, m.depth, 0, h));
    EXPECT_EQ(R[1], 5u);  // the depth word of the last insertion
    EXPECT_EQ(R[29], addr_of(object_list));
    // depth -1 first (signed), then 4, 5, 6; the second (5, 10) before the first
    std::vector<Addr> want = {objs[6], objs[5], objs[1], objs[4], objs[3], objs[0], objs[7], objs[2]};
    EXPECT_EQ(listed(), want);

    // Only the integer words count: 10.25 and 10.75 are equal keys.
    SetUp();
    // SetUp rewinds next_free, so the header has to be built again before an object can use it.
    h = image(4, 4, 0, 0);
    Addr a = create(0, 0, 3, 0, h);
    obj_record(a).y = fx_make(10, 0xC000);
    // Only r1 is loaded again, as the insertion left the depth word there. r2, r3 and r5 still
    // hold the arguments from create(), and the leftover r0 becomes an x that plays no part in the
    // order.
    R[1] = static_cast<u32>(fx_make(10, 0x4000));
    obj_create();
    EXPECT_EQ(listed(), (std::vector<Addr>{R[13], a}));
}

TEST_F(Objects, CreationFillsTheRecordAndKeepsRegisters) {
    Addr pal = reserve(6);
    set_u16(pal, 2);
    Addr h = image(20, 10, 3, 4, 0x3080, pal, 0x80000040);
    // obj_create takes the head of the free list, so this is the record it will fill. Values
    // planted here show which words creation leaves alone: the lower half of z and spare.
    ObjectRecord& first = obj_record(object_free_list);
    first.z = 0x1234;  // a fraction word left by an earlier object
    first.spare = 0xF8F8;
    R[0] = static_cast<u32>(fx_make(100));
    R[1] = static_cast<u32>(fx_make(50));
    R[2] = h;
    R[3] = 7;
    R[5] = 0xA032;  // palette mode, both flips, screen-fixed, bit 15
    R[7] = 0x1234;
    R[9] = 0x18000;
    R[11] = static_cast<u32>(-0x8000);
    // r15 and r25 carry marker values that creation must hand back unchanged.
    R[15] = 0x15;
    R[25] = 0x25;
    R[28] = process_list_head();
    obj_create();
    Addr obj = R[13];
    EXPECT_EQ(R[0], obj);
    const ObjectRecord& o = obj_record(obj);
    // The mirrored anchor (19 - 3, 9 - 4) lands on (100, 50).
    EXPECT_EQ(o.x, fx_make(84));
    // Mirroring turns an anchor a into size - 1 - a, so x = 100 - (20 - 1 - 3) = 84 and y = 50 -
    // (10 - 1 - 4) = 45.
    EXPECT_EQ(o.y, fx_make(45));
    EXPECT_EQ(o.z, fx_make(7, 0x1234));
    // The header's control bits and the creation flags are combined: 0x3080 | 0xA032 = 0xB0B2. The
    // flags are also stored on their own in creation_flags.
    EXPECT_EQ(o.draw_control, 0xB0B2u);
    EXPECT_EQ(o.creation_flags, 0xA032u);
    // The stored palette address skips the 16-bit word in front of the palette data.
    EXPECT_EQ(o.palette, pal + 2);
    EXPECT_EQ(o.size, 20u | 10u << 16);
    EXPECT_EQ(o.pixels, 0x80000040u);
    EXPECT_EQ(o.image, h);
    EXPECT_EQ(o.id, 0x1234u);
    // The owner is whatever r28 holds at creation.
    EXPECT_EQ(o.owner, process_list_head());
    EXPECT_EQ(o.scale_pair, 0x01000100u);
    EXPECT_EQ(o.spare, 0xF8F8u);
    EXPECT_EQ(o.x_velocity, 0x18000);
    EXPECT_EQ(o.y_velocity, -0x8000);
    EXPECT_EQ(o.z_velocity, 0);
    EXPECT_EQ(o.scale_table | o.depth_adjust | o.scaled_anchor_x, 0u);
    EXPECT_EQ(R[2], h);
    EXPECT_EQ(R[3], 7u);
    EXPECT_EQ(R[5], 0xA032u);
    EXPECT_EQ(R[9], 0x18000u);
    EXPECT_EQ(R[11], static_cast<u32>(-0x8000));
    EXPECT_EQ(R[15], 0x15u);
    EXPECT_EQ(R[25], 0x25u);
}

TEST_F(Objects, PaletteSources) {
    Addr pal = reserve(6), other = reserve(6);
    Addr with = image(4, 4, 0, 0, 0, pal), without = image(4, 4, 0, 0, 0, 0);
    EXPECT_EQ(obj_record(create(0, 0, 1, 0, with)).palette, pal + 2);
    EXPECT_EQ(obj_record(create(0, 0, 1, 0, without)).palette, 0u);
    // obj_create_pal takes its palette from r4 instead of the header and steps over the leading
    // word in the same way. A zero r4 must stay 0, since adding 2 would turn "no palette" into an
    // address.
    R[4] = other;
    obj_create_pal();
    EXPECT_EQ(obj_record(R[13]).palette, other + 2);
    R[4] = 0;
    obj_create_pal();
    EXPECT_EQ(obj_record(R[13]).palette, 0u);
}

TEST_F(Objects, ScreenCreationAddsTheCamera) {
    Addr h = image(4, 4, 0, 0);
    camera_x = fx_make(1000);
    camera_y = fx_make(30);
    // Both flag words get the camera's x: 10 + 1000 = 1010. The camera's y is added only without
    // COURT, giving 20 + 30 = 50, while with COURT y stays 20.
    for (u32 flags : {0xA002u, 0x0102u}) {
        R[0] = static_cast<u32>(fx_make(10));
        R[1] = static_cast<u32>(fx_make(20));
        R[2] = h;
        R[3] = 1;
        R[5] = flags;
        obj_create_screen();
        EXPECT_EQ(obj_record(R[13]).x, fx_make(1010));
        EXPECT_EQ(obj_record(R[13]).y, fx_make(flags & CreationFlags::COURT ? 20 : 50)) << flags;
    }
}

// An empty pool creates nothing: every register as it was, except that
// obj_create_pal gives r13 = 0.
TEST_F(Objects, ExhaustedPoolCreatesNothingAndAllocReportsEmpty) {
    Addr h = image(4, 4, 0, 0);
    for (int i = 0; i < OBJECT_COUNT; ++i) create(i, 0, 1, 0x11, h);
    Addr last = R[13];
    EXPECT_EQ(free_count(), 0);
    // The counter is compared with its value from before the loop. Each of the two refused
    // creations adds one.
    const u32 refused = objects_refused;
    for (const bool own_palette : {false, true}) {
        SCOPED_TRACE(own_palette ? "obj_create_pal" : "obj_create");
        // A different value in each register makes a change or a swap visible. r13 holds a real
        // object so that the 0 from obj_create_pal stands out.
        for (int i = 0; i < 32; ++i) R[i] = 0x3000u + static_cast<u32>(i);
        R[2] = h;
        R[13] = last;
        RegisterFile expected = R;
        if (own_palette) expected.r[13] = 0;
        if (own_palette) obj_create_pal();
        else obj_create();
        EXPECT_EQ(std::vector<u32>(R.r, R.r + 32), std::vector<u32>(expected.r, expected.r + 32));
    }
    EXPECT_EQ(objects_refused, refused + 2);
    EXPECT_EQ(listed().size(), static_cast<size_t>(OBJECT_COUNT));
    // The IDs are still those of the first round, so a refused creation did not write over a live
    // object.
    for (Addr o : listed()) EXPECT_EQ(obj_record(o).id, 0x11u);

    // obj_alloc reports through r0 and the condition: 0 with "equal" when the pool is empty,
    // otherwise the record's address with "not equal". The record just deleted is the only free
    // one, so it must be the one that comes back.
    obj_alloc();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(cond_equal());
    R[0] = last;
    obj_delete();
    obj_alloc();
    EXPECT_EQ(R[0], last);
    EXPECT_FALSE(cond_equal());
    EXPECT_EQ(obj_record(last).owner | obj_record(last).scale_table, 0u);
}

// The C++ form: the object where its ObjectSpec puts it, every register as
// it was; with the pool empty nothing is made, 0 comes back and the
// registers are still untouched.
TEST_F(Objects, CreateObjectKeepsEveryRegisterAndGivesZeroWhenThePoolIsEmpty) {
    const Addr h = image(4, 4, 1, 2);
    for (int i = 0; i < 32; ++i) R[i] = 0x1000u + static_cast<u32>(i);
    const RegisterFile before = R;
    const Addr made = make_object(h, 10, 20, 7, CreationFlags::SCREEN, 0x33);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(std::vector<u32>(R.r, R.r + 32), std::vector<u32>(before.r, before.r + 32));
    // The anchor (1, 2) is subtracted from the requested place: 10 - 1 = 9 and 20 - 2 = 18.
    EXPECT_EQ(fx_int(obj_record(made).x), 9);
    EXPECT_EQ(fx_int(obj_record(made).y), 18);
    EXPECT_EQ(obj_record(made).id, 0x33u);
    EXPECT_EQ(obj_record(made).creation_flags, 0xA002u);

    while (object_free_list) create(0, 0, 1, 0x11, h);
    // The fill loop went through create(), which loads registers, so fresh markers are needed
    // before the refused call.
    for (int i = 0; i < 32; ++i) R[i] = 0x2000u + static_cast<u32>(i);
    const RegisterFile full = R;
    EXPECT_EQ(create_object({fx_make(1), fx_make(1), h, 1, CreationFlags::PALETTE, 0x22}), 0u);
    EXPECT_EQ(std::vector<u32>(R.r, R.r + 32), std::vector<u32>(full.r, full.r + 32));
    EXPECT_EQ(listed().size(), static_cast<size_t>(OBJECT_COUNT));
}

TEST_F(Objects, DeletesByIdAndMask) {
    // Stored IDs count as signed 16-bit values, so 0x8001 is compared as 0xFFFF8001.
    // obj_delete_class widens r0 itself, while obj_delete_id compares r0 as given and misses when
    // passed plain 0x8001. For obj_delete_masked the set bits of r1 are the ones to ignore: 0x1200
    // with 0x00FF matches 0x1234 and 0x12FF but not 0x1334. ID 0x909 survives the class and masked
    // forms even when it matches; only obj_delete_id removes it.
    struct Case {
        const char* name;
        void (*op)();
        u32 r0, r1;
        std::vector<u32> ids, survivors;
    } cases[] = {
        {"class spares the wipe", obj_delete_class, 0x909, 0, {0x909, 0x12, 0x909}, {0x909, 0x12, 0x909}},
        {"id deletes the wipe", obj_delete_id, 0x909, 0, {0x909, 0x12, 0x909}, {0x12}},
        {"class on low 16 bits", obj_delete_class, 0x1234, 0, {0x1234, 0x1235, 0x11234}, {0x1235}},
        {"class widened", obj_delete_class, 0x8001, 0, {0x8001, 0x0001}, {0x0001}},
        {"id wants the widened form", obj_delete_id, 0x8001, 0, {0x8001}, {0x8001}},
        {"id widened", obj_delete_id, 0xFFFF8001, 0, {0x8001, 0x0001}, {0x0001}},
        {"masked bits 8-15", obj_delete_masked, 0x1200, 0x00FF,
         {0x1234, 0x12FF, 0x1334, 0x0034, 0x9234, 0x1200}, {0x1334, 0x0034, 0x9234}},
        {"masked spares the wipe", obj_delete_masked, 0x0900, 0x00FF, {0x909, 0x9AA, 0xA09}, {0x909, 0xA09}},
        {"masked everything", obj_delete_masked, 0, 0xFFFFFFFF, {0x1, 0x909, 0x8000, 0x7FFF}, {0x909}},
        {"masked sign bit", obj_delete_masked, 0x8000, 0x00FF, {0x8012, 0x0012}, {0x0012}},
    };
    for (auto& c : cases) {
        SetUp();
        Addr h = image(4, 4, 0, 0);
        // A record uses the same link word in the object list and the free list. A walk that
        // deletes two neighbours must therefore keep hold of the next address before it frees the
        // first.
        for (u32 id : c.ids) create(0, 0, 1, id, h);  // equal keys: adjacent matches
        R[0] = c.r0;
        R[1] = c.r1;
        c.op();
        EXPECT_EQ(ids_in_creation_order(), c.survivors) << c.name;
        // Each deleted record must be back in the pool exactly once.
        EXPECT_EQ(free_count(), OBJECT_COUNT - static_cast<int>(c.survivors.size())) << c.name;
    }
    // The list content does not matter here, only the registers left behind: r0 is the widened ID
    // without the ignored bits, 0xFFFF8012 & 0xFFFFFF00 = 0xFFFF8000, and r20 is the inverted
    // mask.
    R[0] = 0x8012;
    R[1] = 0x00FF;
    obj_delete_masked();
    EXPECT_EQ(R[0], 0xFFFF8000u);
    EXPECT_EQ(R[20], 0xFFFFFF00u);
}

TEST_F(Objects, SingleDeletesAndTheXWord) {
    Addr h = image(4, 4, 0, 0);
    Addr a = create(77, 0, 1, 0x5, h);
    Addr b = create(88, 0, 1, 0x6, h);
    obj_record(a).x = fx_make(77, 0x8000);
    R[0] = a;
    obj_delete();
    EXPECT_EQ(obj_record(a).x, fx_make(0, 0x8000));  // integer word cleared, fraction kept
    int free_after = free_count();
    R[0] = a;
    // Freeing the same record twice would put it into the free list twice, so obj_delete has to
    // find the object in the list before it frees it.
    obj_delete();  // not in the list any more
    EXPECT_EQ(free_count(), free_after);
    R[0] = 0x6;
    obj_delete_class();
    EXPECT_EQ(obj_record(b).x, fx_make(88));  // deletes by ID leave x
    EXPECT_TRUE(listed().empty());

    // The second list: obj_delete does not see it, obj_delete_aux does.
    obj_alloc();
    // An allocated record is in neither list. Clearing its link makes it a complete second list of
    // one entry.
    Addr parked = R[0];
    obj_record(parked).link = 0;
    object_aux_list = parked;
    // r0 still holds the parked record and is not loaded again for obj_delete_aux, so a miss in
    // obj_delete has to leave r0 alone.
    obj_delete();
    EXPECT_EQ(object_aux_list, parked);
    obj_delete_aux();
    EXPECT_EQ(object_aux_list, 0u);
    EXPECT_EQ(free_count(), OBJECT_COUNT);
}

TEST_F(Objects, FindAndMembership) {
    Addr h = image(4, 4, 0, 0);
    Addr later = create(0, 5, 2, 0x1301, h);
    Addr first = create(0, 0, 1, 0x1302, h);
    // Both IDs match once the low byte is ignored, so the result shows that the search follows
    // list order: depth 1 is found before depth 2 although it was created later. A zero mask asks
    // for an exact match.
    R[0] = 0x1300;
    R[1] = 0x00FF;
    obj_find_masked();
    EXPECT_EQ(R[0], first);  // the very first object of the list
    EXPECT_FALSE(cond_equal());
    R[0] = 0x1301;
    R[1] = 0;
    obj_find_masked();
    EXPECT_EQ(R[0], later);
    R[0] = 0x1400;
    R[1] = 0x00FF;
    obj_find_masked();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(cond_equal());

    // obj_in_list answers like the search: the address with "not equal" when found, 0 with "equal"
    // when not.
    R[0] = later;
    obj_in_list();
    EXPECT_EQ(R[0], later);
    EXPECT_FALSE(cond_equal());
    R[0] = later;
    obj_delete();
    R[0] = later;
    obj_in_list();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(cond_equal());
}

TEST_F(Objects, SetImageKeepsTheAnchorWithXMirroring) {
    Addr old_image = image(20, 10, 3, 4, 0x3080);
    Addr new_image = image(30, 12, 10, 2, 0x5A80);
    // Unmirrored: the anchor point (100, 50) stays.
    Addr plain = create(100, 50, 1, 0, old_image);
    R[13] = plain;
    R[0] = new_image;
    R[1] = 0x02;
    R[2] = 0x22;
    R[3] = 0x33;
    obj_set_image();
    // Creation put x at 100 - 3 = 97 and y at 50 - 4 = 46. The old anchor is added and the new one
    // subtracted: 97 + 3 - 10 = 90 and 46 + 4 - 2 = 48. The new anchor comes back in r0 and r1.
    EXPECT_EQ(obj_record(plain).x, fx_make(90));
    EXPECT_EQ(obj_record(plain).y, fx_make(48));
    EXPECT_EQ(R[0], 10u << 16);
    EXPECT_EQ(R[1], 2u << 16);
    EXPECT_EQ(R[2], 0x22u);
    EXPECT_EQ(R[3], 0x33u);

    // Mirrored both ways: the mirrored anchor x stays at 100, y is taken
    // unmirrored (4 before, 2 after).
    Addr flipped = create(100, 50, 1, 0, old_image, 0xA032);
    // Creation left bit 6 clear, so it is set by hand to show that the old bit survives the image
    // change.
    obj_record(flipped).draw_control |= DrawControl::KEEP;
    ASSERT_EQ(obj_record(flipped).x, fx_make(84));
    ASSERT_EQ(obj_record(flipped).y, fx_make(45));
    R[13] = flipped;
    R[0] = new_image;
    // The bits above 5 are set on purpose and must be dropped: 0xFFF2 contributes only 0x32.
    R[1] = 0xFFF2;
    obj_set_image();
    const ObjectRecord& o = obj_record(flipped);
    // The new mirrored anchor is 30 - 1 - 10 = 19, so x becomes 84 + 16 - 19 = 81.
    EXPECT_EQ(o.x, fx_make(100 - 19));
    EXPECT_EQ(o.y, fx_make(45 + 4 - 2));
    // header bits 7-11, new bits 0-5, old bit 6 and bits 12-31
    EXPECT_EQ(o.draw_control, 0x0A80u | 0x32u | 0xB040u);
    EXPECT_EQ(o.size, 30u | 12u << 16);
    EXPECT_EQ(o.image, new_image);
}

TEST_F(Objects, SetImageFlagsMirrorsByTheGivenControl) {
    Addr old_image = image(20, 10, 3, 4);
    Addr new_image = image(30, 12, 10, 2, 0, 0, 0x80000777);
    Addr obj = create(100, 50, 1, 0, old_image);
    ObjectRecord& o = obj_record(obj);
    R[13] = obj;
    R[1] = old_image;
    R[5] = o.draw_control;
    o.x = fx_make(1);  // unchanged image and control: nothing happens
    obj_set_image_flags();
    EXPECT_EQ(o.x, fx_make(1));
    // Puts back the x that creation gave, 100 - 3, as the next step is measured from it.
    o.x = fx_make(97);

    u32 control = o.draw_control | DrawControl::FLIP_X | DrawControl::FLIP_Y;
    R[1] = new_image;
    // Bit 16 lies outside what the record keeps: draw_control gets the lower 16 bits, while r5
    // itself stays whole.
    R[5] = 0x10000 | control;
    obj_set_image_flags();
    // Both anchors are mirrored by the control in r5, even the old one, whose object was
    // unmirrored until now. For x they are 20 - 1 - 3 = 16 and 30 - 1 - 10 = 19, for y 10 - 1 - 4
    // = 5 and 12 - 1 - 2 = 9.
    EXPECT_EQ(o.x, fx_make(97 + 16 - 19));
    EXPECT_EQ(o.y, fx_make(46 + 5 - 9));
    EXPECT_EQ(o.draw_control, control & 0xFFFF);
    EXPECT_EQ(o.pixels, 0x80000777u);
    EXPECT_EQ(R[5], 0x10000 | control);
}

TEST_F(Objects, SetImageControlKeepsTheUnmirroredAnchor) {
    Addr old_image = image(20, 10, 3, 4);
    Addr new_image = image(30, 12, 10, 2);
    Addr obj = create(100, 50, 1, 0, old_image, 0xA012);  // x-mirrored
    R[13] = obj;
    R[0] = new_image;
    R[1] = 0x12345678;
    obj_set_image_control();
    // The x flip counted at creation, 100 - 16 = 84, but this routine moves by the plain anchors 3
    // and 10, giving 77. The control word is stored whole, with nothing merged from the header or
    // the old value.
    EXPECT_EQ(obj_record(obj).x, fx_make(84 + 3 - 10));
    EXPECT_EQ(obj_record(obj).y, fx_make(46 + 4 - 2));
    EXPECT_EQ(obj_record(obj).draw_control, 0x12345678u);
}

}  // namespace

// The court game's depth-scaled anchor, stood in for by three times the
// unscaled one.
ROUTINE(scaled_image_anchor) {
    // The answer follows the image the record holds at the moment of the call. A caller that needs
    // the old and the new anchor has to ask once before it swaps the image and once after.
    const auto& h = mem_cref<ImageHeader>(obj_record(R[13]).image);
    R[0] = static_cast<u32>(3 * h.anchor_x) << 16;
    R[1] = static_cast<u32>(3 * h.anchor_y) << 16;
}

namespace {

TEST_F(Objects, SetImageScaledKeepsTheScaledAnchor) {
    Addr old_image = image(20, 10, 3, 4);
    Addr new_image = image(30, 12, 10, 2);
    Addr obj = create(100, 50, 1, 0, old_image, 0xA002);
    R[13] = obj;
    R[0] = new_image;
    R[1] = 0x1234;
    obj_set_image_scaled();
    const ObjectRecord& o = obj_record(obj);
    // The tripled anchors are (9, 12) before and (30, 6) after, so x = 97 + 9 - 30 = 76 and y = 46
    // + 12 - 6 = 52. The new pair is returned in r0 and r1, the old pair in r2 and r3.
    EXPECT_EQ(o.x, fx_make(97 + 9 - 30));
    EXPECT_EQ(o.y, fx_make(46 + 12 - 6));
    EXPECT_EQ(o.scaled_anchor_x, fx_make(30));
    EXPECT_EQ(o.draw_control, 0x8034u);  // bit 13 stays a creation flag only
    EXPECT_EQ(R[0], 30u << 16);
    EXPECT_EQ(R[1], 6u << 16);
    EXPECT_EQ(R[2], 9u << 16);
    EXPECT_EQ(R[3], 12u << 16);
}

TEST_F(Objects, InWindowIn16BitArithmetic) {
    // With x' = x - origin_x, an object is inside when x' + width > -32, x' < 432, y + height > -1
    // and y < 254. The sums wrap at 16 bits: 32767 + 32768 becomes -1, which is inside, and width
    // 0xFFFF acts as -1, which puts -40 at -41 and outside.
    struct {
        s16 origin_x;
        s32 x, y;
        u16 width;
        bool inside;
    } cases[] = {
        {0, -42, 0, 10, false},  // right edge on min x
        {0, -41, 0, 10, true},
        {0, 431, 0, 10, true},
        {0, 432, 0, 10, false},
        {0, 0, -6, 10, false},   // bottom edge on min y (height 5)
        {0, 0, -5, 10, true},
        {0, 0, 253, 10, true},
        {0, 0, 254, 10, false},
        {100, 531, 0, 10, true},
        {100, 532, 0, 10, false},
        {0, -40, 0, 0xFFFF, false},     // x' + width wraps to x' - 1
        {-32768, 32767, 0, 10, true},   // x' wraps to -1
    };
    for (auto c : cases) {
        SetUp();
        view_window.origin_x = c.origin_x;
        R[13] = create(c.x, c.y, 1, 0, image(c.width, 5, 0, 0));
        obj_in_window();
        EXPECT_EQ(cond_equal(), c.inside) << c.origin_x << " " << c.x << "," << c.y << " w " << c.width;
    }
}

TEST_F(Objects, PlayHaltedFreezesMovement) {
    Addr h = image(4, 4, 0, 0);
    Addr obj = create(10, 20, 3, 0, h);
    ObjectRecord& o = obj_record(obj);
    o.x_velocity = 0x18000;
    o.y_velocity = -0x8000;
    o.z_velocity = 0x10000;
    obj_alloc();
    Addr parked = R[0];
    // Copying the whole record brings its link along, so the link is cleared to end the second
    // list here.
    obj_record(parked) = o;
    obj_record(parked).link = 0;
    object_aux_list = parked;

    play_halted = 1;
    obj_integrate();
    obj_integrate();
    EXPECT_EQ(o.x, fx_make(10));
    EXPECT_EQ(o.y, fx_make(20));
    EXPECT_EQ(o.z, fx_make(3));
    EXPECT_EQ(o.x_velocity, 0x18000);

    // The halt left the velocities in place, so movement resumes with them. Two steps give 10 + 2
    // * 1.5 = 13, 20 - 2 * 0.5 = 19 and 3 + 2 = 5.
    play_halted = 0;
    obj_integrate();
    obj_integrate();
    EXPECT_EQ(o.x, fx_make(13));
    EXPECT_EQ(o.y, fx_make(19));
    EXPECT_EQ(o.z, fx_make(5));
    EXPECT_EQ(obj_record(parked).x, fx_make(10));  // the second list never moves
}

TEST_F(Objects, HideAndShowTouchOnlyTheDrawMode) {
    Addr obj = create(0, 0, 1, 0, image(4, 4, 0, 0, 0x3080), 0xA032);
    R[0] = obj;
    obj_hide();
    EXPECT_EQ(obj_record(obj).draw_control, 0xB0B0u);
    // obj_show must give 0xB0B2 again with the flash mode set beforehand, so it replaces the mode
    // instead of adding to it.
    obj_record(obj).draw_control |= DrawControl::MODE_FLASH;
    obj_show();
    EXPECT_EQ(obj_record(obj).draw_control, 0xB0B2u);
}

TEST_F(Objects, FrameListRunsThenDeletesAndDies) {
    Addr start = image(10, 10, 0, 0);
    Addr f1 = image(10, 10, 2, 0), f2 = image(10, 10, 5, 1), f3 = image(10, 10, 0, 0);
    Addr list = reserve(4 * sizeof(FrameListEntry));
    // Each entry is an image and the number of passes it stays up. The zero image ends the list.
    FrameListEntry entries[] = {{f1, 2}, {f2, 1}, {f3, 2}, {0, 0}};
    for (int i = 0; i < 4; ++i) mem_ref<FrameListEntry>(list + i * sizeof(FrameListEntry)) = entries[i];

    Addr obj = create(50, 60, 1, 0x77, start);
    // The new process finds its object in r13 and its frame list in r15, so both are loaded before
    // proc_spawn.
    R[13] = obj;
    R[15] = list;
    R[28] = process_list_head();
    proc_spawn(0x42, obj_run_frames_and_die);

    std::vector<Addr> shown;
    for (int pass = 0; pass < 5; ++pass) {
        proc_run_pass();
        const ObjectRecord& o = obj_record(obj);
        shown.push_back(o.image);
        // The anchor point stays at 50 while the images change: f1 with anchor 2 puts x at 48, f2
        // with anchor 5 puts it at 45.
        EXPECT_EQ(fx_int(o.x) + mem_cref<ImageHeader>(o.image).anchor_x, 50) << pass;
    }
    EXPECT_EQ(shown, (std::vector<Addr>{f1, f1, f2, f3, f3}));
    // The last frame gets its full two passes. Only the sixth pass reaches the end entry, deletes
    // the object and ends the process.
    EXPECT_NE(process_list, 0u);
    proc_run_pass();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(free_count(), OBJECT_COUNT);
    EXPECT_EQ(process_list, 0u);
}

int hold_seen_at = 0;  // pass at which the continuation ran (test bookkeeping)
int pass_number = 0;

// Records the pass only if the hold is still on when the wait returns; -1 means it was dropped too
// early.
STRETCH(objt_after_hold) {
    hold_seen_at = display_hold ? pass_number : -1;
    return proc_kill_self();
}
STRETCH(objt_hold_caller) { return call(display_hold_wait, objt_after_hold); }

TEST_F(Objects, DisplayHoldWaitSetsTheHoldAndReturnsAfterTwoTicks) {
    R[28] = process_list_head();
    proc_spawn(1, objt_hold_caller);
    hold_seen_at = 0;
    for (pass_number = 1; pass_number <= 4; ++pass_number) {
        proc_run_pass();
        if (pass_number == 1) {
            EXPECT_EQ(display_hold, 1u);
        }
    }
    // The wait begins in pass 1 and sleeps two ticks, so the continuation runs in pass 3. The hold
    // outlasts the wait and stays on until display_hold_off.
    EXPECT_EQ(hold_seen_at, 3);
    display_hold_off();
    EXPECT_EQ(display_hold, 0u);
}

}  // namespace
