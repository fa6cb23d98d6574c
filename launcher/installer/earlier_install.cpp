#include "launcher/installer/earlier_install.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "launcher/installer/copy_tree.h"
#include "launcher/installer/install_list.h"
#include "launcher/installer/step_failed.h"
#include "launcher/launcher.h"
#include "platform/data_folder.h"
#include "platform/file_replace.h"
#include "platform/message_text.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kPlayersFiles[] = {"RECORD.bin", "config.cfg"};
constexpr const char* kData = "GameData";
// The folder of the data folder that takes what else an earlier install
// held; "earlier-install-2" and on when it is there already.
constexpr const char* kOthers = "earlier-install";

std::error_code error_of(int e) { return {e, std::generic_category()}; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A name of the player's files, whatever its case: the file, and which of
// its kept names (-1: the file itself).
struct PlayersName {
    const char* file;
    int kept;
    std::string spelled() const { return kept < 0 ? std::string(file) : file_kept_name(file, kept); }
};

std::optional<PlayersName> players_name_of(const fs::path& path) {
    const std::string name = path.string();
    for (const char* file : kPlayersFiles) {
        const std::size_t n = std::strlen(file);
        if (name.size() < n || !same_ignoring_case(std::string_view(name).substr(0, n), file)) continue;
        const std::string_view rest = std::string_view(name).substr(n);
        if (rest.empty()) return PlayersName{file, -1};
        if (rest.size() < 4 || !same_ignoring_case(rest.substr(0, 4), ".bad")) continue;
        const std::string_view number = rest.substr(4);
        if (number.empty()) return PlayersName{file, 0};
        if (number.size() > 4 || number.front() == '0' ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int kept = std::stoi(std::string(number));
        if (kept < FILE_KEPT_NAMES) return PlayersName{file, kept};
    }
    return std::nullopt;
}

// The mount points of this system, as its mount table names them: a bind
// mount of the same file system shares the device number of what is
// around it, so only the table tells it.
std::set<std::string> mount_points() {
    std::set<std::string> points;
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        std::string unescaped;  // blanks and the like as \ooo
        for (std::size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                unescaped += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                unescaped += point[i];
            }
        }
        points.insert(unescaped);
    }
    return points;
}

// Tells the mount points within a folder: its path as the mount table has
// it, joined with the names walked from it (no link among them).
class Mounts {
public:
    explicit Mounts(const fs::path& top) : points_(mount_points()) {
        std::error_code ec;
        top_ = fs::canonical(top, ec);
    }
    bool at(const fs::path& rel) const {
        return !top_.empty() && points_.count((top_ / rel).lexically_normal().string());
    }

private:
    std::set<std::string> points_;
    fs::path top_;
};

struct stat status_of(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) throw failed(p, last_error());
    return st;
}

// The names of a folder's entries, read whole before any is moved. The
// folder is opened as itself: a link in its place is never a way in.
std::vector<std::string> names_in(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const std::error_code error = last_error();
        if (fd >= 0) ::close(fd);
        if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory)
            throw refused(folder, "not a folder, which the installer neither follows nor enters");
        throw failed(folder, error);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const std::error_code error = last_error();
    ::closedir(dir);
    if (error) throw failed(folder, error);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the folder and all it holds, walked as names_in walks it, never
// through a link or into another file system.
void remove_tree(const fs::path& folder, dev_t device) {
    for (const std::string& name : names_in(folder)) {
        const fs::path p = folder / name;
        const struct stat st = status_of(p);
        if (S_ISDIR(st.st_mode) && st.st_dev != device)
            throw refused(p, "a mount point, which the installer neither enters nor removes");
        if (S_ISDIR(st.st_mode)) remove_tree(p, device);
        else if (::unlink(p.c_str()) != 0) throw failed(p, last_error());
    }
    if (::rmdir(folder.c_str()) != 0) throw failed(folder, last_error());
}

std::string link_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a symbolic link, which the installer neither follows nor "
                                    "removes.";
}
std::string mount_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a mount point, which the installer neither enters nor "
                                    "removes.";
}

// Whether the files open as a and b hold the same bytes; with start, whether
// a's bytes are where b starts.
bool same_contents(int a, int b, bool start = false) {
    if (::lseek(a, 0, SEEK_SET) != 0 || ::lseek(b, 0, SEEK_SET) != 0) return false;
    char x[1 << 16], y[1 << 16];
    for (;;) {
        const ssize_t n = ::read(a, x, sizeof x);
        if (n < 0) return false;
        ssize_t m = 0;
        while (m < n) {
            const ssize_t r = ::read(b, y + m, static_cast<std::size_t>(n - m));
            if (r <= 0) return false;
            m += r;
        }
        if (std::memcmp(x, y, static_cast<std::size_t>(n)) != 0) return false;
        if (n == 0) return start || ::read(b, y, 1) == 0;
    }
}

