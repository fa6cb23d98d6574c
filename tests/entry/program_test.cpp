// The program started as a script starts it: headless (or on a private X
// server), in a folder of its own, ended by a signal, by what it cannot find
// or by losing its display, with its standard error read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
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

namespace {

struct ProgramTest : ::testing::Test, ProgramRun {
    void SetUp() override { make_dir(); }
    void TearDown() override { remove_dir(); }
};

TEST_F(ProgramTest, TerminationSignalsEndItAsClosingTheWindowDoes) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(dir / "GameData");
        add_game_data();
        start("headless");
        // The default records are written just before the main loop starts.
        ASSERT_TRUE(wait_for_file(dir / "GameData" / "RECORD.bin"));
        ASSERT_FALSE(fs::exists(dir / "GameData" / "config.cfg"));
        ASSERT_EQ(::kill(pid, sig), 0);
        EXPECT_EQ(wait_for_exit(), 0);
        // The quit path saved what it saves.
        EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
        EXPECT_EQ(fs::file_size(dir / "GameData" / "RECORD.bin"), 49602u);
        EXPECT_EQ(standard_error(), "");
    }
}

// timeout signals the program and then its group; a person presses Ctrl+C
// again. However many come while the game ends, it saves and ends as for one.
TEST_F(ProgramTest, RepeatedTerminationSignalsDoNotCutTheSaveShort) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(dir / "GameData");
        add_game_data();
        start("headless");
        const fs::path records = dir / "GameData" / "RECORD.bin";
        ASSERT_TRUE(wait_for_file(records));
        // Only the save at the end brings it back.
        fs::remove(records);
        int code = -1;
        for (const auto deadline = SteadyClock::now() + kGenerousWait; code < 0 && SteadyClock::now() < deadline;) {
            ASSERT_EQ(::kill(pid, sig), 0);
            code = wait_for_exit(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
        EXPECT_EQ(fs::file_size(records), 49602u);
        EXPECT_EQ(standard_error(), "");
    }
}

TEST_F(ProgramTest, ATerminationSignalAtTheStartEndsItCleanly) {
    add_game_data();
    start("headless");
    // At once when the program catches it: before its platform, window and
    // data exist.
    ASSERT_TRUE(wait_until_it_catches_termination());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(fs::file_size(dir / "GameData" / "RECORD.bin"), 49602u);
    EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
}

TEST_F(ProgramTest, ACutHeadImageFileIsToldOnceAndTheGameStarts) {
    add_game_data();
    const fs::path heads = dir / "GameData" / "gHD.bin";
    const std::string whole = read_all(heads);
    fs::remove(heads);
    std::ofstream(heads, std::ios::binary).write(whole.data(), std::streamsize(whole.size() / 2));
    start("headless");
    ASSERT_TRUE(wait_for_file(dir / "GameData" / "RECORD.bin")) << standard_error();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(standard_error(), "skybrawl: GameData/gHD.bin: shorter than the table's " + std::to_string(whole.size()) +
                                    " bytes: head views past that point are not drawn\n");
}

