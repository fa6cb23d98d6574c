/*
 * Checks the global state that the display routines leave behind after setting, cycling or
 * shutting down a mode on the headless platform. A test first writes the limits or failures it
 * wants into hp->faults or hp->work_area, then calls dd_set_mode, then compares globals, surfaces
 * and the window with a table of expected values. That order matters, because the mode is built
 * from the values present at the call. The last test does without the shared fixture and sets up
 * the platform and device itself.
 */
#include <vector>

#include "display_fixture.h"

namespace {

// The mode asked for and the mode obtained are separate fields because they can differ: asking for
// 0 on a 32-bit desktop ends in 7. The cycle holds the mode expected after each successive
// dd_next_mode.
struct CycleCase {
    int32_t desktop_bits;
    DisplayMode start, started;
    std::vector<DisplayMode> cycle;
};

class DisplayCycle : public DisplayTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(DisplayCycle, StartsAndCyclesInListOrder) {
    const CycleCase& c = GetParam();
    hp->faults.desktop_bits = c.desktop_bits;
    ASSERT_EQ(dd_set_mode(c.start), 1);
    EXPECT_EQ(display_mode, c.started);
    for (DisplayMode want : c.cycle) {
        ASSERT_EQ(dd_next_mode(), 1);
        EXPECT_EQ(display_mode, want);
        EXPECT_EQ(exclusive_mode, want != 0 ? 1 : 0);
    }
    // The fallback is expected to be 7 in every case, whatever mode was started and however far
    // the cycle ran.
    EXPECT_EQ(fallback_display_mode, 7);
}

// On a 16-bit desktop the order is 0, 4, 6, 7 and back to 0. On a 32-bit desktop mode 0 is left
// out, so 7 is followed by 4. The third case starts at 7 to show that cycling goes on from the
// current mode, not from the head of the list.
INSTANTIATE_TEST_SUITE_P(Desktops, DisplayCycle,
                         ::testing::Values(CycleCase{16, 0, 0, {4, 6, 7, 0, 4}},
                                           CycleCase{32, 0, 7, {4, 6, 7, 4}},
                                           CycleCase{16, 7, 7, {0, 4, 6, 7}}),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so a second case with
                             // the same desktop depth and start mode would need another part in
                             // its name.
                             return "bits" + std::to_string(info.param.desktop_bits) + "_start" +
                                    std::to_string(info.param.start);
                         });

// The first two fields are input; the rest is the expected outcome. max_back_buffers is a limit,
// not a request: mode 0 has none even when two are allowed.
struct GeometryCase {
    DisplayMode mode;
    int32_t max_back_buffers;
    int32_t back_count, in_back, area_x, area_y, draw_w, draw_h;
};

class DisplayGeometry : public DisplayTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(DisplayGeometry, DrawingSurfaceAndGameArea) {
    const GeometryCase& c = GetParam();
    hp->faults.max_back_buffers = c.max_back_buffers;
    ASSERT_EQ(dd_set_mode(c.mode), 1);
    EXPECT_EQ(back_buffer_count, c.back_count);
    EXPECT_EQ(back_buffer != nullptr, c.back_count > 0);
    EXPECT_EQ(draw_in_back_buffer, c.in_back);
    EXPECT_EQ(drawing_surface == back_buffer, c.in_back == 1);
    EXPECT_EQ(game_area_x, c.area_x);
    EXPECT_EQ(game_area_y, c.area_y);
    EXPECT_EQ(blit_clip_width, 400);
    EXPECT_EQ(blit_clip_height, 255);
    // When drawing goes straight into the back buffer the surface has the full 640 x 480 of the
    // screen; otherwise it is just the 400 x 255 picture.
    EXPECT_EQ(drawing_surface->width(), c.draw_w);
    EXPECT_EQ(drawing_surface->height(), c.draw_h);
    // Starting at 1 makes the check for 0 meaningful: the call has to write the key even where it
    // returns false, as it does for the back buffer.
    uint16_t key = 1;
    EXPECT_EQ(drawing_surface->colour_key(key), c.in_back == 0);
    EXPECT_EQ(key, 0);
    Rect client = hp->client_rect_on_screen(main_window);
    if (c.mode == 0) {
        EXPECT_EQ(client.width(), 800);  // twice the picture on the 1024 x 768 desktop
        EXPECT_EQ(client.height(), 510);
        EXPECT_EQ(hp->min_max.min_track_width, 160);
        EXPECT_FALSE(hp->fullscreen_mode);
    } else {
        EXPECT_EQ(client.width(), HeadlessPlatform::kDesktopWidth);
        EXPECT_TRUE(hp->fullscreen_mode);
    }
}