// Whether the regular file b holds what the regular file a holds.
bool same_files(const fs::path& a, const fs::path& b) {
    const int x = ::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int y = x < 0 ? -1 : ::open(b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat xs {}, ys {};
    const bool same = y >= 0 && ::fstat(x, &xs) == 0 && ::fstat(y, &ys) == 0 && S_ISREG(ys.st_mode) &&
                      xs.st_size == ys.st_size && same_contents(x, y);
    if (x >= 0) ::close(x);
    if (y >= 0) ::close(y);
    return same;
}

// A copy of the regular file `from` in the folder `to` under the first of
// `names` that is free there, flushed and compared, and nameless until
// whole, so that a kill leaves no part of a copy; the source stays. Nullopt
// when every name is taken.
std::optional<fs::path> copy_file_into(const fs::path& from, const struct stat& st, const fs::path& to,
                                       const std::vector<std::string>& names) {
    if (!S_ISREG(st.st_mode)) throw refused(from, "neither a file nor a folder, which the installer does not copy");
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    int error = in < 0 || out < 0 ? errno : 0;
    if (!error && ::fchmod(out, st.st_mode & 07777) != 0) error = errno;
    if (!error) error = file_copy_contents(in, out);
    if (!error && ::fsync(out) != 0) error = errno;
    if (!error && !same_contents(in, out)) error = EIO;
    std::optional<fs::path> placed;
    const std::string self = "/proc/self/fd/" + std::to_string(out);
    for (std::size_t i = 0; !error && !placed && i < names.size(); ++i) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (to / names[i]).c_str(), AT_SYMLINK_FOLLOW) == 0)
            placed = to / names[i];
        else if (errno != EEXIST)
            error = errno;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (error) throw failed("Copying", from, to / names.front(), error_of(error));
    return placed;
}

// What the folder `from` holds, copied into the new folder `there`, which
// then takes from's mode.
void copy_folder_to(const fs::path& from, const struct stat& st, const fs::path& there) {
    for (const std::string& inner : names_in(from)) {
        const struct stat in = status_of(from / inner);
        if (!S_ISDIR(in.st_mode)) {
            if (!copy_file_into(from / inner, in, there, {inner}))
                throw failed("Copying", from / inner, there / inner, error_of(EEXIST));
            continue;
        }
        if (::mkdir((there / inner).c_str(), 0700) != 0) throw failed("Copying", from / inner, there, last_error());
        copy_folder_to(from / inner, in, there / inner);
    }
    if (::chmod(there.c_str(), st.st_mode & 07777) != 0) throw failed(there, last_error());
}

// The folder `from` copied whole into `to` under the first of `names` that
// is free there, then removed; a copy that cannot be made whole is removed
// again, so that the folder stays whole where it was.
std::optional<fs::path> copy_folder_into(const fs::path& from, const struct stat& st, const fs::path& to,
                                         const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const fs::path there = to / name;
        if (::mkdir(there.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw failed("Moving", from, there, last_error());
        }
        try {
            copy_folder_to(from, st, there);
            flush(there);
        } catch (const StepFailed&) {
            try {
                remove_tree(there, status_of(there).st_dev);
            } catch (const StepFailed&) {
            }  // the copy, half made: what the failure told matters
            throw;
        }
        remove_tree(from, st.st_dev);
        return there;
    }
    return std::nullopt;
}

// Moves `from` into the folder `to` under the first of `names` that is
// free there, never over anything: a rename where one file system holds
// both, else a copy, and only then is the source removed. A file whose
// whole copy a stopped move left under one of the names is that copy. The
// path it now has, or nullopt when every name is taken.
std::optional<fs::path> move_into(const fs::path& from, const fs::path& to, const std::vector<std::string>& names) {
    const struct stat st = status_of(from);
    for (const std::string& name : names) {
        if (S_ISREG(st.st_mode) && same_files(from, to / name)) {
            if (::unlink(from.c_str()) != 0) throw failed(from, last_error());
            return to / name;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path there = to / names[i];
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, there.c_str(), RENAME_NOREPLACE) == 0) return there;
        if (errno == EEXIST) continue;
        // Another file system, or one that cannot rename without
        // replacing: copied.
        if (errno != EXDEV && errno != EINVAL) throw failed("Moving", from, there, last_error());
        const std::vector<std::string> rest(names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
        if (S_ISDIR(st.st_mode)) return copy_folder_into(from, st, to, rest);
        const auto placed = copy_file_into(from, st, to, rest);
        if (placed) {
            flush(to);
            if (::unlink(from.c_str()) != 0) throw failed(from, last_error());
        }
        return placed;
    }
    return std::nullopt;
}

