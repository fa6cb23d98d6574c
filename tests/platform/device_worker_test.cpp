// The sound device's worker and its probe: what a probe's crash, hang or
// word means, that the caller never waits on the device for more than the
// close's bound, and that what a device left behind uses stays alive.
#include "platform/audio/device_worker.h"
#include "platform/audio/sound_probe.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

namespace {
namespace fs = std::filesystem;
using WorkerClock = std::chrono::steady_clock;

struct SoundWorker : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_sound_worker_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    // A probe as a shell script; each run of it adds a line to "runs".
    std::string probe(const std::string& body) {
        const fs::path p = dir / "probe";
        std::ofstream(p) << "#!/bin/sh\necho run >> '" << (dir / "runs").string() << "'\n" << body;
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    size_t runs() const {
        std::ifstream f(dir / "runs");
        size_t n = 0;
        for (std::string line; std::getline(f, line);) ++n;
        return n;
    }
};

// True once `done` holds, within thirty seconds.
bool worker_soon(const std::function<bool()>& done) {
    for (const auto deadline = WorkerClock::now() + std::chrono::seconds(30); WorkerClock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (done()) return true;
    return done();
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0; }

// A device whose calls the test steers; its close may be held until let go.
struct FakeDevice final : SoundDevice {
    std::atomic<int> opens{0}, opened{0}, closes{0};
    std::atomic<bool> opens_ok{true}, is_gone{false};
    std::mutex m;
    std::condition_variable cv;
    bool hold_close = false;

    bool open(std::string& why) override {
        ++opens;
        is_gone = false;
        if (!opens_ok) why = "it fails as it opens";
        else ++opened;
        return opens_ok;
    }
    bool gone() override { return is_gone; }
    void close() override {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !hold_close; });
        ++closes;
    }
    void let_close_go() {
        std::lock_guard lock(m);
        hold_close = false;
        cv.notify_all();
    }
};

// The answer is "yes" alone; any other word, a crash, a hang, a program
// that does not start, is no, with why. The probe has this process's
// environment, and what it writes on standard error is not seen.
TEST_F(SoundWorker, AProbeAnswersYesOnlyWhenItSaysSo) {
    ::setenv("SB_SOUND_WORKER_TEST", "here", 1);
    const struct Case {
        const char* what;
        const char* body;
        bool yes;
        const char* why;
    } cases[] = {
        {"yes", "echo noise >&2; echo yes\n", true, ""},
        {"the environment", "[ \"$SB_SOUND_WORKER_TEST\" = here ] && echo yes\n", true, ""},
        {"why not", "echo 'No such audio device'; echo more; exit 1\n", false, "No such audio device"},
        {"yes and more", "echo yes; echo more\n", false, "yes"},
        {"a crash", "kill -SEGV $$\n", false, "the look for it ended by SIGSEGV"},
        {"an end without a word", "exit 3\n", false, "the look for it ended with exit code 3"},
        {"a hang", "echo $$ > pid; exec sleep 60\n", false, "it does not answer"},
        {"a hang after its word", "echo yes; echo $$ > pid; exec sleep 60 >/dev/null\n", true, ""},
    };
    const fs::path pid_file = dir / "pid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(pid_file);
        const std::string program = probe(std::string("cd '") + dir.string() + "'\n" + c.body);
        ::testing::internal::CaptureStderr();
        const auto start = WorkerClock::now();
        const ProbeAnswer answer = ask_probe(program, 300);
        const auto took = WorkerClock::now() - start;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(answer.yes, c.yes);
        EXPECT_EQ(answer.why, c.why);
        EXPECT_LT(took, std::chrono::seconds(10));
        if (fs::exists(pid_file)) {
            pid_t pid = 0;
            std::ifstream(pid_file) >> pid;
            EXPECT_TRUE(process_gone(pid)) << "the hung probe is left running";
        }
    }
    ::unsetenv("SB_SOUND_WORKER_TEST");

    const ProbeAnswer missing = ask_probe((dir / "none").string(), 300);
    EXPECT_FALSE(missing.yes);
    EXPECT_EQ(missing.why, "its probe " + (dir / "none").string() + " does not start: No such file or directory");

    // A look that is stopped ends at once, whatever the bound.
    const int stop = ::eventfd(1, EFD_CLOEXEC);
    const auto start = WorkerClock::now();
    const ProbeAnswer stopped = ask_probe(probe("exec sleep 60\n"), 60000, stop);
    EXPECT_LT(WorkerClock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(stopped.yes);
    ::close(stop);
}

