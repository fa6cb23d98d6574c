// The game's installer: copies the game and its data from the CD, the
// installer's own folder, to ~/.local/lib/skybrawl, puts a starter in
// ~/.local/bin, then writes the registry key by which the launcher knows the
// game is installed. It writes nothing on the CD, which may be read-only.
//
// The copy is made in a folder beside the installed game, given the files
// the player has in the earlier install's data (records, settings, their
// kept copies, whatever else is there) and swapped in whole; a failure on
// the way, up to the key, takes it out again and leaves the earlier install
// (or none), its starter and its key as they were.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "launcher/launcher.h"
#include "platform/file_replace.h"
#include "platform/message_text.h"
#include "platform/programs.h"
#include "platform/registry.h"

namespace {
namespace fs = std::filesystem;

// Starts the installed game in its own folder, where its GameData is.
constexpr std::string_view kStarter =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" && exec ./skybrawl\n";

constexpr mode_t kProgramMode = 0755, kDataMode = 0644;

// A step that did not go through: "PATH: why."
struct StepFailed {
    std::string text;
};

StepFailed refused(const fs::path& path, const std::string& why) {
    return {shown_text(path.string()) + ": " + why + "."};
}
StepFailed failed(const fs::path& path, std::error_code error) { return refused(path, error.message()); }
// "Copying A to B: reason." and the like.
StepFailed failed(const char* doing, const fs::path& from, const fs::path& to, std::error_code error) {
    return {std::string(doing) + " " + shown_text(from.string()) + " to " + shown_text(to.string()) + ": " +
            error.message() + "."};
}

int fail(const std::string& text) {
    platform().message_box(text, "Skybrawl Install", MsgBoxButtons::ok);
    return 1;
}

std::error_code last_error() { return {errno, std::generic_category()}; }

// A new file `to` holding what the regular file `from` holds, with the given
// mode whatever the umask. Copied by hand so that a full disk is told as
// such, not as a failed copy of the library's.
void copy_regular_file(const fs::path& from, const fs::path& to, mode_t mode) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw failed("Copying", from, to, last_error());
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    int error = out < 0 || ::fchmod(out, mode) != 0 ? errno : file_copy_contents(in, out);
    if (out >= 0 && ::close(out) != 0 && !error) error = errno;
    ::close(in);
    if (error) throw failed("Copying", from, to, std::error_code(error, std::generic_category()));
}

// The player's own copy, which a later install can replace, whatever modes
// the CD gives its files.
void install_file(const fs::path& from, const fs::path& to) {
    const bool program = (fs::status(from).permissions() & fs::perms::owner_exec) != fs::perms::none;
    copy_regular_file(from, to, program ? kProgramMode : kDataMode);
}

// What the game writes into its data: the player's records and settings and
// the kept copies of damaged ones.
bool players_file(const fs::path& name) {
    for (const std::string file : {"RECORD.bin", "config.cfg"})
        for (int n = -1; n < FILE_KEPT_NAMES; ++n)
            if (name == (n < 0 ? file : file_kept_name(file, n))) return true;
    return false;
}

// The player's files of runs from the CD stay behind. Only files and
// folders are copied: the installed game must not hang on where a link
// leads (the CD, which goes, or back into the data, without end). The CD's
// GameData itself may be a link.
void install_data(const fs::path& from, const fs::path& to) {
    fs::create_directory(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path name = e.path().filename();
        if (players_file(name)) continue;
        if (e.is_symlink()) throw refused(e.path(), "a symbolic link, which the installer does not copy");
        if (e.is_directory()) install_data(e.path(), to / name);
        else if (e.is_regular_file()) install_file(e.path(), to / name);
        else throw refused(e.path(), "neither a file nor a folder, which the installer does not copy");
    }
}

