// The launcher and the installer as the programs they are: without a
// display, after a real install, installing from a read-only CD, and on a
// private X server driven by xdotool.
#include <gtest/gtest.h>

#include <glob.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/launcher/menu_entry.h"
#include "tests/launcher/read_text.h"
#include "content/program_icon.h"
#include "launcher/launcher.h"
#include "platform/dialog_view.h"
#include "platform/programs.h"
#include "platform/vkeys.h"
#include "tests/eventually.h"
#include "tests/xvfb/xvfb.h"
#include "tools/png/png_write.h"

namespace {
namespace fs = std::filesystem;


// The file's text once it has a whole line (or what it has when it gets none).
std::string line_of(const fs::path& p) {
    std::string text;
    eventually([&] { return (text = read_text(p)).find('\n') != std::string::npos; });
    return text;
}

// The program's exit code once it has ended; killed and nullopt when it
// does not.
std::optional<uint32_t> ended(ProgramId id) {
    std::optional<uint32_t> code;
    if (eventually([&] { return (code = program_exit_code(id)) != kStillActive; })) return code;
    ::kill(id, SIGKILL);
    program_wait(id);
    return std::nullopt;
}

class LauncherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sb_launcher_program_XXXXXX").string();
        dir = fs::canonical(::mkdtemp(tmpl.data()));
        // SDL's video start-up leaves the session bus library's buffer
        // behind; that is not a leak of ours.
        std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
        ::setenv("LSAN_OPTIONS", ("suppressions=" + (dir / "lsan.supp").string()).c_str(), 1);
        ::unsetenv("SKYBRAWL_PLATFORM");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);   // no Wayland socket in it
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a program to its end with standard error in a file; its exit code.
    std::optional<uint32_t> run(const std::string& program, const std::vector<std::string>& args,
                                std::string& err) {
        fs::path script = dir / "run.sh", out = dir / "stderr";
        std::ofstream(script) << "#!/bin/sh\nexec \"$@\" 2> " << out << "\n";
        fs::permissions(script, fs::perms::owner_all);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        ProgramId id = program_start(script.string(), all, dir.string());
        if (id == 0) return std::nullopt;
        auto code = ended(id);
        err = read_text(out);
        return code;
    }

    fs::path dir;
};

// Without a display the dialog is told on standard error and the launcher
// fails at once: with the driver asked for by name, and with none named
// (the variable unset or empty), where SDL could only fall back to drawing
// nowhere (no Wayland socket in the runtime folder either).
TEST_F(LauncherProgram, WithoutADisplayTheDialogGoesToStandardErrorAndItFails) {
    for (const char* driver : {"x11", static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(driver ? driver : "no driver named");
        if (driver) ::setenv("SDL_VIDEODRIVER", driver, 1);
        else ::unsetenv("SDL_VIDEODRIVER");
        std::string err;
        EXPECT_EQ(run(LAUNCHER_PROGRAM, {}, err), 1u);
        EXPECT_NE(err.find("Welcome to Quenmark's ZBL Skybrawl for Win95: there is no display"), std::string::npos)
            << err;
        EXPECT_NE(err.find("Click \"EXIT\" to exit this program."), std::string::npos) << err;
        EXPECT_NE(err.find("[Install DirectX3]  [Install Skybrawl]  [Run Skybrawl]  [EXIT]"), std::string::npos)
            << err;
        if (!driver || !*driver) {
            EXPECT_NE(err.find("skybrawl-install: no display found (DISPLAY and WAYLAND_DISPLAY name none that "
                               "opens); to run without a display, set SKYBRAWL_PLATFORM=headless"),
                      std::string::npos)
                << err;
        }
    }
}

// Headless, as that line advises, the dialog is told on standard error as
// the game's boxes are; nobody can answer it, and the launcher ends as its
// EXIT does.
TEST_F(LauncherProgram, HeadlessTheDialogGoesToStandardErrorAndItEndsAsExitDoes) {
    ::setenv("SKYBRAWL_PLATFORM", "headless", 1);
    std::string err;
    EXPECT_EQ(run(LAUNCHER_PROGRAM, {}, err), 0u);
    EXPECT_EQ(err,
              "Welcome to Quenmark's ZBL Skybrawl for Win95: there is no display to show this dialog on.\n"
              "  Before running or installing Skybrawl you must first install DirectX by clicking on the "
              "\"Install DirectX3\" button.\n"
              "  Click \"Install Skybrawl\" to install Skybrawl to your hard drive if you have already installed "
              "DirectX.\n"
              "  You may run Skybrawl directly off the CD if you have installed DirectX on your machine.  HD "
              "installation is recommended.\n"
              "  Click \"EXIT\" to exit this program.\n"
              "  [Install DirectX3]  [Install Skybrawl]  [Run Skybrawl]  [EXIT]\n");
}

// The installer puts the game, its data and a starter under ~/.local and
// writes the key; from then on "/UPDATE" ends the launcher at once.
TEST_F(LauncherProgram, InstallerInstallsAndTheLauncherSeesTheKey) {
    ::setenv("HOME", dir.c_str(), 1);
    std::string err;
    ASSERT_EQ(run(INSTALLER_PROGRAM, {}, err), 0u) << err;
    fs::path game = dir / ".local/lib/skybrawl";
    EXPECT_EQ(::access((game / "skybrawl").c_str(), X_OK), 0);
    EXPECT_EQ(::access((game / "skybrawl-sound").c_str(), X_OK), 0);  // the game plays its sound through it
    EXPECT_EQ(::access((dir / ".local/bin/skybrawl").c_str(), X_OK), 0);
    EXPECT_TRUE(fs::exists(game / "GameData/Glob.bin"));
    EXPECT_TRUE(fs::exists(game / "GameData/PlyrFrms/PFramOFS.mrg"));
    EXPECT_FALSE(fs::exists(game / "GameData/RECORD.bin"));
    EXPECT_FALSE(fs::exists(game / "GameData/config.cfg"));
    EXPECT_NE(err.find("Skybrawl is installed."), std::string::npos) << err;
    FileRegistry registry((dir / "config/skybrawl/registry").string());
    EXPECT_EQ(registry.get(launcher_registry_key, "InstallDir"), game.string());

    EXPECT_EQ(run(LAUNCHER_PROGRAM, {"/UPDATE"}, err), 0u);
    EXPECT_EQ(err, "");
    EXPECT_EQ(run(LAUNCHER_PROGRAM, {"/update"}, err), 1u);
    EXPECT_NE(err.find("there is no display"), std::string::npos) << err;
}

// The installer run from a CD: a copy of the laid-out launcher folder with
// every write bit taken away. Root writes through any mode, so a root test
// runs the installer as nobody, who owns the home and configuration folders.
class InstallerFromCd : public LauncherProgram {
protected:
    void SetUp() override {
        LauncherProgram::SetUp();
        if (::geteuid() == 0) {
            auto setpriv = find_program("setpriv");
            if (!setpriv) GTEST_SKIP() << "setpriv is not installed";
            as_nobody = {*setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        cd = dir / "cd";
        home = dir / "home";
        config = dir / "config";
        fs::permissions(dir, fs::perms(0755));
        fs::copy(fs::path(INSTALLER_PROGRAM).parent_path(), cd, fs::copy_options::recursive);
        fs::copy_file(INSTALLER_WITH_FAULTS, cd / "z-with-faults");
        writable(cd, false);
        cd_files = files_of(cd);
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        if (fs::exists(cd)) writable(cd, true);
        for (const fs::path& p : {home, config}) {
            if (fs::exists(p)) writable(p, true);
        }
        LauncherProgram::TearDown();
    }

    // A fresh home and configuration folder of the installing user.
    void fresh_folders() {
        for (const fs::path& p : {home, config}) {
            if (fs::exists(p)) writable(p, true);
            fs::remove_all(p);
            fs::create_directory(p);
            give(p);
        }
    }
    void give(const fs::path& p) {
        if (as_nobody.empty()) return;
        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    }
    static void writable(const fs::path& top, bool yes) {
        const auto opt = yes ? fs::perm_options::add : fs::perm_options::remove;
        const auto bits = yes ? fs::perms::owner_write : fs::perms::owner_write | fs::perms::group_write |
                                                            fs::perms::others_write;
        fs::permissions(top, bits, opt);
        if (fs::is_directory(top))
            for (const auto& e : fs::recursive_directory_iterator(top)) fs::permissions(e.path(), bits, opt);
    }
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> files_of(const fs::path& top) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(top)) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the installer from the CD; with faults, its copy with those
    // faults.
    std::optional<uint32_t> install(std::string& err, const char* faults = nullptr) {
        std::vector<std::string> command = as_nobody;
        command.push_back((cd / (faults ? "z-with-faults" : "z")).string());
        if (faults) ::setenv("SKYBRAWL_TEST_FAULTS", faults, 1);
        auto code = run(command[0], {command.begin() + 1, command.end()}, err);
        ::unsetenv("SKYBRAWL_TEST_FAULTS");
        return code;
    }

    // Every entry under top as it is, by its path under top: a file as the
    // very file it is (its inode, size and time of last write) and, when
    // small (the player's files), its bytes; a link's target; or what it is.
    static std::map<std::string, std::string> contents_of(const fs::path& top) {
        std::map<std::string, std::string> out;
        std::error_code none;
        if (!fs::exists(fs::symlink_status(top, none))) return out;
        for (const auto& e : fs::recursive_directory_iterator(top)) {
            const fs::file_status s = e.symlink_status();
            std::string& it = out[e.path().string().substr(top.string().size())];
            if (fs::is_symlink(s)) {
                it = "a link to " + fs::read_symlink(e.path()).string();
            } else if (fs::is_directory(s)) {
                it = "a folder";
            } else if (!fs::is_regular_file(s)) {
                it = "neither a file nor a folder";
            } else {
                struct stat st {};
                ::lstat(e.path().c_str(), &st);
                it = "file " + std::to_string(st.st_ino) + ", " + std::to_string(st.st_size) + " bytes, changed " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
                if (st.st_size <= (1 << 16)) it += ": " + read_text(e.path());
            }
        }
        return out;
    }

    // The files a player's games leave in the install's data (records,
    // settings, kept copies of damaged ones) and some the player put there,
    // by their paths under GameData.
    static inline const std::map<std::string, std::string> players_files = {
        {"/RECORD.bin", "records of real play"},   {"/config.cfg", "changed controls"},
        {"/RECORD.bin.bad", "a damaged record"},   {"/RECORD.bin.bad7", "an older damaged record"},
        {"/config.cfg.bad", "damaged controls"},   {"/notes.txt", "the player's own notes"},
        {"/PlyrFrms/mine.txt", "beside the game's own data"},
        {"/mine", "a folder"},                     {"/mine/deep.txt", "in a folder of the player's"},
    };
    void leave_players_files(const fs::path& data) {
        for (const auto& [name, text] : players_files) {
            const fs::path p = data.string() + name;
            if (text == "a folder") fs::create_directory(p);
            else if (text.starts_with("a link to ")) fs::create_symlink(text.substr(10), p);
            else std::ofstream(p) << text;
            if (!as_nobody.empty()) {
                ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0) << p;
            }
        }
    }
    // The player's files as they are in the data: a file's bytes, a link's
    // target, or a folder.
    static std::map<std::string, std::string> players_files_in(const fs::path& data) {
        std::map<std::string, std::string> found;
        for (const auto& [name, text] : players_files) {
            const fs::path p = data.string() + name;
            const fs::file_status s = fs::symlink_status(p);
            if (fs::is_symlink(s)) found[name] = "a link to " + fs::read_symlink(p).string();
            else if (fs::is_directory(s)) found[name] = "a folder";
            else if (fs::exists(s)) found[name] = read_text(p);
        }
        return found;
    }

    // The records, settings and kept copies among players_files, which an
    // install moves into the data folder before it replaces the install.
    static bool moved_first(const std::string& name) {
        return name.starts_with("/RECORD.bin") || name.starts_with("/config.cfg");
    }
    // An install as its game finds it: everything in it but the files
    // moved first, and the player's files there or in the data folder.
    std::map<std::string, std::string> as_the_game_finds(const fs::path& install) const {
        auto found = contents_of(install);
        std::erase_if(found, [](const auto& e) { return moved_first("/" + fs::path(e.first).filename().string()); });
        for (auto [name, text] : players_files_in(install / "GameData")) found["players " + name] = text;
        for (auto [name, text] : players_files_in(home / ".local/share/skybrawl"))
            if (moved_first(name)) found["players " + name] = text;
        return found;
    }

    fs::path cd, home, config;
    std::vector<std::string> as_nobody, cd_files;
};

// It installs, writes the key and leaves the CD as it was; a second install
// replaces the first, whose files came off the CD without write bits.
TEST_F(InstallerFromCd, InstallsFromAReadOnlyCdAndAgainOverItself) {
    fresh_folders();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string err;
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_NE(err.find("Skybrawl is installed. Start it with " + (home / ".local/bin/skybrawl").string() + "."),
                  std::string::npos)
            << err;
        fs::path game = home / ".local/lib/skybrawl";
        EXPECT_EQ(::access((game / "skybrawl").c_str(), X_OK), 0);
        EXPECT_EQ(::access((home / ".local/bin/skybrawl").c_str(), X_OK), 0);
        EXPECT_TRUE(fs::exists(game / "GameData/PlyrFrms/PFramOFS.mrg"));
        FileRegistry registry((config / "skybrawl/registry").string());
        EXPECT_EQ(registry.get(launcher_registry_key, "InstallDir"), game.string());
        EXPECT_EQ(files_of(cd), cd_files);
    }
}

