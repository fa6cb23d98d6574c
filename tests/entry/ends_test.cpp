// The table of ends: the ways the game ends, in the states it can be in,
// with what may hold it then, each run as the real program on a private X
// server. Every row checks what the player is left with: the files on
// disk, the exit code, what standard error ends with, and that the program
// had ended within five seconds of the end's start.
#include <sys/ioctl.h>
#include <sys/prctl.h>

#include <atomic>

#include "tests/entry/program_run.h"

namespace {

enum class Way {
    closed,            // the window manager's close (WM_DELETE_WINDOW)
    quit,              // Quit from the in-game menu
    sigterm,
    sigint,
    destroyed,         // the window destroyed from outside
    resized_destroyed, // resized and destroyed before the game took in its size
    server_ended,
    box_destroyed,     // the box's window destroyed, then SIGTERM once the game plays
    mode_refused,      // Alt+Enter, and no display mode can be set (faults)
};
enum class State {
    records_box,      // the records box up over the game's window
    music_box,        // the music box up, before the game has a window
    first_window,     // the game's window just made
    playing,
    inactive,         // its window unmapped: paused, waiting for messages
    menu_up,
    full_screen,
    mode_menu_up,     // the next display mode, the menu still up
    restart_chosen,   // the records of an earlier run loaded, the menu up with Restart chosen (faults)
};
enum class Holds {
    nothing,
    x_stopped,        // the X server stopped (SIGSTOP) before the end
    sound_full,       // SDL's disk driver into a FIFO nobody reads, full
    core_loaded,      // the game pinned to a processor with busy processes on it
    stall,            // the game itself stopped for longer than the watchdog's grace, then let go on
};

struct EndRow {
    const char* name;
    Way way;
    State state;
    Holds holds;
    int code;
    bool saved;         // the end wrote both files (else RECORD.bin is left as it was)
    std::string told;   // what standard error ends with
    bool told_whole = false;  // and all it holds
    // The faults of the program built with them (SKYBRAWL_TEST_FAULTS).
    const char* faults = nullptr;
};

const std::string records_told =
    "ZBL SKYBRAWL: The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and is kept "
    "as RECORD.bin.bad (or the next free name) before new records are saved.\n";
const std::string music_told =
    "ZBL SKYBRAWL: Unable to locate music files.  Please insert game CD and select \"Retry\".\n\n\tSelecting "
    "\"Cancel\" may continue game without music.\n";
const std::string lost = "skybrawl: the window or its display went away; ending as when the window is closed\n";
const std::string display_held = "skybrawl: the display does not answer; ending without it\n";
const std::string sound_held = "skybrawl: the sound device does not answer; ending without it\n";

const EndRow rows[] = {
    {"ClosedWhilePlaying", Way::closed, State::playing, Holds::nothing, 0, true, "", true},
    {"ClosedWhileTheSoundDeviceTakesNothing", Way::closed, State::playing, Holds::sound_full, 0, true, sound_held},
    {"QuitFromTheMenu", Way::quit, State::menu_up, Holds::nothing, 0, true, "", true},
    {"QuitWhileTheSoundDeviceTakesNothing", Way::quit, State::menu_up, Holds::sound_full, 0, true, sound_held},
    {"SigtermWhileTheSoundDeviceTakesNothing", Way::sigterm, State::playing, Holds::sound_full, 0, true, sound_held},
    {"SigtermOnAStoppedServer", Way::sigterm, State::playing, Holds::x_stopped, 0, true, display_held, true},
    {"SigtermInFullScreenOnAStoppedServer", Way::sigterm, State::full_screen, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermWhileInactiveOnAStoppedServer", Way::sigterm, State::inactive, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermWithTheMenuUpOnAStoppedServer", Way::sigterm, State::menu_up, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermAsTheFirstWindowShowsOnALoadedCore", Way::sigterm, State::first_window, Holds::core_loaded, 0, true, "",
     true},
    {"WindowDestroyedWhilePlaying", Way::destroyed, State::playing, Holds::nothing, 0, true, lost, true},
    {"WindowDestroyedAfterAModeChangeWithTheMenuUp", Way::destroyed, State::mode_menu_up, Holds::nothing, 0, true,
     lost, true},
    {"WindowResizedAndDestroyedAtOnce", Way::resized_destroyed, State::playing, Holds::nothing, 0, true, lost, true},
    {"ServerEndedWhilePlaying", Way::server_ended, State::playing, Holds::nothing, 0, true, lost, true},
    {"ServerEndedWhileInactive", Way::server_ended, State::inactive, Holds::nothing, 0, true, lost, true},
    // A box answered by the end as closing it would (OK; Cancel), its text
    // on standard error; the game then starts and ends as for its window.
    {"SigtermWithTheRecordsBoxUp", Way::sigterm, State::records_box, Holds::nothing, 0, true, records_told, true},
    {"SigintWithTheMusicBoxUp", Way::sigint, State::music_box, Holds::nothing, 0, true, music_told, true},
    {"SigtermWithTheMusicBoxUpOnALoadedCore", Way::sigterm, State::music_box, Holds::core_loaded, 0, true, music_told,
     true},
    // A box whose display goes away ends as closed; the game then ends as
    // the display's loss ends it: with its window as when it is closed,
    // before it has one as a window that cannot be opened.
    {"ServerEndedWithTheRecordsBoxUp", Way::server_ended, State::records_box, Holds::nothing, 0, true,
     records_told + lost, true},
    {"ServerEndedWithTheMusicBoxUp", Way::server_ended, State::music_box, Holds::nothing, 1, false,
     "ZBL SKYBRAWL: ERROR: Unable to open Window\n"},
    // A box whose window alone goes away leaves the game playing, the
    // music box's without music; nothing the game does later, a stall of
    // its own included, is taken for a lost display.
    {"RecordsBoxDestroyed", Way::box_destroyed, State::records_box, Holds::nothing, 0, true, records_told, true},
    {"MusicBoxDestroyed", Way::box_destroyed, State::music_box, Holds::nothing, 0, true, music_told, true},
    {"MusicBoxDestroyedThenAStall", Way::box_destroyed, State::music_box, Holds::stall, 0, true, music_told, true},
    // The end asked for with the menu's Restart chosen: the restart saves,
    // then the end does; or memory runs out as the restart loads the
    // records, and the error's box (its text, as the end answers it) ends
    // the game with 1, the restart's records on disk.
    {"SigtermAsTheRestartSaves", Way::sigterm, State::restart_chosen, Holds::nothing, 0, true, "", true, "restart"},
    {"SigtermAsTheRestartRunsOutOfMemory", Way::sigterm, State::restart_chosen, Holds::nothing, 1, true,
     "ZBL SKYBRAWL: ERROR: Not enough memory.\n", false, "restart-runs-out"},
    // No display mode to go to ends the game, saved before it lets go of
    // its window: also when the server stops as it does (what is said
    // names the copy with faults).
    {"ModeChangeRefusedWhilePlaying", Way::mode_refused, State::playing, Holds::nothing, 0, true, "", true,
     "modes-refused"},
    {"ModeChangeRefusedAndTheServerStopsAtTheWindowsClose", Way::mode_refused, State::playing, Holds::x_stopped, 0,
     true, display_held.substr(display_held.find(' ')), false, "modes-refused stop-at-window-close"},
};

// As many as the machine the game was found held on had beside it, and more.
constexpr int kBusyProcesses = 12;

// Busy processes on one processor, for as long as this lives.
struct BusyCore {
    int cpu = -1;
    std::vector<pid_t> busy;
    explicit BusyCore(int processes) {
        cpu_set_t mine;
        if (::sched_getaffinity(0, sizeof mine, &mine) != 0) return;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &mine)) cpu = c;  // the last the test may use
        for (int i = 0; i < processes; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;) std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            if (p > 0) busy.push_back(p);
        }
    }
    ~BusyCore() {
        for (pid_t p : busy) ::kill(p, SIGKILL);
        for (pid_t p : busy) ::waitpid(p, nullptr, 0);
    }
};

