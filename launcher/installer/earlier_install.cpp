#include "launcher/installer/earlier_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "launcher/installer/copy_tree.h"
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

struct stat status_of(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) throw failed(p, last_error());
    return st;
}

// The names of a folder's entries, read whole before any is moved.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) throw failed(folder, ec);
    std::sort(names.begin(), names.end());
    return names;
}

std::string link_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a symbolic link, which the installer neither follows nor "
                                    "removes.";
}
std::string mount_kept(const fs::path& p) {
    return shown_text(p.string()) + " is left where it is: a mount point, which the installer neither enters nor "
                                    "removes.";
}

// Whether the files open as a and b hold the same bytes.
bool same_contents(int a, int b) {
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
        if (n == 0) return ::read(b, y, 1) == 0;
    }
}

// Moves `from` into the folder `to` under the first of `names` that is
// free there, never over anything: a rename where one file system holds
// both, else a copy, flushed and compared, and only then is the source
// removed; a folder is copied by its entries and keeps its mode. The path
// it now has, or nullopt when every name is taken.
std::optional<fs::path> move_into(const fs::path& from, const fs::path& to, const std::vector<std::string>& names);

std::optional<fs::path> copy_folder_into(const fs::path& from, const struct stat& st, const fs::path& to,
                                         const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const fs::path there = to / name;
        if (::mkdir(there.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw failed("Moving", from, there, last_error());
        }
        for (const std::string& inner : names_in(from)) move_into(from / inner, there, {inner});
        if (::chmod(there.c_str(), st.st_mode & 07777) != 0 || ::rmdir(from.c_str()) != 0)
            throw failed("Moving", from, there, last_error());
        return there;
    }
    return std::nullopt;
}

std::optional<fs::path> copy_file_into(const fs::path& from, const struct stat& st, const fs::path& to,
                                       const std::vector<std::string>& names) {
    if (!S_ISREG(st.st_mode)) throw refused(from, "neither a file nor a folder, which the installer does not copy");
    // Nameless until whole, so that a kill leaves no part of a copy.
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
    if (!placed) return placed;
    flush(to);
    if (::unlink(from.c_str()) != 0) throw failed(from, last_error());
    return placed;
}

std::optional<fs::path> move_into(const fs::path& from, const fs::path& to, const std::vector<std::string>& names) {
    const struct stat st = status_of(from);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path there = to / names[i];
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, there.c_str(), RENAME_NOREPLACE) == 0) return there;
        if (errno == EEXIST) continue;
        // Another file system, or one that cannot rename without
        // replacing: copied.
        if (errno != EXDEV && errno != EINVAL) throw failed("Moving", from, there, last_error());
        const std::vector<std::string> rest(names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
        return S_ISDIR(st.st_mode) ? copy_folder_into(from, st, to, rest) : copy_file_into(from, st, to, rest);
    }
    return std::nullopt;
}

class ClearOut {
public:
    ClearOut(const fs::path& folder, const fs::path& cd) : folder_(folder), cd_(cd) {}

    ClearedOut run() {
        device_ = status_of(folder_).st_dev;
        clear(folder_, {});
        return std::move(done_);
    }

private:
    // Whether the CD supplies what is at rel in the install, of this kind.
    bool supplied(const fs::path& rel, bool folder) const {
        if (players_file_of(rel.filename())) return false;
        std::error_code ec;
        const fs::file_status on_cd = fs::status(cd_ / rel, ec);  // the CD's GameData may be a link
        if (rel == launcher_game_program) return !folder && fs::is_regular_file(on_cd);
        if (*rel.begin() != kData) return false;
        return folder ? fs::is_directory(on_cd) : fs::is_regular_file(on_cd);
    }

    void clear(const fs::path& dir, const fs::path& rel) {
        std::vector<std::string> players;
        for (const std::string& name : names_in(dir)) {
            if (rel == kData && players_file_of(name)) players.push_back(name);
            else keep_going(dir / name, [&] { clear_entry(dir / name, rel / name); });
        }
        // The kept copies first, so that the files themselves keep their
        // names where the data folder has free ones.
        for (const char* file : kPlayersFiles) {
            for (int n = 0; n <= FILE_KEPT_NAMES; ++n) {
                const std::string name = n < FILE_KEPT_NAMES ? file_kept_name(file, n) : file;
                if (std::binary_search(players.begin(), players.end(), name))
                    keep_going(dir / name, [&] { move_players_file(dir / name, rel / name, file); });
            }
        }
        if (::rmdir(dir.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            done_.left.push_back(failed(dir, last_error()).text);
    }

    void clear_entry(const fs::path& p, const fs::path& rel) {
        const struct stat st = status_of(p);
        if (S_ISLNK(st.st_mode)) {
            done_.left.push_back(link_kept(p));
        } else if (S_ISDIR(st.st_mode) && st.st_dev != device_) {
            done_.left.push_back(mount_kept(p));
        } else if (supplied(rel, S_ISDIR(st.st_mode))) {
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
            if (const int e = user_data_folder_make()) throw failed(data_, error_of(e));
        }
        return data_;
    }

    void move_players_file(const fs::path& p, const fs::path& rel, const char* file) {
        if (S_ISLNK(status_of(p).st_mode)) {
            done_.left.push_back(link_kept(p));
            return;
        }
        std::vector<std::string> names{rel.filename().string()};
        for (int n = 0; n < FILE_KEPT_NAMES; ++n) names.push_back(file_kept_name(file, n));
        if (const auto moved = move_into(p, data(), names)) done_.players_files.push_back(*moved);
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
    dev_t device_ = 0;
    fs::path data_;
    ClearedOut done_;
};

void scan_install(const fs::path& dir, dev_t device, std::vector<FolderId>& folders) {
    folders.push_back({device, status_of(dir).st_ino});
    for (const std::string& name : names_in(dir)) {
        const fs::path p = dir / name;
        const struct stat st = status_of(p);
        if (S_ISLNK(st.st_mode))
            throw refused(p, "a symbolic link in the install, which the installer neither follows nor replaces: "
                             "move it out of the install, then install again");
        if (!S_ISDIR(st.st_mode)) continue;
        if (st.st_dev != device)
            throw refused(p, "a mount point in the install, which the installer neither enters nor replaces: "
                             "unmount it, then install again");
        scan_install(p, device, folders);
    }
}
}  // namespace

const char* players_file_of(const fs::path& name) {
    for (const char* file : kPlayersFiles)
        for (int n = -1; n < FILE_KEPT_NAMES; ++n)
            if (name == (n < 0 ? std::string(file) : file_kept_name(file, n))) return file;
    return nullptr;
}

std::vector<FolderId> install_folders(const fs::path& install) {
    std::vector<FolderId> folders;
    scan_install(install, status_of(install).st_dev, folders);
    return folders;
}

ClearedOut clear_out(const fs::path& folder, const fs::path& cd) {
    ClearedOut done;
    try {
        return ClearOut(folder, cd).run();
    } catch (const StepFailed& e) {
        done.left.push_back(shown_text(folder.string()) + " is left where it is. " + e.text);
    }
    return done;
}