// A failure names the path and the system's reason.
TEST_F(InstallerFromCd, FailuresNameThePathAndTheReason) {
    const std::string local = (home / ".local").string();
    const std::string not_installed = "Skybrawl could not be installed into " + local + ".\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string box;
    } cases[] = {
        {"~/.local/bin is a file",
         [&] {
             fs::create_directory(local);
             give(local);
             std::ofstream(local + "/bin") << "mine\n";
         },
         not_installed + local + "/bin: Not a directory.\nNothing is installed."},
        {"the home folder is read-only", [&] { writable(home, false); },
         not_installed + local + "/lib: Permission denied.\nNothing is installed."},
        {"the install's lock a link to nowhere",
         [&] {
             fs::create_directories(local + "/lib");
             give(local);
             give(local + "/lib");
             fs::create_symlink(dir / "outside", local + "/lib/.skybrawl-install.lock");
         },
         not_installed + local +
             "/lib/.skybrawl-install.lock: a symbolic link, which the installer does not follow.\nNothing is "
             "installed."},
        {"the data folder cannot be made",
         [&] {
             fs::create_directories(local);
             give(local);
             std::ofstream(local + "/share") << "mine\n";
         },
         not_installed + "The data folder " + local + "/share/skybrawl for the player's records and settings cannot be "
                                                      "made: " +
             local + "/share: Not a directory.\nNothing is installed."},
        {"the registry folder is read-only",
         [&] {
             fs::create_directory(config / "skybrawl");
             give(config / "skybrawl");
             writable(config / "skybrawl", false);
         },
         not_installed + (config / "skybrawl/registry").string() + ": Permission denied.\nNothing is installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_folders();
        c.make();
        std::string err;
        EXPECT_EQ(install(err), 1u) << err;
        EXPECT_EQ(err, "Skybrawl Install: " + c.box + "\n");
        const fs::path lock = local + "/lib/.skybrawl-install.lock";
        if (fs::is_symlink(fs::symlink_status(lock))) fs::remove(lock);  // the folders' walks follow links
    }
    // The last case's files were in before the key failed: they are taken
    // out again, and the starter's folder made for it.
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_FALSE(fs::exists(home / ".local/bin"));
    EXPECT_FALSE(fs::exists(home / ".local/lib/skybrawl"));
    EXPECT_FALSE(fs::exists(home / ".local/lib/.skybrawl-installing"));
    EXPECT_FALSE(fs::exists(home / ".local/bin/skybrawl"));
    EXPECT_EQ(files_of(cd), cd_files);
}