// What the player has in the earlier install's data and the CD does not
// give goes into the copy: a second name for each file or, where the file
// system has none, a copy (a link as a link), so that the earlier install
// stays whole until the copy has taken its place.
void carry_players_files(const fs::path& from, const fs::path& to) {
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path there = to / e.path().filename();
        const fs::file_status kind = e.symlink_status();
        if (fs::is_directory(kind)) {
            if (!fs::exists(fs::symlink_status(there))) fs::create_directory(there);
            if (fs::is_directory(fs::symlink_status(there))) carry_players_files(e.path(), there);
        } else if (!fs::exists(fs::symlink_status(there)) && ::link(e.path().c_str(), there.c_str()) != 0) {
            if (fs::is_regular_file(kind)) {
                copy_regular_file(e.path(), there, static_cast<mode_t>(kind.permissions()));
            } else if (!fs::is_symlink(kind)) {
                throw refused(e.path(), "neither a file nor a folder, which the installer does not copy");
            } else if (::symlink(fs::read_symlink(e.path()).c_str(), there.c_str()) != 0) {
                throw failed("Copying", e.path(), there, last_error());
            }
        }
    }
}

// The copy on disk before it takes the earlier one's place.
void flush(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    const std::error_code error = last_error();
    if (fd >= 0) ::close(fd);
    if (!flushed) throw failed(folder, error);
}

// A program working in the install (the game, a shell) would go on saving
// into the earlier install once it is removed, and lose what it saves.
void refuse_if_in_use(const fs::path& game) {
    std::error_code ec;
    const fs::path folder = fs::canonical(game, ec);
    if (ec) return;
    const std::string self = std::to_string(::getpid());
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        const fs::path cwd = fs::read_symlink(process.path() / "cwd", ec);
        if (ec || pid.find_first_not_of("0123456789") != std::string::npos || pid == self ||
            std::mismatch(folder.begin(), folder.end(), cwd.begin(), cwd.end()).first != folder.end())
            continue;
        std::string name;
        std::getline(std::ifstream(process.path() / "comm"), name);
        throw refused(game,
                      "the current folder of " + shown_text(name) + " (process " + pid + "), which must end first");
    }
}

void move(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw failed("Moving", from, to, last_error());
}

// An install into prefix, and where the earlier install is while the new
// one takes its place.
class Install {
public:
    Install(const fs::path& cd, const fs::path& prefix)
        : cd_(cd), bin_(prefix / "bin"), starter_(bin_ / "skybrawl"), lib_(prefix / "lib"), game_(lib_ / "skybrawl"),
          staged_(lib_ / ".skybrawl-installing"), aside_(lib_ / ".skybrawl-aside") {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(game_, ec))) earlier_ = game_;
        else if (fs::is_directory(fs::symlink_status(aside_, ec))) earlier_ = aside_;
    }

    void run() {
        if (fs::exists(fs::symlink_status(game_)) && earlier_ != game_)
            throw refused(game_, "not a folder, which the installer does not replace");
        fs::create_directories(bin_);
        fs::create_directories(lib_);
        // An earlier install that a stopped install left aside goes back
        // first. What else a stopped install left is a copy, or an install
        // that a newer one replaced.
        if (earlier_ == aside_) {
            move(aside_, game_);
            earlier_ = game_;
        }
        fs::remove_all(staged_);
        fs::remove_all(aside_);
        const bool had_starter = fs::exists(fs::symlink_status(starter_));
        try {
            fs::create_directory(staged_);
            install_file(cd_ / launcher_game_program, staged_ / launcher_game_program);
            install_data(cd_ / "GameData", staged_ / "GameData");
            if (!earlier_.empty() && fs::is_directory(fs::symlink_status(game_ / "GameData")))
                carry_players_files(game_ / "GameData", staged_ / "GameData");
            flush(staged_);
            refuse_if_in_use(game_);
            put_in_place();
            write_starter_and_key();
        } catch (...) {
            if (new_in_place_) put_back();
            if (!new_in_place_) {
                std::error_code ignored;
                fs::remove_all(staged_, ignored);  // the copy
                if (!had_starter) fs::remove(starter_, ignored);
            }
            throw;
        }
        std::error_code ignored;
        if (!earlier_.empty()) fs::remove_all(earlier_, ignored);
    }

    // After a failure: what is installed now.
    std::string outcome() const {
        if (new_in_place_) return "The new install is left in place.";
        if (earlier_.empty()) return "Nothing is installed.";
        if (earlier_ == game_) return "The earlier install is kept as it was.";
        return "The earlier install is kept as " + shown_text(earlier_.string()) + ".";
    }

