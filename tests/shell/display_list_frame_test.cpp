// One whole frame through dlist_build, frame_slots_decode, court_draw and
// blit_sprite, written as display_list_frame.png in the build folder for a look.
#include <gtest/gtest.h>

#include <cstdio>

#include "codec/lz.h"
#include "shell/court.h"
#include "tests/shell/drawing_fixture.h"
#include "tools/png/png_write.h"

namespace {

constexpr u16 rgb(int r, int g, int b) { return static_cast<u16>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

void write_png(const char* name, Canvas& cv) {
    std::vector<u16> px(GAME_AREA_WIDTH * GAME_AREA_HEIGHT);
    for (int y = 0; y < GAME_AREA_HEIGHT; ++y)
        for (int x = 0; x < GAME_AREA_WIDTH; ++x) px[y * GAME_AREA_WIDTH + x] = cv.at(x, y);
    ASSERT_TRUE(png_write_565(name, GAME_AREA_WIDTH, GAME_AREA_HEIGHT, px.data(), GAME_AREA_WIDTH));
}

TEST(DisplayListFrame, CourtAndObjects) {
    DrawWorld w;
    Canvas cv;
    // Colours: 1 wood, 2 line, 3 red, 4 blue, 5 skin, 6 dark.
    const u16 colours[] = {0, rgb(196, 140, 80), rgb(250, 250, 240), rgb(200, 30, 30), rgb(40, 60, 200),
                           rgb(230, 180, 140), rgb(30, 30, 30)};
    for (int v = 0; v < 7; ++v) set_u16(w.colours + 2 * v, colours[v]);
    for (int r = 0; r < 38; ++r) {  // a real depth curve: 1.0 at row 0 up to 1.5
        set_u16(w.scale + 8 * r + 4, static_cast<u16>(0x1000 + 0x80 * std::min(r, 30) * 8 / 30 * 2));
        set_u16(w.scale + 8 * r + 6, static_cast<u16>(0x1000 + 0x80 * std::min(r, 30) * 8 / 30 * 2));
    }
    // The court: wood with a centre line and a perspective side line.
    court_bitmap.bitmap_create(1500, 150, 8);
    for (int r = 0; r < 150; ++r)
        for (int c = 0; c < 1500; ++c)
            court_bitmap.pixels[r * court_bitmap.stride + c] = (c == 880 || c == 881 || r == 4) ? 2 : 1;
    court_palette = w.colours;
    court_shown = 1;
    court_scroll_x = I(20);
    camera_x = I(8000);
    camera_y = I(20);  // court image from row 90

    // A body in a frame slot, far and near copies of one Glob figure, a
    // mirrored one, an unscaled flashing one and a screen-fixed panel on top.
    auto figure = [](int c, int r) -> u8 {
        if (r < 6) return (c >= 3 && c < 9) ? 5 : 0;
        if (r < 18) return c % 12 < 12 ? 3 : 0;
        return (c < 5 || c > 6) ? 6 : 0;
    };
    u32 fig = w.glob_picture(0, 12, 30, figure);
    u32 panel = w.glob_picture(400, 60, 14, [](int c, int r) -> u8 { return (r == 0 || r == 13 || c == 0 || c == 59) ? 2 : 4; });

    std::vector<u8> frame(16 * 40);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 16; ++c) frame[r * 16 + c] = (r < 8) ? ((c > 4 && c < 11) ? 5 : 0) : (r < 26 ? 4 : 6);
    std::vector<u8> packed(lz_encode_bound(frame.size()));
    packed.resize(lz_encode_search(frame.data(), frame.size(), packed.data()));
    frame_records.assign(1, FrameRecord{});
    u32 size = static_cast<u32>(12 + packed.size());
    frame_chunks.assign(12, 0);
    std::memcpy(frame_chunks.data(), &size, 4);
    frame_chunks[4] = 16;
    frame_chunks[8] = 40;
    frame_chunks.insert(frame_chunks.end(), packed.begin(), packed.end());

    auto court_obj = [&](s32 x, s32 depth, u32 px, int wd, int ht, u32 dc = 2, u32 flags = 1u << 8) {
        Addr a = w.object(I(x), I(-ht), I(depth), flags, px, wd, ht, dc);
        obj_record(a).scale_table = w.scale;
        return a;
    };
    Addr far = court_obj(8150, 900, fig, 12, 30);
    Addr near = court_obj(8160, 1300, fig, 12, 30);
    Addr mirrored = court_obj(8300, 1100, fig, 12, 30, 2 | 16);
    Addr flashing = court_obj(8100, 1200, fig, 12, 30, 8, 1u << 8 | 1u << 12);  // unscaled
    Addr body = court_obj(8240, 1000, 0, 16, 40);
    player_objects[0] = body;
    Addr hud = w.object(I(170), I(5), I(2000), 1u << 13, panel, 60, 14);

    dlist_build();
    frame_slots_decode();
    ASSERT_EQ(sprite_count, 6);
    EXPECT_EQ(w.list(), (std::vector<Addr>{far, body, mirrored, flashing, near, hud}));
    court_draw();
    for (int i = sprite_count - 1; i >= 0; --i) blit_sprite(sprite_records[i]);
    write_png(SKYBRAWL_FRAME_DIR "/display_list_frame.png", cv);
    EXPECT_TRUE(cv.border_intact());

    // Bands: black above image row 0 (area row 90), white below its 144 rows.
    for (int y : {0, 89}) EXPECT_EQ(cv.at(3, y), 0) << y;
    EXPECT_EQ(cv.at(3, 90), colours[1]);  // image row 0 is wood, row 4 a line
    EXPECT_EQ(cv.at(3, 94), colours[2]);
    EXPECT_EQ(cv.at(3, 254), 0xFFFF);
    // The panel is on top of everything and unscaled.
    EXPECT_EQ(cv.at(170, 5), colours[2]);
    EXPECT_EQ(cv.at(171, 6), colours[4]);
    // The near figure is drawn larger than the far one.
    auto drawn_height = [&](const SpriteRecord& r) { return (r.height * r.y_scale) >> 16; };
    // Records run from the greatest key: 0 panel, 1 near, 2 flashing, 3 mirrored, 4 body, 5 far.
    const SpriteRecord* rn = &sprite_records[1];
    const SpriteRecord* rf = &sprite_records[5];
    EXPECT_GT(drawn_height(*rn), drawn_height(*rf));
    // The flashing figure shows white wherever it has a pixel.
    const SpriteRecord& rflash = sprite_records[2];
    EXPECT_EQ(rflash.palette, palette_host(flash_palette));
    // The player's body comes from its slot.
    EXPECT_EQ(frame_slot_records[0]->pixels, frame_slot_buffers[0]);
    player_objects[0] = 0;
    court_bitmap.bitmap_release();
}

}  // namespace