// Whether the regular file at path holds nothing but the bytes the CD's file
// at on_cd starts with: a whole copy, or one a stopped install left part-way
// (the CD's own links followed: its GameData may be one).
bool held_by_cd(const fs::path& on_cd, const fs::path& path) {
    const int x = ::open(on_cd.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int y = x < 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat xs {}, ys {};
    const bool held = y >= 0 && ::fstat(x, &xs) == 0 && ::fstat(y, &ys) == 0 && S_ISREG(xs.st_mode) &&
                      S_ISREG(ys.st_mode) && ys.st_size <= xs.st_size && same_contents(y, x, true);
    if (x >= 0) ::close(x);
    if (y >= 0) ::close(y);
    return held;
}

class ClearOut {
public:
    ClearOut(const fs::path& folder, const fs::path& cd, ClearedOut& done)
        : folder_(folder), cd_(cd), list_(list_in(folder)), mounts_(folder), done_(done) {}

    void run() {
        device_ = status_of(folder_).st_dev;
        if (list_.state == ListRead::damaged) done_.list_damaged = folder_ / install_file_name;
        clear(folder_, {});
    }

    // The player's files of the folder's sub (its GameData), or of the
    // folder itself (another data folder), into the data folder, the first
    // that cannot be moved thrown.
    void move_players_files(const fs::path& sub) {
        const fs::path from = folder_ / sub;
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(from, ec)) || (!sub.empty() && mounts_.at(sub))) return;
        for (const auto& [name, players] : players_files_in(from))
            move_players_file(from / name, sub.empty() ? from / name : sub / name, players);
    }

