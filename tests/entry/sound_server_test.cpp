// The game on a private X server with a sound device that misbehaves: a
// private PulseAudio server stopped, without a sink or losing it, and SDL's
// disk driver into a FIFO nobody reads or onto a full disk. The game starts
// at once, plays on without sound, and every end saves and is over within
// five seconds, with the exit code, files and last line it always has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/entry/program_run.h"
#include "tests/xvfb/xvfb.h"

#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// True once `done` holds, within `limit`.
bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
    for (const auto deadline = SteadyClock::now() + limit; SteadyClock::now() < deadline; std::this_thread::sleep_for(20ms))
        if (done()) return true;
    return done();
}

// A private PulseAudio server in a folder of its own (its runtime folder,
// its home, its log), reached through its socket there; ended with the
// object, or with the test if that dies first.
class PulseServer {
public:
    bool start(const fs::path& folder, bool with_sink) {
        const fs::path runtime = folder / "runtime";
        fs::create_directories(folder / "home");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);  // it refuses a runtime folder others may enter
        socket_ = (runtime / "native").string();
        server_ = "unix:" + socket_;
        const std::string log = (folder / "pulse.log").string(), home = (folder / "home").string();
        const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // No start-up script (-n), only the modules named here; as root
            // it warns and runs as the user's own server.
            std::vector<const char*> argv = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                             "--disallow-exit", "--use-pid-file=no", "--log-target=stderr",
                                             "-L", native.c_str()};
            if (with_sink) argv.insert(argv.end(), {"-L", "module-null-sink"});
            argv.push_back(nullptr);
            ::execvp("pulseaudio", const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        return pid_ > 0 && within(30s, [&] { return pactl("info >/dev/null"); });
    }
    ~PulseServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Stops it as a suspended session does (SIGSTOP), or lets it go on.
    void pause(bool paused) { ::kill(pid_, paused ? SIGSTOP : SIGCONT); }
    // pactl's command on this server succeeds (the server must run).
    bool pactl(const std::string& command) const {
        return std::system(("PULSE_SERVER=" + server_ + " timeout 20 pactl 2>/dev/null " + command).c_str()) == 0;
    }
    // A client plays into one of its sinks.
    bool plays() const { return pactl("list short sink-inputs | grep -q ."); }
    const std::string& server() const { return server_; }

private:
    pid_t pid_ = -1;
    std::string socket_, server_;
};

// What stands in for the sound device.
enum class Sound {
    server_stopped_at_start,
    fifo_unread,  // the disk driver into a FIFO nobody opens to read
    server_without_sink,
    sink_lost_in_play,
    full_disk,  // the disk driver onto /dev/full
    server_stopped_in_play,
};

// How the game is ended.
enum class End { termination_signal, quit_from_the_menu, window_managers_close };

// The processor's time slices the game's SDL audio threads have had.
long audio_thread_runs(pid_t pid) {
    long runs = 0;
    std::error_code none;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", none)) {
        std::ifstream comm(task.path() / "comm"), sched(task.path() / "schedstat");
        std::string name;
        long on_cpu = 0, waited = 0, slices = 0;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) == 0 && sched >> on_cpu >> waited >> slices) runs += slices;
    }
    return runs;
}

// The brightest component at the left of the game's picture, where the
// title's letters are bright until the in-game menu dims them.
int brightest_at_left(const std::string& xwd, const std::string& display) {
    const auto shot = xwd_root(xwd, display);
    if (!shot) return -1;
    uint32_t brightest = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 0; x < 60; ++x)
            for (int shift : {0, 8, 16}) brightest = std::max(brightest, shot->at(x, y) >> shift & 0xFF);
    return static_cast<int>(brightest);
}

struct Row {
    const char* name;
    Sound sound;
    End end;
    const char* last_line;    // a line that starts with kNoDevice when null
    bool comes_back = false;  // the server answers, or has a sink, before the end
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

struct SoundServerEnds : ::testing::TestWithParam<Row>, ProgramRun {
    const std::optional<std::string> xvfb = find_program("Xvfb"), xdotool = find_program("xdotool"),
                                     xwd = find_program("xwd"), pulseaudio = find_program("pulseaudio"),
                                     pactl = find_program("pactl");

    void SetUp() override { make_dir(); }
    void TearDown() override { remove_dir(); }

    using Env = std::vector<std::pair<std::string, std::string>>;

