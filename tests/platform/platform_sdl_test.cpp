#include <gtest/gtest.h>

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

}  // namespace
