/*
 * Checks how the display list turns game objects into sprite records. A test fills a DrawWorld
 * with objects, calls dlist_build, and then reads the sorted list and the shared sprite_records,
 * some going on to paint a record onto a Canvas with blit_sprite. The list runs up from the
 * smallest key, while the records run down from the greatest. Player frames need a second step:
 * dlist_build notes which record belongs to which slot, and frame_slots_decode then fills in the
 * pixels. Objects reach the shell through globals such as player_objects, so tests that set those
 * clear them at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "codec/lz.h"
#include "shell/court.h"
#include "shell/picture_copies.h"
#include "tests/shell/child_run.h"
#include "tests/shell/drawing_fixture.h"

namespace {

// Flag bits of an object. COURT objects are projected by their depth, FIXED ones ignore the
// camera, UNSCALED ones keep their source size, and PARITY adds the low bit of draw_counter to x.
constexpr u32 COURT = 1u << 8, MODEL = 1u << 6, UNSCALED = 1u << 12, PARITY = 1u << 9,
              FIXED = 1u << 13;
u8 ones(int, int) { return 1; }

TEST(DisplayList, SortKeepsEqualKeysAndPaintsTheLaterOnTop) {
    struct Obj {
        s32 z, y;
    };
    struct {
        const char* what;
        std::vector<Obj> given;
        std::vector<int> sorted;  // indices into given, ascending
    } cases[] = {
        {"equal keys", {{I(5), I(10)}, {I(5), I(10)}}, {0, 1}},
        {"fractions count at depth 0", {{0xC000, I(1)}, {0x4000, I(9)}}, {1, 0}},
        {"fractions ignored above depth 0", {{I(3) + 0x4000, I(20)}, {I(3) + 0xC000, I(10)}}, {1, 0}},
        {"depth first, then y", {{I(7), I(1)}, {I(2), I(50)}, {I(2), I(40)}}, {2, 1, 0}},
    };
    for (auto& c : cases) {
        DrawWorld w;
        std::vector<Addr> objs;
        // A different x for each object makes its record recognisable later; being screen-fixed,
        // the object keeps that x whatever the camera does.
        for (size_t i = 0; i < c.given.size(); ++i)
            objs.push_back(w.object(I(10 * int(i)), c.given[i].y, c.given[i].z, FIXED,
                                    w.glob_picture(16 * u32(i), 1, 1, ones), 1, 1));
        dlist_build();
        std::vector<Addr> want;
        for (int k : c.sorted) want.push_back(objs[k]);
        EXPECT_EQ(w.list(), want) << c.what;
        // Record 0 is the greatest key: painted last, on top.
        ASSERT_EQ(sprite_count, int(want.size()));
        // Record i pairs with the list entry counted from the end: with three objects, record 0 is
        // entry 2 and record 2 is entry 0.
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(sprite_records[i].x, obj_record(want[want.size() - 1 - i]).x >> 16) << c.what;
    }
}

TEST(DisplayList, PositionsOfTheUnprojectedForms) {
    struct {
        const char* what;
        u32 flags;
        s32 shift;  // s16 at the scale-table field of a model part
        int x, y;
    } cases[] = {
        {"plain: camera integer parts", 0, 0, 10, 30},
        {"screen-fixed", FIXED, 0, 20, 30},
        {"model part unscaled", MODEL | UNSCALED, 6, 14, 30},
    };
    for (auto c : cases) {
        DrawWorld w;
        // A camera at 10.5 tells dropping its fraction from rounding the result: 20 - 10 gives 10,
        // while 20 - 10.5 would end up as 9. In the same way a camera y of 0.9 must leave 30 as it
        // is.
        camera_x = I(10) + 0x8000;
        camera_y = 0xE666;  // 0.9
        Addr a = w.object(I(20), I(30), I(4), c.flags, w.glob_picture(0, 2, 2, ones), 2, 2);
        if (c.shift) {
            // For this form the scale-table field points at a single 16-bit shift, which is taken
            // from x: 20 - 6 = 14. The camera plays no part.
            obj_record(a).scale_table = w.scale + 200;
            set_s16(w.scale + 200, static_cast<s16>(c.shift));
        }
        dlist_build();
        ASSERT_EQ(sprite_count, 1) << c.what;
        EXPECT_EQ(sprite_records[0].x, c.x) << c.what;
        EXPECT_EQ(sprite_records[0].y, c.y) << c.what;
        EXPECT_EQ(sprite_records[0].mode, BLIT_PALETTE);
        EXPECT_EQ(sprite_records[0].clip, 1);
    }
}

// With d the depth plus its adjustment minus 894, and 0 if that is negative, screen y is 70 + y +
// d/2 - d/8 and the scale row is d/16, at most 37. Depth 1501 gives d = 607, so y is 70 + 303 - 75
// and the row is 37. Screen x draws in towards 200 as the depth falls, reaching it at 391, and the
// anchor is subtracted after that: 200 - 5 = 195.
TEST(DisplayList, CourtProjection) {
    struct {
        s32 camera_x, x, anchor, depth, adjust, y;
        int screen_x, screen_y, row;
    } cases[] = {
        {I(1000), I(1260), 0, 895, 0, I(0), 259, 70, 0},
        {I(1000), I(1777), I(5), 391, 0, I(0), 195, 70, 0},
        {0, I(300), 0, 894, 0, I(-20), 200 + 99, 50, 0},
        {0, I(200), 0, 910, 0, I(0), 200, 76, 1},
        {0, I(200), 0, 900, 10, I(0), 200, 76, 1},  // the depth adjustment projects too
        {0, I(200), 0, 1501, 0, I(0), 200, 70 + 303 - 75, 37},
        {0, I(200), 0, 1600, 0, I(0), 200, 70 + 353 - 88, 37},  // deeper rows read row 37
    };
    for (auto c : cases) {
        DrawWorld w;
        camera_x = c.camera_x;
        Addr a = w.object(c.x, c.y, I(c.depth), COURT, w.glob_picture(0, 4, 4, ones), 4, 4);
        ObjectRecord& o = obj_record(a);
        o.scaled_anchor_x = c.anchor;
        o.depth_adjust = c.adjust;
        o.scale_table = w.scale;
        dlist_build();
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        // The build also writes the projected position back into the object, y in the high half
        // and x in the low half.
        EXPECT_EQ(o.scale_pair, u32(c.screen_y) << 16 | u32(c.screen_x));
        ASSERT_EQ(sprite_count, 1);
        const SpriteRecord& r = sprite_records[0];
        EXPECT_EQ(r.mode, BLIT_SCALED);
        EXPECT_EQ(r.x, c.screen_x);
        EXPECT_EQ(r.y, c.screen_y);
        // Table scales are 4.12 and record scales 16.16, hence the shift by 4. The x and y columns
        // of the test table start from different values, so swapping them would show.
        EXPECT_EQ(r.x_scale, (0x1000 + 0x100 * c.row) << 4);
        EXPECT_EQ(r.y_scale, (0x2000 + 0x100 * c.row) << 4);
    }
}

TEST(DisplayList, CourtUnscaledAndParityForms) {
    // One build and then two, so that the counter's low bit is tried in both states.
    for (u32 draws : {1u, 2u}) {
        DrawWorld w;
        Addr even = w.object(I(201), 0, I(391), COURT | PARITY, w.glob_picture(0, 2, 2, ones), 2, 2);
        // Depth and y equal those of the first object, so this later one becomes record 0 and the
        // parity object record 1.
        w.object(I(203), 0, I(391), COURT | UNSCALED, w.glob_picture(8, 2, 2, ones), 2, 2);
        (void)even;
        for (u32 i = 0; i < draws; ++i) dlist_build();
        ASSERT_EQ(sprite_count, 2);
        // x projects to 200 at depth 391; parity follows draw_counter.
        EXPECT_EQ(sprite_records[1].x, 200 + int(draw_counter & 1));
        EXPECT_EQ(sprite_records[0].x, 200);
        EXPECT_EQ(sprite_records[0].mode, BLIT_PALETTE);
    }
}

TEST(DisplayList, MirroredScaledRecordCountsFromTheSourceWidth) {
    DrawWorld w;
    Canvas cv;
    // Row 16 of the test table magnifies x by 0x2000 / 0x1000 = 2.
    set_u16(w.scale + 8 * 16 + 4, 0x2000);
    // The depth is 256 past 894, and 256 / 16 picks row 16.
    Addr a = w.object(I(200), I(0), I(894 + 16 * 16), COURT, w.glob_picture(0, 10, 1, by_column), 10, 1,
                      2 | 16);
    obj_record(a).scale_table = w.scale;
    dlist_build();
    ASSERT_EQ(sprite_count, 1);
    const SpriteRecord& r = sprite_records[0];
    const int projected = 200, width = 10, drawn = 20;
    // A mirrored record starts at its right edge and is drawn leftwards. That edge comes from the
    // source width, 200 + 10 - 1 = 209, not from the 20 columns drawn, which therefore cover 190
    // to 209.
    EXPECT_EQ(r.x, projected + width - 1);
    EXPECT_EQ(r.flips, BLIT_FLIP_X);
    blit_sprite(r);
    const int row = r.y;
    EXPECT_EQ(cv.at(projected + width - drawn - 1, row), BACKGROUND);
    EXPECT_EQ(cv.at(projected + width - drawn, row), 0x1000 + 10);  // source column 9
    EXPECT_EQ(cv.at(projected + width - 1, row), 0x1000 + 1);       // source column 0
    EXPECT_EQ(cv.at(projected + width, row), BACKGROUND);
}

TEST(DisplayList, ResolverDecidesWhatIsDrawn) {
    std::vector<u8> head(12, 5);
    // The lambda given as head_view_source captures nothing, so it reaches the local pixels
    // through this static pointer.
    static std::vector<u8>* head_pixels;
    head_pixels = &head;
    struct {
        const char* what;
        u32 pixels;        // 0: a 3 x 4 Glob picture
        u32 draw_control;
        bool palette;
        int w, h;
        bool drawn;
    } cases[] = {
        {"glob picture", 0, 2, true, 3, 4, true},
        {"head not loaded", 0xFFFFFFFF, 2, true, 3, 4, false},
        {"hidden", 0, 0, true, 3, 4, false},
        {"no palette", 0, 2, false, 3, 4, false},
        {"flash needs no palette", 0, 8, false, 3, 4, true},
        {"past the block's end", 0, 2, true, 3, 2000, false},
        {"loaded head view", 7u << 16, 2, true, 3, 4, true},
        {"head view larger than its buffer", 7u << 16, 2, true, 4, 4, false},
        {"head view not loaded", 8u << 16, 2, true, 3, 4, false},
        {"not a head view", (7u << 16) + 1, 2, true, 3, 4, false},
        {"frame number in the plain form", 12, 2, true, 3, 4, false},
    };
    for (auto c : cases) {
        DrawWorld w;
        head_view_source = [](u32 n) {
            return n == 7 ? PixelBlock{head_pixels->data(), head_pixels->size()} : PixelBlock{nullptr, 0};
        };
        // The 12 bytes of the picture run up to offset 4096. With a height of 2000 the same start
        // would need 6000 bytes.
        u32 px = c.pixels ? c.pixels : w.glob_picture(4096 - 12, 3, 4, ones);
        Addr a = w.object(0, 0, I(3), FIXED, px, c.w, c.h, c.draw_control);
        if (!c.palette) obj_record(a).palette = 0;
        // A plain object at a smaller depth that is drawn in all cases: the count is then 2 or 1,
        // and record 0 is the object under test whenever that is drawn.
        Addr after = w.object(0, 0, I(2), FIXED, w.glob_picture(0, 1, 1, ones), 1, 1);
        dlist_build();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(w.list(), (std::vector<Addr>{after, a}));  // stays in the list either way
        ASSERT_EQ(sprite_count, c.drawn ? 2 : 1);
        if (c.drawn) {
            // The object's own colours come as this frame's copy of them.
            if (c.draw_control & 8) {
                EXPECT_EQ(sprite_records[0].palette, palette_host(flash_palette));
            } else {
                // Compared by content, because the record points at a copy and not at the object's
                // own palette.
                EXPECT_EQ(std::memcmp(sprite_records[0].palette, palette_host(w.colours), 2 * 256), 0);
            }
        }
    }
}

TEST(DisplayList, FreedHeadViewOutlivesItsFrame) {
    DrawWorld w;
    static std::unique_ptr<u8[]> head;
    head = std::make_unique<u8[]>(12);
    std::fill_n(head.get(), 12, 5);
    head_view_source = [](u32 n) { return n == 7 && head ? PixelBlock{head.get(), 12} : PixelBlock{nullptr, 0}; };
    w.object(0, 0, I(3), FIXED, 7u << 16, 3, 4);
    dlist_build();
    ASSERT_EQ(sprite_count, 1);
    // The view is unloaded while the frame is still being drawn.
    sprite_pixels_keep(std::move(head));
    Canvas cv;
    blit_sprite(sprite_records[0]);
    EXPECT_EQ(cv.at(0, 0), 0x1000 + 5);
    dlist_build();
    EXPECT_EQ(sprite_count, 0);
}

TEST(DisplayList, ScaledTextAndModelParts) {
    DrawWorld w;
    u32 pic = w.glob_picture(0, 4, 4, ones);
    Addr text = w.object(I(50), I(60), I(9), 0, pic, 4, 4, 0);  // drawn whatever its draw control
    obj_record(text).id = 0x712;
    // Scale pairs hold y in the high half and x in the low half. Text uses 8.8, so 0x0200 becomes
    // 0x20000 in the record; model parts use 4.12, so 0x1800 becomes 0x18000.
    obj_record(text).scale_pair = 0x00800200;  // x 2.0, y 0.5 in 8.8
    Addr plain_text = w.object(I(50), I(60), I(8), 0, pic, 4, 4);
    obj_record(plain_text).id = 0x712;  // scale 1:1, drawn as a plain object
    Addr head = w.object(I(30), I(40), I(7), MODEL, 9u << 16, 2, 2);
    obj_record(head).scale_pair = 0x18001000;  // 4.12: x 1.0, y 1.5
    // Names the one model part that is drawn with its scale pair. The other part below gets no
    // record, which is why four objects give three records.
    game_var<u32>("preview_head_object") = head;
    w.object(I(30), I(40), I(6), MODEL, pic, 4, 4);  // a model part that is no preview
    static u8 view[4] = {3, 3, 3, 3};
    head_view_source = [](u32 n) { return n == 9 ? PixelBlock{view, 4} : PixelBlock{nullptr, 0}; };
    dlist_build();
    ASSERT_EQ(sprite_count, 3);
    EXPECT_EQ(sprite_records[0].mode, BLIT_SCALED);
    EXPECT_EQ(sprite_records[0].x_scale, 0x20000);
    EXPECT_EQ(sprite_records[0].y_scale, 0x8000);
    EXPECT_EQ(sprite_records[1].mode, BLIT_PALETTE);
    EXPECT_EQ(sprite_records[2].pixels, view);
    EXPECT_EQ(sprite_records[2].x_scale, 0x10000);
    EXPECT_EQ(sprite_records[2].y_scale, 0x18000);
    // With match_display bit 0 set, scaled text is drawn plain.
    match_display = 1;
    dlist_build();
    EXPECT_EQ(sprite_records[0].mode, BLIT_PALETTE);
}

// Two LZ-packed player frames in the frame-chunk layout.
struct Frames {
    static constexpr int STRIDE = 8, HEIGHT = 5;
    // Frame f is filled with first_value + f, so one decoded byte tells which frame it was:
    // pack(3, 40) makes frame 2 all 42. Packing again replaces the records and chunks of the last
    // call.
    void pack(int frames, u8 first_value) {
        frame_chunks.clear();
        frame_records.assign(frames, FrameRecord{});
        for (int f = 0; f < frames; ++f) {
            std::vector<u8> pixels(STRIDE * HEIGHT, static_cast<u8>(first_value + f));
            std::vector<u8> packed(lz_encode_bound(pixels.size()));
            packed.resize(lz_encode_search(pixels.data(), pixels.size(), packed.data()));
            u32 size = static_cast<u32>(12 + packed.size());
            u8 head[12] = {};
            std::memcpy(head, &size, 4);
            // Stride and height are 16-bit fields; the values fit the low byte, and the high byte
            // stays 0.
            head[4] = STRIDE;
            head[6] = STRIDE;
            head[8] = HEIGHT;
            frame_records[f].chunk = static_cast<u32>(frame_chunks.size());
            frame_chunks.insert(frame_chunks.end(), head, head + 12);
            frame_chunks.insert(frame_chunks.end(), packed.begin(), packed.end());
        }
    }
};

TEST(DisplayList, PlayerFrameSlots) {
    DrawWorld w;
    Frames fr;
    fr.pack(3, 40);
    // For a court player the pixels field is a frame number, here 2. The width of 6 is less than
    // the packed stride of 8, so the record must take its stride from the chunk.
    Addr body = w.object(I(200), 0, I(900), COURT, 2, 6, 5);
    obj_record(body).scale_table = w.scale;
    Addr stranger = w.object(I(200), 0, I(900), COURT, 1, 6, 5);  // no court player
    obj_record(stranger).scale_table = w.scale;
    // The index in player_objects is also the slot, so body uses slot 2.
    player_objects[2] = body;

    dlist_build();
    ASSERT_EQ(sprite_count, 1);
    ASSERT_EQ(frame_slot_records[2], &sprite_records[0]);
    EXPECT_EQ(frame_slot_records[0], nullptr);
    frame_slots_decode();
    EXPECT_EQ(sprite_records[0].pixels, frame_slot_buffers[2]);
    EXPECT_EQ(sprite_records[0].stride, Frames::STRIDE);
    EXPECT_EQ(frame_slot_buffers[2][0], 42);
    EXPECT_EQ(frame_slot_cache[2], 2);

    // A frame the slot holds is not decoded again.
    frame_chunks[frame_records[2].chunk + 12] ^= 0xFF;
    dlist_build();
    frame_slots_decode();
    EXPECT_EQ(frame_slot_buffers[2][0], 42);
    EXPECT_EQ(sprite_records[0].pixels, frame_slot_buffers[2]);

    struct {
        const char* what;
        u32 frame;
        void (*damage)();
    } bad[] = {
        {"frame beyond the frame records", 7, [] {}},
        {"truncated stream", 1, [] { frame_chunks[frame_records[1].chunk] = 14; }},
        {"chunk larger than a slot", 0, [] { frame_chunks[frame_records[0].chunk + 9] = 0x10; }},
    };
    for (auto b : bad) {
        SCOPED_TRACE(b.what);
        // Undoes the damage of the case before. None of the bad frame numbers is 2, the frame the
        // slot already holds, so a decode is tried.
        fr.pack(3, 40);
        b.damage();
        obj_record(body).pixels = b.frame;
        dlist_build();
        frame_slots_decode();
        EXPECT_EQ(sprite_records[0].pixels, nullptr);  // the record draws nothing
        // A failed decode must not leave the slot marked as holding this frame, or a later build
        // would show whatever is in the buffer.
        EXPECT_NE(frame_slot_cache[2], s32(b.frame));
        Canvas cv;
        blit_sprite(sprite_records[0]);
        EXPECT_TRUE(cv.border_intact());
    }
    player_objects[2] = 0;
}

// With no memory left the caches of drawn pictures store nothing and the
// frame is drawn all the same: a player frame decoded into its slot, a Glob
// picture painted through its palette instead of from a 16-bit form.
TEST(DisplayList, CachesWithNoMemoryLeftDrawWithoutStoring) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    DrawWorld w;
    Frames fr;
    fr.pack(3, 40);
    Addr body = w.object(I(200), 0, I(900), COURT, 2, 6, 5);
    obj_record(body).scale_table = w.scale;
    player_objects[2] = body;
    // Built before the child starts, so that decoding and copying are the steps that meet the lack
    // of memory.
    dlist_build();
    ASSERT_EQ(frame_slot_records[2], &sprite_records[0]);
    w.glob_picture(64, 16, 16, ones);
    static const u16 palette[256] = {};
    SpriteRecord glob_picture;
    glob_picture.pixels = glob_data.data() + 64;
    glob_picture.stride = glob_picture.width = glob_picture.height = 16;
    glob_picture.palette = palette;
    // Memory is used up in the child alone, and the test itself can go on to make the copy
    // afterwards.
    const auto run = run_in_child([&] {
        memory_use_up();
        frame_slots_decode();
        const bool frame_drawn = sprite_records[0].pixels == frame_slot_buffers[2] && frame_slot_buffers[2][0] == 42;
        const bool painted_through_palette = picture_copy(glob_picture, false) == nullptr;
        return frame_drawn && painted_through_palette ? 0 : 1;
    });
    ASSERT_TRUE(run);
    EXPECT_EQ(run->code, 0) << run->err;
    // The same record does get a copy here, which shows that the null in the child came from the
    // lack of memory and not from a picture that can't be copied.
    EXPECT_NE(picture_copy(glob_picture, false), nullptr);  // the form with memory to make it
    player_objects[2] = 0;
}

TEST(DisplayList, CourtShifts) {
    DrawWorld w;
    court_shown = 1;
    court_scroll_x = 0;
    dlist_build();
    for (s16 v : court_row_offsets) ASSERT_EQ(v, 0);
    court_scroll_x = I(100);
    dlist_build();
    EXPECT_EQ(court_row_step, 34303);  // (100.0 << 6) / 12227
    // Row r is shifted by the scroll plus r steps, rounded down. For row 183 that is 6553600 + 183
    // * 34303 = 12831049, or 195.78 in 16.16, so 195.
    EXPECT_EQ(court_row_offsets[0], 100);
    EXPECT_EQ(court_row_offsets[183], 195);
    EXPECT_EQ(court_first_row_shift, I(100) + 40 * 34303);
    EXPECT_EQ(court_first_row_shift_saved, court_first_row_shift);
    court_scroll_x = -I(100);
    dlist_build();
    EXPECT_EQ(court_row_offsets[0], -100);
    // Rounding goes down and not towards zero, so -195.78 becomes -196, where the opposite scroll
    // gave 195.
    EXPECT_EQ(court_row_offsets[183], -196);
}

}  // namespace