TEST_F(ProgramTest, FifosInPlaceOfItsOwnFilesDoNotHoldTheStart) {
    add_game_data();
    ASSERT_EQ(::mkfifo((dir / "GameData" / "config.cfg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "GameData" / "RECORD.bin").c_str(), 0600), 0);
    start("headless");
    // The records file cannot be read: the player is told, and the game starts.
    ASSERT_TRUE(wait_for_error_text("RECORD.bin is damaged or cannot be read"))
        << standard_error();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
    const std::string err = standard_error();
    EXPECT_NE(err.find("skybrawl: GameData/config.cfg: not a regular file"), std::string::npos) << err;
    EXPECT_NE(err.find("skybrawl: GameData/RECORD.bin: not a regular file"), std::string::npos) << err;
    // New files took their names; the records' FIFO is kept aside.
    EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
    EXPECT_EQ(fs::file_size(dir / "GameData" / "RECORD.bin"), 49602u);
    EXPECT_EQ(fs::status(dir / "GameData" / "RECORD.bin.bad").type(), fs::file_type::fifo);
}

TEST_F(ProgramTest, RecordsThatCannotBeSavedPastTheFileSizeLimitMakeItFail) {
    // Without records (the defaults cannot be saved at the start either),
    // and with the records of an earlier run, which stay as they were.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier records" : "no records");
        fs::remove_all(dir / "GameData");
        add_game_data();
        const fs::path records = dir / "GameData" / "RECORD.bin";
        std::string old;
        if (earlier) {
            start("headless");
            ASSERT_TRUE(wait_for_file(records));
            ASSERT_EQ(::kill(pid, SIGTERM), 0);
            ASSERT_EQ(wait_for_exit(), 0);
            fs::remove(dir / "GameData" / "config.cfg");
            old = read_all(records);
        }
        // Room for the configuration, not for the records.
        start("headless", {}, {.file_limit = 4096});
        // The defaults' save at the start fails at once; earlier records
        // are saved only as the game ends.
        if (earlier) {
            ASSERT_TRUE(wait_until_it_catches_termination());
        } else {
            ASSERT_TRUE(wait_for_error_text("Unable to save the player records")) << standard_error();
        }
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(wait_for_exit(), 1) << standard_error();
        EXPECT_NE(standard_error().find("Unable to save the player records"), std::string::npos) << standard_error();
        EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
        if (earlier) EXPECT_EQ(read_all(records), old);
        else EXPECT_FALSE(fs::exists(records));
        for (const auto& e : fs::directory_iterator(dir / "GameData"))
            EXPECT_EQ(e.path().filename().string().rfind("RECORD.bin.", 0), std::string::npos) << e.path();
    }
}

// What the game tells on standard error is lost when nobody reads it any
// more; the game goes on, and saves.
TEST_F(ProgramTest, AStandardErrorNobodyReadsDoesNotEndIt) {
    add_game_data();
    const fs::path records = dir / "GameData" / "RECORD.bin";
    std::ofstream(records) << "not records";  // told as damaged at the start
    start("headless", {}, {.stderr_unread = true});
    ASSERT_TRUE(wait_until_it_catches_termination());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_EQ(fs::file_size(records), 49602u);
    EXPECT_EQ(read_all(dir / "GameData" / "RECORD.bin.bad"), "not records");
    EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg"), 244u);
}

// Under a limit on its address space the game runs out of memory while
// reserving its game memory before main, at start-up, or during play. Each
// ends with a box saying why and exit 1, never an abort; once the game has
// loaded the records (writing the defaults), they and the settings are
// saved as it ends. The data files are good: one that memory ran out
// reading is told as such, never as a file the game cannot read.
TEST_F(ProgramTest, RunningOutOfMemoryEndsItWithABoxAfterSavingWhatItCan) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#endif
    add_game_data();
    const fs::path records = dir / "GameData" / "RECORD.bin", config = dir / "GameData" / "config.cfg";
    enum class Ended { before_session, during_session, plays };
    const std::string out_of_memory = "ZBL SKYBRAWL: ERROR: Not enough memory.\n",
                      file_memory = ": not enough memory to read it";
    auto run = [&](rlim_t mb) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        fs::remove(records);
        fs::remove(config);
        start("headless", {}, {.memory_limit = mb << 20});
        // Running out during play comes within a few seconds of the
        // records' first save, when the first match loads its court; a run
        // still going after 8 s of processor time since (which a loaded
        // machine gives it later, and in which it plays no less far) is
        // taken to play on (one that would fail later only makes the
        // search go on).
        int code = -1;
        const auto ended = [&] { return (code = wait_for_exit(std::chrono::milliseconds(0))) >= 0; };
        EXPECT_TRUE(eventually([&] { return ended() || fs::exists(records); })) << standard_error();
        const long played_from = code < 0 ? process_ticks(pid) : 0;
        const long eight_seconds = 8 * ::sysconf(_SC_CLK_TCK);
        if (code < 0) eventually([&] { return ended() || process_ticks(pid) >= played_from + eight_seconds; });
        if (code < 0) {
            ::kill(pid, SIGTERM);
            code = wait_for_exit();
        }
        const std::string err = standard_error();
        EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << err;
        EXPECT_EQ(fs::exists(config), fs::exists(records)) << err;
        EXPECT_EQ(err.find("Unable to save"), std::string::npos) << err;
        if (code == 0) return Ended::plays;
        EXPECT_NE(err.find("ZBL SKYBRAWL: ERROR: "), std::string::npos) << err;
        // Any other message than the memory box follows a file's line.
        EXPECT_TRUE(err == out_of_memory || err.find(file_memory + "\n") != std::string::npos) << err;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(!line.starts_with("skybrawl: ") || line.ends_with(file_memory)) << err;
        return fs::exists(records) ? Ended::during_session : Ended::before_session;
    };
    // Below what the game memory alone takes.
    rlim_t mb = 48;
    EXPECT_EQ(run(mb), Ended::before_session);
    EXPECT_EQ(standard_error(), out_of_memory);
    // Up in large steps until the game plays, then down in small ones to
    // where it runs out during play.
    rlim_t game_memory_short = mb;  // the highest step ending with the memory box alone
    for (Ended e; (e = run(mb += 8)) != Ended::plays;) {
        ASSERT_LT(mb, 256u);
        if (e == Ended::before_session && standard_error() == out_of_memory) game_memory_short = mb;
    }
    const rlim_t plays = mb;
    // Past the game memory the data files are read: in steps of 1 MB to
    // where the session starts, so that every reader runs out in turn.
    for (rlim_t m = game_memory_short + 1; m < plays && run(m) == Ended::before_session; ++m) {
    }
    Ended e = Ended::plays;
    while (e == Ended::plays) e = run(mb -= 2);
    EXPECT_EQ(e, Ended::during_session);
}

