// The SDL backend on a real X server: a private Xvfb, the windowed mode and
// a full-screen mode, a known picture presented and read back from the
// server's root window with xwd.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shell/display.h"

// The session bus library that SDL's video start-up uses keeps a buffer for
// the life of the process; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string p = dir + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return std::nullopt;
}

// An Xvfb of 640 x 480 at 24 bits on a display number it picks itself.
class Xvfb {
public:
    bool start(const std::string& program) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);   // never outlive the test
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                    "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && ::poll(&p, 1, 100) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The root window as 0xRRGGBB values, from xwd's dump.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

std::optional<Screenshot> xwd_root(const std::string& xwd, const std::string& display) {
    std::string cmd = xwd + " -root -silent -display " + display;
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    ::pclose(f);
    if (data.size() < 100) return std::nullopt;
    auto field = [&](int i) {   // the header's big-endian 32-bit fields
        const uint8_t* p = data.data() + 4 * i;
        return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    };
    uint32_t header_size = field(0), width = field(4), height = field(5), byte_order = field(7);
    uint32_t bits_per_pixel = field(11), bytes_per_line = field(12);
    uint32_t red_mask = field(14), green_mask = field(15), blue_mask = field(16), ncolours = field(19);
    // Packed 24-bit pixels or 32-bit ones, rows bytes_per_line apart.
    if (bits_per_pixel != 24 && bits_per_pixel != 32) return std::nullopt;
    const uint32_t pixel_bytes = bits_per_pixel / 8;
    size_t start = header_size + 12 * ncolours;
    if (data.size() < start + static_cast<size_t>(bytes_per_line) * height) return std::nullopt;
    auto channel = [](uint32_t v, uint32_t mask) {
        return (v & mask) >> std::countr_zero(mask) & 0xFF;
    };
    Screenshot s;
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = data.data() + start + y * bytes_per_line + x * pixel_bytes;
            uint32_t v = 0;
            for (uint32_t b = 0; b < pixel_bytes; ++b)
                v |= static_cast<uint32_t>(p[b]) << (8 * (byte_order == 0 ? b : pixel_bytes - 1 - b));
            s.rgb.push_back(channel(v, red_mask) << 16 | channel(v, green_mask) << 8 | channel(v, blue_mask));
        }
    return s;
}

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

class DisplayXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        auto xvfb = find_program("Xvfb");
        auto xwd = find_program("xwd");
        if (!xvfb || !xwd) GTEST_SKIP() << "Xvfb or xwd is not installed";
        xwd_ = *xwd;
        ASSERT_TRUE(server_.start(*xvfb)) << "Xvfb did not start";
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
        int bad = -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            Message m;
            while (platform().peek_message(m, true)) platform().dispatch(m);
            draw_picture();
            EXPECT_EQ(dd_present(), 1);
            auto shot = xwd_root(xwd_, server_.display());
            if (!shot) return -1;
            bad = mismatches(*shot, where, pic_x, pic_y);
            if (bad == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return bad;
    }

    Xvfb server_;
    std::string xwd_;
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

}  // namespace
