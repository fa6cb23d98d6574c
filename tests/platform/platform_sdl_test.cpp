#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// No thread can be had for a periodic timer (as when memory runs short;
// here the limit on processes is reached): the start fails as the platform
// says (0, the music goes without), never an abort.
TEST(SdlPeriodicTimer, NoThreadToBeHadIsAFailedStart) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 4;  // the start threw
        try {
            ::unsetenv("SKYBRAWL_PLATFORM");
            Platform& p = platform_init();
            // Root is held to no such limit: the child gives it up.
            const rlimit none{0, 0};
            if ((::geteuid() == 0 && ::setuid(65534) != 0) || ::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(3);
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