TEST_F(ProgramTest, AnUnknownPlatformIsRefusedByName) {
    const std::string lead = "skybrawl: SKYBRAWL_PLATFORM must be \"sdl\" or \"headless\", not \"";
    struct Case {
        std::string value, shown;
    } cases[] = {
        {"window", "window"},
        // No byte of it reaches the terminal as a control byte.
        {"\x1b]0;owned\x07\r\xff\"\\", "\\x1B]0;owned\\x07\\x0D\\xFF\\x22\\x5C"},
        {std::string(100000, 'a'), std::string(40, 'a') + "... (100000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        start(c.value.c_str());
        EXPECT_EQ(wait_for_exit(), 1);
        EXPECT_EQ(standard_error(), lead + c.shown + "\"\n");
    }
}

// A damaged file is kept under its kept name before the save takes its
// place. Killed the moment that name is given, by a hard link or, on a file
// system without them, a copy, the game leaves the file whole in its place.
TEST_F(ProgramTest, AKillAsADamagedFileIsKeptLeavesItInItsPlace) {
    struct Case {
        const char* file;
        std::string damaged;
        const char* wait_for;  // said as the start-up reads it
    } files[] = {
        {"RECORD.bin", "not records", "RECORD.bin is damaged or cannot be read"},
        {"config.cfg", std::string(1000, 'x'), "config.cfg: larger than"},
    };
    program = SKYBRAWL_PROGRAM_WITH_FAULTS;
    for (const Case& c : files)
        for (const char* faults : {"kill-when-kept", "no-hard-links kill-when-kept"}) {
            SCOPED_TRACE(std::string(c.file) + ", " + faults);
            fs::remove_all(dir / "GameData");
            add_game_data();
            const fs::path file = dir / "GameData" / c.file;
            std::ofstream(file, std::ios::binary) << c.damaged;
            start("headless", {{"SKYBRAWL_TEST_FAULTS", faults}});
            ASSERT_TRUE(wait_for_error_text(c.wait_for)) << standard_error();
            ASSERT_TRUE(wait_for_file(dir / "GameData" / "RECORD.bin"));
            ASSERT_EQ(::kill(pid, SIGTERM), 0);
            EXPECT_EQ(wait_for_exit(), 128 + SIGKILL) << standard_error();
            EXPECT_EQ(read_all(file), c.damaged);
            EXPECT_EQ(read_all(fs::path(file) += ".bad"), c.damaged);
        }
}

// On a file system without hard links a damaged file is kept by a copy.
// When the copy cannot be written (past the file-size limit, as on a full
// disk), the file stays in its place as it was and the new records do not
// take it: the game says why, and ends with 1 as for any records it could
// not save.
TEST_F(ProgramTest, WithoutHardLinksADamagedFileThatCannotBeCopiedIsNotSavedOver) {
    add_game_data();
    const fs::path records = dir / "GameData" / "RECORD.bin";
    const std::string damaged(60000, 'x');  // larger than the game writes it
    std::ofstream(records, std::ios::binary) << damaged;
    program = SKYBRAWL_PROGRAM_WITH_FAULTS;
    // Room for the new records (49602 bytes), not for a copy of these.
    start("headless", {{"SKYBRAWL_TEST_FAULTS", "no-hard-links"}}, {.file_limit = 55000});
    ASSERT_TRUE(wait_for_error_text("RECORD.bin is damaged or cannot be read")) << standard_error();
    ASSERT_TRUE(wait_until_it_catches_termination());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 1) << standard_error();
    EXPECT_NE(standard_error().find("Unable to save the player records to RECORD.bin, as no copy of the damaged records "
                                    "file could be kept: File too large. The records file on disk has not been "
                                    "changed."),
              std::string::npos)
        << standard_error();
    EXPECT_TRUE(read_all(records) == damaged);
    for (const auto& e : fs::directory_iterator(dir / "GameData"))
        EXPECT_EQ(e.path().filename().string().rfind("RECORD.bin.", 0), std::string::npos) << e.path();
}

