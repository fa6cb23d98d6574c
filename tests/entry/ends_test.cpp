// The table of ends: the ways the game ends, in the states it can be in,
// with what may hold it then, each run as the real program on a private X
// server. Every row checks what the player is left with: the files on
// disk, the exit code, what standard error ends with, and that the program
// had ended within five seconds of the end's start (on a loaded core too,
// where load may change the path, never the outcome). A sound device that
// misbehaves (a private PulseAudio server, SDL's disk driver), or the sound
// helper that plays into it, leaves the game starting at once and playing
// on without sound until the end; the helper and all of its process group
// end with the game, however it ends.
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <atomic>

#include "platform/end_times.h"
#include "tests/entry/program_run.h"
#include "tests/entry/pulse_server.h"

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
    raised,            // a termination signal the game sends itself (faults)
    killed,            // SIGKILL
};
enum class State {
    starting,         // just started: nothing waited for
    records_box,      // the records box up over the game's window
    music_box,        // the music box up, before the game has a window
    data_folder_box,  // the data folder box up, the same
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
    // The same, with a sound helper not of the game's making beside it that
    // started processes of its own (in its process group) and never reads.
    x_stopped_helper_with_children,
    sound_full,       // SDL's disk driver into a FIFO nobody reads, full
    sound_unopened,   // SDL's disk driver into a FIFO nobody opens to read
    disk_full,        // SDL's disk driver onto /dev/full
    // A private sound server (these, in this order): stopped from the
    // start, or without a sink, each of them answering or given one later;
    // its sink lost in play and another given; stopped in play; both its
    // sinks lost at once in play, then one given; the sound helper killed
    // (SIGKILL) in play, or stopped (SIGSTOP).
    server_stopped,
    server_stopped_then_answers,
    server_without_sink,
    server_without_sink_then_one,
    sink_lost_then_another,
    server_stopped_in_play,
    all_sinks_lost_then_one,
    helper_killed,
    helper_stopped,
    // No sound helper beside the program, or one that is not executable.
    helper_missing,
    helper_not_executable,
    // A helper not of the game's making beside it: one that says a rate no
    // device has and floods its asks, one that never reads its socket, or
    // one that ends at once, each time it starts.
    helper_bad_rate,
    helper_foreign,
    helper_ending,
    core_loaded,      // the game pinned to a processor with busy processes on it
    stall,            // the game itself stopped for longer than the watchdog's grace, then let go on
};

