// The game's side of the sound helper, against helpers that are shell
// scripts: what it says of what a helper says or how it ends, that it
// answers what a device may ask and takes a helper that says anything else
// for one that failed, that it starts one again after it ended and takes
// what it left behind with it, and that letting the output go ends the
// helper and all it started, waiting for none of it.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/eventually.h"

namespace {
namespace fs = std::filesystem;

// Back-offs that cost the tests no time.
const HelperBackOff kQuick{1, 2};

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
    // Once it runs, what the output says of a helper, all of it.
    std::string said_of(const std::string& body) {
        fs::remove(dir / "runs");
        ::testing::internal::CaptureStderr();
        auto out = helper_audio_open(helper(body), kQuick);
        // Started again after its back-off, and again.
        EXPECT_TRUE(eventually([&] { return runs() >= 3; }));
        out.reset();
        return ::testing::internal::GetCapturedStderr();
    }
};

// The name and state of a process as /proc tells them, "(helper) T" when
// the script "helper" is stopped; "" when it is gone.
std::string name_and_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t open = text.find('('), close = text.rfind(')');
    return pid > 0 && close != std::string::npos ? text.substr(open, close + 3 - open) : "";
}

// Ended (a process that nobody has collected yet counts as ended).
bool gone(pid_t pid) {
    const std::string now = name_and_state(pid);
    return pid > 0 && (now.empty() || now.ends_with(" Z"));
}