// With every kept name taken, a damaged file is kept in place of the copy
// kept longest ago, and the save goes on; start-up says so.
TEST_F(ProgramTest, WithEveryKeptNameTakenTheOldestKeptCopyMakesRoom) {
    add_game_data();
    const fs::path data = dir / "GameData";
    const std::string damaged_records = "not records", damaged_config(1000, 'x');
    std::ofstream(data / "RECORD.bin", std::ios::binary) << damaged_records;
    std::ofstream(data / "config.cfg", std::ios::binary) << damaged_config;
    // Kept one after another, the oldest first: ".bad500" is the oldest.
    auto kept = [&](const char* file, int n) { return data / (std::string(file) + ".bad" + (n ? std::to_string(n) : "")); };
    const auto changed = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return std::pair{st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    };
    for (const char* file : {"RECORD.bin", "config.cfg"}) {
        std::ofstream(kept(file, 500)) << 500;
        // Written until its time is past the oldest's: the file times' step.
        ASSERT_TRUE(eventually([&] {
            std::ofstream(kept(file, 0)) << 0;
            return changed(kept(file, 0)) > changed(kept(file, 500));
        }));
        for (int n = 1; n < 1000; ++n)
            if (n != 500) std::ofstream(kept(file, n)) << n;
    }
    start("headless");
    ASSERT_TRUE(wait_for_error_text("RECORD.bin is damaged")) << standard_error();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0) << standard_error();
    const std::string err = standard_error();
    EXPECT_NE(err.find("It is left as it is, and is kept in place of the oldest kept copy (every name from "
                       "RECORD.bin.bad to RECORD.bin.bad999 is taken) before new records are saved."),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("the file is kept in place of the oldest kept copy (every name from config.cfg.bad to "
                       "config.cfg.bad999 is taken) when the settings are saved"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Unable to save"), std::string::npos) << err;
    EXPECT_EQ(fs::file_size(data / "RECORD.bin"), 49602u);
    EXPECT_EQ(fs::file_size(data / "config.cfg"), 244u);
    EXPECT_EQ(read_all(kept("RECORD.bin", 500)), damaged_records);
    EXPECT_EQ(read_all(kept("config.cfg", 500)), damaged_config);
    for (const char* file : {"RECORD.bin", "config.cfg"})
        for (int n : {0, 1, 499, 501, 999}) EXPECT_EQ(read_all(kept(file, n)), std::to_string(n));
}

// Memory runs out as a restart loads the records, after game memory (and
// the records in it) was cleared: the error path saves the settings but
// leaves the records file as the restart's own save wrote it.
TEST_F(ProgramTest, AnErrorAsARestartLoadsTheRecordsLeavesThemOnDisk) {
    add_game_data();
    const fs::path data = dir / "GameData", records = data / "RECORD.bin";
    std::string old(49602, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + 1);
    std::ofstream(records, std::ios::binary) << old;
    // Its removal shows the start-up has loaded the records.
    const fs::path stale = data / "RECORD.bin.skybrawl-save-AbC123";
    std::ofstream(stale) << "stale";
    program = SKYBRAWL_PROGRAM_WITH_FAULTS;
    start("headless", {{"SKYBRAWL_TEST_FAULTS", "restart-runs-out"}});
    ASSERT_TRUE(eventually([&] { return !fs::exists(stale); })) << standard_error();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 1);
    const std::string err = standard_error();
    EXPECT_NE(err.find("ZBL SKYBRAWL: ERROR: Not enough memory."), std::string::npos) << err;  // the restart ran
    EXPECT_NE(err.find("skybrawl: GameData/RECORD.bin: not saved"), std::string::npos) << err;
    EXPECT_TRUE(read_all(records) == old) << "the records file was changed";
    EXPECT_EQ(fs::file_size(data / "config.cfg"), 244u);
}