// The offsets in mode 4 centre the picture: (640 - 400) / 2 = 120 and (480 - 255) / 2 = 112,
// rounded down. With no back buffer, mode 4 draws into a picture-sized surface, so the game area
// starts at (0, 0). Mode 6 keeps such a surface even with two back buffers.
INSTANTIATE_TEST_SUITE_P(Modes, DisplayGeometry,
                         ::testing::Values(GeometryCase{0, 2, 0, 0, 0, 0, 400, 255},
                                           GeometryCase{4, 2, 2, 1, 120, 112, 640, 480},
                                           GeometryCase{4, 1, 1, 1, 120, 112, 640, 480},
                                           GeometryCase{4, 0, 0, 0, 0, 0, 400, 255},
                                           GeometryCase{6, 2, 2, 0, 0, 0, 400, 255},
                                           GeometryCase{7, 0, 0, 0, 0, 0, 400, 255}),
                         [](const auto& info) {
                             return "mode" + std::to_string(info.param.mode) + "_buffers" +
                                    std::to_string(info.param.max_back_buffers);
                         });

TEST_F(DisplayTest, FailedDeviceCreationLeavesNoDevice) {
    hp->faults.device_fails = true;
    EXPECT_EQ(dd_set_mode(0), 0);
    EXPECT_EQ(dd_object, nullptr);
    EXPECT_EQ(dd_next_mode(), 0);
}

// Once a device exists, dd_set_mode succeeds for the current mode and refuses another one. Going
// to a different mode takes dd_next_mode, or dd_shutdown first.
TEST_F(DisplayTest, SetModeWithADeviceChangesNothing) {
    ASSERT_EQ(dd_set_mode(6), 1);
    Surface* drawing = drawing_surface;
    EXPECT_EQ(dd_set_mode(6), 1);
    EXPECT_EQ(dd_set_mode(7), 0);
    EXPECT_EQ(display_mode, 6);
    EXPECT_EQ(drawing_surface, drawing);
}

// The scale is the largest n with 400n and 255n inside the work area, but at least 1. The
// rectangle from row 30 to 1050 is 1020 high, exactly 4 x 255, so n is 4; with 1019 rows it drops
// to 3, giving 1200 x 765.
TEST_F(DisplayTest, WindowIsTheLargestWholeMultipleOfThePictureTheWorkAreaHolds) {
    struct Case {
        Rect work;
        int32_t w, h;
    } cases[] = {
        {{0, 0, 640, 480}, 400, 255},      {{0, 0, 1024, 768}, 800, 510},
        {{0, 30, 1920, 1050}, 1600, 1020}, {{0, 0, 1600, 1019}, 1200, 765},
        {{0, 0, 2560, 1400}, 2000, 1275},  {{0, 0, 300, 200}, 400, 255},  // never below the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.work.width()) + "x" + std::to_string(c.work.height()));
        hp->work_area = c.work;
        ASSERT_EQ(dd_set_mode(0), 1);
        Rect client = hp->client_rect_on_screen(main_window);
        EXPECT_EQ(client.width(), c.w);
        EXPECT_EQ(client.height(), c.h);
        // Without this the next dd_set_mode(0) would find a device already in mode 0 and return 1
        // without sizing the window for the new work area.
        dd_shutdown();
    }
}

TEST_F(DisplayTest, ShutdownGivesTheWindowBackItsWindowedSize) {
    hp->work_area = {0, 0, 640, 480};
    ASSERT_EQ(dd_set_mode(7), 1);
    dd_shutdown();
    Rect client = hp->client_rect_on_screen(main_window);
    EXPECT_EQ(client.width(), 400);
    EXPECT_EQ(client.height(), 255);
    EXPECT_FALSE(hp->fullscreen_mode);
    EXPECT_EQ(display_mode, 7);   // kept for "config.cfg"
}

// Every display routine must be safe with nothing set up: the main loop runs
// one more pass after a failed mode change.
TEST_F(DisplayTest, EveryOperationIsSafeWithNoSurfaces) {
    hp->faults.max_back_buffers = 2;
    ASSERT_EQ(dd_set_mode(4), 1);   // draws into the back buffer
    // The fault is raised after the first mode is up, so dd_next_mode gives up the old surfaces
    // and then fails to build new ones.
    hp->faults.device_fails = true;
    EXPECT_EQ(dd_next_mode(), 0);
    // The second round repeats everything after a dd_shutdown, which shows that shutting down
    // twice in a row is allowed.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(drawing_surface, nullptr);
        EXPECT_EQ(back_buffer, nullptr);
        EXPECT_EQ(primary_surface, nullptr);
        EXPECT_EQ(dd_present(), 0);
        EXPECT_EQ(dd_check_lost(), 0);
        dd_fill_game_area(0xFFFF);
        dd_clear_screen();
        dd_read_pixel_format();
        EXPECT_EQ(pixel_format_kind, 2);   // from the mode that was set
        dd_shutdown();
    }
}