// No device opens in this process until the probe says yes; until then it
// is looked for again and again, and said missing once. A device that goes
// is said gone once, closed, and opened again once the probe says yes.
TEST_F(SoundWorker, ItOpensOnlyAfterTheProbeSaysYesAndSaysEachChangeOnce) {
    const fs::path yes = dir / "yes";
    const std::string program = probe("[ -e '" + yes.string() + "' ] && echo yes || echo 'No device here'\n");
    auto device = std::make_shared<FakeDevice>();
    ::testing::internal::CaptureStderr();
    {
        DeviceWorker worker(program, device, {.look_ms = 10, .probe_ms = 10000, .close_ms = 10000});
        EXPECT_TRUE(worker_soon([&] { return runs() >= 3; }));
        EXPECT_EQ(device->opens, 0);
        std::ofstream(yes).put('y');
        EXPECT_TRUE(worker_soon([&] { return device->opens == 1; }));
        fs::remove(yes);
        for (int loss = 1; loss <= 2; ++loss) {
            const size_t before = runs();
            device->is_gone = true;
            EXPECT_TRUE(worker_soon([&] { return device->closes == loss && runs() >= before + 3; }));
            EXPECT_EQ(device->opens, loss);
            std::ofstream(yes).put('y');
            EXPECT_TRUE(worker_soon([&] { return device->opens == loss + 1; }));
            fs::remove(yes);
        }
        EXPECT_TRUE(worker.close());
        EXPECT_EQ(device->closes, 3);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "skybrawl: no sound device (No device here); the game plays without sound until there is one\n"
              "skybrawl: the sound device went away; the game plays without sound until there is one again\n");
}

// A device that fails as it opens after the probe's yes is said missing
// with its own reason, and tried again.
TEST_F(SoundWorker, ADeviceThatFailsAsItOpensIsTriedAgain) {
    auto device = std::make_shared<FakeDevice>();
    device->opens_ok = false;
    ::testing::internal::CaptureStderr();
    DeviceWorker worker(probe("echo yes\n"), device, {.look_ms = 10, .probe_ms = 10000, .close_ms = 10000});
    EXPECT_TRUE(worker_soon([&] { return device->opens >= 3; }));
    device->opens_ok = true;
    EXPECT_TRUE(worker_soon([&] { return device->opened == 1; }));
    EXPECT_TRUE(worker.close());
    EXPECT_EQ(device->closes, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "skybrawl: no sound device (it fails as it opens); the game plays without sound until there is one\n");
}

// The start does not wait for the first look, and the close does not wait
// for a look under way: a probe that hangs is stopped.
TEST_F(SoundWorker, NeitherTheStartNorTheCloseWaitsForAProbe) {
    const fs::path pid_file = dir / "pid";
    const std::string program = probe("echo $$ > '" + pid_file.string() + "'; exec sleep 60\n");
    auto device = std::make_shared<FakeDevice>();
    auto start = WorkerClock::now();
    DeviceWorker worker(program, device, {.look_ms = 1000, .probe_ms = 60000, .close_ms = 60000});
    EXPECT_LT(WorkerClock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(worker_soon([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; }));
    start = WorkerClock::now();
    EXPECT_TRUE(worker.close());
    EXPECT_LT(WorkerClock::now() - start, std::chrono::seconds(10));
    pid_t pid = 0;
    std::ifstream(pid_file) >> pid;
    EXPECT_TRUE(worker_soon([&] { return process_gone(pid); }));
    EXPECT_EQ(device->opens, 0);
}

// A close that does not come back: the caller goes on after the bound,
// saying so, and the device (with all it uses) lives on with its thread
// until the close ends, however long after.
TEST_F(SoundWorker, ACloseThatDoesNotComeBackIsLeftToItsThread) {
    auto device = std::make_shared<FakeDevice>();
    device->hold_close = true;
    const std::weak_ptr<FakeDevice> left = device;
    FakeDevice& d = *device;  // alive until `left` expires
    ::testing::internal::CaptureStderr();
    {
        DeviceWorker worker(probe("echo yes\n"), std::move(device), {.look_ms = 10, .probe_ms = 10000, .close_ms = 200});
        ASSERT_TRUE(worker_soon([&] { return d.opens == 1; }));
        const auto start = WorkerClock::now();
        EXPECT_FALSE(worker.close());
        EXPECT_GE(WorkerClock::now() - start, std::chrono::milliseconds(200));
        EXPECT_LT(WorkerClock::now() - start, std::chrono::seconds(10));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "skybrawl: the sound device does not answer; ending without it\n");
    ASSERT_FALSE(left.expired());
    d.let_close_go();
    EXPECT_TRUE(worker_soon([&] { return left.expired(); }));
}

}  // namespace