private:
    // The player's files among the entries of dir, in the order they are
    // moved: each file's kept copies first, so that the files themselves
    // keep their names where the data folder has free ones; a name as the
    // game spells it before its other spellings, as the game reads it.
    static std::vector<std::pair<std::string, PlayersName>> players_files_in(const fs::path& dir) {
        std::vector<std::pair<std::string, PlayersName>> found;
        for (const std::string& name : names_in(dir))
            if (const auto players = players_name_of(name)) found.emplace_back(name, *players);
        auto order = [](const std::pair<std::string, PlayersName>& e) {
            const int file = std::string_view(e.second.file) == kPlayersFiles[0] ? 0 : 1;
            return std::tuple(file, e.second.kept < 0 ? FILE_KEPT_NAMES : e.second.kept,
                              e.first != e.second.spelled(), e.first);
        };
        std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
        return found;
    }

    // Whether the install laid down what is at rel, as it is now: by its
    // line in the list, or, for what a list that is not whole lacks, by the
    // CD's file whose bytes it holds (the CD's folder of its name, for a
    // folder, which is then walked): removed, it loses nothing the CD
    // does not hold.
    bool laid_down(const fs::path& rel, const struct stat& st) const {
        if (players_file_of(rel.filename())) return false;
        const auto at = list_.list.find(rel);
        if (at != list_.list.end() && still_laid(at->second, folder_ / rel, st)) return true;
        if (list_.state == ListRead::whole || cd_.empty()) return false;
        const bool ours = *rel.begin() == kData ||
                          std::any_of(std::begin(launcher_installed_programs), std::end(launcher_installed_programs),
                                      [&](const char* program) { return rel == program; });
        if (!ours) return false;
        if (!S_ISDIR(st.st_mode)) return held_by_cd(cd_ / rel, folder_ / rel);
        std::error_code ec;
        return fs::is_directory(fs::status(cd_ / rel, ec));
    }

    void clear(const fs::path& dir, const fs::path& rel) {
        for (const std::string& name : names_in(dir)) {
            if (rel == kData && players_file_of(name)) continue;
            if (rel.empty() && name == install_file_name) continue;
            keep_going(dir / name, [&] { clear_entry(dir / name, rel / name); });
        }
        if (rel == kData)
            for (const auto& found : players_files_in(dir)) {
                // Named, not bound: clang 14's lambdas take no structured binding.
                const std::string& name = found.first;
                const PlayersName players = found.second;
                keep_going(dir / name, [&] { move_players_file(dir / name, rel / name, players); });
            }
        // The install file last: a clear-out stopped before it goes on by
        // its list.
        if (rel.empty()) {
            const fs::path own = dir / install_file_name;
            struct stat st {};
            if (::lstat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(own.c_str()) != 0)
                done_.left.push_back(failed(own, last_error()).text);
        }
        if (::rmdir(dir.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            done_.left.push_back(failed(dir, last_error()).text);
    }

    void clear_entry(const fs::path& p, const fs::path& rel) {
        const struct stat st = status_of(p);
        if (S_ISLNK(st.st_mode)) {
            done_.left.push_back(link_kept(p));
        } else if (S_ISDIR(st.st_mode) && (st.st_dev != device_ || mounts_.at(rel))) {
            done_.left.push_back(mount_kept(p));
        } else if (laid_down(rel, st)) {
            if (S_ISDIR(st.st_mode)) clear(p, rel);
            else if (::unlink(p.c_str()) != 0) throw failed(p, last_error());
        } else {
            move_other(p, rel);
        }
    }

    // A step that fails leaves its file where it is, and says so; the rest
    // go on.
    template <class Step>
    void keep_going(const fs::path& p, Step step) {
        try {
            step();
        } catch (const StepFailed& e) {
            done_.left.push_back(shown_text(p.string()) + " is left where it is. " + e.text);
        }
    }

    const fs::path& data() {
        if (data_.empty()) {
            data_ = user_data_folder();
            if (const int e = data_folder_make(data_)) throw failed(data_, error_of(e));
        }
        return data_;
    }

    void move_players_file(const fs::path& p, const fs::path& rel, const PlayersName& players) {
        if (S_ISLNK(status_of(p).st_mode)) {
            done_.left.push_back(link_kept(p));
            return;
        }
        std::vector<std::string> names{players.spelled()};
        for (int n = 0; n < FILE_KEPT_NAMES; ++n) names.push_back(file_kept_name(players.file, n));
        if (const auto moved = move_into(p, data(), names))
            done_.players_files.push_back({rel, *moved, moved->filename() != players.spelled()});
        else move_other(p, rel);  // every kept name taken
    }

    // Into the data folder's folder for the rest, at the path it had in
    // the install, in folders of the modes the install's had.
    void move_other(const fs::path& p, const fs::path& rel) {
        if (done_.others.empty()) {
            for (int n = 1; done_.others.empty(); ++n) {
                const fs::path others = data() / (n == 1 ? std::string(kOthers) : kOthers + ("-" + std::to_string(n)));
                if (::mkdir(others.c_str(), 0700) == 0) done_.others = others;
                else if (errno != EEXIST) throw failed(others, last_error());
            }
        }
        fs::path there = done_.others, here = folder_;
        for (const fs::path& step : rel.parent_path()) {
            there /= step;
            here /= step;
            if (::mkdir(there.c_str(), 0700) == 0) {
                if (::chmod(there.c_str(), status_of(here).st_mode & 07777) != 0) throw failed(there, last_error());
            } else if (errno != EEXIST) {
                throw failed(there, last_error());
            }
        }
        if (!move_into(p, there, {rel.filename().string()}))
            throw failed("Moving", p, there / rel.filename(), error_of(EEXIST));
    }

    const fs::path folder_, cd_;
    const ListRead list_;
    const Mounts mounts_;
    dev_t device_ = 0;
    fs::path data_;
    ClearedOut& done_;
};

void scan_install(const fs::path& dir, const fs::path& rel, dev_t device, const Mounts& mounts,
                  std::vector<FolderId>& folders) {
    folders.push_back({device, status_of(dir).st_ino});
    for (const std::string& name : names_in(dir)) {
        const fs::path p = dir / name;
        const struct stat st = status_of(p);
        if (S_ISLNK(st.st_mode))
            throw refused(p, "a symbolic link in the install, which the installer neither follows nor replaces: "
                             "put what it leads to in its place, then install again");
        if (!S_ISDIR(st.st_mode)) continue;
        if (st.st_dev != device || mounts.at(rel / name))
            throw refused(p, "a mount point in the install, which the installer neither enters nor replaces: "
                             "unmount it, then install again");
        scan_install(p, rel / name, device, mounts, folders);
    }
}
}  // namespace

const char* players_file_of(const fs::path& name) {
    const auto players = players_name_of(name);
    return players ? players->file : nullptr;
}

std::vector<FolderId> install_folders(const fs::path& install) {
    std::vector<FolderId> folders;
    scan_install(install, {}, status_of(install).st_dev, Mounts(install), folders);
    return folders;
}

void move_players_files(const fs::path& folder, ClearedOut& done) {
    ClearOut(folder, {}, done).move_players_files(kData);
}

void move_players_files_from(const fs::path& data, ClearedOut& done) {
    ClearOut(data, {}, done).move_players_files({});
}

void put_players_files_back(const fs::path& folder, ClearedOut& done) {
    auto& moved = done.players_files;
    for (auto m = moved.begin(); m != moved.end();) {
        bool back = false;
        if (m->from.is_relative()) {
            try {
                back = move_into(m->to, folder / m->from.parent_path(), {m->from.filename().string()}).has_value();
            } catch (const StepFailed&) {
            }  // it stays where it went, and the box names it there
        }
        m = back ? moved.erase(m) : m + 1;
    }
}

ClearedOut clear_out(const fs::path& folder, const fs::path& cd) {
    ClearedOut done;
    try {
        ClearOut(folder, cd, done).run();
    } catch (const StepFailed& e) {
        done.left.push_back(shown_text(folder.string()) + " is left where it is. " + e.text);
    }
    return done;
}
