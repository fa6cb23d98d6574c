// The SDL backend on a real X server: a private Xvfb, the windowed mode and
// a full-screen mode, a known picture presented and read back from the
// server's root window with xwd.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "shell/display.h"
#include "tests/eventually.h"
#include "tests/xvfb/xvfb.h"

// The session bus library that SDL's video start-up uses keeps a buffer for
// the life of the process; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Colours whose channels are all full or empty, so that 5:6:5 widened to
// 8:8:8 in any of the usual ways stays within a step of these.
constexpr uint16_t kColours[7] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF81F, 0x07FF, 0xFFE0};
constexpr uint32_t kRgb[7] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF, 0x00FFFF, 0xFFFF00};
int picture_index(int x, int y) { return (x / 40 + 3 * (y / 32)) % 7; }

void draw_picture() {
    SurfaceLock l;
    ASSERT_EQ(drawing_surface->lock(l), DdResult::ok);
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 400; ++x)
            std::memcpy(l.bits + (game_area_y + y) * l.pitch + (game_area_x + x) * 2,
                        &kColours[picture_index(x, y)], 2);
    drawing_surface->unlock();
}

bool close_to(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
        int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
        if (std::abs(g - w) > 4) return false;
    }
    return true;
}

// Counts the pixels of the rectangle at (left, top) that differ from the
// picture (or from black outside it, when the rectangle is larger).
int mismatches(const Screenshot& s, Rect where, int pic_x, int pic_y) {
    int bad = 0;
    for (int y = where.top; y < where.bottom; ++y)
        for (int x = where.left; x < where.right; ++x) {
            int px = x - where.left - pic_x, py = y - where.top - pic_y;
            bool inside = px >= 0 && px < 400 && py >= 0 && py < 255;
            uint32_t want = inside ? kRgb[picture_index(px, py)] : 0;
            if (x < 0 || y < 0 || x >= s.width || y >= s.height || !close_to(s.at(x, y), want)) ++bad;
        }
    return bad;
}

// Counts the picture's blocks whose middles the screen does not show where
// the picture, scaled by (x_scale, y_scale), has its top-left corner at
// (left, top).
int block_mismatches(const Screenshot& s, double left, double top, double x_scale, double y_scale) {
    int bad = 0;
    for (int py = 16; py < 255; py += 32)
        for (int px = 20; px < 400; px += 40) {
            const int x = static_cast<int>(left + px * x_scale), y = static_cast<int>(top + py * y_scale);
            bad += x >= s.width || y >= s.height || !close_to(s.at(x, y), kRgb[picture_index(px, py)]);
        }
    return bad;
}

// The same for a full-screen mode on a screen of width x height: its 640 x
// 480 scaled as large as fits and centred, and within it the picture at
// (120, 112) in mode 4, stretched to 640 x 408 from row 36 in mode 6, to
// 640 x 480 in mode 7.
int full_screen_mismatches(const Screenshot& s, int width, int height) {
    if (s.width != width || s.height != height) return -1;
    const double scale = std::min(width / 640.0, height / 480.0);
    const double left = (width - 640 * scale) / 2, top = (height - 480 * scale) / 2;
    switch (display_mode) {
    case 4: return block_mismatches(s, left + 120 * scale, top + 112 * scale, scale, scale);
    case 6: return block_mismatches(s, left, top + 36 * scale, 1.6 * scale, 1.6 * scale);
    default: return block_mismatches(s, left, top, 1.6 * scale, 480.0 / 255 * scale);
    }
}

class DisplayXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        auto xvfb = find_program("Xvfb");
        auto xwd = find_program("xwd");
        if (!xvfb || !xwd) GTEST_SKIP() << "Xvfb or xwd is not installed";
        xwd_ = *xwd;
        ASSERT_TRUE(server_.start(*xvfb, 24, width_, height_)) << "Xvfb did not start";
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::unsetenv("SKYBRAWL_PLATFORM");
        // SDL's own software renderer: no GL driver, whose libraries keep
        // allocations past their unloading, which the leak checker reports.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        ASSERT_EQ(platform_init().kind(), PlatformKind::sdl);
        main_window = platform().create_window("ZBL SKYBRAWL",
                                               [](const Message& m) { return platform().default_proc(m); });
        ASSERT_NE(main_window, 0u);
        platform().show_window(main_window);
        display_mode = -1;
        display_mode_index = -1;
        app_active = 1;
    }
    void TearDown() override {
        dd_shutdown();
        if (main_window) platform().destroy_window(main_window);
        main_window = 0;
        platform_shutdown();
        for (const char* name : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"})
            ::unsetenv(name);
    }

    // Presents the picture until the X server shows it in `where` (the
    // window manager-free server maps and resizes asynchronously).
    int present_until_shown(Rect where, int pic_x, int pic_y) {
        return present_until([&](const Screenshot& shot) { return mismatches(shot, where, pic_x, pic_y); });
    }
    // Presents the picture until `mismatches` of the screen are none.
    int present_until(const std::function<int(const Screenshot&)>& mismatches) {
        int bad = -1;
        auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
        do {
            Message m;
            while (platform().peek_message(m, true)) platform().dispatch(m);
            draw_picture();
            EXPECT_EQ(dd_present(), 1);
            auto shot = xwd_root(xwd_, server_.display());
            if (!shot) return -1;
            bad = mismatches(*shot);
            if (bad == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return bad;
    }

    Xvfb server_;
    std::string xwd_;
    int width_ = 640, height_ = 480;
};

TEST_F(DisplayXvfb, WindowedAndFullScreenPicturesReachTheServer) {
    ASSERT_EQ(dd_set_mode(0), 1);
    ASSERT_EQ(exclusive_mode, 0);
    Rect client = platform().client_rect_on_screen(main_window);
    EXPECT_EQ(client.width(), 400);
    EXPECT_EQ(client.height(), 255);
    EXPECT_EQ(present_until_shown(client, 0, 0), 0) << "windowed picture at " << client.left << ","
                                                    << client.top;

    dd_shutdown();
    ASSERT_EQ(dd_set_mode(4), 1);
    ASSERT_EQ(exclusive_mode, 1);
    EXPECT_EQ(present_until_shown(Rect{0, 0, 640, 480}, 120, 112), 0) << "full-screen picture";

    // Alt+Enter's way back: 6, 7, then the window again.
    for (DisplayMode want : {6, 7, 0}) {
        ASSERT_EQ(dd_next_mode(), 1);
        ASSERT_EQ(display_mode, want);
    }
    client = platform().client_rect_on_screen(main_window);
    EXPECT_EQ(client.width(), 400);
    EXPECT_EQ(client.height(), 255);
    EXPECT_EQ(present_until_shown(client, 0, 0), 0) << "windowed again at " << client.left << ","
                                                    << client.top;
}

// A desktop that changes size while the game runs, as xrandr changes it,
// smaller and then larger again: at the next mode changes the full-screen
// modes fill it and the window is the largest whole multiple of the picture
// that fits it, moved inside it.
class DisplayXvfbResized : public DisplayXvfb {
protected:
    DisplayXvfbResized() { width_ = 1280, height_ = 1024; }
};

TEST_F(DisplayXvfbResized, ModeChangesFollowTheDesktopsNewSize) {
    ASSERT_EQ(dd_set_mode(0), 1);
    Rect client = platform().client_rect_on_screen(main_window);
    EXPECT_EQ(client.width(), 1200);
    EXPECT_EQ(client.height(), 765);
    // Where a smaller window would reach past the smaller screen.
    auto xdotool = find_program("xdotool");
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
    const std::string move = *xdotool + " search --name '^ZBL SKYBRAWL$' windowmove 60 200 >/dev/null";
    ASSERT_EQ(std::system(("DISPLAY=" + server_.display() + " " + move).c_str()), 0);
    eventually([] {
        Message m;
        while (platform().peek_message(m, true)) platform().dispatch(m);
        return platform().client_rect_on_screen(main_window).left == 60;
    });
    ASSERT_EQ(platform().client_rect_on_screen(main_window).left, 60);
    const struct {
        int width, height, times;
    } sizes[] = {{800, 600, 2}, {1280, 1024, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(server_.resize(size.width, size.height));
        for (DisplayMode want : {4, 6, 7}) {
            ASSERT_EQ(dd_next_mode(), 1);
            ASSERT_EQ(display_mode, want);
            EXPECT_EQ(present_until([&](const Screenshot& shot) {
                          return full_screen_mismatches(shot, size.width, size.height);
                      }),
                      0)
                << "mode " << want;
        }
        ASSERT_EQ(dd_next_mode(), 1);
        ASSERT_EQ(display_mode, 0);
        client = platform().client_rect_on_screen(main_window);
        EXPECT_EQ(client.width(), size.times * 400);
        EXPECT_EQ(client.height(), size.times * 255);
        EXPECT_TRUE(client.left >= 0 && client.top >= 0 && client.right <= size.width && client.bottom <= size.height)
            << client.left << "," << client.top;
        EXPECT_EQ(present_until([&](const Screenshot& shot) {
                      return block_mismatches(shot, client.left, client.top, size.times, size.times);
                  }),
                  0);
    }
}

// A box whose window alone is closed from outside is no lost display: the
// desktop is still read anew, and full screen fills its new size.
TEST_F(DisplayXvfbResized, ABoxLostAloneLeavesTheDesktopReadAnew) {
    ASSERT_EQ(dd_set_mode(0), 1);
    auto xdotool = find_program("xdotool");
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
    std::thread closer([&] {
        const std::string close = " search --sync --name '^A lost box$' windowclose >/dev/null";
        EXPECT_EQ(std::system(("DISPLAY=" + server_.display() + " timeout 20 " + *xdotool + close).c_str()), 0);
    });
    EXPECT_EQ(platform().message_box("Closed from outside.", "A lost box", MsgBoxButtons::retry_cancel),
              MsgBoxResult::cancel);
    closer.join();
    ASSERT_TRUE(server_.resize(800, 600));
    ASSERT_EQ(dd_next_mode(), 1);
    ASSERT_EQ(display_mode, 4);
    EXPECT_EQ(present_until([&](const Screenshot& shot) { return full_screen_mismatches(shot, 800, 600); }), 0);
}

}  // namespace
