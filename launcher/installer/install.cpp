#include "launcher/installer/install.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "launcher/installer/copy_tree.h"
#include "launcher/installer/desktop_files.h"
#include "launcher/installer/in_use.h"
#include "launcher/installer/install_list.h"
#include "launcher/installer/mounts.h"
#include "launcher/installer/move_no_replace.h"
#include "launcher/installer/starter.h"
#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"
#include "launcher/launcher.h"
#include "platform/data_folder.h"
#include "platform/file_replace.h"
#include "platform/message_text.h"
#include "platform/programs.h"
#include "platform/registry.h"
#include "platform/small_file.h"

namespace fs = std::filesystem;

namespace {
// The data folder's line: the folder as the player names it, links not
// resolved, relative to the install as named where it lies in the home,
// beside the install's folder as laid down (install_file.h).
InstallData data_line(const fs::path& data, const fs::path& install) {
    const fs::path named = data.lexically_normal(), game = install.lexically_normal();
    const fs::path in_home = named.lexically_relative(game.parent_path().parent_path().parent_path());
    if (in_home.empty() || *in_home.begin() == "..") return {named.string(), true, game.string()};
    return {named.lexically_relative(game).string(), true, game.string()};
}

constexpr mode_t kStarterMode = 0755, kInstallFileMode = 0644;

// A move never replaces anything.
bool moved(const fs::path& from, const fs::path& to) noexcept {
    return move_no_replace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0;
}
void move(const fs::path& from, const fs::path& to) {
    if (const int error = move_no_replace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()))
        throw failed("Moving", from, to, error_of(error));
}

bool there(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

void write_whole(const fs::path& path, std::string_view text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    int error = fd < 0 || ::fchmod(fd, mode) != 0 ? errno : 0;
    for (std::size_t at = 0; !error && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0) error = errno;
        else at += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0 && !error) error = errno;
    if (error) throw failed(path, std::error_code(error, std::generic_category()));
}
}  // namespace

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FileLock::Taken FileLock::take(const fs::path& path, bool create) {
    switch (install_lock(path.c_str(), true, create, fd_)) {
    case InstallLock::taken: return taken;
    case InstallLock::held: return held;
    case InstallLock::absent: return absent;
    case InstallLock::failed: break;
    }
    if (errno == ELOOP) throw refused(path, "a symbolic link, which the installer does not follow");
    if (errno == EINVAL) throw refused(path, "neither a file nor a folder, which the installer does not open");
    throw failed(path, last_error());
}

GameInstall::GameInstall(const fs::path& cd, const fs::path& prefix)
    : cd_(cd), bin_(prefix / "bin"), starter_(bin_ / "skybrawl"), lib_(prefix / "lib"), game_(lib_ / "skybrawl"),
      staged_(lib_ / ".skybrawl-installing"), aside_(lib_ / ".skybrawl-aside"),
      lock_path_(lib_ / ".skybrawl-install.lock") {}

void GameInstall::clear(const fs::path& folder, ReadFrom read_from) { take_in(clear_out(folder, cd_, read_from)); }

void GameInstall::take_in(const ClearedOut& done) {
    cleared_.players_files.insert(cleared_.players_files.end(), done.players_files.begin(), done.players_files.end());
    if (!done.others.empty()) cleared_.others = done.others;
    cleared_.list_damaged = cleared_.list_damaged || done.list_damaged;
    cleared_.list_unended = cleared_.list_unended || done.list_unended;
    cleared_.left.insert(cleared_.left.end(), done.left.begin(), done.left.end());
}

void GameInstall::find_earlier() {
    std::error_code ec;
    earlier_.clear();
    if (fs::is_directory(fs::symlink_status(game_, ec))) earlier_ = game_;
    else if (fs::is_directory(fs::symlink_status(aside_, ec))) earlier_ = aside_;
}