TEST_F(HelperOutputTest, SaysOnceHowTheFirstHelperFailedAndStartsItAgain) {
    const struct Case {
        const char* what;
        const char* body;
        const char* said;
    } cases[] = {
        {"no device", "printf 'none No such audio device' >&3\n", "no sound device (No such audio device)"},
        {"no device, why in bytes of eight bits", "printf 'none A\\233[2J B\\302\\233[31m' >&3\n",
         "no sound device (A\\x9B[2J B\\xC2\\x9B[31m)"},
        {"a crash", "kill -SEGV $$\n", "no sound device (the sound helper ended by SIGSEGV)"},
        {"an end without a word", "exit 3\n", "no sound device (the sound helper ended with exit code 3)"},
        {"a loss", "printf 'open 22050 1 512' >&3\nprintf lost >&3\nexit 0\n", "the sound device went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string err = said_of(c.body);
        EXPECT_EQ(err.find(std::string("skybrawl: ") + c.said), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// What no device's helper says is a helper that failed: said once, what it
// said named on one line, and ended as one that ended (it would hold on
// here), to be started again.
TEST_F(HelperOutputTest, AHelperThatSaysWhatNoDeviceSaysHasFailed) {
    const struct Case {
        const char* says;
        const char* named;
    } cases[] = {
        {"open 1 8 8192", "open 1 8 8192"},
        {"open 7999 1 512", "open 7999 1 512"},
        {"open 192001 1 512", "open 192001 1 512"},
        {"open 22050 0 512", "open 22050 0 512"},
        {"open 22050 9 512", "open 22050 9 512"},
        {"open 22050 1 0", "open 22050 1 0"},
        {"open 22050 1 8193", "open 22050 1 8193"},
        {"open 22050 1 99999999999", "open 22050 1 99999999999"},
        {"open 22050 1", "open 22050 1"},
        {"open 22050 1 512 ", "open 22050 1 512 "},
        {"open -22050 1 512", "open -22050 1 512"},
        {"want 512", "want 512"},                                 // before any device
        {"open 22050 1 512' >&3\nprintf 'want 513", "want 513"},  // beyond its period
        {"open 22050 1 512' >&3\nprintf 'want 0", "want 0"},
        {"none", "none"},
        {"none ", "none "},
        {"hello\\033[2J\\nthere", "hello\\x1B[2J\\x0Athere"},
        {"\\233[2J \\302\\233[31m", "\\x9B[2J \\xC2\\x9B[31m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string err = said_of(std::string("printf '") + c.says + "' >&3\nexec sleep 1000\n");
        EXPECT_EQ(err, std::string("skybrawl: the sound helper failed, saying \"") + c.named +
                           "\"; the game plays without sound, starting it again\n");
    }
    // An empty message is no end of the socket.
    const std::string err = said_of("perl -e 'syswrite(STDOUT, \"\")' >&3\nexec sleep 1000\n");
    EXPECT_EQ(err, "skybrawl: the sound helper failed, saying \"\"; the game plays without sound, starting it again\n");
}

// A helper that fails soon after it has a device is backed off as one that
// never played, the wait doubling each time; one that played as long as the
// longest back-off is started again after the first.
TEST_F(HelperOutputTest, OnlyAHelperThatPlayedAWhileStartsTheBackOffOver) {
    const struct Case {
        const char* what;
        int first_ms, last_ms;
        const char* played;  // once it is answered
        std::vector<int> waits;
    } cases[] = {
        {"failing once answered", 1, 60000, "", {1, 2, 4, 8, 16}},
        {"failing after the longest back-off", 1, 2, "sleep 0.1\n", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mutex m;
        std::vector<int> waits;
        const HelperBackOff back_off{c.first_ms, c.last_ms, [&](int ms) {
                                         std::lock_guard lock(m);
                                         waits.push_back(ms);
                                     }};
        ::testing::internal::CaptureStderr();
        auto out = helper_audio_open(helper(std::string("printf 'open 22050 1 512' >&3\nprintf 'want 512' >&3\n"
                                                        "dd bs=2048 count=1 <&3 >/dev/null 2>&1\n") +
                                            c.played + "exit 3\n"),
                                     back_off);
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(m);
            return waits.size() >= c.waits.size();
        }));
        out.reset();
        ::testing::internal::GetCapturedStderr();
        waits.resize(std::min(waits.size(), c.waits.size()));
        EXPECT_EQ(waits, c.waits);
    }
}

// A device at any rate, channel count and period the game takes is
// answered for what it asks, a frame of each channel a sample.
TEST_F(HelperOutputTest, AnswersWhatADeviceAsks) {
    const struct Case {
        const char* open;
        const char* want;
        int bytes;
    } cases[] = {
        {"open 8000 1 512", "want 512", 1024},
        {"open 192000 8 8192", "want 8192", 131072},
        {"open 44100 2 1024", "want 100", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        fs::remove(dir / "answer");
        ::testing::internal::CaptureStderr();
        auto out = helper_audio_open(helper(std::string("printf '") + c.open + "' >&3\nprintf '" + c.want +
                                            "' >&3\ndd bs=200000 count=1 <&3 2>/dev/null | wc -c > got\n"
                                            "mv got answer\nexec sleep 1000\n"),
                                     kQuick);
        EXPECT_TRUE(eventually([&] { return fs::exists(dir / "answer"); }));
        out.reset();
        EXPECT_EQ(pid_in("answer"), c.bytes);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

// A helper that asks without end is answered no faster than twice its rate
// (after the periods it may ask at once), also when it opens its device
// again before each ask: it cannot keep the mixer busy.
TEST_F(HelperOutputTest, AHelperThatAsksWithoutEndIsNotMixedForEveryAsk) {
    constexpr int kAsks = 5000, kPeriod = 512;
    for (const char* ask : {"printf 'want 512' >&3", "printf 'open 22050 1 512' >&3; printf 'want 512' >&3"}) {
        SCOPED_TRACE(ask);
        fs::remove(dir / "runs");
        ::testing::internal::CaptureStderr();
        const auto from = std::chrono::steady_clock::now();
        auto out = helper_audio_open(helper("printf 'open 22050 1 512' >&3\ni=0\nwhile [ $i -lt " +
                                            std::to_string(kAsks) + " ]; do\n" + ask + "; i=$((i + 1))\ndone\n"),
                                     kQuick);
        // A sound as long as every ask, which plays as the output mixes.
        AudioMixer& m = out->mixer();
        const SoundBuffer b = m.create_buffer(2 * (kAsks * kPeriod + 1), false);
        m.play(b, false);
        // The flood is over once the helper's end is taken, which comes
        // after all it said.
        EXPECT_TRUE(eventually([&] { return runs() >= 2; }));
        uint32_t played = 0;
        m.position(b, played);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        EXPECT_TRUE(m.is_playing(b));
        // Each run may ask for four periods at once.
        EXPECT_LE(played / 2, 4 * kPeriod * runs() + 2 * kAudioRate * seconds) << "in " << seconds << " s";
        out.reset();
        ::testing::internal::GetCapturedStderr();
    }
}

// What a helper leaves in its process group as it ends goes with it.
TEST_F(HelperOutputTest, WhatAHelperLeavesAsItEndsIsKilled) {
    auto out = helper_audio_open(helper("if [ ! -f child ]; then sleep 1000 & echo $! > child; exit 0; fi\n"
                                        "exec sleep 1000\n"),
                                 kQuick);
    ASSERT_TRUE(eventually([&] { return fs::exists(dir / "child"); }));
    EXPECT_TRUE(eventually([&] { return gone(pid_in("child")); })) << "the helper's child lives on";
}

// As the output is let go, its helper and all it started end, also one
// that is stopped or never reads its socket; none of them is waited for.
TEST_F(HelperOutputTest, AHelperLetGoEndsWithAllItStarted) {
    const struct Case {
        const char* what;
        const char* body;
        const char* then;  // its name and state before it is let go
    } cases[] = {
        {"stopped", "kill -STOP $$\n", "(helper) T"},
        {"never reading its socket", "exec sleep 100000\n", "(sleep) S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "held");
        fs::remove(dir / "child");
        auto out = helper_audio_open(helper(std::string("sleep 1000 & echo $! > child\necho $$ > held\n") + c.body),
                                     kQuick);
        ASSERT_TRUE(eventually([&] { return name_and_state(pid_in("held")) == c.then; }));
        const pid_t held = pid_in("held"), child = pid_in("child");
        out.reset();
        EXPECT_TRUE(eventually([&] { return gone(held); })) << "the helper lives on";
        EXPECT_TRUE(eventually([&] { return gone(child); })) << "the helper's child lives on";
    }
}

}  // namespace