// The processor time (in clock ticks) of the process's main thread.
long main_thread_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

// The process's state as /proc tells it ('T' when stopped).
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.name; }

struct EndsTest : ::testing::TestWithParam<EndRow>, ProgramRun {
    void SetUp() override { make_dir(); }
    void TearDown() override {
        x.server.pause(false);
        remove_dir();
        if (unread >= 0) ::close(unread);
    }
    OnX x;
    int unread = -1;  // the sound FIFO's reading end, never read
};

TEST_P(EndsTest, SavesAndEndsInTime) {
    const EndRow& row = GetParam();
    const auto xdotool = find_program("xdotool"), xwd = find_program("xwd");
    if (!x.installed() || !xdotool || !xwd) GTEST_SKIP() << "Xvfb, xwininfo, xdotool or xwd is not installed";
    const fs::path data = dir / "GameData", records = data / "RECORD.bin", config = data / "config.cfg";
    add_game_data();
    const bool box = row.state == State::records_box || row.state == State::music_box;
    if (box) (row.state == State::records_box ? box_cases[0] : box_cases[1]).make(data);
    ASSERT_TRUE(x.server.start(*x.xvfb)) << "Xvfb did not start";
    const std::string xdo = "DISPLAY=" + x.server.display() + " timeout 20 " + *xdotool + " ";
    const std::string alt_enter = xdo + "keydown alt key Return keyup alt";
    Env env = x.env();
    const fs::path sound = dir / "sound.fifo";
    if (row.holds == Holds::sound_full) {
        ASSERT_EQ(::mkfifo(sound.c_str(), 0600), 0);
        unread = ::open(sound.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(unread, 0);
        for (auto& [name, value] : env)
            if (name == "SDL_AUDIODRIVER") value = "disk";
        env.push_back({"SDL_DISKAUDIOFILE", sound.c_str()});
    }
    std::optional<BusyCore> load;
    Process process;
    if (row.holds == Holds::core_loaded) process.cpu = load.emplace(kBusyProcesses).cpu;
    // Records of an earlier run, and a save's temporary the load removes.
    std::string earlier(49602, '\0');
    for (std::size_t i = 0; i < earlier.size(); ++i) earlier[i] = static_cast<char>(i * 7 + 1);
    const fs::path stale = data / "RECORD.bin.skybrawl-save-AbC123";
    if (row.state == State::restart_chosen) {
        std::ofstream(records, std::ios::binary) << earlier;
        std::ofstream(stale) << "stale";
    }
    if (row.faults) {
        program = SKYBRAWL_PROGRAM_WITH_FAULTS;
        env.push_back({"SKYBRAWL_TEST_FAULTS", row.faults});
    }
    start("sdl", env, process);

    // The state.
    std::string window;
    auto game_window = [&] {
        const std::string id = output_of(xdo + "search --sync --name '^ZBL SKYBRAWL$' | head -1");
        return id.substr(0, id.find('\n'));
    };
    auto left_brightness_in = [&](int low, int high) {
        return within_ten_seconds([&] {
            const auto shot = xwd_root(*xwd, x.server.display());
            const int brightest = shot ? brightest_at_left(*shot) : -1;
            return brightest >= low && brightest < high;
        });
    };
    auto full_screen = [&] {
        return within_ten_seconds([&] { return x.window_info("-id " + window).find("Width: 640") != std::string::npos; });
    };
    std::string shown_box;
    if (box) {
        ASSERT_TRUE(x.wait_for_windows(row.state == State::records_box ? 2 : 1)) << standard_error();
        shown_box = x.shown_box();
        ASSERT_FALSE(shown_box.empty()) << "the box did not show";
    } else if (row.state == State::first_window) {
        ASSERT_TRUE(x.wait_for_windows(1)) << standard_error();
    } else if (row.state == State::restart_chosen) {
        ASSERT_TRUE(within_ten_seconds([&] { return !fs::exists(stale); })) << standard_error();
    } else {
        // Written once the window is up; only the end's save brings it back.
        ASSERT_TRUE(wait_for_file(records)) << standard_error();
        fs::remove(records);
        window = game_window();
        ASSERT_FALSE(window.empty()) << standard_error();
    }
    if (row.state == State::menu_up || row.state == State::mode_menu_up) {
        ASSERT_TRUE(left_brightness_in(0xE0, 0x100));
        ASSERT_EQ(std::system((xdo + "key Escape").c_str()), 0);
        ASSERT_TRUE(left_brightness_in(0, 0xA0)) << "the menu did not show";
    }
    if (row.state == State::full_screen || row.state == State::mode_menu_up) {
        ASSERT_EQ(std::system(alt_enter.c_str()), 0);
        ASSERT_TRUE(full_screen()) << "no full screen";
    }
    // Its window unmapped, the game pauses: its main thread no longer
    // draws, and takes no more time, waiting for messages.
    auto make_inactive = [&] {
        ASSERT_EQ(std::system((xdo + "windowunmap --sync " + window).c_str()), 0);
        ASSERT_TRUE(within_ten_seconds([&] {
            const long before = main_thread_ticks(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return main_thread_ticks(pid) == before;
        })) << "the game stays active";
    };
    if (row.state == State::inactive) make_inactive();
    if (HasFatalFailure()) return;

    // What holds.
    if (row.holds == Holds::sound_full) {
        // Once the pipe is full the device's thread waits for good.
        const int full = ::fcntl(unread, F_GETPIPE_SZ);
        ASSERT_TRUE(within_ten_seconds([&] {
            int queued = 0;
            return ::ioctl(unread, FIONREAD, &queued) == 0 && queued >= full;
        })) << "the sound device does not write";
    }
    if (row.holds == Holds::x_stopped && row.way != Way::mode_refused) x.server.pause(true);

    // The end.
    auto ended_from = SteadyClock::now();
    switch (row.way) {
    case Way::closed: ASSERT_TRUE(ask_to_close(x.server.display(), std::stoul(window, nullptr, 0))); break;
    case Way::quit: ASSERT_EQ(std::system((xdo + "key Down Down Down Down Return").c_str()), 0); break;
    case Way::sigterm: ASSERT_EQ(::kill(pid, SIGTERM), 0); break;
    case Way::sigint: ASSERT_EQ(::kill(pid, SIGINT), 0); break;
    case Way::destroyed: ASSERT_EQ(std::system((xdo + "windowclose " + window).c_str()), 0); break;
    case Way::resized_destroyed:
        ASSERT_EQ(std::system((xdo + "windowsize " + window + " 800 600 windowclose " + window).c_str()), 0);
        break;
    case Way::server_ended: x.server.stop(); break;
    case Way::mode_refused:
        ASSERT_EQ(std::system(alt_enter.c_str()), 0);
        // The server stopped once the game, saved or not, lets go of its window.
        if (row.holds == Holds::x_stopped) {
            ASSERT_TRUE(within_ten_seconds([&] { return process_state(pid) == 'T'; })) << standard_error();
            x.server.pause(true);
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
        }
        break;
    case Way::box_destroyed:
        ASSERT_EQ(std::system((xdo + "windowclose " + shown_box).c_str()), 0);
        ASSERT_TRUE(x.wait_for_windows(1)) << standard_error();
        // The game plays: after the records box, the last of its start; or
        // with its records made, which the music box comes before.
        if (row.state == State::music_box) {
            ASSERT_TRUE(wait_for_file(records)) << standard_error();
            fs::remove(records);
        }
        if (row.holds == Holds::stall) {
            // Stopped as Ctrl+Z stops it, for longer than the grace a held
            // call has, while it waits for messages (inside SDL), then let
            // go on: it plays on once its window shows again.
            window = game_window();
            make_inactive();
            if (HasFatalFailure()) return;
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
            ASSERT_EQ(std::system((xdo + "windowmap --sync " + window + " windowfocus --sync " + window).c_str()), 0);
            const long before = main_thread_ticks(pid);
            ASSERT_TRUE(within_ten_seconds([&] { return main_thread_ticks(pid) > before + 5; })) << standard_error();
        }
        ended_from = SteadyClock::now();
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        break;
    }
    const int code = wait_for_exit(std::chrono::seconds(20));
    const auto took = SteadyClock::now() - ended_from;
    x.server.pause(false);
    load.reset();

    EXPECT_EQ(code, row.code);
    EXPECT_LT(took, std::chrono::seconds(5));
    std::error_code none;  // a file not written fails the row, not the test
    if (row.saved) {
        EXPECT_EQ(fs::file_size(config, none), 244u);
        EXPECT_EQ(fs::file_size(records, none), 49602u);
    } else {
        EXPECT_FALSE(fs::exists(config));
        EXPECT_FALSE(fs::exists(records));
    }
    const std::string err = standard_error();
    if (row.told_whole) {
        EXPECT_EQ(err, row.told);
    } else {
        EXPECT_TRUE(err.ends_with(row.told)) << err;
    }
    if (row.state == State::records_box) {
        EXPECT_EQ(read_all(data / "RECORD.bin.bad"), "not records");
    }
    if (row.state == State::restart_chosen) {
        EXPECT_TRUE(read_all(records) == earlier) << "the records file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EndsTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return std::string(info.param.name); });

}  // namespace