    // The game in `dir`, its standard error in stderr.txt. SDL's X11
    // start-up leaves allocations behind in libraries it unloads again; the
    // headless runs check the game's own memory.
    void start(const std::string& display, const Env& env) {
        end_program();
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::setenv("SKYBRAWL_PLATFORM", "sdl", 1);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
            ::unsetenv("SDL_AUDIODRIVER");  // SDL's own choice, as a player's
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int out = ::open("/dev/null", O_WRONLY);
            ::dup2(err, 2);
            ::dup2(out, 1);
            ::execl(SKYBRAWL_PROGRAM, SKYBRAWL_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
    }

    // The exit code, or -1 when the game has not ended within `limit`.
    int wait_for_exit(std::chrono::seconds limit) { return exit_within(pid, limit); }

    // The game has not ended (it is left to wait_for_exit to collect).
    bool running() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    std::string standard_error() const {
        std::ifstream f(dir / "stderr.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string last_line() const {
        std::string text = standard_error();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text.substr(text.rfind('\n') + 1);
    }
    size_t times_said(const std::string& part) const {
        const std::string text = standard_error();
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

constexpr const char* kNoDevice = "skybrawl: no sound device (";
constexpr const char* kNoDeviceEnd = "); the game plays without sound until there is one";
constexpr const char* kWentAway =
    "skybrawl: the sound device went away; the game plays without sound until there is one again";
constexpr const char* kNoAnswer = "skybrawl: the sound device does not answer; ending without it";

const Row kRows[] = {
    {"ServerStoppedAtStart", Sound::server_stopped_at_start, End::termination_signal, nullptr},
    {"ServerStoppedAtStartThenAnswering", Sound::server_stopped_at_start, End::termination_signal, nullptr, true},
    {"FifoNobodyReads", Sound::fifo_unread, End::termination_signal, nullptr},
    {"ServerWithoutSink", Sound::server_without_sink, End::termination_signal, nullptr},
    {"ServerWithoutSinkThenWithOne", Sound::server_without_sink, End::termination_signal, nullptr, true},
    {"LastSinkLostInPlayThenAnotherOne", Sound::sink_lost_in_play, End::termination_signal, kWentAway, true},
    {"FullDisk", Sound::full_disk, End::termination_signal, kWentAway},
    {"ServerStoppedInPlayThenSignal", Sound::server_stopped_in_play, End::termination_signal, kNoAnswer},
    {"ServerStoppedInPlayThenQuit", Sound::server_stopped_in_play, End::quit_from_the_menu, kNoAnswer},
    {"ServerStoppedInPlayThenWindowManagersClose", Sound::server_stopped_in_play, End::window_managers_close,
     kNoAnswer},
};

INSTANTIATE_TEST_SUITE_P(Rows, SoundServerEnds, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

TEST_P(SoundServerEnds, SaveWithinFiveSecondsWhateverTheDeviceDoes) {
    if (!xvfb || !xdotool || !xwd) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    if (!pulseaudio || !pactl) GTEST_SKIP() << "pulseaudio or pactl is not installed";
    const Row& row = GetParam();
    const fs::path run = dir / "run";
    fs::create_directories(run);
    add_game_data();
    Xvfb x;
    ASSERT_TRUE(x.start(*xvfb)) << "Xvfb did not start";
    PulseServer pulse;
    ASSERT_TRUE(pulse.start(run / "pulse", row.sound != Sound::server_without_sink))
        << "pulseaudio did not start";
    Env env = {{"PULSE_SERVER", pulse.server()}};
    if (row.sound == Sound::fifo_unread || row.sound == Sound::full_disk) {
        const fs::path file = row.sound == Sound::full_disk ? fs::path("/dev/full") : run / "sound.fifo";
        if (row.sound == Sound::fifo_unread) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        env.insert(env.end(), {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}});
    }
    if (row.sound == Sound::server_stopped_at_start) pulse.pause(true);

    const auto started = SteadyClock::now();
    start(x.display(), env);
    // Written once the window is up; only the save at the end brings it
    // back. A stopped sound server held the start for a minute.
    const fs::path records = dir / "GameData" / "RECORD.bin", config = dir / "GameData" / "config.cfg";
    ASSERT_TRUE(within(90s, [&] { return fs::exists(records); })) << standard_error();
    EXPECT_LT(SteadyClock::now() - started, 20s);
    fs::remove(records);
    fs::remove(config);

    switch (row.sound) {
        case Sound::server_stopped_at_start:
        case Sound::fifo_unread:
        case Sound::server_without_sink:
            EXPECT_TRUE(within(30s, [&] { return times_said(kNoDevice) == 1; })) << standard_error();
            break;
        case Sound::sink_lost_in_play:
            ASSERT_TRUE(within(30s, [&] { return pulse.plays(); })) << standard_error();
            ASSERT_TRUE(pulse.pactl("unload-module module-null-sink"));
            EXPECT_TRUE(within(30s, [&] { return times_said(kWentAway) == 1; })) << standard_error();
            break;
        case Sound::full_disk:
            EXPECT_TRUE(within(30s, [&] { return times_said(kWentAway) == 1; })) << standard_error();
            break;
        case Sound::server_stopped_in_play: {
            ASSERT_TRUE(within(30s, [&] { return pulse.plays(); })) << standard_error();
            pulse.pause(true);
            // SDL's audio thread waits for the server for good: it runs
            // no more.
            long runs = -1;
            EXPECT_TRUE(within(30s, [&] {
                const long now = audio_thread_runs(pid);
                const bool still = now == runs;
                runs = now;
                if (!still) std::this_thread::sleep_for(500ms);
                return still;
            }));
            break;
        }
    }
    // Meanwhile the device is looked for every second, or plays: the game
    // plays on, and neither crashes nor says more.
    const auto plays_on = [&] {
        const std::string said_so_far = standard_error();
        std::this_thread::sleep_for(3s);
        EXPECT_TRUE(running()) << standard_error();
        EXPECT_EQ(standard_error(), said_so_far);
    };
    plays_on();
    // Then the server answers, or has a sink again: the game plays into
    // it. (A null sink takes its first two seconds of sound at once;
    // closing its stream before it asks for more waits longer than the game
    // waits for a close.)
    if (row.comes_back) {
        if (row.sound == Sound::server_stopped_at_start) pulse.pause(false);
        else ASSERT_TRUE(pulse.pactl("load-module module-null-sink >/dev/null"));
        EXPECT_TRUE(within(30s, [&] { return pulse.plays(); })) << standard_error();
        plays_on();
    }
    ASSERT_TRUE(running());

    const std::string xdo = "DISPLAY=" + x.display() + " timeout 20 " + *xdotool + " ";
    auto ended = SteadyClock::now();
    switch (row.end) {
        case End::termination_signal:
            ASSERT_EQ(::kill(pid, SIGTERM), 0);
            break;
        case End::quit_from_the_menu:
            ASSERT_EQ(std::system((xdo + "key Escape").c_str()), 0);
            ASSERT_TRUE(within(30s, [&] {
                const int brightest = brightest_at_left(*xwd, x.display());
                return brightest >= 0 && brightest < 0xA0;
            })) << "no menu";
            ended = SteadyClock::now();
            ASSERT_EQ(std::system((xdo + "key --delay 50 Down Down Down Down Return").c_str()), 0);
            break;
        case End::window_managers_close: {
            std::istringstream found(output_of(xdo + "search --sync --name '^ZBL SKYBRAWL$'"));
            unsigned long window = 0;
            ASSERT_TRUE(found >> window);
            ended = SteadyClock::now();
            ASSERT_TRUE(ask_to_close(x.display(), window));
            break;
        }
    }
    const int code = wait_for_exit(10s);
    const auto took = SteadyClock::now() - ended;
    pulse.pause(false);
    EXPECT_EQ(code, 0) << standard_error();
    EXPECT_LT(took, 5s);
    std::error_code none;  // a file not written fails the row, and the rest is still checked
    EXPECT_EQ(fs::file_size(config, none), 244u);
    EXPECT_EQ(fs::file_size(records, none), 49602u);
    const std::string last = last_line();
    if (row.last_line) {
        EXPECT_EQ(last, row.last_line) << standard_error();
    } else {
        EXPECT_EQ(last.rfind(kNoDevice, 0), 0u) << standard_error();
        EXPECT_TRUE(last.ends_with(kNoDeviceEnd)) << standard_error();
    }
    // SDL's disk driver says so as it opens a device, which on a full
    // disk is every second: once a run.
    if (row.sound == Sound::full_disk) {
        EXPECT_EQ(times_said("Writing to file [/dev/full]"), 1u) << standard_error();
        EXPECT_EQ(times_said("You are using the SDL disk i/o audio driver"), 1u) << standard_error();
    }
}

}  // namespace
