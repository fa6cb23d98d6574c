#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

// Without a display the SDL backend makes no window, and its message box
// falls back to standard error (the error box must still reach someone).
TEST(SdlWithoutDisplay, NoWindowAndMessageBoxOnStandardError) {
    const char* old = std::getenv("DISPLAY");
    std::string saved = old ? old : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::unsetenv("SKYBRAWL_PLATFORM");
    Platform& p = platform_init();
    ASSERT_EQ(p.kind(), PlatformKind::sdl);
    EXPECT_EQ(p.create_window("ZBL SKYBRAWL", [](const Message&) -> intptr_t { return 0; }), 0u);
    EXPECT_EQ(p.create_draw_device(), nullptr);
    ::testing::internal::CaptureStderr();
    MsgBoxResult ok = p.message_box("ERROR: Unable to open Window", "ZBL SKYBRAWL", MsgBoxButtons::ok);
    MsgBoxResult rc = p.message_box("Insert the disc", "ZBL SKYBRAWL", MsgBoxButtons::retry_cancel);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, MsgBoxResult::ok);
    EXPECT_EQ(rc, MsgBoxResult::cancel);
    EXPECT_NE(err.find("ZBL SKYBRAWL: ERROR: Unable to open Window"), std::string::npos) << err;
    platform_shutdown();
    ::unsetenv("SDL_VIDEODRIVER");
    if (old) ::setenv("DISPLAY", saved.c_str(), 1);
}

// Short of memory no thread can be had for a periodic timer: the start
// fails as the platform says (0, the music goes without), never an abort.
TEST(SdlPeriodicTimer, NoThreadToBeHadIsAFailedStart) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 4;  // the start threw
        try {
            ::unsetenv("SKYBRAWL_PLATFORM");
            Platform& p = platform_init();
            // Room for small allocations, none for a thread's stack.
            std::ifstream status("/proc/self/status");
            rlim_t used = 0;
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmSize:", 0) == 0) used = std::stoull(line.substr(7)) << 10;
            const rlimit limit{used + (1 << 20), RLIM_INFINITY};
            if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
            code = p.periodic_start(10, [] {}) == 0 ? 0 : 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a timer was started, 3: no limit could be set, 4: the start threw";
}

}  // namespace