// The install's folders, and those a stopped install left, each judged
// before any is touched: what is not a folder of its own there (a link,
// a mount point: another file system, or a folder bound there) is the
// player's, and refused by name.
void GameInstall::refuse_what_is_not_the_installs() const {
    for (const fs::path& folder : {game_, staged_, aside_}) {
        if (!there(folder)) continue;
        if (!S_ISDIR(status_of(folder).st_mode))
            throw refused(folder, "not a folder, where the installer keeps its own, and it neither follows nor "
                                  "removes it: move it away, then install again");
        if (mount_point(folder))
            throw refused(folder, "a mount point, which the installer neither enters nor replaces: unmount it, "
                                  "then install again");
    }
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

// The earlier install's file and its folder held, so that no game starts
// from it until it is cleared out (a game holds the one or, where its
// install has no install file, the other); a game that runs from it holds
// them already.
void GameInstall::lock_earlier() {
    if (earlier_lock_.take(game_ / install_file_name, false) != FileLock::held &&
        earlier_folder_lock_.take(game_, false) != FileLock::held)
        return;
    refuse_if_in_use(game_);
    throw StepFailed{shown_text(game_.string()) + " is in use by a game started from it: end it, then install again."};
}

fs::path GameInstall::game_there() const {
    std::error_code ec;
    return fs::weakly_canonical(lib_, ec) / game_.filename();
}

// A path outside the install as its list names it.
fs::path GameInstall::outside(const fs::path& path) const {
    std::error_code ec;
    return fs::weakly_canonical(path, ec).lexically_relative(game_there());
}

// The copy off the CD, with its install file, held, and on disk before it
// takes the earlier one's place.
void GameInstall::lay_down() {
    fs::create_directory(staged_);
    for (const char* program : launcher_installed_programs)
        install_file(cd_ / program, staged_ / program);
    install_data(cd_ / "GameData", staged_ / "GameData");
    // The data folder of an earlier install, made without its marker, is
    // claimed: the player's files in it are the new game's.
    const std::string data = user_data_folder();
    if (const std::string problem = data_folder_problem(data, true); !problem.empty()) throw StepFailed{problem};
    desktop_ = desktop_files(fs::path(data).parent_path(), staged_ / "GameData");
    InstallList list = list_of(staged_);
    for (const DesktopFile& f : desktop_) list[outside(f.path)] = laid_of(f.bytes);
    write_whole(staged_ / install_list_name, list_written(list), kInstallFileMode);
    write_whole(staged_ / install_file_name, install_file_start(data_line(data, game_)), kInstallFileMode);
    new_lock_.take(staged_ / install_file_name, false);
    flush(staged_);
}

void GameInstall::run() {
    // Nothing is made where the install's place holds something else.
    find_earlier();
    if (there(game_) && earlier_ != game_) throw refused(game_, "not a folder, which the installer does not replace");
    fs::create_directories(lib_);
    if (lock_.take(lock_path_, true) == FileLock::held) throw AnotherInstallRuns{};
    // Only now is what is there this install's to change. An earlier
    // install that a stopped install left aside goes back in place first.
    find_earlier();
    refuse_what_is_not_the_installs();
    if (earlier_ == aside_) {
        move(aside_, game_);
        earlier_ = game_;
    }
    refuse_data_inside();
    if (!earlier_.empty()) {
        lock_earlier();
        refuse_if_in_use(game_);  // before the copy, which then is not made in vain
        find_earlier_data();
    }
    clear_leftovers();
    const bool had_starter = there(starter_), had_bin = there(bin_);
    try {
        lay_down();
        if (!earlier_.empty()) refuse_if_in_use(game_);
        put_in_place();
        write_starter_and_key();
    } catch (...) {
        if (new_in_place_) put_back();
        // The starter laid makes way for the player's own, or for none.
        if ((!starter_kept_.empty() || (!had_starter && !new_in_place_)) && laid_starter(starter_))
            ::unlink(starter_.c_str());
        if (!starter_kept_.empty() && moved(starter_kept_, starter_)) starter_kept_.clear();
        if (!new_in_place_) {
            if (there(staged_)) clear(staged_);  // the copy
            std::error_code ignored;
            if (!had_bin) fs::remove(bin_, ignored);  // only when empty
        }
        take_in(moved_);
        throw;
    }
    take_in(moved_);
    lay_desktop_files();
    if (earlier_.empty()) return;
    // Set aside, the earlier install is where no game starts. Its file is
    // let go before it is removed: a file system that keeps a removed file
    // while it is open (NFS, FUSE) would keep it under a name of its own.
    earlier_lock_.release();
    earlier_folder_lock_.release();
    clear(earlier_, earlier_read_from());
}

// The menu entry and the icons, each in place of the earlier install's
// while it is as that one laid it down, else beside what is there, which is
// moved aside. The game is installed whatever becomes of them: what fails
// is told.
void GameInstall::lay_desktop_files() noexcept {
    for (const DesktopFile& f : desktop_) {
        try {
            struct stat st {};
            if (::lstat(f.path.c_str(), &st) == 0) {
                const auto earlier = earlier_list_.list.find(outside(f.path));
                const bool ours =
                    still_laid(laid_of(f.bytes), AT_FDCWD, f.path, st) ||
                    (earlier != earlier_list_.list.end() && still_laid(earlier->second, AT_FDCWD, f.path, st));
                if (!ours) desktop_kept_.push_back(keep_aside(f.path));
            }
            fs::create_directories(f.path.parent_path());
            file_remove_stale_temporaries_itself(f.path.string());
            const FileSave save = file_replace_itself(
                f.path, {reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()}, kInstallFileMode);
            if (!save.saved()) throw failed(f.path, std::error_code(save.error, std::generic_category()));
        } catch (const StepFailed& e) {
            desktop_problems_.push_back(e.text);
        } catch (const fs::filesystem_error& e) {
            desktop_problems_.push_back(failed(e.path1(), e.code()).text);
        }
    }
}

std::string GameInstall::outcome() const {
    if (new_in_place_ && !earlier_.empty())
        return "The new install is left in place, and the earlier install is kept as " + shown_text(earlier_.string()) +
               ".";
    if (new_in_place_) return "The new install is left in place.";
    if (earlier_.empty() && there(game_)) return shown_text(game_.string()) + " is left as it was.";
    if (earlier_.empty()) return "Nothing is installed.";
    if (earlier_ == game_) return "The earlier install is kept as it was.";
    return "The earlier install is kept as " + shown_text(earlier_.string()) + ".";
}

// The copy takes the game's place. The earlier install is moved aside
// first and its player's files into the data folder, so that no game,
// earlier or new, can start in the game's place before they are there; it
// goes back should they or the copy then not go. Those its game read come
// first, so that a stray of its GameData never takes their names.
void GameInstall::put_in_place() {
    if (!earlier_.empty()) {
        move(game_, aside_);
        earlier_ = aside_;
    }
    try {
        if (!earlier_.empty()) {
            if (const fs::path data = earlier_data(); !data.empty()) move_players_files_from(data, moved_);
            move_players_files(aside_, moved_, earlier_read_from());
        }
        move(staged_, game_);
    } catch (...) {
        put_earlier_back();
        throw;
    }
    new_in_place_ = true;
}

// The earlier install, set aside, back in the game's place, and first the
// player's files moved out of where its game reads them back there: its
// data folder, or the GameData of a game without an install file. Those
// that cannot go back stay named in moved_.
void GameInstall::put_earlier_back() noexcept {
    if (earlier_.empty()) return;
    put_players_files_back(aside_, moved_.players_files, !earlier_reads_data_);
    if (moved(aside_, game_)) earlier_ = game_;
}

// Where the earlier install's file says its player's files are (the one
// folder its game reads them in, by any name of the install), so that a
// reinstall under another data folder brings them along. A folder named
// within the install is looked for where the install then is. Only a data
// folder is one: made for the player's files, or by an install from before
// they had their marker, which named every one "skybrawl"; never another
// folder of his that a changed line names.
void GameInstall::find_earlier_data() {
    earlier_data_folder_.clear();
    const SmallFile start = small_file_read(AT_FDCWD, (game_ / install_file_name).c_str(), install_file_start_max);
    if (start.read != SmallFile::Read::whole && start.read != SmallFile::Read::too_large) return;
    const std::string& text = start.text;
    const auto data = install_file_data(text);
    earlier_reads_data_ = data.has_value();
    earlier_data_damaged_ = !data && text.starts_with(install_file_first_line);
    earlier_list_ = list_in(game_);
    std::error_code ec;
    const fs::path resolved = fs::canonical(game_, ec);
    if (data && !ec) earlier_data_folder_ = install_data_folder(*data, game_, resolved);
}

fs::path GameInstall::earlier_data() const {
    if (earlier_data_folder_.empty()) return {};
    const fs::path folder = earlier_data_folder_, within = folder.lexically_relative(game_);
    const fs::path there = !within.empty() && *within.begin() != ".." ? (aside_ / within).lexically_normal() : folder;
    std::error_code ec;
    if (fs::equivalent(there, user_data_folder(), ec) || !fs::is_directory(fs::symlink_status(there, ec))) return {};
    if (!data_folder_marked(there.string()) && (there / "").parent_path().filename() != "skybrawl") return {};
    return there;
}

// The data folder within a folder an install replaces or clears out would
// go with it; at the starter's place, it would be moved aside for it.
void GameInstall::refuse_data_inside() const {
    const std::string data = user_data_folder();
    std::error_code ec;
    const fs::path data_there = fs::weakly_canonical(data, ec), lib_there = fs::canonical(lib_, ec);
    auto within = [&](const fs::path& folder) {
        const fs::path rel = data_there.lexically_relative(folder);
        return !rel.empty() && *rel.begin() != "..";
    };
    for (const fs::path& folder : {game_, staged_, aside_}) {
        if (within(lib_there / folder.filename()))
            throw refused(data, "the data folder, inside " + shown_text(folder.string()) +
                                    ", which an install replaces: set XDG_DATA_HOME to a folder outside it, then "
                                    "install again");
    }
    if (within(fs::weakly_canonical(bin_, ec) / starter_.filename()))
        throw refused(data, "the data folder, where the install lays the game's starter " +
                                shown_text(starter_.string()) + ": set XDG_DATA_HOME to another folder, then install "
                                                                "again");
}

// The new install out of the game's place (to the copy's name), and the
// earlier one back in, as far as the file system lets them.
void GameInstall::put_back() noexcept {
    if (!moved(game_, staged_)) return;
    put_earlier_back();
    new_in_place_ = false;
}

// Whether the file at path is the starter this install lays.
bool GameInstall::laid_starter(const fs::path& path) const {
    const SmallFile file = small_file_read(AT_FDCWD, path.c_str(), kStarterMax);
    return file.read == SmallFile::Read::whole && file.text == starter_text(starter_, game_);
}

// A starter that is not an installer's, the player's own, is moved aside
// under a name of its own, never written over.
void GameInstall::keep_players_starter() {
    if (!there(starter_)) return;
    const SmallFile file = small_file_read(AT_FDCWD, starter_.c_str(), kStarterMax);
    if (file.read != SmallFile::Read::whole || !installers_starter(file.text)) starter_kept_ = keep_aside(starter_);
}

// A file of the player's where the install lays one, moved to the first
// free name beside it; never over anything.
fs::path GameInstall::keep_aside(const fs::path& path) {
    for (int k = 1;; ++k) {
        const fs::path kept = path.string() + ".before-install" + (k == 1 ? "" : "-" + std::to_string(k));
        const int error = move_no_replace(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str());
        if (error == 0) return kept;
        if (error != EEXIST) throw failed("Moving", path, kept, error_of(error));
    }
}

void GameInstall::write_starter_and_key() {
    // A starter that is a link is replaced, not written through to
    // whatever it leads to; its temporaries are beside it.
    fs::create_directories(bin_);
    keep_players_starter();
    file_remove_stale_temporaries_itself(starter_.string());
    const std::string starter = starter_text(starter_, game_);
    const FileSave save = file_replace_itself(
        starter_, {reinterpret_cast<const uint8_t*>(starter.data()), starter.size()}, kStarterMode);
    if (!save.saved()) throw failed(starter_, std::error_code(save.error, std::generic_category()));
    // The registry's file itself, whatever platform the installer runs on.
    if (!FileRegistry(user_registry_path()).set(launcher_registry_key, "InstallDir", game_.string())) {
        const std::error_code error = last_error();
        throw failed(user_registry_path(), error);
    }
}
