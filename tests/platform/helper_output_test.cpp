// The game's side of the sound helper, against helpers that are shell
// scripts: what it says of what a helper says or how it ends, that it
// starts one again after it ended and takes what it left behind with it,
// and that letting the output go waits for no helper.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/eventually.h"

namespace {
namespace fs = std::filesystem;

struct HelperOutputTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_sound_helper_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    // A helper as a shell script, run in `dir`; each run adds a line to
    // "runs". A printf to descriptor 3 is one message.
    std::string helper(const std::string& body) {
        const fs::path p = dir / "helper";
        std::ofstream(p) << "#!/bin/sh\ncd '" << dir.string() << "'\necho run >> runs\n" << body;
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    size_t runs() const {
        std::ifstream f(dir / "runs");
        size_t n = 0;
        for (std::string line; std::getline(f, line);) ++n;
        return n;
    }
    pid_t pid_in(const char* file) const {
        pid_t pid = -1;
        std::ifstream(dir / file) >> pid;
        return pid;
    }
};

// Ended (a process that nobody has collected yet counts as ended).
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return pid > 0 && (close == std::string::npos || text.substr(close + 2, 1) == "Z");
}

TEST_F(HelperOutputTest, SaysOnceHowTheFirstHelperFailedAndStartsItAgain) {
    const struct Case {
        const char* what;
        const char* body;
        const char* said;
    } cases[] = {
        {"no device", "printf 'none No such audio device' >&3\n", "no sound device (No such audio device)"},
        {"a crash", "kill -SEGV $$\n", "no sound device (the sound helper ended by SIGSEGV)"},
        {"an end without a word", "exit 3\n", "no sound device (the sound helper ended with exit code 3)"},
        {"a loss", "printf 'open 22050 1 512' >&3\nprintf lost >&3\nexit 0\n", "the sound device went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "runs");
        ::testing::internal::CaptureStderr();
        auto out = helper_audio_open(helper(c.body));
        // Started again after its back-off, and again.
        EXPECT_TRUE(eventually([&] { return runs() >= 3; }));
        out.reset();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(std::string("skybrawl: ") + c.said), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// What a helper leaves in its process group as it ends goes with it; one
// that is let go of is not waited for, and its socket's end is its word to
// end, also once a stop it is in is over.
TEST_F(HelperOutputTest, WhatAHelperLeftIsKilledAndAHeldOneIsNotWaitedFor) {
    auto out = helper_audio_open(helper("if [ ! -f child ]; then sleep 1000 & echo $! > child; exit 0; fi\n"
                                        "echo $$ > held\nkill -STOP $$\nexec cat <&3\n"));
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "child"); }));
    EXPECT_TRUE(eventually([&] { return gone(pid_in("child")); })) << "the helper's child lives on";
    ASSERT_TRUE(eventually([&] { return pid_in("held") > 0; }));
    const pid_t held = pid_in("held");
    out.reset();  // with the helper stopped
    EXPECT_TRUE(eventually([&] { return gone(held); })) << "the stopped helper lives on";
}

}  // namespace
