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
constexpr int KEPT_NAMES = 1000;         // ".bad" to ".bad999"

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

// Renames, and flushes the rename to disk: 0, or the errno.
int move_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    int dir = ::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Moves `from` to the first free name of "PATH.bad", "PATH.bad1"..., named
// in `aside`: 0, or the errno (ENOENT: there was nothing to move).
int set_aside(const std::string& from, const std::string& path, std::string& aside) {
    for (int n = 0; n < KEPT_NAMES; ++n) {
        aside = path + ".bad" + (n ? std::to_string(n) : "");
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        return move_file(from, aside);
    }
    return EEXIST;
}

// A new temporary beside the file being saved, holding data flushed to
// disk and locked for as long as it lives; removed when it goes while it
// still has its own name.
class SaveTemporary {
public:
    SaveTemporary(const std::string& target, std::span<const std::uint8_t> data, mode_t mode) {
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
        error_ = ::fchmod(fd_, mode) != 0 ? errno : write_all(fd_, data);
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
    SaveTemporary temp(target, data, mode);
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
    // The new contents are on disk before the old file moves, so that no
    // failure on the way leaves neither.
    return save_through_temporary(path, data, mode, [](const std::string& temp, const std::string& target) {
        FileSave out;
        if (const int e = set_aside(target, target, out.kept_as); e == ENOENT) out.kept_as.clear();
        else if (e) return FileSave(e);
        out.error = move_file(temp, target);
        if (out.error && !out.kept_as.empty() && ::rename(out.kept_as.c_str(), target.c_str()) == 0)
            out.kept_as.clear();
        return out;
    });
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
    if (save_target(path, target) != 0) return;
    const std::string folder = folder_of(target), name = name_of(target);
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
