// The X watch of the SDL backend: however many windows it watches at once,
// each one destroyed from outside is seen as lost.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_x11.h"
#include "tests/eventually.h"
#include "tests/xvfb/xvfb.h"

namespace {

// In a child, as SDL's video stays up after a loss (as the backend leaves
// it) and other tests start SDL anew: what went wrong, a bit each: 1 the
// first window not seen lost, 2 the last, 4 another taken for lost, 8 no
// window or no SDL.
int watch_and_destroy(const std::string& display, const std::string& xdotool) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 8;
    // More than the game's window, a box and a dialog together.
    std::vector<SDL_Window*> windows;
    for (int i = 0; i < 12; ++i) {
        windows.push_back(SDL_CreateWindow("watched", 0, 0, 40, 30, SDL_WINDOW_HIDDEN));
        if (!windows.back()) return 8;
        x11_watch_window(windows.back());
    }
    int wrong = 0;
    for (int which : {0, 11}) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(windows[which], &info)) return 8;
        const std::string close =
            "DISPLAY=" + display + " " + xdotool + " windowclose " + std::to_string(info.info.x11.window);
        if (std::system(close.c_str()) != 0) return 8;
        const bool lost = eventually([&] {
            SDL_PumpEvents();
            return x11_take_window_lost(windows[which]);
        });
        if (!lost) wrong |= which == 0 ? 1 : 2;
    }
    if (x11_window_lost(windows[5])) wrong |= 4;
    return wrong;
}

TEST(SdlX11Watch, EveryWatchedWindowDestroyedFromOutsideIsSeenLost) {
    const auto xvfb = find_program("Xvfb"), xdotool = find_program("xdotool");
    if (!xvfb || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start(*xvfb)) << "Xvfb did not start";
    const pid_t child = ::fork();
    if (child == 0) ::_exit(watch_and_destroy(server.display(), *xdotool));
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the first window not seen lost, 2: the last, 4: another taken for lost";
}

}  // namespace