// A routine asked for by a name that nothing defines (renamed, say) stops
// the start with the name, before any screen could reach the call.
TEST_F(ProgramTest, ARoutineAskedForByANameNothingDefinesStopsTheStartNamingIt) {
    add_game_data();
    program = SKYBRAWL_PROGRAM_ASKING_FOR_MISSING;
    start("headless");
    EXPECT_EQ(wait_for_exit(), 1);
    EXPECT_EQ(standard_error(), "ZBL SKYBRAWL: The code asks for the routine routine_renamed_away, which nothing defines\n");
}

TEST_F(ProgramTest, WithoutGameDataItSaysWhyAndWhereItLooked) {
    start("headless");
    EXPECT_EQ(wait_for_exit(), 1);
    const std::string err = standard_error();
    // The boxes the program showed, each on its own line, and where it looked.
    EXPECT_NE(err.find("ZBL SKYBRAWL: Unable to locate music files."), std::string::npos) << err;
    EXPECT_NE(err.find("skybrawl: no \"GameData\" folder in " + fs::canonical(dir).string() + ", nor on a CD-ROM drive"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("ZBL SKYBRAWL: ERROR: Unable to initialize dynamic loading.\n"), std::string::npos) << err;
    // and which file it could not find.
    EXPECT_NE(err.find("skybrawl: GameData/gHD.bin: not found\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "GameData"));
}

TEST_F(ProgramTest, AGameDataThatIsNoFolderIsToldAsSuch) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"file", [](const fs::path& p) { std::ofstream(p) << "x"; }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to nothing", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "GameData");
        c.make(dir / "GameData");
        start("headless");
        EXPECT_EQ(wait_for_exit(), 1);
        const std::string err = standard_error();
        EXPECT_NE(err.find("skybrawl: \"GameData\" in " + fs::canonical(dir).string() +
                           ": not a folder; nor is there one on a CD-ROM drive"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("ZBL SKYBRAWL: ERROR: Unable to initialize dynamic loading.\n"), std::string::npos) << err;
    }
}

// No display: neither variable names one, and no Wayland socket waits in
// the runtime folder, so SDL can only fall back to its off-screen driver.
ProgramTest::Env without_display(const std::string& runtime_dir) {
    return {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"XDG_RUNTIME_DIR", runtime_dir.c_str()}};
}

// No driver named: the variable unset or empty. The program's name, which
// whoever starts it chooses, reaches the terminal escaped.
TEST_F(ProgramTest, WithoutADisplayItSaysSoAndHowToRunWithoutOne) {
    add_game_data();
    const std::string runtime_dir = dir.string();
    const struct Case {
        const char* driver;
        const char* name;
        const char* told;
    } cases[] = {
        {nullptr, nullptr, "skybrawl"},
        {"", nullptr, "skybrawl"},
        {nullptr, "/opt/sky\x1b[2Jbrawl", "sky\\x1B[2Jbrawl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? "SDL_VIDEODRIVER empty" : "SDL_VIDEODRIVER unset") + ", " + c.told);
        ProgramTest::Env env = without_display(runtime_dir);
        env.push_back({"SDL_VIDEODRIVER", c.driver});
        Process process;
        process.name = c.name;
        start("sdl", env, process);
        EXPECT_EQ(wait_for_exit(), 1);
        const std::string err = standard_error();
        EXPECT_EQ(err.rfind(std::string(c.told) + ": no display found", 0), 0u) << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_NE(err.find("set SKYBRAWL_PLATFORM=headless"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "GameData" / "RECORD.bin"));  // the game never started
    }
}

// No display and no runtime folder, where a Wayland display would be: the
// game's own line comes first, with no library's before it, and says what
// is missing.
TEST_F(ProgramTest, WithoutADisplayOrARuntimeFolderItsOwnLineComesFirst) {
    add_game_data();
    const struct Case {
        const char* display;
        std::string missing;
    } cases[] = {
        {nullptr, "DISPLAY names no X display"},
        {"", "DISPLAY names no X display"},
        {":65000", "the X display \":65000\" does not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? std::string("DISPLAY=") + c.display : "DISPLAY unset");
        start("sdl", {{"DISPLAY", c.display},
                      {"WAYLAND_DISPLAY", nullptr},
                      {"XDG_RUNTIME_DIR", nullptr},
                      {"SDL_VIDEODRIVER", nullptr},
                      {"LSAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(wait_for_exit(), 1);
        EXPECT_EQ(standard_error(), "skybrawl: no display found (" + c.missing +
                                        ", and XDG_RUNTIME_DIR, where a Wayland display would be, is not set); to run "
                                        "without a display, set SKYBRAWL_PLATFORM=headless\n"
                                        "ZBL SKYBRAWL: ERROR: Unable to open Window\n");
    }
}

// The exit code within `limit`; past it, what a termination signal then
// ends it with, as -1 - that code (-1 - -1 when even that does not end it).
int exit_or_signal(ProgramRun& t, std::chrono::milliseconds limit) {
    const int code = t.wait_for_exit(limit);
    if (code >= 0) return code;
    ::kill(t.pid, SIGTERM);
    return -1 - t.wait_for_exit();
}

// The game's window shows the program's icon, as the window manager reads
// it from the window.
TEST_F(ProgramTest, TheWindowShowsTheProgramsIcon) {
    OnX x;
    const auto xprop = find_program("xprop");
    if (!x.installed() || !find_program("xdotool") || !xprop)
        GTEST_SKIP() << "Xvfb, xwininfo, xwd, xdotool or xprop is not installed";
    const std::string window = start_in_its_window(*this, x);
    ASSERT_FALSE(window.empty()) << standard_error();
    std::string icon;
    EXPECT_TRUE(eventually([&] {
        icon = output_of(*xprop + " -display " + x.server.display() + " -id " + window + " _NET_WM_ICON 2>&1");
        return icon.find("Icon (64 x 64)") != std::string::npos;
    })) << icon;
    ::kill(pid, SIGTERM);
    EXPECT_EQ(exit_or_signal(*this, kGenerousWait), 0) << standard_error();
}
// Its window destroyed, or its X server ended, at once as the game leaves
// full screen (SDL then waits for the window to show again, on a window or
// a connection that is gone): the game ends as when its window is closed,
// saving, and says so in one line. Tried at moments 0 to 40 ms after the
// key, as the moment that catches SDL's wait varies.
TEST_F(ProgramTest, ALossAsTheGameLeavesFullScreenEndsItAsClosingTheWindowDoes) {
    for (int i = 0; i < 10; ++i) {
        const bool server_ends = i % 3 == 2;
        const int delay_ms = i * 13 % 41;
        SCOPED_TRACE(std::string(server_ends ? "X server ended " : "window destroyed ") + std::to_string(delay_ms) +
                     " ms after the key");
        OnX x;
        if (!x.installed() || !find_program("xdotool"))
            GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
        const std::string window = start_in_its_window(*this, x);
        ASSERT_FALSE(window.empty()) << standard_error();
        const std::string xdo = "DISPLAY=" + x.server.display() + " timeout 180 xdotool ";
        const std::string alt_enter = "keydown alt key Return keyup alt";
        ASSERT_EQ(std::system((xdo + alt_enter).c_str()), 0);
        ASSERT_TRUE(eventually([&] {
            return x.window_info("-id " + window).find("Width: 640") != std::string::npos;
        })) << "no full screen";
        if (server_ends) {
            ASSERT_EQ(std::system((xdo + alt_enter).c_str()), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            x.server.stop();
        } else {
            const std::string then = " sleep " + std::to_string(delay_ms / 1000.0) + " windowclose " + window;
            ASSERT_EQ(std::system((xdo + alt_enter + then).c_str()), 0);
        }
        EXPECT_EQ(exit_or_signal(*this, kGenerousWait), 0);
        std::error_code none;  // a file not written fails this case, not the test
        EXPECT_EQ(fs::file_size(dir / "GameData" / "config.cfg", none), 244u);
        EXPECT_EQ(fs::file_size(dir / "GameData" / "RECORD.bin", none), 49602u);
        EXPECT_EQ(standard_error(),
                  "skybrawl: the window or its display went away; ending as when the window is closed\n");
    }
}

// Killed with a box up, the game leaves nothing behind: no process of its
// box, no window.
TEST_F(ProgramTest, ABoxEndsWithTheProgram) {
    for (const BoxCase& c : box_cases) {
        SCOPED_TRACE(c.what);
        OnX x;
        if (!x.installed()) GTEST_SKIP() << "Xvfb, xwininfo or xwd is not installed";
        start_with_box_up(*this, c, x);
        if (HasFatalFailure()) return;
        const std::vector<pid_t> children = children_of(pid);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        EXPECT_EQ(wait_for_exit(), 128 + SIGKILL);
        auto left = [&] {
            return std::count_if(children.begin(), children.end(), [](pid_t p) { return ::kill(p, 0) == 0; });
        };
        eventually([&] { return left() == 0 && x.windows() == 0; });
        EXPECT_EQ(left(), 0) << "a process of the program outlived it";
        EXPECT_EQ(x.windows(), 0u);
        for (pid_t p : children) ::kill(p, SIGKILL);
    }
}

// The game on a new server of x's with the case's box up, answered with
// `key` once it shows.
void answer_the_box(ProgramRun& t, const BoxCase& c, OnX& x, const char* key) {
    start_with_box_up(t, c, x);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(x.shown_box().empty()) << "the box did not show";
    ASSERT_EQ(std::system(("DISPLAY=" + x.server.display() + " xdotool key " + key).c_str()), 0);
}

// Without a window manager the focus goes with a box that closes: the
// game's window takes it back, or it would stay inactive, paused, and
// deaf to the keys.
TEST_F(ProgramTest, TheGamesWindowTakesTheFocusBackWhenABoxCloses) {
    OnX x;
    if (!x.installed() || !find_program("xdotool")) GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
    answer_the_box(*this, box_cases[0], x, "Return");
    if (HasFatalFailure()) return;
    const std::string xdo = "DISPLAY=" + x.server.display() + " xdotool ";
    ASSERT_TRUE(x.wait_for_windows(1)) << standard_error();
    const std::string children = x.children();
    const size_t named = children.find("\"ZBL SKYBRAWL\":");
    ASSERT_NE(named, std::string::npos);
    const unsigned long id = std::stoul(children.substr(children.rfind("0x", named)), nullptr, 16);
    const std::string focus = xdo + "getwindowfocus 2>&1";
    EXPECT_TRUE(eventually([&] { return output_of(focus) == std::to_string(id) + "\n"; })) << output_of(focus);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
}

// The processor time (in clock ticks) the process's threads named with
// `prefix` have taken.
long thread_ticks(pid_t pid, const std::string& prefix) {
    long ticks = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0) ticks += ticks_in_stat(task.path() / "stat");
    }
    return ticks;
}

// After a box shown before its window (the music box, answered with
// Escape), the game draws as it does without one: not through GL, which on
// a machine without a graphics driver GL draws on the processor, in the
// threads of its software rasteriser.
TEST_F(ProgramTest, ABoxBeforeTheWindowLeavesTheGameDrawingWithoutGl) {
    OnX x;
    if (!x.installed() || !find_program("xdotool")) GTEST_SKIP() << "Xvfb, xwininfo, xwd or xdotool is not installed";
    answer_the_box(*this, box_cases[1], x, "Escape");
    if (HasFatalFailure()) return;
    // It draws: a tenth of a second of its processor time, some 150 frames
    // of the optimised build.
    ASSERT_TRUE(x.wait_for_the_title()) << standard_error();
    const long drawing_from = process_ticks(pid);
    ASSERT_TRUE(eventually([&] { return process_ticks(pid) >= drawing_from + ::sysconf(_SC_CLK_TCK) / 10; }));
    EXPECT_EQ(thread_ticks(pid, "llvmpipe"), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
}

// Why no window opens, said before the box: SDL's reason, and what is wrong
// with an X display that SDL only calls not available.
TEST_F(ProgramTest, WhenNoWindowOpensItSaysWhy) {
    add_game_data();
    const std::string runtime_dir = dir.string();
    OnX eight_bit;
    const bool x = eight_bit.installed();
    if (x) {
        ASSERT_TRUE(eight_bit.server.start(*eight_bit.xvfb, 8)) << "Xvfb did not start";
    }
    const std::string shown8 = "the X display \"" + (x ? eight_bit.server.display() : "") + "\"";
    const struct Case {
        const char* what;
        Env env;
        std::string reason;
    } cases[] = {
        {"an unknown driver", {{"SDL_VIDEODRIVER", "bogus"}}, "bogus not available"},
        {"x11 without a display", {{"SDL_VIDEODRIVER", "x11"}}, "x11 not available (DISPLAY names no X display)"},
        {"a display that does not open",
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":65000"}},
         "x11 not available (the X display \":65000\" does not open)"},
        {"wayland without a display", {{"SDL_VIDEODRIVER", "wayland"}}, "wayland not available"},
        {"an 8-bit display",
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x ? eight_bit.server.display().c_str() : nullptr}},
         " (" + shown8 + " has 8-bit colour; windows need true colour of 15 bits or more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!x && c.reason.find("8-bit") != std::string::npos) continue;  // no Xvfb
        Env env = without_display(runtime_dir);
        env.insert(env.end(), c.env.begin(), c.env.end());
        env.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
        start("sdl", env);
        EXPECT_EQ(wait_for_exit(), 1);
        const std::string err = standard_error(), lead = "skybrawl: no window can be opened: ";
        EXPECT_EQ(err.rfind(lead, 0), 0u) << err;
        EXPECT_NE(err.find(c.reason + "\nZBL SKYBRAWL: ERROR: Unable to open Window\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    }
}

// The off-screen driver asked for by name runs the game; ALSA, pointed at a
// configuration that does not exist, finds no sound device, and standard
// error carries the game's one line about it, none of ALSA's own.
TEST_F(ProgramTest, ADriverAskedForByNameRunsAndNoSoundDeviceIsSaidOnce) {
    add_game_data();
    const std::string runtime_dir = dir.string();
    ProgramTest::Env env = without_display(runtime_dir);
    env.push_back({"SDL_VIDEODRIVER", "offscreen"});
    env.push_back({"SDL_AUDIODRIVER", "alsa"});
    env.push_back({"ALSA_CONFIG_PATH", "/nonexistent/alsa.conf"});
    // SDL's off-screen video start-up leaves allocations behind in a library
    // it unloads again (with or without sound), beyond a suppression's
    // reach; the headless runs check the game's own memory.
    env.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
    start("sdl", env);
    // The sound output says it in its own time, which a loaded machine
    // can bring after the records are written.
    const std::string said = "skybrawl: no sound device";
    ASSERT_TRUE(wait_for_error_text(said)) << standard_error();
    ASSERT_TRUE(wait_for_file(dir / "GameData" / "RECORD.bin"));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_for_exit(), 0);
    const std::string err = standard_error();
    EXPECT_EQ(err.rfind(said), err.find(said)) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind(said, 0), 0u) << "not the game's own line: " << line;
    EXPECT_NE(err.find(said), std::string::npos) << err;
}

}  // namespace
