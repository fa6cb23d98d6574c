#include "launcher/installer/install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "launcher/installer/copy_tree.h"
#include "launcher/installer/step_failed.h"
#include "launcher/launcher.h"
#include "platform/file_replace.h"
#include "platform/message_text.h"
#include "platform/programs.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {
// Starts the installed game in its own folder.
constexpr std::string_view kStarter =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" && exec ./skybrawl\n";
constexpr mode_t kStarterMode = 0755;

void move(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw failed("Moving", from, to, last_error());
}

bool there(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A program working in the install (the game, a shell) would go on saving
// into the earlier install once it is replaced, and lose what it saves.
// The install's folders are found as install_folders finds them, which
// refuses a link or a mount point in it.
void refuse_if_in_use(const fs::path& game) {
    if (const auto user = program_working_in(install_folders(game)))
        throw StepFailed{shown_text(game.string()) + " is in use as the current folder of " + shown_text(user->name) +
                         " (process " + std::to_string(user->id) +
                         "): end it or leave the folder, then install again."};
}

// Held until closed: the lock of the one install that runs.
class InstallLock {
public:
    explicit InstallLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw failed(path, last_error());
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        const std::error_code error = last_error();
        ::close(fd_);
        if (error == std::errc::operation_would_block) throw AnotherInstallRuns{};
        throw failed(path, error);
    }
    ~InstallLock() { ::close(fd_); }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

private:
    int fd_;
};
}  // namespace

GameInstall::GameInstall(const fs::path& cd, const fs::path& prefix)
    : cd_(cd), bin_(prefix / "bin"), starter_(bin_ / "skybrawl"), lib_(prefix / "lib"), game_(lib_ / "skybrawl"),
      staged_(lib_ / ".skybrawl-installing"), aside_(lib_ / ".skybrawl-aside"),
      lock_(lib_ / ".skybrawl-install.lock") {}

void GameInstall::clear(const fs::path& folder) {
    ClearedOut done = clear_out(folder, cd_);
    cleared_.players_files.insert(cleared_.players_files.end(), done.players_files.begin(), done.players_files.end());
    if (!done.others.empty()) cleared_.others = done.others;
    cleared_.left.insert(cleared_.left.end(), done.left.begin(), done.left.end());
}

void GameInstall::find_earlier() {
    std::error_code ec;
    earlier_.clear();
    if (fs::is_directory(fs::symlink_status(game_, ec))) earlier_ = game_;
    else if (fs::is_directory(fs::symlink_status(aside_, ec))) earlier_ = aside_;
}

// What else a stopped install left is a copy, or an install that a newer
// one replaced: cleared out.
void GameInstall::clear_leftovers() {
    for (const fs::path& left : {staged_, aside_}) {
        if (!there(left)) continue;
        clear(left);
        if (there(left)) throw refused(left, "left by an earlier install, and not cleared out");
    }
}

void GameInstall::run() {
    // Nothing is made where the install's place holds something else.
    find_earlier();
    if (there(game_) && earlier_ != game_) throw refused(game_, "not a folder, which the installer does not replace");
    fs::create_directories(bin_);
    fs::create_directories(lib_);
    const InstallLock lock(lock_);
    // Only now is what is there this install's to change. An earlier
    // install that a stopped install left aside goes back in place first.
    find_earlier();
    if (earlier_ == aside_) {
        move(aside_, game_);
        earlier_ = game_;
    }
    if (!earlier_.empty()) refuse_if_in_use(game_);
    clear_leftovers();
    const bool had_starter = there(starter_);
    try {
        fs::create_directory(staged_);
        install_file(cd_ / launcher_game_program, staged_ / launcher_game_program);
        install_data(cd_ / "GameData", staged_ / "GameData");
        flush(staged_);  // on disk before it takes the earlier one's place
        put_in_place();
        write_starter_and_key();
    } catch (...) {
        if (new_in_place_) put_back();
        if (!new_in_place_) {
            if (there(staged_)) clear(staged_);  // the copy
            std::error_code ignored;
            if (!had_starter) fs::remove(starter_, ignored);
        }
        throw;
    }
    if (!earlier_.empty()) clear(earlier_);
}

std::string GameInstall::outcome() const {
    if (new_in_place_ && !earlier_.empty())
        return "The new install is left in place, and the earlier install is kept as " + shown_text(earlier_.string()) +
               ".";
    if (new_in_place_) return "The new install is left in place.";
    if (earlier_.empty()) return "Nothing is installed.";
    if (earlier_ == game_) return "The earlier install is kept as it was.";
    return "The earlier install is kept as " + shown_text(earlier_.string()) + ".";
}

// The copy takes the game's place: the earlier install is swapped out to
// the copy's name or, where the file system cannot swap folders, moved
// aside first, and back should the copy then not go in.
void GameInstall::put_in_place() {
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
void GameInstall::put_back() noexcept {
    if (earlier_ == staged_) {
        if (::renameat2(AT_FDCWD, game_.c_str(), AT_FDCWD, staged_.c_str(), RENAME_EXCHANGE) != 0) return;
        earlier_ = game_;
    } else {
        if (::rename(game_.c_str(), staged_.c_str()) != 0) return;
        if (!earlier_.empty() && ::rename(earlier_.c_str(), game_.c_str()) == 0) earlier_ = game_;
    }
    new_in_place_ = false;
}

void GameInstall::write_starter_and_key() {
    // A starter that is a link is replaced, not written through to
    // whatever it leads to; its temporaries are beside it.
    file_remove_stale_temporaries_itself(starter_.string());
    const FileSave save = file_replace_itself(
        starter_, {reinterpret_cast<const uint8_t*>(kStarter.data()), kStarter.size()}, kStarterMode);
    if (!save.saved()) throw failed(starter_, std::error_code(save.error, std::generic_category()));
    if (!platform().registry().set(launcher_registry_key, "InstallDir", game_.string())) {
        const std::error_code error = last_error();
        throw failed(user_registry_path(), error);
    }
}