// A failure part-way, while copying or after, leaves the earlier install,
// its starter and its key as they were, or, with none, nothing.
TEST_F(InstallerFromCd, AFailedInstallLeavesTheEarlierOneWhole) {
    const fs::path local = home / ".local", game = local / "lib/skybrawl", registry = config / "skybrawl/registry";
    const fs::path unreadable = cd / "GameData/PlyrFrms/PFramOFS.mrg";
    struct Case {
        const char* what;
        std::function<void(bool)> make;  // true: make the failure, false: take it away
        std::string step;
    } cases[] = {
        {"a file of the CD cannot be read",
         [&](bool on) { fs::permissions(unreadable, on ? fs::perms::none : fs::perms(0444)); },
         "Copying " + unreadable.string() + " to " + (local / "lib/.skybrawl-installing/GameData/PlyrFrms").string() +
             "/PFramOFS.mrg: Permission denied."},
        {"~/.local/bin is a file",
         [&](bool on) {
             if (!on) return;
             fs::remove_all(local / "bin");
             fs::create_directories(local);
             give(local);
             std::ofstream(local / "bin") << "mine\n";
         },
         (local / "bin").string() + ": Not a directory."},
    };
    for (const Case& c : cases) {
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", over an earlier install" : ""));
            fresh_folders();
            std::string err;
            if (earlier) {
                ASSERT_EQ(install(err), 0u) << err;
                std::ofstream(game / "skybrawl") << "the earlier program\n";
            }
            const std::vector<std::string> before = files_of(home);
            const std::string key = read_text(registry);
            c.make(true);
            EXPECT_EQ(install(err), 1u) << err;
            c.make(false);
            EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + local.string() + ".\n" + c.step +
                               (earlier ? "\nThe earlier install is kept as it was.\n" : "\nNothing is installed.\n"));
            if (earlier) {
                EXPECT_EQ(read_text(game / "skybrawl"), "the earlier program\n");
            }
            const std::vector<std::string> after = files_of(home);
            for (const std::string& f : after) {
                EXPECT_TRUE(std::find(before.begin(), before.end(), f) != before.end() ||
                            f.find("/.local/lib/skybrawl") == std::string::npos)
                    << f;
                EXPECT_EQ(f.find(".skybrawl-installing"), std::string::npos) << f;
            }
            EXPECT_EQ(fs::exists(game / "GameData/PlyrFrms/PFramOFS.mrg"), earlier);
            EXPECT_EQ(read_text(registry), key);
        }
    }
}

// What the CD's data holds besides files and folders is refused by name,
// before anything is installed: a link loop, a linked folder.
TEST_F(InstallerFromCd, LinksInTheDataAreRefused) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "extra.bin") << "x";
    struct Case {
        const char* name;
        fs::path to;
    } cases[] = {{"loop", "."}, {"more", elsewhere}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_folders();
        const fs::path link = cd / "GameData/PlyrFrms" / c.name;
        writable(cd, true);
        fs::create_directory_symlink(c.to, link);
        writable(cd, false);
        std::string err;
        EXPECT_EQ(install(err), 1u) << err;
        EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + (home / ".local").string() +
                           ".\n" + link.string() + ": a symbolic link, which the installer does not copy.\n"
                           "Nothing is installed.\n");
        EXPECT_FALSE(fs::exists(home / ".local/lib/skybrawl"));
        EXPECT_FALSE(fs::exists(config / "skybrawl/registry"));
        writable(cd, true);
        fs::remove(link);
        writable(cd, false);
    }
}

// A starter that is a link is replaced by the starter; what it led to is
// left as it was. The temporaries a killed install left go from beside the
// starter, where they are written, and those beside what the link led to
// are not the installer's.
TEST_F(InstallerFromCd, AStarterThatIsALinkIsReplaced) {
    fresh_folders();
    const fs::path bin = home / ".local/bin", mine = home / "mine";
    const fs::path stale = bin / "skybrawl.skybrawl-save-Ab12Cd", not_ours = home / "mine.skybrawl-save-Ef34Gh";
    fs::create_directories(bin);
    give(home / ".local");
    give(bin);
    for (const fs::path& p : {mine, stale, not_ours}) {
        std::ofstream(p) << "mine\n";
        give(p);
    }
    fs::create_symlink(mine, bin / "skybrawl");
    std::string err;
    EXPECT_EQ(install(err), 0u) << err;
    EXPECT_FALSE(fs::is_symlink(bin / "skybrawl"));
    EXPECT_EQ(::access((bin / "skybrawl").c_str(), X_OK), 0);
    EXPECT_EQ(read_text(bin / "skybrawl").rfind("#!/bin/sh\n", 0), 0u);
    EXPECT_EQ(read_text(mine), "mine\n");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(not_ours));
}

// The first reinstall over an install that holds the player's files says
// where it moved them (the player_files table checks the files); the CD's
// own records, settings and kept copies never come into the install. The
// game and its data are the CD's.
TEST_F(InstallerFromCd, AReinstallSaysWhereThePlayersFilesAre) {
    fresh_folders();
    const fs::path lib = home / ".local/lib", game = lib / "skybrawl";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    leave_players_files(game / "GameData");
    ASSERT_EQ(players_files_in(game / "GameData"), players_files);
    const std::string program = read_text(cd / "skybrawl"), glob = read_text(cd / "GameData/Glob.bin");
    struct Round {
        const char* what;
        const char* faults;
        bool cd_records;
    } rounds[] = {{"with hard links", nullptr, false},
                  {"without hard links", "no-hard-links", false},
                  {"from a CD with records of its own", nullptr, true}};
    const std::string data = (home / ".local/share/skybrawl").string();
    const std::string moved = "\nThe earlier install's records and settings are now in " + data +
                              ".\nWhat else the earlier install held is now in " + data + "/earlier-install.\n";
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        if (r.cd_records) {
            writable(cd, true);
            for (const char* name : {"RECORD.bin", "config.cfg", "RECORD.bin.bad", "config.cfg.bad1"})
                std::ofstream(cd / "GameData" / name) << "the CD's own";
            writable(cd, false);
        }
        for (const fs::path& p : {game / "skybrawl", game / "GameData/Glob.bin"}) std::ofstream(p) << "earlier";
        EXPECT_EQ(install(err, r.faults), 0u) << err;
        EXPECT_EQ(err.ends_with(moved), &r == rounds) << err;
        EXPECT_FALSE(fs::exists(game / "GameData/config.cfg.bad1"));
        EXPECT_TRUE(read_text(game / "skybrawl") == program);
        EXPECT_TRUE(read_text(game / "GameData/Glob.bin") == glob);
        EXPECT_EQ(names_in(lib), (std::vector<std::string>{".skybrawl-install.lock", "skybrawl"}));
    }
}