TEST_F(DisplayTest, FillGameAreaTouchesOnlyTheGameArea) {
    ASSERT_EQ(dd_set_mode(4), 1);
    dd_fill_game_area(0x1234);
    SurfaceLock l;
    ASSERT_EQ(drawing_surface->lock(l), DdResult::ok);
    auto at = [&](int x, int y) { uint16_t v; std::memcpy(&v, l.bits + y * l.pitch + x * 2, 2); return v; };
    // The area covers columns 120 to 519 and rows 112 to 366, ends included. The first two probes
    // are its opposite corners, and the other four lie one pixel outside each edge.
    EXPECT_EQ(at(120, 112), 0x1234);
    EXPECT_EQ(at(519, 366), 0x1234);
    EXPECT_EQ(at(119, 112), 0);
    EXPECT_EQ(at(520, 366), 0);
    EXPECT_EQ(at(120, 111), 0);
    EXPECT_EQ(at(519, 367), 0);
    drawing_surface->unlock();
}

// A shift is the position of a channel's lowest bit and a loss is 8 minus its width. The half mask
// clears each channel's lowest bit, so a masked pixel can be shifted right by one without spilling
// into its neighbour: for 5:6:5, 0xFFFF - 0x0821 = 0xF7DE.
struct FormatCase {
    PixelFormat format;
    int32_t kind, rs, gs, bs, rl, gl, bl;
    uint32_t half;
};

class DisplayFormat : public DisplayTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DisplayFormat, ReadsShiftsLossesAndHalfMask) {
    const FormatCase& c = GetParam();
    hp->faults.format = c.format;
    // 9 matches none of the kinds expected for RGB formats, so a kind that was not written shows
    // up; the non-RGB case expects it to survive.
    pixel_format_kind = 9;
    ASSERT_EQ(dd_set_mode(7), 1);
    EXPECT_EQ(pixel_format_kind, c.kind);
    EXPECT_EQ(red_shift, c.rs);
    EXPECT_EQ(green_shift, c.gs);
    EXPECT_EQ(blue_shift, c.bs);
    EXPECT_EQ(red_loss, c.rl);
    EXPECT_EQ(green_loss, c.gl);
    EXPECT_EQ(blue_loss, c.bl);
    EXPECT_EQ(half_colour_mask, c.half);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DisplayFormat,
    ::testing::Values(FormatCase{kFormat565, 2, 11, 5, 0, 3, 2, 3, 0xF7DE},
                      FormatCase{kFormat555, 1, 10, 5, 0, 3, 3, 3, 0xFBDE},
                      FormatCase{{true, 16, 0x001F, 0x07E0, 0xF800}, 0, 0, 5, 11, 3, 2, 3, 0xF7DE},
                      FormatCase{{true, 16, 0x0F00, 0x00F0, 0x000F}, 0, 8, 4, 0, 4, 4, 4, 0xFEEE},
                      // Not RGB: the 5:6:5 defaults stay, and so does the kind.
                      FormatCase{{false, 16, 0x7C00, 0x03E0, 0x001F}, 9, 11, 5, 0, 3, 2, 3, 0xF7DE}),
    [](const auto& info) { return "format" + std::to_string(info.index); });

}  // namespace

TEST(DisplaySurfaces, SurfaceFromBitmapCopiesRowsAcrossPitches) {
    headless_install();
    dd_object = platform().create_draw_device();
    Bitmap bm;
    ASSERT_TRUE(bm.bitmap_create(3, 2, 16));
    for (int i = 0; i < 6; ++i) bm.pixels16()[i] = static_cast<u16>(0x100 + i);
    Surface* s = dd_surface_from_bitmap(bm);
    ASSERT_NE(s, nullptr);
    SurfaceLock lock;
    ASSERT_EQ(s->lock(lock), DdResult::ok);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            u16 v;
            std::memcpy(&v, lock.bits + y * lock.pitch + 2 * x, 2);
            // stride and pitch both count bytes, and the two may differ, so each side is addressed
            // with its own; stride / 2 turns bytes into 16-bit pixels.
            EXPECT_EQ(v, bm.pixels16()[y * bm.stride / 2 + x]);
        }
    s->unlock();
    // The surface goes back to the device that made it while that device still exists.
    dd_object->release(s);
    Bitmap eight;
    ASSERT_TRUE(eight.bitmap_create(3, 2, 8));
    EXPECT_EQ(dd_surface_from_bitmap(eight), nullptr);  // 16-bit bitmaps only
    dd_object.reset();
}
