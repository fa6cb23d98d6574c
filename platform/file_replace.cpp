#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* TEMP_MARK = ".skybrawl-save-";
constexpr std::size_t TEMP_LETTERS = 6;  // what mkstemp puts for "XXXXXX"
constexpr int LINK_HOPS = 40;            // the kernel's own limit

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(int fd, const std::string& path) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The file a save of path replaces: where its symbolic links lead (a link
// to nothing, to the file the save then creates). A link to anything but a
// regular file is refused, so that no folder, device or FIFO is ever
// replaced through one.
SaveTarget save_target(const std::string& path) {
    SaveTarget out{path};
    for (int hops = 0; hops < LINK_HOPS; ++hops) {
        struct stat st;
        if (::lstat(out.path.c_str(), &st) != 0) return out;
        if (!S_ISLNK(st.st_mode)) {
            if (hops > 0 && !S_ISREG(st.st_mode)) {
                out.error = ENOTSUP;
                out.refused = FileSave::Refused::link_to_other;
            }
            return out;
        }
        std::error_code ec;
        const std::string to = std::filesystem::read_symlink(out.path, ec).string();
        if (ec) {
            out.error = ec.value();
            return out;
        }
        out.path = !to.empty() && to.front() == '/' ? to : folder_of(out.path) + "/" + to;
    }
    out.error = ELOOP;
    return out;
}

int write_all(int fd, std::span<const std::uint8_t> data) {
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// Flushes to disk the folder entry of a name just given: 0.
int flush_name(const std::string& path) {
    int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Renames, and flushes the rename to disk: 0, or the errno.
int move_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    return flush_name(to);
}

// The number of the first free kept name of path; FILE_KEPT_NAMES when
// every one is taken.
int first_free_kept(const std::string& path) {
    struct stat st;
    for (int n = 0; n < FILE_KEPT_NAMES; ++n)
        if (::lstat(file_kept_name(path, n).c_str(), &st) != 0) return n;
    return FILE_KEPT_NAMES;
}

// The kept name of path given longest ago (the oldest change of status: a
// link, a rename or a new file) that is no folder; empty when every one is
// a folder, which is never replaced with all it holds.
std::string oldest_kept(const std::string& path) {
    std::string name;
    timespec oldest{};
    for (int n = 0; n < FILE_KEPT_NAMES; ++n) {
        const std::string kept = file_kept_name(path, n);
        struct stat st;
        if (::lstat(kept.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (name.empty() || st.st_ctim.tv_sec < oldest.tv_sec ||
            (st.st_ctim.tv_sec == oldest.tv_sec && st.st_ctim.tv_nsec < oldest.tv_nsec)) {
            name = kept;
            oldest = st.st_ctim;
        }
    }
    return name;
}

// The kept name of target a copy takes now.
KeptName next_kept_name(const std::string& target) {
    if (const int n = first_free_kept(target); n < FILE_KEPT_NAMES)
        return {KeptName::Kind::free, file_kept_name(target, n)};
    std::string oldest = oldest_kept(target);
    if (oldest.empty()) return {KeptName::Kind::none, ""};
    return {KeptName::Kind::oldest, std::move(oldest)};
}

// A kept name given (where), or why none was: error, an errno. With
// where.kind none there was none to give.
struct KeptTaken {
    KeptName where;
    int error = 0;
};

// Gives the kept name of target that next_kept_name chooses to what
// put(where) puts there. put takes a free name only while it is free,
// failing with EEXIST when another copy of the program has taken it first;
// then the choice is made again.
template <class Put>
KeptTaken take_kept_name(const std::string& target, Put put) {
    KeptTaken out;
    out.error = EEXIST;
    for (int tries = 0; tries < FILE_KEPT_NAMES && out.error == EEXIST; ++tries) {
        out.where = next_kept_name(target);
        out.error = out.where.kind == KeptName::Kind::none ? 0 : put(out.where);
    }
    return out;
}

// Moves `from` to the kept name where. A free name is first made (O_EXCL,
// or a new folder for a folder), then replaced by the rename, which would
// replace anything of another's. The oldest copy is renamed over, so that
// its bytes go only once what takes its place is whole there; only a
// folder, which no rename puts over a file, takes it once it is removed.
// 0, or the errno.
int move_to_kept_name(const std::string& from, const KeptName& where) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    const bool folder = S_ISDIR(st.st_mode);
    const char* const to = where.name.c_str();
    if (where.kind == KeptName::Kind::oldest) {
        if (!folder) return move_file(from, where.name);
        if (::unlink(to) != 0 && errno != ENOENT) return errno;
    }
    if (folder) {
        if (::mkdir(to, 0700) != 0) return errno;
    } else {
        const int made = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made < 0) return errno;
        ::close(made);
    }
    const int e = move_file(from, where.name);
    if (e) folder ? ::rmdir(to) : ::unlink(to);
    return e;
}

// A new temporary beside the file being saved, holding data flushed to
// disk and locked for as long as it lives; removed when it goes while it
// still has its own name.
class SaveTemporary {
public:
    // fill(fd) writes the contents: 0, or the errno.
    template <class Fill>
    SaveTemporary(const std::string& target, mode_t mode, Fill fill) {
        for (;;) {
            path_ = target + TEMP_MARK + std::string(TEMP_LETTERS, 'X');
            fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
            if (fd_ < 0) {
                error_ = errno;
                return;
            }
            // Locked before the first byte. Until then another copy's
            // clean-up may have taken it for a stale one; then a new one.
            int locked;
            while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (locked != 0 || same_file(fd_, path_)) break;  // no locks here: the clean-up cannot lock either
            ::close(fd_);
        }
        error_ = ::fchmod(fd_, mode) != 0 ? errno : fill(fd_);
        if (!error_ && ::fsync(fd_) != 0) error_ = errno;
    }
    ~SaveTemporary() {
        if (fd_ < 0) return;
        if (same_file(fd_, path_)) ::unlink(path_.c_str());
        ::close(fd_);
    }
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// How the file a save replaces was kept.
enum class Kept { linked, copied, moved };

// A second name for the file at target under the kept name where: the free
// name itself, or a new temporary name renamed over the oldest copy. 0, or
// the errno.
int link_to_kept_name(const std::string& target, const KeptName& where) {
    if (where.kind == KeptName::Kind::free)
        return ::link(target.c_str(), where.name.c_str()) == 0 ? flush_name(where.name) : errno;
    for (;;) {
        std::string temp = target + TEMP_MARK + std::string(TEMP_LETTERS, 'X');
        const int made = ::mkostemp(temp.data(), O_CLOEXEC);
        if (made < 0) return errno;
        ::close(made);
        ::unlink(temp.c_str());
        if (::link(target.c_str(), temp.c_str()) != 0) {
            if (errno == EEXIST) continue;  // taken again meanwhile
            return errno;
        }
        const int e = move_file(temp, where.name);
        if (e) ::unlink(temp.c_str());
        return e;
    }
}

// A copy of the regular file open as `from` at target, flushed to disk,
// under a kept name.
KeptTaken copy_aside(int from, const std::string& target) {
    struct stat st;
    if (::fstat(from, &st) != 0) return {{}, errno};
    if (!S_ISREG(st.st_mode)) return {{}, EINVAL};
    SaveTemporary copy(target, st.st_mode & 07777, [from](int to) { return file_copy_contents(from, to); });
    if (copy.error()) return {{}, copy.error()};
    return take_kept_name(target, [&copy](const KeptName& where) { return move_to_kept_name(copy.path(), where); });
}

// Gives the file at target a kept name while it stays where it is, so that
// a save killed before it takes the file's place leaves the file in its
// place: a second name, or on a file system without hard links (or with
// the link refused) a copy. When a regular file cannot be copied (a full
// disk) it stays as it is, unkept, and the error says why. What cannot be
// copied at all (a folder, a FIFO, a file this user may not read) holds
// none of the game's data: it is moved, as nothing else can take a
// folder's place. The error is ENOENT when there is no file.
KeptTaken keep_in_place(const std::string& target, Kept& how) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return {{}, errno};
    how = Kept::linked;
    if (!S_ISDIR(st.st_mode)) {
        const KeptTaken linked =
            take_kept_name(target, [&target](const KeptName& where) { return link_to_kept_name(target, where); });
        if (!linked.error) return linked;
    }
    if (S_ISREG(st.st_mode)) {
        const int from = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (from < 0 && errno != EACCES) return {{}, errno};
        if (from >= 0) {
            how = Kept::copied;
            const KeptTaken copied = copy_aside(from, target);
            ::close(from);
            return copied;
        }
    }
    how = Kept::moved;
    return take_kept_name(target, [&target](const KeptName& where) { return move_to_kept_name(target, where); });
}

bool is_temporary_of(const char* entry, const std::string& name) {
    const std::string lead = name + TEMP_MARK;
    if (std::strlen(entry) != lead.size() + TEMP_LETTERS || std::strncmp(entry, lead.c_str(), lead.size()) != 0)
        return false;
    for (const char* c = entry + lead.size(); *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return false;
    return true;
}

// Writes data to a new temporary beside the file path leads to (path
// itself when links are not followed); then put_in_place(temporary, that
// file) decides what becomes of it.
template <class PutInPlace>
FileSave save_through_temporary(const std::string& path, std::span<const std::uint8_t> data, mode_t mode,
                                PutInPlace put_in_place, bool follow_links = true) {
    const SaveTarget target = follow_links ? save_target(path) : SaveTarget{path};
    if (target.error) return FileSave(target.error, target.refused);
    SaveTemporary temp(target.path, mode, [data](int fd) { return write_all(fd, data); });
    if (temp.error()) return FileSave(temp.error());
    return put_in_place(temp.path(), target.path);
}

FileSave put_over(const std::string& temp, const std::string& target) { return FileSave(move_file(temp, target)); }

}  // namespace

FileSave file_replace(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    return save_through_temporary(path, data, mode, put_over);
}

FileSave file_replace_itself(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    return save_through_temporary(path, data, mode, put_over, false);
}

FileSave file_replace_keeping_old(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    // The new contents are on disk before the old file is kept, so that no
    // failure on the way leaves neither.
    return save_through_temporary(path, data, mode, [](const std::string& temp, const std::string& target) {
        Kept how = Kept::moved;
        const KeptTaken kept = keep_in_place(target, how);
        if (kept.error && kept.error != ENOENT) return FileSave(kept.error, FileSave::Refused::not_kept);
        FileSave out;
        if (!kept.error) out.kept_as = kept.where.name;  // empty when every kept name is a folder
        out.error = move_file(temp, target);
        if (out.error && !out.kept_as.empty()) {
            // A file kept in place is still there: a kept name it took
            // while free goes; one that replaced the oldest copy keeps it.
            if (how != Kept::moved && kept.where.kind == KeptName::Kind::free) ::unlink(out.kept_as.c_str());
            if (how != Kept::moved || ::rename(out.kept_as.c_str(), target.c_str()) == 0) out.kept_as.clear();
        }
        return out;
    });
}

int file_copy_contents(int from, int to) {
    std::uint8_t buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int e = write_all(to, {buffer, static_cast<std::size_t>(got)})) return e;
    }
}