// A reinstall that fails at any step (the copy on a full disk, the flush,
// the swap, the starter, the key; a kill while copying; a program working
// in the install) leaves the earlier install, its starter and its key as
// they were, and its player's files where its game finds them (in the data
// folder, once moved there), and says so; the next install goes through.
TEST_F(InstallerFromCd, AFailedReinstallLeavesTheEarlierInstallAsItWas) {
    fresh_folders();
    const std::string local = (home / ".local").string(), game = local + "/lib/skybrawl",
                      staged = local + "/lib/.skybrawl-installing", registry = (config / "skybrawl/registry").string();
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    leave_players_files(game + "/GameData");
    const auto installed = as_the_game_finds(game);
    const std::string starter = read_text(local + "/bin/skybrawl");
    const std::string key = read_text(registry);
    const std::string swap = "Moving " + staged + " to " + game + ": Device or resource busy.";
    struct Case {
        const char* faults;
        std::string step;  // the end of the line that says what failed; none: killed
    } cases[] = {
        {"copy-fills-disk", ": No space left on device."},
        {"no-hard-links copy-fills-disk", ": No space left on device."},
        {"flush-fails", "Copying " + (cd / "skybrawl").string() + " to " + staged + "/skybrawl: Input/output error."},
        {"swap-fails", swap},
        {"no-folder-swap swap-fails", swap},
        {"starter-fails", local + "/bin/skybrawl: No space left on device."},
        {"no-folder-swap starter-fails", local + "/bin/skybrawl: No space left on device."},
        {"key-fails", registry + ": No space left on device."},
        {"no-hard-links no-folder-swap key-fails", registry + ": No space left on device."},
        {"kill-while-copying", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        const auto code = install(err, c.faults);
        if (c.step.empty()) {
            EXPECT_EQ(code, 128u + SIGKILL);
        } else {
            EXPECT_EQ(code, 1u);
            EXPECT_TRUE(err.starts_with("Skybrawl Install: Skybrawl could not be installed into " + local + ".\n"))
                << err;
            EXPECT_NE(err.find(c.step + "\nThe earlier install is kept as it was.\n"), std::string::npos) << err;
            EXPECT_FALSE(fs::exists(staged));
        }
        EXPECT_TRUE(as_the_game_finds(game) == installed);
        EXPECT_EQ(read_text(local + "/bin/skybrawl"), starter);
        EXPECT_EQ(read_text(registry), key);
        EXPECT_FALSE(fs::exists(local + "/lib/.skybrawl-aside"));
    }

    // The game, or anything else, working in the install would lose what it
    // saves there: the install waits until it has ended.
    const auto sleep = find_program("sleep");
    ASSERT_TRUE(sleep);
    std::vector<std::string> holder = as_nobody;
    holder.insert(holder.end(), {*sleep, "60"});
    const ProgramId id = program_start(holder[0], {holder.begin() + 1, holder.end()}, game + "/GameData");
    ASSERT_NE(id, 0);
    const fs::path comm = "/proc/" + std::to_string(id) + "/comm";
    ASSERT_TRUE(eventually([&] { return read_text(comm) == "sleep\n"; }));
    EXPECT_EQ(install(err), 1u);
    ::kill(id, SIGKILL);
    program_wait(id);
    EXPECT_TRUE(err.ends_with("\n" + game + " is in use as the current folder of sleep (process " +
                              std::to_string(id) +
                              "): end it or leave the folder, then install again.\nThe earlier install is kept as it "
                              "was.\n"))
        << err;
    EXPECT_TRUE(as_the_game_finds(game) == installed);

    // An install that cannot be moved aside is kept as it was; the next
    // install goes through.
    EXPECT_EQ(install(err, "installed-cannot-move"), 1u);
    EXPECT_TRUE(err.ends_with("\nMoving " + game + " to " + local + "/lib/.skybrawl-aside: Device or resource busy.\n"
                              "The earlier install is kept as it was.\n"))
        << err;
    EXPECT_TRUE(as_the_game_finds(game) == installed);
    EXPECT_EQ(install(err), 0u) << err;
    EXPECT_NE(err.find("What else the earlier install held is now in "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(staged));
}

// The list cut at the end of any of its lines, or to nothing: the box says
// it was damaged, the file the player changed goes aside, and of the
// game's files, which the CD holds, none does.
TEST_F(InstallerFromCd, AListCutAtAnyLineEndIsDamaged) {
    fresh_folders();
    const fs::path game = home / ".local/lib/skybrawl", list = game / "skybrawl.list";
    const fs::path others = home / ".local/share/skybrawl/earlier-install";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    const std::string first = read_text(list);
    const auto lines = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\n'));
    ASSERT_GT(lines, 20u);
    for (std::size_t kept = 0; kept < lines; ++kept) {
        SCOPED_TRACE(std::to_string(kept) + " lines kept");
        std::ofstream(game / "GameData/gHD.bin", std::ios::app) << "the player's own";
        std::string text = read_text(list);
        std::size_t at = 0;
        for (std::size_t line = 0; line < kept; ++line) at = text.find('\n', at) + 1;
        std::ofstream(list, std::ios::trunc) << text.substr(0, at);
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_NE(err.find("\nThe earlier install's list of what it laid down was damaged: "), std::string::npos)
            << err;
        std::vector<std::string> aside;
        for (const auto& e : fs::recursive_directory_iterator(others))
            if (!e.is_directory()) aside.push_back(fs::relative(e.path(), others).string());
        EXPECT_EQ(aside, std::vector<std::string>{"GameData/gHD.bin"});
        fs::remove_all(others);
    }
}

// An install killed as it clears the earlier one out, once some of what
// else that held is in the data folder: the next install puts the rest
// beside it and says where all of it is.
TEST_F(InstallerFromCd, AClearOutKilledPartWayIsToldByTheNextInstall) {
    fresh_folders();
    const fs::path game = home / ".local/lib/skybrawl", others = home / ".local/share/skybrawl/earlier-install";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    leave_players_files(game / "GameData");
    // The player's five records, settings and kept copies go first.
    EXPECT_EQ(install(err, "kill-after-move-6"), 128u + SIGKILL) << err;
    ASSERT_TRUE(fs::exists(others / "GameData/PlyrFrms/mine.txt"));
    EXPECT_EQ(install(err), 0u) << err;
    EXPECT_NE(err.find("\nWhat else the earlier install held is now in " + others.string() + ".\n"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(others.string() + "-2"));
    auto found = players_files_in(others / "GameData");
    for (const auto& [name, text] : players_files) {
        if (!moved_first(name)) {
            EXPECT_EQ(found[name], text) << name;
        }
    }
}

// The configuration folder's file system out of inodes: the key's step
// says so.
TEST_F(InstallerFromCd, AConfigurationFolderWithoutRoomIsToldAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file system of its own can be mounted here only as root";
    fresh_folders();
    ASSERT_EQ(::mount("tmpfs", config.c_str(), "tmpfs", 0, "nr_inodes=1,mode=0755,uid=65534,gid=65534"), 0)
        << std::strerror(errno);
    std::string err;
    const auto code = install(err);
    EXPECT_EQ(::umount2(config.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + (home / ".local").string() + ".\n" +
                       (config / "skybrawl/registry").string() + ": No space left on device.\nNothing is installed.\n");
}

// Where the file system cannot swap folders, the earlier install is moved
// aside while the new one goes in. When it can then be neither put back
// nor the new one put in, the message says where it is, and the next
// install puts it back in place first, never removing it.
TEST_F(InstallerFromCd, WithoutSwapsTheEarlierInstallIsNeverLost) {
    fresh_folders();
    const fs::path local = home / ".local", lib = local / "lib", game = lib / "skybrawl";
    const fs::path aside = lib / ".skybrawl-aside";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    leave_players_files(game / "GameData");
    EXPECT_EQ(install(err, "no-folder-swap"), 0u) << err;
    EXPECT_NE(err.find("The earlier install's records and settings are now in "), std::string::npos) << err;
    EXPECT_EQ(names_in(lib), (std::vector<std::string>{".skybrawl-install.lock", "skybrawl"}));
    leave_players_files(game / "GameData");
    struct Case {
        const char* faults;
        std::string step;
    } cases[] = {
        {"no-folder-swap swap-fails aside-cannot-move",
         "Moving " + (lib / ".skybrawl-installing").string() + " to " + game.string() + ": Device or resource busy."},
        {"no-folder-swap starter-fails aside-cannot-move",
         (local / "bin/skybrawl").string() + ": No space left on device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        const auto earlier = as_the_game_finds(game);
        EXPECT_EQ(install(err, c.faults), 1u);
        EXPECT_NE(err.find("\n" + c.step + "\nThe earlier install is kept as " + aside.string() + ".\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(names_in(lib), (std::vector<std::string>{".skybrawl-aside", ".skybrawl-install.lock"}));
        EXPECT_TRUE(as_the_game_finds(aside) == earlier);
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_EQ(names_in(lib), (std::vector<std::string>{".skybrawl-install.lock", "skybrawl"}));
        leave_players_files(game / "GameData");
    }
}

// What is not a folder in the install's place (a file, a FIFO, a link to a
// folder elsewhere) is refused by name and left as it is.
TEST_F(InstallerFromCd, WhatIsNoFolderInTheInstallsPlaceIsRefused) {
    const fs::path lib = home / ".local/lib", game = lib / "skybrawl", elsewhere = home / "elsewhere";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a file", [&] { std::ofstream(game) << "mine\n"; }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(game.c_str(), 0644), 0); }},
        {"a link to a folder",
         [&] {
             fs::create_directory(elsewhere);
             std::ofstream(elsewhere / "RECORD.bin") << "mine\n";
             fs::create_directory_symlink(elsewhere, game);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_folders();
        fs::create_directories(lib);
        give(home / ".local");
        give(lib);
        c.make();
        if (!as_nobody.empty()) {
            ASSERT_EQ(::lchown(game.c_str(), 65534, 65534), 0);
        }
        const auto before = contents_of(home);
        std::string err;
        EXPECT_EQ(install(err), 1u);
        EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + (home / ".local").string() + ".\n" +
                           game.string() + ": not a folder, which the installer does not replace.\n" +
                           game.string() + " is left as it was.\n");
        EXPECT_TRUE(contents_of(home) == before);
    }
}

// Every install shows itself to the desktop: a menu entry the desktop's
// validator takes, starting the installed game by its starter in the home
// (whatever bytes its name holds: see below), and the
// program's icon at each size of the user's icon theme, each in the
// install's list. A reinstall replaces them while they are as laid down;
// the player's own (here an entry he changed) is moved aside and named.
TEST_F(InstallerFromCd, TheInstallShowsItselfToTheDesktop) {
    const auto validator = find_program("desktop-file-validate");
    ASSERT_TRUE(validator) << "desktop-file-validate is not installed (scripts/test-packages.txt)";
    fresh_folders();
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    const fs::path share = home / ".local/share", entry = share / "applications/skybrawl.desktop";
    const std::string text = read_text(entry);
    EXPECT_NE(text.find("\n" R"(Exec=/bin/sh -c "exec \\"\\$HOME/.local/bin/skybrawl\\"")" "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIcon=skybrawl\n"), std::string::npos) << text;
    std::string told;
    EXPECT_EQ(run(*validator, {entry.string()}, told), 0u) << told;
    const std::string list = read_text(home / ".local/lib/skybrawl/skybrawl.list");
    EXPECT_NE(list.find(" ../../share/applications/skybrawl.desktop\n"), std::string::npos);
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string edge = std::to_string(size) + "x" + std::to_string(size);
        const std::string icon = read_text(share / "icons/hicolor" / edge / "apps/skybrawl.png");
        EXPECT_TRUE(icon == read_text(cd / "GameData" / icon_png_name(size)));
        ASSERT_GE(icon.size(), 24u);
        const auto be32 = [&](std::size_t at) {
            return (u_int32_t(u_int8_t(icon[at])) << 24) | (u_int32_t(u_int8_t(icon[at + 1])) << 16) |
                   (u_int32_t(u_int8_t(icon[at + 2])) << 8) | u_int32_t(u_int8_t(icon[at + 3]));
        };
        EXPECT_EQ(icon.substr(1, 3), "PNG");
        EXPECT_EQ(be32(16), u_int32_t(size));
        EXPECT_EQ(be32(20), u_int32_t(size));
        EXPECT_NE(list.find(" ../../share/icons/hicolor/" + edge + "/apps/skybrawl.png\n"), std::string::npos);
    }
    ASSERT_EQ(install(err), 0u) << err;
    EXPECT_FALSE(fs::exists(entry.string() + ".before-install")) << err;
    std::ofstream(entry, std::ios::app) << "X-Players-Own=yes\n";
    const std::string players = read_text(entry);
    ASSERT_EQ(install(err), 0u) << err;
    EXPECT_EQ(read_text(entry.string() + ".before-install"), players);
    EXPECT_EQ(read_text(entry), text);
    EXPECT_NE(err.find("is now " + entry.string() + ".before-install."), std::string::npos) << err;
}

// A configuration folder named by a relative path is none: the key goes
// under ~/.config, not under the folder the installer was started in.
TEST_F(InstallerFromCd, ARelativeConfigurationFolderIsNotTheCurrentOne) {
    fresh_folders();
    ::setenv("XDG_CONFIG_HOME", "cfg", 1);
    std::string err;
    EXPECT_EQ(install(err), 0u) << err;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(FileRegistry((home / ".config/skybrawl/registry").string()).get(launcher_registry_key, "InstallDir"),
              (home / ".local/lib/skybrawl").string());
    EXPECT_FALSE(fs::exists(dir / "cfg"));
}

// A home folder whose name holds control bytes, a right-to-left override
// and a newline is shown escaped, in success and in failure.
TEST_F(InstallerFromCd, TheHomeFolderIsShownEscaped) {
    fresh_folders();
    const fs::path odd = home / "a\x1b[2J\xe2\x80\xae\nb";
    const std::string shown = (home / "a\\x1B[2J\\xE2\\x80\\xAE\\x0Ab").string() + "/.local";
    fs::create_directory(odd);
    give(odd);
    ::setenv("HOME", odd.c_str(), 1);
    std::string err;
    EXPECT_EQ(install(err), 0u) << err;
    EXPECT_EQ(err, "Skybrawl Install: Skybrawl is installed. Start it with " + shown + "/bin/skybrawl.\n");
    fs::remove(odd / ".local/bin/skybrawl");
    fs::remove(odd / ".local/bin");
    std::ofstream(odd / ".local/bin") << "mine\n";
    EXPECT_EQ(install(err), 1u) << err;
    EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + shown + ".\n" + shown +
                       "/bin: Not a directory.\nThe earlier install is kept as it was.\n");
}

// A home's name may hold any byte but NUL. In each home the menu entry is
// one the desktop's validator takes, and its Exec, run as a desktop runs
// it, starts the installed game; so does the starter reached by another
// name (a link to it elsewhere, beside which there is no install), which
// then goes by the name it was laid down with. Each start keeps the
// player's files in the data folder, and ends when asked to.
TEST_F(InstallerFromCd, TheMenuEntryAndTheStarterStartTheGameInAnyHome) {
    const auto validator = find_program("desktop-file-validate");
    const auto gio = find_program("gio");
    ASSERT_TRUE(validator && gio) << "desktop-file-validate or gio is not installed (scripts/test-packages.txt)";
    for (const std::string name : {"a b\tc 'single' \"double\" 100% back\\slash $HOME `x` #;&|<>*?()~",
                                   "new\nline \x1b[2J \xe2\x80\xae \xff\xfe not UTF-8"}) {
        SCOPED_TRACE(name);
        fresh_folders();
        const fs::path odd = home / name, entry = odd / ".local/share/applications/skybrawl.desktop";
        const fs::path data = odd / ".local/share/skybrawl", link = odd / "elsewhere/skybrawl";
        fs::create_directory(odd);
        give(odd);
        ::setenv("HOME", odd.c_str(), 1);
        std::string err;
        ASSERT_EQ(install(err), 0u) << err;
        EXPECT_EQ(run(*validator, {entry.string()}, err), 0u) << err;
        fs::create_directory(link.parent_path());
        fs::create_symlink(odd / ".local/bin/skybrawl", link);
        ::setenv("SKYBRAWL_PLATFORM", "headless", 1);
        for (const bool by_menu : {true, false}) {
            SCOPED_TRACE(by_menu ? "by the menu entry" : "by a link to the starter");
            for (const char* file : {"RECORD.bin", "config.cfg"}) fs::remove(data / file);
            std::vector<std::string> command = as_nobody;
            command.push_back(by_menu ? *gio : link.string());
            if (by_menu) command.insert(command.end(), {"launch", entry.string()});
            pid_t game = -1;
            if (by_menu) {
                game = menu_entry_started([&] { return run(command[0], {command.begin() + 1, command.end()}, err) == 0u; });
            } else {
                game = program_start(command[0], {command.begin() + 1, command.end()}, dir.string());
            }
            ASSERT_GT(game, 0) << err;
            // The first load writes the default records at once.
            EXPECT_TRUE(eventually([&] { return fs::exists(data / "RECORD.bin"); })) << read_text(dir / "stderr");
            ::kill(game, SIGTERM);
            if (by_menu) {
                EXPECT_EQ(exit_within(game), 0);
            } else {
                EXPECT_EQ(ended(game), 0u);
            }
            EXPECT_TRUE(fs::exists(data / "config.cfg"));
        }
        ::unsetenv("SKYBRAWL_PLATFORM");
    }
}

// The install file names the data folder as the player names it, a link
// on the way kept: relative to the install where it lies in the home, else
// whole; and the install as it was laid down.
TEST_F(InstallerFromCd, TheInstallFileNamesTheDataFolderAsThePlayerNamesIt) {
    const fs::path outside = dir / "data-outside";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string line;
    } cases[] = {
        {"in the home", [] {}, "data-as-named ../../share/skybrawl"},
        {"~/.local/share a link",
         [&] {
             fs::create_directories(home / ".local");
             fs::create_directory(home / "elsewhere");
             fs::create_directory_symlink(home / "elsewhere", home / ".local/share");
             give(home / ".local");
             give(home / "elsewhere");
         },
         "data-as-named ../../share/skybrawl"},
        {"outside the home",
         [&] {
             fs::create_directory(outside);
             give(outside);
             ::setenv("XDG_DATA_HOME", outside.c_str(), 1);
         },
         "data-as-named " + (outside / "skybrawl").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_folders();
        c.make();
        std::string err;
        EXPECT_EQ(install(err), 0u) << err;
        ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(read_text(home / ".local/lib/skybrawl/skybrawl.install"),
                  "Skybrawl install\n" + c.line + "\nlaid-at " + (home / ".local/lib/skybrawl").string() + "\n");
        fs::remove_all(outside);
    }
}

// A starter an install laid is the installer's to replace, also one of an
// install from before, which found its install by resolving every link or
// did not look beside its links, and one laid for the install of another
// home (copied or renamed since): none is kept aside as the player's.
TEST_F(InstallerFromCd, EveryStarterAnInstallLaidIsReplaced) {
    fresh_folders();
    const fs::path starter = home / ".local/bin/skybrawl";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    const std::string laid = read_text(starter);
    std::string other_home = laid;
    for (std::size_t at; (at = other_home.find(home.string())) != std::string::npos;)
        other_home.replace(at, home.string().size(), "/home/ann'\\''s old home");
    const std::string before =
        "#!/bin/sh\n"
        "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" 2>/dev/null || {\n"
        "  echo \"skybrawl: the game is not in its install folder: an install of Skybrawl is running, or was stopped"
        " (install it again)\" >&2\n"
        "  exit 1\n"
        "}\n"
        "exec ./skybrawl\n";
    // The starter the install laid before it looked beside its links.
    const std::string unlinked =
        "#!/bin/sh\n"
        "# Starts Skybrawl in its install folder, by the name it was laid down at,\n"
        "# or, for a starter that is not the one laid with it, the one beside it.\n"
        "# Links on the way are kept: the game takes its folder's name from PWD.\n"
        "laid='" + starter.string() + "'\ninstall='" + (home / ".local/lib/skybrawl").string() + "'\n"
        "if ! [ \"$0\" -ef \"$laid\" ]; then\n"
        "  case $0 in */*) install=${0%/*}/../lib/skybrawl ;; *) install=../lib/skybrawl ;; esac\n"
        "fi\n"
        "cd -- \"$install\" 2>/dev/null || {\n"
        "  echo \"skybrawl: the game is not in its install folder: an install of Skybrawl is running, or was stopped"
        " (install it again)\" >&2\n"
        "  exit 1\n"
        "}\n"
        "export PWD\n"
        "exec ./skybrawl\n";
    for (const std::string& earlier : {before, unlinked, other_home}) {
        std::ofstream(starter, std::ios::trunc) << earlier;
        ASSERT_EQ(install(err), 0u) << err;
        EXPECT_EQ(read_text(starter), laid);
        EXPECT_FALSE(fs::exists(starter.string() + ".before-install")) << err;
    }
}

// ---- The installer's starter and its words.

// Starts command in folder, its standard error into the file err.
ProgramId start_in(const std::vector<std::string>& command, const fs::path& folder, const fs::path& err) {
    std::vector<std::string> args{"-c", "exec \"$@\" 2> \"$0\"", err.string()};
    args.insert(args.end(), command.begin(), command.end());
    return program_start("/bin/sh", args, folder.string());
}

// The starter finds the game as it was laid down, else beside itself, else
// beside the starter each of its links leads to; a relative name of it is
// taken as it is, never by CDPATH. Where there is no game, it says whether
// an install is running or was stopped there, or that there is none.
TEST_F(InstallerFromCd, TheStarterFindsItsGameOrSaysWhyNot) {
    fresh_folders();
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    // In a home renamed since, no starter is the one laid at its path.
    const fs::path renamed = dir / "renamed", lib = renamed / ".local/lib", decoy = dir / "decoy";
    fs::rename(home, renamed);
    ::setenv("HOME", renamed.c_str(), 1);
    ::setenv("SKYBRAWL_PLATFORM", "headless", 1);
    fs::create_directory(renamed / "games");
    fs::create_symlink("../.local/bin/skybrawl", renamed / "games/skybrawl");
    // What a relative name would reach through CDPATH.
    fs::create_directories(decoy / ".local/bin");
    fs::create_directories(decoy / ".local/lib/skybrawl");
    std::ofstream(decoy / ".local/lib/skybrawl/skybrawl") << "#!/bin/sh\necho decoy > " << dir / "decoy-ran" << "\n";
    fs::permissions(decoy / ".local/lib/skybrawl/skybrawl", fs::perms(0755));
    const std::string stopped = "skybrawl: the game is not in its install folder: an install of Skybrawl is running, "
                                "or was stopped (install it again)\n";
    struct Case {
        const char* what;
        fs::path folder;     // started there,
        std::string name;    // by this name
        std::string cdpath;  // exported, when not empty
        const char* moved;   // the install, moved to this name beside it and back after
        std::string told;    // empty: the game plays
    } cases[] = {
        {"by a link to it outside ~/.local/bin", dir, (renamed / "games/skybrawl").string(), "", nullptr, ""},
        {"by a relative name, CDPATH naming a decoy", renamed, ".local/bin/skybrawl", decoy.string(), nullptr, ""},
        {"with the install set aside by a stopped install", dir, (renamed / ".local/bin/skybrawl").string(), "",
         ".skybrawl-aside", stopped},
        {"with no install", dir, (renamed / ".local/bin/skybrawl").string(), "", "elsewhere",
         "skybrawl: Skybrawl is not installed where this starter looks for it (install it again)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.cdpath.empty()) ::setenv("CDPATH", c.cdpath.c_str(), 1);
        if (c.moved) fs::rename(lib / "skybrawl", lib / c.moved);
        std::vector<std::string> command = as_nobody;
        command.push_back(c.name);
        const fs::path told = dir / "starter.err", data = renamed / ".local/share/skybrawl";
        const ProgramId game = start_in(command, c.folder, told);
        ASSERT_NE(game, 0);
        if (c.told.empty()) {
            // The first load writes the records at once.
            EXPECT_TRUE(eventually([&] { return fs::exists(data / "RECORD.bin"); })) << read_text(told);
            ::kill(game, SIGTERM);
            EXPECT_EQ(ended(game), 0u) << read_text(told);
            EXPECT_FALSE(fs::exists(dir / "decoy-ran"));
        } else {
            EXPECT_EQ(ended(game), 1u);
            EXPECT_EQ(read_text(told), c.told);
        }
        for (const char* file : {"RECORD.bin", "config.cfg"}) fs::remove(data / file);
        if (c.moved) fs::rename(lib / c.moved, lib / "skybrawl");
        ::unsetenv("CDPATH");
    }
}

// A data folder where the install lays its starter (XDG_DATA_HOME
// ~/.local/bin) is refused by name, before the data folder is made or the
// starter touched, on a first install and over an earlier one.
TEST_F(InstallerFromCd, ADataFolderWhereTheStarterGoesIsRefused) {
    const std::string local = (home / ".local").string(), starter = local + "/bin/skybrawl";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier install" : "a first install");
        fresh_folders();
        std::string err;
        if (earlier) {
            ASSERT_EQ(install(err), 0u) << err;
        }
        const std::string laid = earlier ? read_text(starter) : "";
        ::setenv("XDG_DATA_HOME", (local + "/bin").c_str(), 1);
        EXPECT_EQ(install(err), 1u);
        ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(err, "Skybrawl Install: Skybrawl could not be installed into " + local + ".\n" + starter +
                           ": the data folder, where the install lays the game's starter " + starter +
                           ": set XDG_DATA_HOME to another folder, then install again.\n" +
                           (earlier ? "The earlier install is kept as it was.\n" : "Nothing is installed.\n"));
        EXPECT_EQ(fs::exists(starter), earlier);
        if (earlier) {
            EXPECT_EQ(read_text(starter), laid);
        }
        EXPECT_FALSE(fs::exists(starter + ".before-install"));
        EXPECT_EQ(fs::exists(local + "/lib/skybrawl"), earlier);
    }
}

// The first reinstall over an install whose file holds its list itself, as
// installs did before lists said where they end, says so, not that the
// list was damaged; the list is taken as a damaged one is: of what it lacks
// only what the CD holds is removed, and a file the player changed goes
// aside.
TEST_F(InstallerFromCd, AListFromBeforeListsEndedIsToldSo) {
    fresh_folders();
    const fs::path game = home / ".local/lib/skybrawl", others = home / ".local/share/skybrawl/earlier-install";
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    std::string list = read_text(game / "skybrawl.list");
    ASSERT_TRUE(list.ends_with("\nend\n"));
    list.resize(list.size() - 4);
    std::ofstream(game / "skybrawl.install", std::ios::trunc) << "Skybrawl install\ndata ../../share/skybrawl\n" << list;
    fs::remove(game / "skybrawl.list");
    std::ofstream(game / "GameData/gHD.bin", std::ios::app) << "the player's own";
    EXPECT_EQ(install(err), 0u) << err;
    EXPECT_NE(err.find("\nThe earlier install's list of what it laid down is from before lists said where they end, "
                       "so a cut could not be told: of what it does not list, only files identical to the CD's were "
                       "removed.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
    EXPECT_EQ(files_of(others), std::vector<std::string>({(others / "GameData").string(),
                                                           (others / "GameData/gHD.bin").string()}));
}

// What else one earlier install held goes into one earlier-install folder,
// however its clear-out is cut: a folder of the player's that it left where
// it was (it could not be moved) goes there once the player makes it
// movable; a clear-out killed part-way goes on into the folder it named,
// and only ever into an earlier-install folder of the data folder: a name
// of another is written anew, not followed.
TEST_F(InstallerFromCd, OneEarlierInstallGoesIntoOneFolder) {
    const fs::path game = home / ".local/lib/skybrawl", aside = home / ".local/lib/.skybrawl-aside";
    const std::string others = (home / ".local/share/skybrawl/earlier-install").string();
    std::string err;
    {
        SCOPED_TRACE("a folder of the player's left where it was");
        fresh_folders();
        ASSERT_EQ(install(err), 0u) << err;
        leave_players_files(game / "GameData");
        fs::permissions(game / "GameData/mine", fs::perms(0555));
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_NE(err.find("\n" + (aside / "GameData/mine").string() + " is left where it is. "), std::string::npos)
            << err;
        fs::permissions(aside / "GameData/mine", fs::perms(0755));
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_NE(err.find("\nWhat else the earlier install held is now in " + others + ".\n"), std::string::npos)
            << err;
        EXPECT_EQ(read_text(others + "/GameData/mine/deep.txt"), "in a folder of the player's");
        EXPECT_EQ(read_text(others + "/GameData/notes.txt"), "the player's own notes");
        EXPECT_FALSE(fs::exists(others + "-2"));
        EXPECT_FALSE(fs::exists(aside));
    }
    {
        SCOPED_TRACE("a clear-out killed part-way, its folder's name then changed to a folder of the player's");
        fresh_folders();
        ASSERT_EQ(install(err), 0u) << err;
        leave_players_files(game / "GameData");
        // The player's five records, settings and kept copies go first.
        EXPECT_EQ(install(err, "kill-after-move-6"), 128u + SIGKILL) << err;
        const fs::path documents = home / "Documents";
        fs::create_directory(documents);
        std::ofstream(documents / "letter.txt") << "the player's own";
        give(documents);
        give(documents / "letter.txt");
        std::ofstream(aside / "skybrawl.others", std::ios::trunc) << documents.string() << "\n";
        EXPECT_EQ(install(err, "kill-after-move-1"), 128u + SIGKILL) << err;
        EXPECT_EQ(install(err), 0u) << err;
        EXPECT_NE(err.find("\nWhat else the earlier install held is now in " + others + "-2.\n"), std::string::npos)
            << err;
        EXPECT_EQ(names_in(documents), std::vector<std::string>{"letter.txt"});
        EXPECT_FALSE(fs::exists(others + "-3"));
        EXPECT_FALSE(fs::exists(aside));
    }
}

// Removing by hand what the README says to leaves nothing of the install
// but its folders and the data folder.
TEST_F(InstallerFromCd, TheReadmesRemovalByHandLeavesNothingOfTheInstall) {
    const std::string readme = read_text(README_FILE);
    const std::size_t from = readme.find("To remove the game by hand, delete "), to = readme.find(';', from);
    ASSERT_NE(to, std::string::npos) << "no removal by hand in " << README_FILE;
    ::unsetenv("XDG_CONFIG_HOME");  // the README names the registry's file where it is then
    fresh_folders();
    std::string err;
    ASSERT_EQ(install(err), 0u) << err;
    const std::string said = readme.substr(from, to - from);
    for (std::size_t at = said.find("`~/"); at != std::string::npos; at = said.find("`~/", at)) {
        const std::size_t end = said.find('`', at + 1);
        const std::string pattern = home.string() + said.substr(at + 2, end - at - 2);
        glob_t found{};
        if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
            for (std::size_t i = 0; i < found.gl_pathc; ++i) fs::remove_all(found.gl_pathv[i]);
        ::globfree(&found);
        at = end + 1;
    }
    const fs::path data = home / ".local/share/skybrawl";
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        if (!fs::is_directory(e.symlink_status()) && !e.path().string().starts_with(data.string() + "/")) {
            ADD_FAILURE() << e.path() << " is left";
        }
    }
}

// On a real X server: the dialog is on screen as the dialog view paints it,
// centred; the keyboard and the mouse drive it; Run starts the game; a
// terminate signal ends it cleanly.
class LauncherOnX : public LauncherProgram {
protected:
    void SetUp() override {
        LauncherProgram::SetUp();
        auto xvfb = find_program("Xvfb");
        auto xwd = find_program("xwd");
        auto xdotool = find_program("xdotool");
        if (!xvfb || !xwd || !xdotool) GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
        xwd_ = *xwd;
        xdotool_ = *xdotool;
        ASSERT_TRUE(server_.start(*xvfb)) << "Xvfb did not start";
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        fs::copy_file(LAUNCHER_PROGRAM, dir / "skybrawl-install");
        view_ = DialogView::create(launcher_dialog_101);
        ASSERT_NE(view_, nullptr);
    }

    void fake(const fs::path& relative, const std::string& then = "") {
        fs::path f = dir / relative;
        fs::create_directories(f.parent_path());
        std::ofstream(f) << "#!/bin/sh\npwd -P > " << dir / (f.filename().string() + ".log") << "\n" << then;
        fs::permissions(f, fs::perms::owner_all);
    }
    void xdo(const std::vector<std::string>& args) {
        ProgramId id = program_start(xdotool_, args, dir.string());
        ASSERT_NE(id, 0);
        EXPECT_EQ(ended(id), 0u);
    }
    // The dialog's window, 0 when there is none.
    unsigned long welcome_window() const {
        FILE* found = ::popen((xdotool_ + " search --name '^Welcome' 2>/dev/null").c_str(), "r");
        unsigned long id = 0;
        if (found && std::fscanf(found, "%lu", &id) != 1) id = 0;
        if (found) ::pclose(found);
        return id;
    }
    Rect placed() const {
        int left = (640 - view_->width()) / 2, top = (480 - view_->height()) / 2;
        return {left, top, left + view_->width(), top + view_->height()};
    }
    // Pixels of the screen's dialog that differ from the view's picture,
    // once the screen shows it (or when it does not); -1 without a shot.
    int shown(const char* png = nullptr) {
        int bad = -1;
        Rect r = placed();
        std::optional<Screenshot> shot;
        eventually([&] {
            if (!(shot = xwd_root(xwd_, server_.display()))) return true;
            bad = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    bad += shot->at(x, y) != view_->picture()[static_cast<size_t>(y - r.top) * r.width() + x - r.left];
            return bad == 0;
        });
        if (!shot) return -1;
        if (png) {
            std::vector<uint8_t> rgb;
            for (uint32_t v : shot->rgb) rgb.insert(rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
            png_write_rgb(png, shot->width, shot->height, rgb.data());
        }
        return bad;
    }
    ProgramId start_launcher() { return program_start((dir / "skybrawl-install").string(), {}, dir.string()); }
    // The launcher with its standard error in `err`; the copy in `folder`
    // when one is named. The leak check's note on the suppression it used
    // is no line of the launcher's.
    ProgramId start_launcher(const fs::path& err, const fs::path& folder = {}) {
        const std::string lsan = std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "";
        if (lsan.find("print_suppressions=0") == std::string::npos)
            ::setenv("LSAN_OPTIONS", (lsan + ":print_suppressions=0").c_str(), 1);
        return program_start("/bin/sh", {"-c", "exec ./skybrawl-install 2> " + err.string()},
                             (folder.empty() ? dir : folder).string());
    }
    // Clicks "Install DirectX3" of the dialog on the screen.
    void click_setup() {
        Rect button = view_->control_rect(0), r = placed();
        xdo({"mousemove", std::to_string(r.left + button.left + 20), std::to_string(r.top + button.top + 10),
             "click", "1"});
    }

    Xvfb server_;
    std::string xwd_, xdotool_;
    std::unique_ptr<DialogView> view_;
};

TEST_F(LauncherOnX, KeysMoveTheFocusAndRunStartsTheGame) {
    fake("skybrawl");
    ProgramId id = start_launcher();
    ASSERT_NE(id, 0);
    EXPECT_EQ(shown("launcher_dialog.png"), 0);
    xdo({"key", "Tab"});
    view_->key_down(vk::tab, false);
    EXPECT_EQ(shown("launcher_dialog_tab.png"), 0);
    xdo({"key", "r"});
    EXPECT_EQ(ended(id), 0u);
    EXPECT_EQ(line_of(dir / "skybrawl.log"), dir.string() + "\n");
}

TEST_F(LauncherOnX, AClickRunsTheSetupAndTheDialogReturnsAfterItUntilTerminated) {
    fake("directx/redist/directx/dxsetup",
         "while [ ! -e " + (dir / "go").string() + " ]; do sleep 0.02; done\n");
    ProgramId id = start_launcher();
    ASSERT_NE(id, 0);
    ASSERT_EQ(shown(), 0);
    Rect button = view_->control_rect(0), r = placed();
    xdo({"mousemove", std::to_string(r.left + button.left + 20), std::to_string(r.top + button.top + 10),
         "click", "1"});
    EXPECT_EQ(line_of(dir / "dxsetup.log"), (dir / "directx/redist/directx").string() + "\n");
    // While the set-up runs the dialog goes and the launcher waits.
    EXPECT_TRUE(eventually([&] {
        auto shot = xwd_root(xwd_, server_.display());
        return shot && shot->at(r.left + 2, r.top + 2) == 0u;
    }));
    EXPECT_EQ(program_exit_code(id), kStillActive);
    std::ofstream(dir / "go").put('x');
    view_->mouse_down(button.left + 20, button.top + 10);
    view_->mouse_up(button.left + 20, button.top + 10);
    EXPECT_EQ(shown("launcher_dialog_again.png"), 0);
    ::kill(id, SIGTERM);
    EXPECT_EQ(ended(id), 0u);
}

// A folder whose name holds a newline and a character the box's font lacks:
// the box that cannot start the set-up, and standard error after a signal
// answers it, show the path escaped as the launcher's other messages do.
TEST_F(LauncherOnX, TheCannotStartBoxShowsThePathEscaped) {
    const fs::path odd = dir / "a\nb \xE4\xB8\xAD", err = dir / "launcher.err";
    fs::create_directory(odd);
    fs::copy_file(LAUNCHER_PROGRAM, odd / "skybrawl-install");
    const std::string text = "Skybrawl Install cannot start\n" + dir.string() + "/a\\x0Ab \\xE4\\xB8\\xAD" +
                             "/directx/redist/directx/dxsetup\n(No such file or directory).";
    ProgramId id = start_launcher(err, odd);
    ASSERT_NE(id, 0);
    ASSERT_EQ(shown(), 0);
    click_setup();
    view_ = DialogView::create_box("Skybrawl Install", text, {"OK"});
    ASSERT_NE(view_, nullptr);
    EXPECT_EQ(shown("launcher_cannot_start.png"), 0);
    ::kill(id, SIGTERM);
    EXPECT_EQ(ended(id), 0u);
    EXPECT_EQ(read_text(err), "Skybrawl Install: " + text + "\n");
}

// A termination signal while the set-up runs reaches the set-up too, and
// the launcher ends after it, saying so.
TEST_F(LauncherOnX, ASignalWhileTheSetupRunsEndsTheSetupTheSameWay) {
    const fs::path got = dir / "got", stop = dir / "stop", err = dir / "launcher.err";
    // It ends on the signals, or when the test is done with it (or gone).
    const fs::path trapped = dir / "trapped";
    fake("directx/redist/directx/dxsetup", "trap 'echo TERM > " + got.string() + "; exit 0' TERM\n" +
                                               "trap 'echo HUP > " + got.string() + "; exit 0' HUP\n" +
                                               "echo > " + trapped.string() + "\n" +
                                               "while [ -d " + dir.string() + " ] && [ ! -e " + stop.string() +
                                               " ]; do sleep 0.02; done\n");
    for (const auto& [signal, name] : {std::pair{SIGTERM, "TERM"}, std::pair{SIGHUP, "HUP"}}) {
        SCOPED_TRACE(name);
        fs::remove(dir / "dxsetup.log");
        fs::remove(got);
        fs::remove(trapped);
        ProgramId id = start_launcher(err);
        ASSERT_NE(id, 0);
        ASSERT_EQ(shown(), 0);
        click_setup();
        ASSERT_EQ(line_of(dir / "dxsetup.log"), (dir / "directx/redist/directx").string() + "\n");
        ASSERT_EQ(line_of(trapped), "\n");  // its traps set
        ::kill(id, signal);
        EXPECT_EQ(ended(id), 0u);
        EXPECT_EQ(read_text(got), std::string(name) + "\n");
        EXPECT_EQ(read_text(err), "Skybrawl Install: ended by SIG" + std::string(name) +
                                      "; the set-up it started is sent SIG" + name + " too, and waited for.\n");
    }
    std::ofstream(stop).put('x');
}

// A set-up that ignores the signal holds the launcher 5 s, no longer: it
// says so and ends as the signal asks, the set-up left running.
TEST_F(LauncherOnX, ASetupThatIgnoresTheSignalIsWaitedForFiveSeconds) {
    const fs::path pid = dir / "setup.pid", stop = dir / "stop", err = dir / "launcher.err";
    fake("directx/redist/directx/dxsetup", "trap '' TERM\necho $$ > " + pid.string() + ".new; mv " + pid.string() +
                                               ".new " + pid.string() + "\nwhile [ -d " + dir.string() + " ] && [ ! -e " +
                                               stop.string() + " ]; do sleep 0.02; done\n");
    ProgramId id = start_launcher(err);
    ASSERT_NE(id, 0);
    ASSERT_EQ(shown(), 0);
    click_setup();
    ASSERT_FALSE(line_of(pid).empty());
    const pid_t setup = std::stoi(read_text(pid));
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(id, SIGTERM);
    EXPECT_EQ(ended(id), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(::kill(setup, 0), 0) << "the set-up was not left running";
    EXPECT_EQ(read_text(err), "Skybrawl Install: ended by SIGTERM; the set-up it started is sent SIGTERM too, and waited "
                              "for.\nSkybrawl Install: the set-up has not ended 5 s after SIGTERM; ending without it.\n");
    std::ofstream(stop).put('x');
}

// Its dialog's window destroyed from outside, also once unmapped (when
// nothing it does asks after the window), its connection killed, or the
// server ended: the launcher says so in one line and fails at once. With
// SDL's own window surface, for which SDL makes the window anew.
TEST_F(LauncherOnX, ALostDialogOrDisplayEndsItWithOneLine) {
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    const struct Case {
        const char* what;
        const char* first;  // what xdotool does to the dialog's window, if anything
        const char* then;   // and once the launcher has taken that in
        bool server_ends;
    } cases[] = {
        {"window destroyed", "windowclose", nullptr, false},
        {"window unmapped, then destroyed", "windowunmap", "windowclose", false},
        {"connection killed", "windowkill", nullptr, false},
        {"X server ended", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path err = dir / "launcher.err";
        ProgramId id = start_launcher(err);
        ASSERT_NE(id, 0);
        ASSERT_EQ(shown(), 0);
        if (c.first) xdo({"search", "--name", "^Welcome", c.first});
        if (c.then) {
            // Once it has taken in the unmap (it answers a ping sent after),
            // nothing shows when it draws the window again.
            ASSERT_TRUE(answers_ping(server_.display(), welcome_window()));
            xdo({"search", "--name", "^Welcome", c.then});
        }
        if (c.server_ends) server_.stop();
        EXPECT_EQ(ended(id), 1u);
        EXPECT_EQ(read_text(err), "skybrawl-install: the dialog's window or its display went away\n");
    }
}

// The display lost after the dialog went down for a box (of a program that
// cannot be started) or for the set-up: the launcher opens no window on it
// again, says so in its one line and fails.
TEST_F(LauncherOnX, ADisplayLostAfterItsDialogWentDownEndsItWithTheLine) {
    for (const bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "the set-up running" : "a box up");
        if (setup) {
            ASSERT_TRUE(server_.start(*find_program("Xvfb"))) << "Xvfb did not start";
            ::setenv("DISPLAY", server_.display().c_str(), 1);
            fake("directx/redist/directx/dxsetup", "while [ ! -e " + (dir / "go").string() + " ]; do sleep 0.02; done\n");
        }
        const fs::path err = dir / "launcher.err";
        ProgramId id = start_launcher(err);
        ASSERT_NE(id, 0);
        ASSERT_EQ(shown(), 0);
        if (setup) {
            Rect button = view_->control_rect(0), r = placed();
            xdo({"mousemove", std::to_string(r.left + button.left + 20), std::to_string(r.top + button.top + 10),
                 "click", "1"});
            EXPECT_EQ(line_of(dir / "dxsetup.log"), (dir / "directx/redist/directx").string() + "\n");
        } else {
            xdo({"key", "r"});  // no game to run: the box says so
            xdo({"search", "--sync", "--name", "^Skybrawl Install$"});
        }
        server_.stop();
        if (setup) std::ofstream(dir / "go").put('x');
        EXPECT_EQ(ended(id), 1u);
        const std::string text = read_text(err);
        EXPECT_TRUE(text.ends_with("skybrawl-install: the dialog's window or its display went away\n")) << text;
        if (!setup) {
            EXPECT_NE(text.find("Skybrawl Install: Skybrawl Install cannot start\n"), std::string::npos) << text;
        }
    }
}

}  // namespace
