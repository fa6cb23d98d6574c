// The game program started as a script starts it, for the tests of
// tests/entry: headless or on a private X server, in a folder of its own,
// with its standard error read back, and what it shows on that server.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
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

#include "tests/eventually.h"
#include "tests/xvfb/xvfb.h"

namespace fs = std::filesystem;

using SteadyClock = std::chrono::steady_clock;

// How the program's process is set up beyond its environment.
struct Process {
    // The largest file the program may write, as under a file-size
    // limit; a write beyond it sends SIGXFSZ, whose default action ends
    // a program that does not ignore it.
    rlim_t file_limit = RLIM_INFINITY;
    // The most address space it may take, as under `prlimit --as`.
    rlim_t memory_limit = RLIM_INFINITY;
    // Standard error a pipe whose reader is gone, as in
    // `skybrawl 2>&1 >/dev/null | true`: a write to it sends SIGPIPE,
    // whose default action ends a program that does not ignore it.
    bool stderr_unread = false;
    // The name it is started under (its argv[0]); the program's path if null.
    const char* name = nullptr;
    // The one processor it runs on, if not -1.
    int cpu = -1;
};

struct ProgramRun {
    fs::path dir;

    // A folder of its own, and the program ended and the folder removed.
    void make_dir() {
        std::string tmpl = (fs::temp_directory_path() / "sb_program_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void remove_dir() {
        end_program();
        fs::remove_all(dir);
    }

    // Kills the program if it still runs.
    void end_program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    // A "GameData" whose files are the generated ones, without records or
    // configuration.
    void add_game_data() {
        const fs::path data = dir / "GameData", generated = SKYBRAWL_GAMEDATA;
        fs::create_directories(data / "MUSIC");
        for (const auto& e : fs::recursive_directory_iterator(generated)) {
            const fs::path rel = fs::relative(e.path(), generated);
            if (e.is_directory()) fs::create_directories(data / rel);
            else if (rel != "RECORD.bin" && rel != "config.cfg") fs::create_symlink(e.path(), data / rel);
        }
    }

    // Environment changes for the program: a null value unsets the name.
    using Env = std::vector<std::pair<std::string, const char*>>;

    void start(const char* platform_value, const Env& env = {}, const Process& process = {}) {
        end_program();  // one that did not end in an earlier case
        fs::remove(dir / "stderr.txt");  // none of an earlier run's text is taken for this one's
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            for (const auto& [resource, value] :
                 {std::pair{RLIMIT_FSIZE, process.file_limit}, std::pair{RLIMIT_AS, process.memory_limit}}) {
                rlimit limit{value, value};
                if (value != RLIM_INFINITY) ::setrlimit(resource, &limit);
            }
            // As a terminal starts it, also from a test run in the
            // background or under nohup, which ignore SIGINT or SIGHUP.
            for (int sig : {SIGXFSZ, SIGPIPE, SIGINT, SIGHUP, SIGTERM}) ::signal(sig, SIG_DFL);
            if (process.cpu >= 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(process.cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
            }
            ::setenv("SKYBRAWL_PLATFORM", platform_value, 1);
            for (const auto& [name, value] : env)
                value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
            int err;
            if (process.stderr_unread) {
                int ends[2];
                if (::pipe(ends) != 0) ::_exit(126);
                ::close(ends[0]);
                err = ends[1];
            } else {
                err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            }
            int out = ::open("/dev/null", O_WRONLY);
            ::dup2(err, 2);
            ::dup2(out, 1);
            ::execl(program, process.name ? process.name : program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
    }

    // The exit code, or -1 when the program did not end in time.
    int wait_for_exit(std::chrono::milliseconds limit = kGenerousWait) { return exit_within(pid, limit); }

    bool wait_for_file(const fs::path& p, std::chrono::seconds limit = kGenerousWait) {
        return eventually([&] { return fs::exists(p); }, limit);
    }

    bool wait_for_error_text(const std::string& text, std::chrono::seconds limit = kGenerousWait) {
        return eventually([&] { return standard_error().find(text) != std::string::npos; }, limit);
    }

    // Once the program has set up its own handling of termination signals,
    // looked for without a pause, so that a signal sent then comes before
    // its platform, window and data exist.
    bool wait_until_it_catches_termination() const {
        for (const auto deadline = SteadyClock::now() + kGenerousWait; !catches_termination();) {
            if (SteadyClock::now() >= deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
    bool catches_termination() const {
        std::ifstream f("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(f, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
        return false;
    }

    static std::string read_all(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::string standard_error() const {
        std::ifstream f(dir / "stderr.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    pid_t pid = -1;
    const char* program = SKYBRAWL_PROGRAM;
};

// The brightest component at the left of the game's picture, where the
// title's letters are bright until the in-game menu dims them.
inline int brightest_at_left(const Screenshot& s) {
    uint32_t brightest = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 0; x < 60; ++x)
            for (int shift : {0, 8, 16}) brightest = std::max(brightest, s.at(x, y) >> shift & 0xFF);
    return static_cast<int>(brightest);
}


// The processor time (in clock ticks) a /proc stat file gives: a
// process's, all its threads, or a thread's.
inline long ticks_in_stat(const fs::path& stat_file) {
    std::ifstream stat(stat_file);
    std::string text;
    if (!std::getline(stat, text)) return 0;  // gone
    // Fields 14 and 15 (user and system time) follow the name's ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

inline long process_ticks(pid_t pid) { return ticks_in_stat("/proc/" + std::to_string(pid) + "/stat"); }

// The output of a command, as a shell runs it.
inline std::string output_of(const std::string& command) {
    FILE* f = ::popen(command.c_str(), "r");
    if (!f) return "";
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    ::pclose(f);
    return text;
}

// The game's own picture, drawn by its main loop: its title page, whose
// night sky at the top is dark blue where the splash drawn as it starts
// has a bright day sky, and the window before it nothing.
inline bool shows_the_title(const Screenshot& s) {
    long red = 0, blue = 0, n = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 400; ++x, ++n) red += s.at(x, y) >> 16, blue += s.at(x, y) & 0xFF;
    return red / n < 0x30 && blue / n >= 0x18 && blue / n < 0x70;
}

// The game on an X server, and what it has there: its windows by name.
struct OnX {
    Xvfb server;
    const std::optional<std::string> xvfb = find_program("Xvfb"), xwininfo = find_program("xwininfo"),
                                     xwd = find_program("xwd");

    bool installed() const { return xvfb && xwininfo && xwd; }
    // Once the game plays in its window at the screen's top left, as it
    // starts: its title page shows.
    bool wait_for_the_title() const {
        return eventually([&] {
            const auto shot = xwd_root(*xwd, server.display());
            return shot && shows_the_title(*shot);
        });
    }
    // SDL's X11 start-up leaves allocations behind in libraries it unloads
    // again; the headless runs check the game's own memory.
    ProgramRun::Env env() const {
        return {{"DISPLAY", server.display().c_str()},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"LSAN_OPTIONS", "detect_leaks=0"}};
    }
    // How many windows are named as the game's, the game's own and its
    // boxes'. (xdotool does not find a name of UTF-8 type, as SDL's own box
    // sets it.)
    size_t windows() const {
        const std::string text = children();
        size_t n = 0;
        for (size_t at = 0; (at = text.find("\"ZBL SKYBRAWL\":", at)) != std::string::npos; ++at) ++n;
        return n;
    }
    // What xwininfo tells of the window its arguments name.
    std::string window_info(const std::string& which) const {
        return output_of(*xwininfo + " " + which + " -display " + server.display() + " 2>/dev/null");
    }
    // The root window's children, a line each: id, "name", geometry.
    std::string children() const { return window_info("-root -children"); }
    // The id of the window named as the game's that does not cover the
    // screen, as its boxes do not.
    std::string box_window() const {
        std::istringstream lines(children());
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"ZBL SKYBRAWL\":") != std::string::npos && line.find(" 640x480+0+0") == std::string::npos)
                return line.substr(line.find_first_not_of(' '), line.find(" \"") - line.find_first_not_of(' '));
        return "";
    }
    // The id of the box once it is on the screen (mapped). SDL may make a
    // window's X window anew as it gives it its surface, so the first one
    // named can go away before the box shows: the box is looked for anew
    // until one shows.
    std::string shown_box() const {
        for (const auto deadline = SteadyClock::now() + kGenerousWait; SteadyClock::now() < deadline;) {
            const std::string box = box_window();
            if (!box.empty() && window_info("-id " + box).find("Map State: IsViewable") != std::string::npos)
                return box;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
    bool wait_for_windows(size_t n) const {
        return eventually([&] { return windows() == n; });
    }
};

// The game playing in its window on x's server, its records written at
// the start removed (only the save at the end brings them back); the
// window's id.
inline std::string start_in_its_window(ProgramRun& t, OnX& x) {
    fs::remove_all(t.dir / "GameData");
    t.add_game_data();
    EXPECT_TRUE(x.server.start(*x.xvfb)) << "Xvfb did not start";
    t.start("sdl", x.env());
    EXPECT_TRUE(x.wait_for_the_title()) << t.standard_error();
    EXPECT_TRUE(fs::remove(t.dir / "GameData" / "RECORD.bin")) << t.standard_error();
    const std::string id = output_of("DISPLAY=" + x.server.display() + " timeout 180 xdotool search --sync --name "
                                     "'^ZBL SKYBRAWL$' | head -1");
    return id.substr(0, id.find('\n'));
}


// The processes the program has started, of all its threads.
inline std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> children;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream f(task.path() / "children");
        for (pid_t child; f >> child;) children.push_back(child);
    }
    return children;
}

// The boxes the start-up shows: the records box (OK) over the game's
// window, and the music box (Retry and Cancel) and the data folder box
// (OK: an install's data folder that cannot be made) before it has one.
struct BoxCase {
    const char* what;
    void (*make)(const fs::path& data);
    size_t windows;   // while the box is up
};
inline const BoxCase box_cases[] = {
    {"the records box", [](const fs::path& data) { std::ofstream(data / "RECORD.bin") << "not records"; }, 2},
    {"the music box", [](const fs::path& data) { fs::remove_all(data / "MUSIC"); }, 1},
    {"the data folder box",
     [](const fs::path& data) {
         std::ofstream(data.parent_path() / "skybrawl.install") << "Skybrawl install\ndata-as-named /dev/null/skybrawl\n";
     },
     1},
};

// The game on a new server of x's with the case's box up.
inline void start_with_box_up(ProgramRun& t, const BoxCase& c, OnX& x) {
    fs::remove_all(t.dir / "GameData");
    t.add_game_data();
    c.make(t.dir / "GameData");
    ASSERT_TRUE(x.server.start(*x.xvfb)) << "Xvfb did not start";
    t.start("sdl", x.env());
    ASSERT_TRUE(x.wait_for_windows(c.windows)) << t.standard_error();
}