std::string file_kept_name(const std::string& path, int n) { return path + ".bad" + (n ? std::to_string(n) : ""); }

std::optional<int> file_kept_number(std::string_view name, std::string_view file) {
    constexpr std::string_view kBad = ".bad";
    if (name.size() < file.size() + kBad.size() || !same_ignoring_case(name.substr(0, file.size()), file) ||
        !same_ignoring_case(name.substr(file.size(), kBad.size()), kBad))
        return std::nullopt;
    const std::string_view number = name.substr(file.size() + kBad.size());
    if (number.empty()) return 0;
    if (number.size() > 4 || number.front() == '0' ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int n = std::stoi(std::string(number));
    if (n >= FILE_KEPT_NAMES) return std::nullopt;
    return n;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

FileKeeping file_keeping(const std::string& path) {
    FileKeeping out;
    out.target = save_target(path);
    out.kept = next_kept_name(out.target.path);
    return out;
}

FileSave file_keep_copy(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    return save_through_temporary(path, data, mode, [](const std::string& temp, const std::string& target) {
        const KeptTaken kept =
            take_kept_name(target, [&temp](const KeptName& where) { return move_to_kept_name(temp, where); });
        if (kept.where.kind == KeptName::Kind::none) return FileSave(EEXIST, FileSave::Refused::no_kept_name);
        FileSave out(kept.error);
        if (!kept.error) out.kept_as = kept.where.name;
        return out;
    });
}

void file_remove_stale_temporaries(const std::string& path) {
    if (const SaveTarget target = save_target(path); !target.error) file_remove_stale_temporaries_itself(target.path);
}

void file_remove_stale_temporaries_itself(const std::string& path) {
    if (path.empty()) return;  // no file, and so no temporaries of one
    // The folder is held open and every step works relative to it, so that
    // a name swapped for a link between the look and the removal is never
    // followed.
    const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* d = ::fdopendir(::dup(dir));
    const std::string name = name_of(path);
    std::vector<std::string> stale;
    while (dirent* e = d ? ::readdir(d) : nullptr)
        if (is_temporary_of(e->d_name, name)) stale.push_back(e->d_name);
    if (d) ::closedir(d);
    for (const std::string& entry : stale) {
        // A save holds the lock on its temporary until the rename; one that
        // can be locked and still has its name was left by a save that died.
        const int fd = ::openat(dir, entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, named;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino)
            ::unlinkat(dir, entry.c_str(), 0);
        ::close(fd);
    }
    ::close(dir);
}