private:
    // The copy takes the game's place: the earlier install is swapped out
    // to the copy's name or, where the file system cannot swap folders,
    // moved aside first, and back should the copy then not go in.
    void put_in_place() {
        if (earlier_.empty()) {
            move(staged_, game_);
        } else if (::renameat2(AT_FDCWD, staged_.c_str(), AT_FDCWD, game_.c_str(), RENAME_EXCHANGE) == 0) {
            earlier_ = staged_;
        } else {
            if (errno != EINVAL) throw failed("Moving", staged_, game_, last_error());
            move(game_, aside_);
            earlier_ = aside_;
            if (::rename(staged_.c_str(), game_.c_str()) != 0) {
                const std::error_code error = last_error();
                if (::rename(aside_.c_str(), game_.c_str()) == 0) earlier_ = game_;
                throw failed("Moving", staged_, game_, error);
            }
        }
        new_in_place_ = true;
    }

    // The new install out of the game's place (to the copy's name), and the
    // earlier one back in, as far as the file system lets them.
    void put_back() noexcept {
        if (earlier_ == staged_) {
            if (::renameat2(AT_FDCWD, game_.c_str(), AT_FDCWD, staged_.c_str(), RENAME_EXCHANGE) != 0) return;
            earlier_ = game_;
        } else {
            if (::rename(game_.c_str(), staged_.c_str()) != 0) return;
            if (!earlier_.empty() && ::rename(earlier_.c_str(), game_.c_str()) == 0) earlier_ = game_;
        }
        new_in_place_ = false;
    }

    void write_starter_and_key() {
        // A starter that is a link is replaced, not written through to
        // whatever it leads to; its temporaries are beside it.
        file_remove_stale_temporaries_itself(starter_.string());
        const FileSave save = file_replace_itself(
            starter_, {reinterpret_cast<const uint8_t*>(kStarter.data()), kStarter.size()}, kProgramMode);
        if (!save.saved()) throw failed(starter_, std::error_code(save.error, std::generic_category()));
        if (!platform().registry().set(launcher_registry_key, "InstallDir", game_.string())) {
            const std::error_code error = last_error();
            throw failed(user_registry_path(), error);
        }
    }

    const fs::path cd_, bin_, starter_, lib_, game_, staged_, aside_;
    fs::path earlier_;           // game_, staged_ or aside_; empty: there is none
    bool new_in_place_ = false;  // the copy is in the game's place
};
}  // namespace

int main() {
    try {
        platform_init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Skybrawl Install: %s\n", e.what());
        return 1;
    }
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return fail("Skybrawl cannot be installed: there is no home folder.");
    const std::string prefix = std::string(home) + "/.local";
    Install install(program_folder(), prefix);
    std::string step;
    try {
        install.run();
    } catch (const fs::filesystem_error& e) {
        step = failed(e.path1(), e.code()).text;
    } catch (const StepFailed& e) {
        step = e.text;
    }
    if (!step.empty())
        return fail("Skybrawl could not be installed into " + shown_text(prefix) + ".\n" + step + "\n" +
                    install.outcome());
    platform().message_box("Skybrawl is installed. Start it with " + shown_text(prefix) + "/bin/skybrawl.",
                           "Skybrawl Install", MsgBoxButtons::ok);
    platform_shutdown();
    return 0;
}
