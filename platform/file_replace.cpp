#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
// to nothing, to the file the save then creates). 0, or the errno.
int save_target(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < LINK_HOPS; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::error_code ec;
        const std::string to = std::filesystem::read_symlink(target, ec).string();
        if (ec) return ec.value();
        target = !to.empty() && to.front() == '/' ? to : folder_of(target) + "/" + to;
    }
    return ELOOP;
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

// The name a kept copy of path takes: the first free one, or when every
// one is taken, that of the copy kept longest ago (the oldest change of
// status: a link, a rename or a new file), which is removed to make room,
// so that keeping never stops a save. A folder kept there is never removed
// with all it holds. 0, or the errno.
int free_kept_name(const std::string& path, std::string& name) {
    if (const int n = first_free_kept(path); n < FILE_KEPT_NAMES) {
        name = file_kept_name(path, n);
        return 0;
    }
    name.clear();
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
    if (name.empty()) return EEXIST;
    return ::unlink(name.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// Moves `from` to a kept name of path (aside): 0, or the errno (ENOENT:
// there was nothing to move).
int set_aside(const std::string& from, const std::string& path, std::string& aside) {
    if (const int e = free_kept_name(path, aside)) return e;
    return move_file(from, aside);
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

int copy_all(int from, int to) {
    std::uint8_t buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int e = write_all(to, {buffer, static_cast<std::size_t>(got)})) return e;
    }
}

// How the file a save replaces was kept.
enum class Kept { linked, copied, moved };

// A copy of the regular file at target, flushed to disk, under the name
// aside: 0, or the errno.
int copy_aside(const std::string& target, const std::string& aside) {
    const int from = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return errno;
    struct stat st;
    int e = ::fstat(from, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (!e) {
        SaveTemporary copy(target, st.st_mode & 07777, [from](int to) { return copy_all(from, to); });
        e = copy.error() ? copy.error() : move_file(copy.path(), aside);
    }
    ::close(from);
    return e;
}

// Gives the file at target a kept name (aside) while it stays where it is,
// so that a save killed before it takes the file's place leaves the file
// in its place: a second name, or on a file system without hard links (or
// with the link refused) a copy. What cannot be copied (a FIFO, a folder,
// a file this user may not read) holds none of the game's data: it is
// moved, as nothing else can take a folder's place. 0, or the errno
// (ENOENT: there is no file).
int keep_in_place(const std::string& target, std::string& aside, Kept& how) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return errno;
    if (const int e = free_kept_name(target, aside)) return e;
    how = Kept::linked;
    if (::link(target.c_str(), aside.c_str()) == 0) return flush_name(aside);
    how = Kept::copied;
    if (copy_aside(target, aside) == 0) return 0;
    how = Kept::moved;
    return move_file(target, aside);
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
    std::string target = path;
    if (const int e = follow_links ? save_target(path, target) : 0) return FileSave(e);
    SaveTemporary temp(target, mode, [data](int fd) { return write_all(fd, data); });
    if (temp.error()) return FileSave(temp.error());
    return put_in_place(temp.path(), target);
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
        FileSave out;
        Kept how = Kept::moved;
        if (const int e = keep_in_place(target, out.kept_as, how); e == ENOENT) out.kept_as.clear();
        else if (e) return FileSave(e);
        out.error = move_file(temp, target);
        if (out.error && !out.kept_as.empty()) {
            // A file kept in place is still there: its kept name goes.
            if (how != Kept::moved) ::unlink(out.kept_as.c_str());
            if (how != Kept::moved || ::rename(out.kept_as.c_str(), target.c_str()) == 0) out.kept_as.clear();
        }
        return out;
    });
}

std::string file_kept_name(const std::string& path, int n) { return path + ".bad" + (n ? std::to_string(n) : ""); }

bool file_kept_names_taken(const std::string& path) {
    std::string target;
    return save_target(path, target) == 0 && first_free_kept(target) == FILE_KEPT_NAMES;
}

FileSave file_keep_copy(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    return save_through_temporary(path, data, mode, [](const std::string& temp, const std::string& target) {
        FileSave out;
        out.error = set_aside(temp, target, out.kept_as);
        if (out.error) out.kept_as.clear();
        return out;
    });
}

void file_remove_stale_temporaries(const std::string& path) {
    std::string target;
    if (save_target(path, target) == 0) file_remove_stale_temporaries_itself(target);
}

void file_remove_stale_temporaries_itself(const std::string& path) {
    const std::string folder = folder_of(path), name = name_of(path);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (!is_temporary_of(e->d_name, name)) continue;
        const std::string stale = folder + "/" + e->d_name;
        // A save holds the lock on its temporary until the rename; one that
        // can be locked and still has its name was left by a save that died.
        const int fd = ::open(stale.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            same_file(fd, stale))
            ::unlink(stale.c_str());
        ::close(fd);
    }
    ::closedir(d);
}