struct EndRow {
    const char* name;
    Way way;
    State state;
    Holds holds;
    int code;
    // The end wrote both files (else RECORD.bin is left as it was). On a
    // loaded core the end may come before the records are loaded: the
    // files are then left as they were, the end's last line the
    // watchdog's (display_late) after what is told.
    bool saved;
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
// An installed game's data folder that cannot be made: it plays, and
// every end saves nothing, as it said.
const std::string data_folder_told =
    "ZBL SKYBRAWL: The data folder /dev/null/skybrawl for the player's records and settings cannot be made: "
    "/dev/null: Not a directory. The game plays, but its records and settings are not kept: they are lost when it "
    "ends.\n";
const std::string lost = "skybrawl: the window or its display went away; ending as when the window is closed\n";
const std::string display_held = "skybrawl: the display does not answer; ending without it\n";
const std::string display_late = "skybrawl: the display did not answer in time; ending without it\n";
// The last line SDL's disk driver says as it opens its file, the game
// itself having said nothing of its sound.
const std::string disk_opened = "CRITICAL:  Writing to file [";
const std::string no_device = "skybrawl: no sound device (";  // the last line's start, then SDL's reason
const std::string no_device_end = "); the game plays without sound until there is one\n";
const std::string sound_gone =
    "skybrawl: the sound device went away; the game plays without sound until there is one again\n";
const std::string bad_rate_told =
    "skybrawl: the sound helper failed, saying \"open 1 8 8192\"; the game plays without sound, starting it again\n";
const std::string ending_told = no_device + "the sound helper ended with exit code 3" + no_device_end;

bool on_sound_server(Holds h) { return h >= Holds::server_stopped && h <= Holds::helper_stopped; }
bool x_stopped(Holds h) { return h == Holds::x_stopped || h == Holds::x_stopped_helper_with_children; }
bool foreign_helper(Holds h) {
    return h == Holds::helper_bad_rate || h == Holds::helper_foreign || h == Holds::helper_ending ||
           h == Holds::x_stopped_helper_with_children;
}
// The game has said it has no sound device as it started. (A server or a
// FIFO that does not answer has not said no: the game plays on silent
// until it answers.)
bool without_device(Holds h) {
    return h == Holds::server_without_sink || h == Holds::server_without_sink_then_one ||
           h == Holds::helper_missing || h == Holds::helper_not_executable;
}
bool device_goes(Holds h) {
    return h == Holds::sink_lost_then_another || h == Holds::disk_full || h == Holds::all_sinks_lost_then_one ||
           h == Holds::helper_killed;
}
bool device_comes_back(Holds h) {
    return h == Holds::server_stopped_then_answers || h == Holds::server_without_sink_then_one ||
           h == Holds::sink_lost_then_another || h == Holds::all_sinks_lost_then_one || h == Holds::helper_killed;
}

const EndRow rows[] = {
    {"ClosedWhilePlaying", Way::closed, State::playing, Holds::nothing, 0, true, "", true},
    {"ClosedWhileTheSoundDeviceTakesNothing", Way::closed, State::playing, Holds::sound_full, 0, true, disk_opened},
    {"QuitFromTheMenu", Way::quit, State::menu_up, Holds::nothing, 0, true, "", true},
    {"QuitWhileTheSoundDeviceTakesNothing", Way::quit, State::menu_up, Holds::sound_full, 0, true, disk_opened},
    {"SigtermWhileTheSoundDeviceTakesNothing", Way::sigterm, State::playing, Holds::sound_full, 0, true,
     disk_opened},
    // A sound device missing as the game starts, or going away in play:
    // the game says so once and plays on; one that answers later is
    // played into.
    {"ServerStoppedAtStart", Way::sigterm, State::playing, Holds::server_stopped, 0, true, "", true},
    {"ServerStoppedAtStartThenAnswering", Way::sigterm, State::playing, Holds::server_stopped_then_answers, 0, true,
     "", true},
    {"FifoNobodyReads", Way::sigterm, State::playing, Holds::sound_unopened, 0, true, "", true},
    {"ServerWithoutSink", Way::sigterm, State::playing, Holds::server_without_sink, 0, true, no_device_end},
    {"ServerWithoutSinkThenWithOne", Way::sigterm, State::playing, Holds::server_without_sink_then_one, 0, true,
     no_device_end},
    {"LastSinkLostInPlayThenAnotherOne", Way::sigterm, State::playing, Holds::sink_lost_then_another, 0, true,
     sound_gone},
    {"FullDisk", Way::sigterm, State::playing, Holds::disk_full, 0, true, sound_gone},
    {"ServerStoppedInPlayThenSignal", Way::sigterm, State::playing, Holds::server_stopped_in_play, 0, true, "",
     true},
    {"ServerStoppedInPlayThenQuit", Way::quit, State::playing, Holds::server_stopped_in_play, 0, true, "", true},
    {"ServerStoppedInPlayThenWindowManagersClose", Way::closed, State::playing, Holds::server_stopped_in_play, 0,
     true, "", true},
    // The sound helper, or the library in it, crashing, killed or stopped
    // in play, or missing: the game plays on, starting it again.
    {"EverySinkLostAtOnceInPlayThenOne", Way::sigterm, State::playing, Holds::all_sinks_lost_then_one, 0, true,
     sound_gone},
    {"SoundHelperKilledInPlay", Way::sigterm, State::playing, Holds::helper_killed, 0, true, sound_gone, true},
    {"SoundHelperStoppedThenSignal", Way::sigterm, State::playing, Holds::helper_stopped, 0, true, "", true},
    {"SoundHelperStoppedThenQuit", Way::quit, State::playing, Holds::helper_stopped, 0, true, "", true},
    {"SoundHelperStoppedThenWindowManagersClose", Way::closed, State::playing, Holds::helper_stopped, 0, true, "",
     true},
    {"SoundHelperMissing", Way::sigterm, State::playing, Holds::helper_missing, 0, true,
     "does not start: No such file or directory" + no_device_end},
    {"SoundHelperNotExecutable", Way::sigterm, State::playing, Holds::helper_not_executable, 0, true,
     "does not start: Permission denied" + no_device_end},
    // A helper of another's making: the game plays on, says once what the
    // helper said wrong, and nothing of the helper outlives it.
    {"SoundHelperSayingABadRateAndFlooding", Way::sigterm, State::playing, Holds::helper_bad_rate, 0, true,
     bad_rate_told, true},
    {"ForeignSoundHelperThatNeverReads", Way::sigterm, State::playing, Holds::helper_foreign, 0, true, "", true},
    {"KilledWithAForeignSoundHelper", Way::killed, State::playing, Holds::helper_foreign, 128 + SIGKILL, false, "",
     true},
    // A helper that ends is collected and told as it ended, also under a
    // parent that ignores SIGCHLD, and where pidfd_open is refused.
    {"SoundHelperEndingUnderAParentIgnoringSigchld", Way::sigterm, State::playing, Holds::helper_ending, 0, true,
     ending_told, true, "sigchld-ignored"},
    {"SoundHelperEndingWherePidfdsAreRefused", Way::sigterm, State::playing, Holds::helper_ending, 0, true,
     ending_told, true, "no-pidfd"},
    {"SigtermOnAStoppedServer", Way::sigterm, State::playing, Holds::x_stopped, 0, true, display_held, true},
    {"SigtermInFullScreenOnAStoppedServer", Way::sigterm, State::full_screen, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermWhileInactiveOnAStoppedServer", Way::sigterm, State::inactive, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermWithTheMenuUpOnAStoppedServer", Way::sigterm, State::menu_up, Holds::x_stopped, 0, true, display_held,
     true},
    {"SigtermOnAStoppedServerWithAForeignSoundHelperAndItsChildren", Way::sigterm, State::playing,
     Holds::x_stopped_helper_with_children, 0, true, display_held, true},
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
    {"SigtermWithTheDataFolderBoxUp", Way::sigterm, State::data_folder_box, Holds::nothing, 1, false,
     data_folder_told, true},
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
    // music box's without music, the data folder box's keeping nothing;
    // nothing the game does later, a stall of its own included, is taken
    // for a lost display.
    {"RecordsBoxDestroyed", Way::box_destroyed, State::records_box, Holds::nothing, 0, true, records_told, true},
    {"MusicBoxDestroyed", Way::box_destroyed, State::music_box, Holds::nothing, 0, true, music_told, true},
    {"MusicBoxDestroyedThenAStall", Way::box_destroyed, State::music_box, Holds::stall, 0, true, music_told, true},
    {"DataFolderBoxDestroyed", Way::box_destroyed, State::data_folder_box, Holds::nothing, 1, false,
     data_folder_told, true},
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
     true, "skybrawl_with_faults" + display_held.substr(display_held.find(':')), false,
     "modes-refused stop-at-window-close"},
    // The main thread held in a look at SDL's events after a termination
    // signal, the display answering all along: the watchdog ends the game
    // at its end as the main thread would, saving once the records are
    // loaded, leaving the files as they were before.
    {"SigtermWhileTheGameIsHeldOnADisplayThatAnswers", Way::sigterm, State::playing, Holds::nothing, 0, true,
     "skybrawl_with_faults" + display_late.substr(display_late.find(':')), true, "held-when-signalled"},
    {"ASignalAsTheWindowShowsThenHeldBeforeTheLoad", Way::raised, State::starting, Holds::nothing, 0, false,
     "skybrawl_with_faults" + display_late.substr(display_late.find(':')), true, "signal-at-show held-when-signalled"},
    // The same with a save as slow as a starved disk's: the watchdog saves
    // once, and the display's answer, which comes after the watchdog's end,
    // ends the game at once.
    {"SigtermWhileHeldOnADisplayThatAnswersWithASlowSave", Way::sigterm, State::playing, Holds::nothing, 0, true,
     "skybrawl_with_faults" + display_late.substr(display_late.find(':')), true, "held-when-signalled slow-save"},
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

// The main thread of process `pid` waits for messages: it is blocked in
// SDL's wait for the display's events, a poll for at most the game's
// longest wait (its wait for the next tick is a sleep, and a wait for the
// display's answer a poll without end).
bool waits_for_messages(pid_t pid) {
    std::ifstream call("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
    long number = -1;  // none while it runs
    std::string fds, count, timeout;
    return call >> number >> fds >> count >> timeout && number == SYS_poll &&
           std::stoul(timeout, nullptr, 16) <= kTerminationCheckMs;
}

// The processes of process group `group` that live (zombies are ended).
std::vector<pid_t> group_members(pid_t group) {
    std::vector<pid_t> members;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator("/proc", none)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The state and the parent's and the group's ids follow the name's ')'.
        std::istringstream fields(text.substr(std::min(text.size(), text.rfind(')') + 1)));
        char state = '?';
        pid_t parent = 0, in = 0;
        if (fields >> state >> parent >> in && in == group && state != 'Z') members.push_back(std::stoi(name));
    }
    return members;
}

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.name; }

