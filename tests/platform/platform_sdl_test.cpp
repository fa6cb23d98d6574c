#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dialog_view.h"
#include "platform/platform.h"
#include "tests/eventually.h"
#include "tests/xvfb/xvfb.h"
#include "tools/png/png_write.h"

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

// On an X server a box is its dialog view's picture, centred, until a key
// answers it (Return: its first button); a termination signal answers it
// with its last, as closing it does. Each box is shown by a child, whose
// exit code is the answer.
TEST(SdlMessageBox, ShowsItsPictureUntilAKeyOrASignalAnswersIt) {
    const auto xvfb = find_program("Xvfb"), xwd = find_program("xwd"), xdotool = find_program("xdotool");
    if (!xvfb || !xwd || !xdotool) GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start(*xvfb)) << "Xvfb did not start";
    const std::string caption = "ZBL SKYBRAWL",
                      text = "Unable to locate music files.  Please insert game CD and select \"Retry\".\n\n"
                             "\tSelecting \"Cancel\" may continue game without music.";
    const struct Case {
        MsgBoxButtons buttons;
        const char* key;   // or a termination signal
        MsgBoxResult answer;
        const char* png;
    } cases[] = {
        {MsgBoxButtons::ok, "Return", MsgBoxResult::ok, "message_box_ok.png"},
        {MsgBoxButtons::retry_cancel, "Return", MsgBoxResult::retry, "message_box_retry_cancel.png"},
        {MsgBoxButtons::retry_cancel, nullptr, MsgBoxResult::cancel, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "SIGTERM") +
                     (c.buttons == MsgBoxButtons::ok ? ", OK" : ", Retry and Cancel"));
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("DISPLAY", server.display().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::unsetenv("SKYBRAWL_PLATFORM");
            platform_catch_termination();
            const MsgBoxResult r = platform_init().message_box(text, caption, c.buttons);
            ::_exit(static_cast<int>(r));
        }
        ASSERT_GT(child, 0);
        const auto view = DialogView::create_box(caption, text, c.buttons == MsgBoxButtons::ok
                                                                    ? std::vector<std::string>{"OK"}
                                                                    : std::vector<std::string>{"Retry", "Cancel"});
        ASSERT_NE(view, nullptr);
        const int left = (640 - view->width()) / 2, top = (480 - view->height()) / 2;
        int differ = -1;
        std::optional<Screenshot> shot;
        eventually([&] {
            if (!(shot = xwd_root(*xwd, server.display()))) return true;
            differ = 0;
            for (int y = 0; y < view->height(); ++y)
                for (int x = 0; x < view->width(); ++x)
                    differ += shot->at(left + x, top + y) !=
                              view->picture()[static_cast<size_t>(y) * view->width() + x];
            return differ == 0;
        });
        ASSERT_TRUE(shot);
        if (c.png) {
            std::vector<uint8_t> rgb;
            for (uint32_t v : shot->rgb) rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
            png_write_rgb(c.png, shot->width, shot->height, rgb.data());
        }
        EXPECT_EQ(differ, 0) << "pixels of the box unlike its picture";
        if (c.key) {
            const std::string command = "DISPLAY=" + server.display() + " " + *xdotool + " key " + c.key;
            EXPECT_EQ(std::system(command.c_str()), 0);
        } else {
            ::kill(child, SIGTERM);
        }
        int status = 0;
        if (!eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the box was not answered";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.answer));
    }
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