struct EndsTest : ::testing::TestWithParam<EndRow>, ProgramRun {
    void SetUp() override { make_dir(); }
    void TearDown() override {
        x.server.pause(false);
        remove_dir();
        if (unread >= 0) ::close(unread);
    }
    // The game has not ended (it is left to wait_for_exit to collect).
    bool running() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    size_t times_said(const std::string& part) const {
        const std::string text = standard_error();
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    OnX x;
    PulseServer pulse;  // started by the rows on a sound server
    int unread = -1;    // the sound FIFO's reading end, never read
};

TEST_P(EndsTest, SavesAndEndsInTime) {
    const EndRow& row = GetParam();
    const auto xdotool = find_program("xdotool"), xwd = find_program("xwd");
    if (!x.installed() || !xdotool || !xwd) GTEST_SKIP() << "Xvfb, xwininfo, xdotool or xwd is not installed";
    if (on_sound_server(row.holds) && (!find_program("pulseaudio") || !find_program("pactl")))
        GTEST_SKIP() << "pulseaudio or pactl is not installed";
    const fs::path data = dir / "GameData", records = data / "RECORD.bin", config = data / "config.cfg";
    add_game_data();
    const bool box = row.state == State::records_box || row.state == State::music_box ||
                     row.state == State::data_folder_box;
    const BoxCase& box_case = box_cases[row.state == State::records_box ? 0 : row.state == State::music_box ? 1 : 2];
    if (box) box_case.make(data);
    ASSERT_TRUE(x.server.start(*x.xvfb)) << "Xvfb did not start";
    const std::string xdo = "DISPLAY=" + x.server.display() + " timeout 180 " + *xdotool + " ";
    const std::string alt_enter = xdo + "keydown alt key Return keyup alt";
    Env env = x.env();
    const fs::path sound = row.holds == Holds::disk_full ? fs::path("/dev/full") : dir / "sound.fifo";
    auto set_driver = [&](const char* driver) {
        for (auto& [name, value] : env)
            if (name == "SDL_AUDIODRIVER") value = driver;
    };
    if (row.holds == Holds::sound_full || row.holds == Holds::sound_unopened || row.holds == Holds::disk_full) {
        if (row.holds != Holds::disk_full) {
            ASSERT_EQ(::mkfifo(sound.c_str(), 0600), 0);
        }
        if (row.holds == Holds::sound_full) {
            unread = ::open(sound.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(unread, 0);
        }
        set_driver("disk");
        env.push_back({"SDL_DISKAUDIOFILE", sound.c_str()});
    }
    if (on_sound_server(row.holds)) {
        const int sinks = row.holds == Holds::server_without_sink || row.holds == Holds::server_without_sink_then_one
                              ? 0
                              : row.holds == Holds::all_sinks_lost_then_one ? 2 : 1;
        ASSERT_TRUE(pulse.start(dir / "pulse", sinks)) << "pulseaudio did not start";
        set_driver(nullptr);  // SDL's own choice, as a player's
        env.push_back({"PULSE_SERVER", pulse.server().c_str()});
        if (row.holds == Holds::server_stopped || row.holds == Holds::server_stopped_then_answers) {
            ASSERT_TRUE(pulse.pause(true));
        }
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
    // A copy of the game in a folder without its helper, or with a file of
    // that name that may not be run, or with a helper that is a script.
    const fs::path alone = dir / "alone" / "skybrawl";
    if (row.holds == Holds::helper_missing || row.holds == Holds::helper_not_executable || foreign_helper(row.holds)) {
        fs::create_directories(alone.parent_path());
        fs::copy_file(program, alone);
        const fs::path helper_file = alone.parent_path() / "skybrawl-sound";
        if (row.holds == Holds::helper_not_executable) std::ofstream(helper_file) << "x";
        if (foreign_helper(row.holds)) {
            std::ofstream(helper_file)
                << (row.holds == Holds::helper_bad_rate ? "#!/bin/sh\nprintf 'open 1 8 8192' >&3\n"
                                                          "while printf 'want 8192' >&3; do :; done\n"
                    : row.holds == Holds::helper_ending ? "#!/bin/sh\necho run >> helper-runs\nexit 3\n"
                    : row.holds == Holds::x_stopped_helper_with_children
                        ? "#!/bin/sh\nsleep 100000 &\nsh -c 'sleep 100000 & wait' &\nexec sleep 100000\n"
                        : "#!/bin/sh\nexec sleep 100000\n");
            fs::permissions(helper_file, fs::perms::owner_all);
        }
        program = alone.c_str();
    }
    const auto started = SteadyClock::now();
    start("sdl", env, process);

    // The state.
    std::string window;
    auto game_window = [&] {
        const std::string id = output_of(xdo + "search --sync --name '^ZBL SKYBRAWL$' | head -1");
        return id.substr(0, id.find('\n'));
    };
    auto left_brightness_in = [&](int low, int high) {
        return eventually(
            [&] {
                const auto shot = xwd_root(*xwd, x.server.display());
                const int brightest = shot ? brightest_at_left(*shot) : -1;
                return brightest >= low && brightest < high;
            });
    };
    auto full_screen = [&] {
        return eventually([&] { return x.window_info("-id " + window).find("Width: 640") != std::string::npos; });
    };
    std::string shown_box;
    if (box) {
        ASSERT_TRUE(x.wait_for_windows(box_case.windows)) << standard_error();
        shown_box = x.shown_box();
        ASSERT_FALSE(shown_box.empty()) << "the box did not show";
    } else if (row.state == State::starting) {
    } else if (row.state == State::first_window) {
        ASSERT_TRUE(x.wait_for_windows(1)) << standard_error();
    } else if (row.state == State::restart_chosen) {
        // Its records loaded (the load removes the temporary), then the
        // menu up, dimming the picture the splash had lit.
        ASSERT_TRUE(eventually([&] { return !fs::exists(stale); })) << standard_error();
        ASSERT_TRUE(left_brightness_in(0, 0xA0)) << "the menu did not show";
    } else {
        // It plays (a stopped sound server held the start for a minute),
        // its records on disk from their load; only the end's save brings
        // them back.
        ASSERT_TRUE(x.wait_for_the_title()) << standard_error();
        EXPECT_LT(SteadyClock::now() - started, std::chrono::seconds(20));
        ASSERT_TRUE(fs::remove(records)) << standard_error();
        fs::remove(config);
        fs::remove(dir / "saves");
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
    // The game takes in what its display told it: it answers a ping sent
    // after.
    const auto answers = [&] { return answers_ping(x.server.display(), std::stoul(window, nullptr, 0)); };
    // Its window unmapped, the game pauses: its main thread waits for
    // messages.
    auto make_inactive = [&] {
        ASSERT_EQ(std::system((xdo + "windowunmap --sync " + window).c_str()), 0);
        ASSERT_TRUE(eventually([&] { return waits_for_messages(pid); })) << "the game stays active";
    };
    if (row.state == State::inactive) make_inactive();
    if (HasFatalFailure()) return;

    // What holds.
    if (row.holds == Holds::sound_full) {
        // Once the pipe is full the device's thread waits for good.
        const int full = ::fcntl(unread, F_GETPIPE_SZ);
        ASSERT_TRUE(eventually([&] {
            int queued = 0;
            return ::ioctl(unread, FIONREAD, &queued) == 0 && queued >= full;
        })) << "the sound device does not write";
    }
    // The sound helpers the game has started, and that they have played.
    std::vector<pid_t> helpers;
    const auto helper_now = [&] {
        const std::vector<pid_t> now = children_of(pid);
        for (pid_t p : now)
            if (std::find(helpers.begin(), helpers.end(), p) == helpers.end()) helpers.push_back(p);
        return now.empty() ? -1 : now.front();
    };
    if (row.holds == Holds::x_stopped_helper_with_children) {
        // The helper, its child, and the shell with its own.
        ASSERT_TRUE(eventually([&] { return group_members(helper_now()).size() == 4; })) << standard_error();
    }
    if (x_stopped(row.holds) && row.way != Way::mode_refused) {
        ASSERT_TRUE(x.server.pause(true));
    }
    if (without_device(row.holds)) {
        EXPECT_TRUE(eventually([&] { return times_said(no_device) == 1; })) << standard_error();
    }
    helper_now();
    const bool plays_first = row.holds == Holds::sink_lost_then_another || row.holds == Holds::server_stopped_in_play ||
                             row.holds == Holds::all_sinks_lost_then_one || row.holds == Holds::helper_killed ||
                             row.holds == Holds::helper_stopped;
    if (plays_first) {
        // Through its helper: no sound library runs in the game's process.
        ASSERT_TRUE(eventually([&] { return pulse.plays_from(helper_now()); })) << standard_error();
        EXPECT_FALSE(pulse.has_client(pid));
    }
    if (row.holds == Holds::sink_lost_then_another || row.holds == Holds::all_sinks_lost_then_one) {
        ASSERT_TRUE(pulse.pactl("unload-module module-null-sink"));
    }
    pid_t helper = -1;
    if (row.holds == Holds::helper_killed || row.holds == Holds::helper_stopped) {
        helper = helper_now();
        ASSERT_GT(helper, 0);
        if (row.holds == Holds::helper_killed) {
            ASSERT_EQ(::kill(helper, SIGKILL), 0);
        } else {
            ASSERT_TRUE(stop_process(helper, true)) << standard_error();
        }
    }
    if (device_goes(row.holds)) {
        EXPECT_TRUE(eventually([&] { return times_said(sound_gone) == 1; })) << standard_error();
    }
    if (row.holds == Holds::helper_killed) {
        // A new one.
        EXPECT_TRUE(eventually([&] { return helper_now() != helper && helper_now() > 0; }));
    }
    if (row.holds == Holds::server_stopped_in_play) {
        // Stopped under the helper that plays into it, which waits for it
        // from then on.
        ASSERT_TRUE(pulse.pause(true));
    }
    if (on_sound_server(row.holds) || without_device(row.holds) || row.holds == Holds::disk_full ||
        row.holds == Holds::sound_unopened) {
        // Meanwhile the helper looks for the device, or plays: the game
        // plays on, and neither crashes nor says more.
        const auto plays_on = [&] {
            const std::string said_so_far = standard_error();
            std::this_thread::sleep_for(std::chrono::seconds(3));
            EXPECT_TRUE(running()) << standard_error();
            EXPECT_EQ(standard_error(), said_so_far);
        };
        plays_on();
        // Then the server answers, or has a sink again: the game plays into
        // it, through a helper started again where the last one ended.
        if (device_comes_back(row.holds)) {
            if (row.holds == Holds::server_stopped_then_answers) {
                ASSERT_TRUE(pulse.pause(false));
            } else if (row.holds != Holds::helper_killed) {
                ASSERT_TRUE(pulse.pactl("load-module module-null-sink >/dev/null"));
            }
            // Its own stream, not the one a server holds for a helper gone.
            EXPECT_TRUE(eventually([&] { return pulse.plays_from(helper_now()); })) << standard_error();
            plays_on();
        }
        ASSERT_TRUE(running());
    }
    if (foreign_helper(row.holds) && !x_stopped(row.holds)) {
        // The game plays on, its main thread taking in its events all the
        // while, and says what it says of the helper once.
        if (!row.told.empty()) {
            EXPECT_TRUE(eventually([&] { return times_said(row.told) == 1; })) << standard_error();
        }
        const std::string said_so_far = standard_error();
        for (const auto until = SteadyClock::now() + std::chrono::seconds(3); SteadyClock::now() < until;) {
            ASSERT_TRUE(answers()) << "the game's main thread is held";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(standard_error(), said_so_far);
        ASSERT_TRUE(running());
    }
    if (row.holds == Holds::helper_ending) {
        // Started again and again, each collected: no helper is left a
        // zombie, nor does any go unreaped.
        EXPECT_TRUE(eventually([&] {
            const std::string runs = read_all(dir / "helper-runs");
            const std::vector<pid_t> now = children_of(pid);
            return std::count(runs.begin(), runs.end(), '\n') >= 2 &&
                   std::none_of(now.begin(), now.end(), [](pid_t p) { return process_state(p) == 'Z'; });
        })) << standard_error();
    }

    // The end.
    auto ended_from = SteadyClock::now();
    switch (row.way) {
    case Way::closed: ASSERT_TRUE(ask_to_close(x.server.display(), std::stoul(window, nullptr, 0))); break;
    case Way::quit:
        if (row.state == State::playing) {
            ASSERT_EQ(std::system((xdo + "key Escape").c_str()), 0);
            ASSERT_TRUE(left_brightness_in(0, 0xA0)) << "the menu did not show";
        }
        {
            // Up from the first item to the last, Quit, then the end starts
            // with Return. The menu takes the last key of those it finds
            // waiting, so Return goes only once the picture shows Quit
            // highlighted.
            const auto shown = xwd_root(*xwd, x.server.display());
            ASSERT_TRUE(shown);
            ASSERT_EQ(std::system((xdo + "key Up").c_str()), 0);
            ASSERT_TRUE(eventually([&] {
                const auto now = xwd_root(*xwd, x.server.display());
                return now && now->rgb != shown->rgb;
            })) << "the menu did not move to Quit";
        }
        ended_from = SteadyClock::now();
        ASSERT_EQ(std::system((xdo + "key Return").c_str()), 0);
        break;
    case Way::raised: break;
    case Way::sigterm: ASSERT_EQ(::kill(pid, SIGTERM), 0); break;
    case Way::killed: ASSERT_EQ(::kill(pid, SIGKILL), 0); break;
    case Way::sigint: ASSERT_EQ(::kill(pid, SIGINT), 0); break;
    case Way::destroyed: ASSERT_EQ(std::system((xdo + "windowclose " + window).c_str()), 0); break;
    case Way::resized_destroyed:
        ASSERT_EQ(std::system((xdo + "windowsize " + window + " 800 600 windowclose " + window).c_str()), 0);
        break;
    case Way::server_ended: x.server.stop(); break;
    case Way::mode_refused:
        ASSERT_EQ(std::system(alt_enter.c_str()), 0);
        // The server stopped once the game, saved or not, lets go of its window.
        if (x_stopped(row.holds)) {
            ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; })) << standard_error();
            ASSERT_TRUE(x.server.pause(true));
            ASSERT_TRUE(stop_process(pid, false));
        }
        break;
    case Way::box_destroyed:
        ASSERT_EQ(std::system((xdo + "windowclose " + shown_box).c_str()), 0);
        ASSERT_TRUE(x.wait_for_windows(1)) << standard_error();
        // The game plays, its records made for the music box, which comes
        // before them.
        ASSERT_TRUE(x.wait_for_the_title()) << standard_error();
        if (row.state == State::music_box) {
            ASSERT_TRUE(fs::remove(records)) << standard_error();
        }
        if (row.holds == Holds::stall) {
            // Stopped as Ctrl+Z stops it, for longer than the grace a held
            // call has, while it waits for messages (inside SDL), then let
            // go on: it plays on once its window shows again.
            window = game_window();
            make_inactive();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(stop_process(pid, true));
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            ASSERT_TRUE(stop_process(pid, false));
            ASSERT_EQ(std::system((xdo + "windowmap --sync " + window + " windowfocus --sync " + window).c_str()), 0);
            ASSERT_TRUE(answers()) << standard_error();
        }
        ended_from = SteadyClock::now();
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        break;
    }
    helper_now();
    const int code = wait_for_exit();
    const auto took = SteadyClock::now() - ended_from;
    RecordProperty("end_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    x.server.pause(false);
    // The helpers have ended with the game, also a stopped one or one that
    // the server holds, and so has all of their process groups.
    EXPECT_TRUE(eventually([&] {
        return std::all_of(helpers.begin(), helpers.end(), [](pid_t p) {
            const char state = process_state(p);
            return (state == '?' || state == 'Z') && group_members(p).empty();
        });
    })) << "a sound helper, or a process it started, outlives the game";
    pulse.pause(false);
    load.reset();

    EXPECT_EQ(code, row.code);
    // The end a program raises starts before the test can see it. On a core
    // the game shares with a dozen busy processes the watchdog still ends a
    // call that holds the game by its end.
    if (row.way != Way::raised) {
        EXPECT_LT(took, std::chrono::seconds(5));
    }
    std::error_code none;  // a file not written fails the row, not the test
    // Loaded, the records are on disk from their load on (there were none).
    const bool loaded = row.holds != Holds::core_loaded || fs::exists(records);
    if (row.holds == Holds::core_loaded) RecordProperty("outcome", loaded ? "saved" : "untouched");
    if (row.saved && loaded) {
        EXPECT_EQ(fs::file_size(config, none), 244u);
        EXPECT_EQ(fs::file_size(records, none), 49602u);
    } else {
        EXPECT_FALSE(fs::exists(config));
        EXPECT_FALSE(fs::exists(records));
    }
    const std::string err = standard_error();
    const std::string told = row.told == disk_opened ? disk_opened + sound.string() + "].\n" : row.told;
    if (row.holds == Holds::core_loaded) {
        // Files left untouched only by the watchdog's end, which says so.
        EXPECT_TRUE(err == told + display_late || (loaded && err == told)) << err;
    } else if (row.told_whole) {
        EXPECT_EQ(err, told);
    } else {
        // A whole last line, or one whose start is said apart.
        const bool whole = err == told || err.ends_with("\n" + told);
        const std::string last = err.substr(err.rfind('\n', err.size() - 2) + 1);
        EXPECT_TRUE(without_device(row.holds) ? last.starts_with(no_device) && last.ends_with(told) : whole)
            << err;
    }
    // SDL's disk driver says so as it opens a device, which on a full disk
    // the helper does again and again: once a run.
    if (row.holds == Holds::disk_full) {
        EXPECT_EQ(times_said("Writing to file [/dev/full]"), 1u) << err;
        EXPECT_EQ(times_said("You are using the SDL disk i/o audio driver"), 1u) << err;
    }
    if (row.state == State::records_box) {
        EXPECT_EQ(read_all(data / "RECORD.bin.bad"), "not records");
    }
    if (row.state == State::restart_chosen) {
        EXPECT_TRUE(read_all(records) == earlier) << "the records file was changed";
    }
    if (x_stopped(row.holds) && row.way == Way::sigterm) {
        // Saved first (the settings last), then the display judged.
        EXPECT_LE(fs::last_write_time(config, none), fs::last_write_time(dir / "stderr.txt", none))
            << "the display was judged before the save";
    }
    if (row.faults && std::string_view(row.faults).find("slow-save") != std::string_view::npos) {
        EXPECT_EQ(read_all(dir / "saves"), "RECORD.bin\nconfig.cfg\n") << "saved more than once";
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EndsTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return std::string(info.param.name); });

}  // namespace
