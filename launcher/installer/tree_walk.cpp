/*
 * Lists, copies, moves and removes files and folders, throwing StepFailed where a step does not go
 * through. A move first looks for a whole copy already at the destination, then tries a rename,
 * and copies only when the rename reports another file system. A file's bytes are written and
 * compared before they get their final name; a folder is filled entry by entry under its final
 * name and taken away again if that fails. The source is removed last, after the copy has been
 * flushed.
 */
#include "launcher/installer/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "launcher/installer/move_no_replace.h"
#include "launcher/installer/step_failed.h"
#include "platform/file_replace.h"

namespace fs = std::filesystem;

std::error_code error_of(int e) { return {e, std::generic_category()}; }

struct stat status_of(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) throw failed(p, last_error());
    return st;
}

namespace {
// The folder `name` of the folder open as `at` (AT_FDCWD: a path), opened as
// itself: a link in its place is never a way in. shown names it.
int open_folder(int at, const fs::path& name, const fs::path& shown) {
    // O_NOFOLLOW covers only the last part of the name: a link there fails with ELOOP or ENOTDIR,
    // both told below as not a folder, while links earlier in a path are still followed.
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const std::error_code error = last_error();
    if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory)
        throw refused(shown, "not a folder, which the installer neither follows nor enters");
    throw failed(shown, error);
}

// The names of the entries of the folder open as fd, read whole before any
// is moved; fd stays open.
std::vector<std::string> names_of(int fd, const fs::path& shown) {
    // closedir also closes the descriptor it works on, so the listing gets a duplicate and the
    // caller's fd outlives it.
    const int own = ::dup(fd);
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        // Saved before close, which may change errno. A failed fdopendir does not take own over,
        // so it is closed here.
        const std::error_code error = last_error();
        if (own >= 0) ::close(own);
        throw failed(shown, error);
    }
    ::rewinddir(dir);  // the offset is shared with fd, which another listing moved on
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; errno, cleared first, tells the two
    // apart.
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const std::error_code error = last_error();
    ::closedir(dir);
    if (error) throw failed(shown, error);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

std::vector<std::string> destination_names(const fs::path& folder) {
    const ClosingFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0) throw failed(folder, last_error());
    return names_of(fd.fd, folder);
}

// If open_folder throws, there is no object and the destructor does not run, so the destructor can
// close fd_ without a check.
Folder::Folder(const fs::path& path) : fd_(open_folder(AT_FDCWD, path, path)), path_(path) {}
Folder::Folder(const Folder& parent, const std::string& name)
    : fd_(open_folder(parent.fd_, name, parent.path_ / name)), path_(parent.path_ / name) {}
Folder::~Folder() { ::close(fd_); }

std::vector<std::string> Folder::names() const { return names_of(fd_, path_); }

struct stat Folder::status() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw failed(path_, last_error());
    return st;
}

struct stat Folder::status(const std::string& name) const {
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw failed(path_ / name, last_error());
    return st;
}

void Folder::remove(const std::string& name) const {
    // unlinkat takes a folder only with AT_REMOVEDIR and anything else only without it. The status
    // is the entry's own, so a link to a folder is unlinked as a link.
    struct stat st = status(name);
    if (::unlinkat(fd_, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0)
        throw failed(path_ / name, last_error());
}

namespace {
// Empties the folder, each folder in it held open as it is emptied.
void empty_folder(const Folder& folder, dev_t device) {
    for (const std::string& name : folder.names()) {
        const struct stat st = folder.status(name);
        // A folder on another device is a mount point. The walk stops before entering it, but
        // entries sorted before it are already gone by then.
        if (S_ISDIR(st.st_mode) && st.st_dev != device)
            throw refused(folder.path() / name, "a mount point, which the installer neither enters nor removes");
        // The temporary Folder closes when this statement ends, before the emptied folder is
        // removed by name.
        if (S_ISDIR(st.st_mode)) empty_folder(Folder(folder, name), device);
        folder.remove(name);
    }
}
}  // namespace

void remove_tree(const fs::path& folder, dev_t device) {
    empty_folder(Folder(folder), device);
    if (::rmdir(folder.c_str()) != 0) throw failed(folder, last_error());
}

void remove_tree(const Folder& parent, const std::string& name, dev_t device) {
    empty_folder(Folder(parent, name), device);
    parent.remove(name);
}

// Moves the offsets of both files. A failed seek or read also gives false, so false means only
// that sameness was not shown.
bool same_contents(int a, int b) {
    if (::lseek(a, 0, SEEK_SET) != 0 || ::lseek(b, 0, SEEK_SET) != 0) return false;
    char x[1 << 16], y[1 << 16];
    for (;;) {
        const ssize_t n = ::read(a, x, sizeof x);
        if (n < 0) return false;
        ssize_t m = 0;
        // A read may return less than asked, so b is read until it matches the length of a's
        // block; b ending early means they differ.
        while (m < n) {
            const ssize_t r = ::read(b, y + m, static_cast<std::size_t>(n - m));
            if (r <= 0) return false;
            m += r;
        }
        if (std::memcmp(x, y, static_cast<std::size_t>(n)) != 0) return false;
        // At a's end b must have nothing left. With 70000 bytes in a and 70001 in b, the blocks of
        // 65536 and 4464 match, and this read finds the extra byte.
        if (n == 0) return ::read(b, y, 1) == 0;
    }
}

namespace {
// Whether a file of no name could not be made or named: a file system
// without hard links, or without files of no name.
bool cannot_name_unnamed(int error) { return error == EPERM || error == EOPNOTSUPP || error == EISDIR; }

// The copy's bytes written to out and on disk, and compared: 0, or the errno.
int fill(int in, int out, mode_t mode) {
    // The mode is set while the file still lacks its final name. The rewind is needed because
    // copy_into may call this twice with the same in.
    if (::fchmod(out, mode) != 0 || ::lseek(in, 0, SEEK_SET) != 0) return errno;
    if (const int error = file_copy_contents(in, out)) return error;
    if (::fsync(out) != 0) return errno;
    // A mismatch sets no errno, so EIO stands for it.
    return same_contents(in, out) ? 0 : EIO;
}
}  // namespace

std::optional<fs::path> copy_into(int in, mode_t mode, const fs::path& to, const std::vector<std::string>& names,
                                  const fs::path& from) {
    struct stat st {};
    if (::fstat(in, &st) != 0) throw failed(from, last_error());
    if (!S_ISREG(st.st_mode)) throw refused(from, "neither a file nor a folder, which the installer does not copy");
    std::optional<fs::path> placed;
    int error = 0;
    // The first round uses a file of no name; the second, with a named temporary, runs only after
    // an error that cannot_name_unnamed accepts. Finding every name taken is no error and ends the
    // first round too.
    for (const bool unnamed : {true, false}) {
        std::string temporary = (to / ("." + names.front() + ".skybrawl-copy-XXXXXX")).string();
        // Both ways open for reading as well as writing, since fill reads the copy back. mkostemp
        // puts the name it chose into temporary.
        const ClosingFd out{unnamed ? ::open(to.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600)
                                    : ::mkostemp(temporary.data(), O_CLOEXEC)};
        error = out.fd < 0 ? errno : fill(in, out.fd, mode);
        // This entry is a link to the open file; AT_SYMLINK_FOLLOW makes linkat name the file
        // itself.
        const std::string self = "/proc/self/fd/" + std::to_string(out.fd);
        // EEXIST passes on to the next name, another error ends the search. With names {a, b} and
        // a taken, the copy is placed at b.
        for (std::size_t i = 0; !error && !placed && i < names.size(); ++i) {
            const fs::path there = to / names[i];
            int named = 0;
            if (!unnamed) named = move_no_replace(AT_FDCWD, temporary.c_str(), AT_FDCWD, there.c_str());
            else if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, there.c_str(), AT_SYMLINK_FOLLOW) != 0) named = errno;
            if (named == 0) placed = there;
            else if (named != EEXIST) error = named;
        }
        // A placed temporary has been renamed away; otherwise it is still there and has to go.
        if (!unnamed && out.fd >= 0 && !placed) ::unlink(temporary.c_str());
        if (!unnamed || !cannot_name_unnamed(error)) break;
    }
    if (error) throw failed("Copying", from, to / names.front(), error_of(error));
    return placed;
}

namespace {
// A copy of the regular file `name` of `dir` in the folder `to`, as
// copy_into makes it, with the file's mode.
std::optional<fs::path> copy_file_into(const Folder& dir, const std::string& name, const struct stat& st,
                                       const fs::path& to, const std::vector<std::string>& names) {
    const fs::path from = dir.path() / name;
    if (!S_ISREG(st.st_mode)) throw refused(from, "neither a file nor a folder, which the installer does not copy");
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place since its status
    // was read; copy_into checks the type again on the open file.
    const ClosingFd in{::openat(dir.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) throw failed("Copying", from, to / names.front(), last_error());
    return copy_into(in.fd, st.st_mode & 07777, to, names, from);
}

// What the folder `from` holds, copied into the new folder `there`, which
// then takes from's mode.
void copy_folder_to(const Folder& from, const struct stat& st, const fs::path& there) {
    for (const std::string& inner : from.names()) {
        const struct stat in = from.status(inner);
        if (!S_ISDIR(in.st_mode)) {
            // The folder was newly made for this copy, so a taken name means something else put an
            // entry there, and the copy fails.
            if (!copy_file_into(from, inner, in, there, {inner}))
                throw failed("Copying", from.path() / inner, there / inner, error_of(EEXIST));
            continue;
        }
        if (::mkdir((there / inner).c_str(), 0700) != 0)
            throw failed("Copying", from.path() / inner, there, last_error());
        copy_folder_to(Folder(from, inner), in, there / inner);
    }
    // Set last: a source mode without write permission, such as 0555, could keep the entries from
    // being made.
    if (::chmod(there.c_str(), st.st_mode & 07777) != 0) throw failed(there, last_error());
}

// The folder `name` of `dir` copied whole into `to` under the first of
// `names` that is free there, then removed; a copy that cannot be made
// whole is removed again, so that the folder stays whole where it was.
std::optional<fs::path> copy_folder_into(const Folder& dir, const std::string& name, const struct stat& st,
                                         const fs::path& to, const std::vector<std::string>& names) {
    for (const std::string& free : names) {
        const fs::path there = to / free;
        // mkdir both tests the name and claims it, so nothing can take it in between.
        if (::mkdir(there.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw failed("Moving", dir.path() / name, there, last_error());
        }
        try {
            copy_folder_to(Folder(dir, name), st, there);
            flush(there);
        } catch (const StepFailed&) {
            try {
                remove_tree(there, status_of(there).st_dev);
            } catch (const StepFailed&) {
            }  // the copy, half made: what the failure told matters
            throw;
        }
        // Outside the try on purpose: if removing the source fails halfway, the copy may be the
        // only whole one and must stay.
        remove_tree(dir, name, st.st_dev);
        return there;
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> move_into(const Folder& from, const std::string& name, const fs::path& to,
                                  const std::vector<std::string>& names) {
    const struct stat st = from.status(name);
    // Every name is checked before any rename. With names {a, b}, a free and b holding these
    // bytes, the source is removed and b returned, rather than a second copy made at a.
    for (const std::string& free : names) {
        if (S_ISREG(st.st_mode) && holds_bytes_of(from.fd(), name, AT_FDCWD, to / free)) {
            from.remove(name);
            return to / free;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path there = to / names[i];
        const int error = move_no_replace(from.fd(), name.c_str(), AT_FDCWD, there.c_str());
        if (error == 0) return there;
        if (error == EEXIST) continue;
        // Another file system: copied.
        if (error != EXDEV) throw failed("Moving", from.path() / name, there, error_of(error));
        // Names before i were found taken, so the copy starts at the one whose rename reported
        // EXDEV.
        const std::vector<std::string> rest(names.begin() + static_cast<std::ptrdiff_t>(i), names.end());
        if (S_ISDIR(st.st_mode)) return copy_folder_into(from, name, st, to, rest);
        const auto placed = copy_file_into(from, name, st, to, rest);
        if (placed) {
            // fill put the bytes on disk, but not the new name in its folder; that must be there
            // before the source goes.
            flush(to);
            from.remove(name);
        }
        return placed;
    }
    return std::nullopt;
}

bool holds_bytes_of(int source_dir, const fs::path& source, int dir, const fs::path& path) {
    const ClosingFd x(::openat(source_dir, source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // y is opened only if x was, so y.fd >= 0 below vouches for both. Sizes are compared before
    // any bytes are read.
    const ClosingFd y(x.fd < 0 ? -1 : ::openat(dir, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat xs {}, ys {};
    return y.fd >= 0 && ::fstat(x.fd, &xs) == 0 && ::fstat(y.fd, &ys) == 0 && S_ISREG(xs.st_mode) &&
           S_ISREG(ys.st_mode) && ys.st_size == xs.st_size && same_contents(y.fd, x.fd);
}

void flush(const fs::path& folder) {
    const ClosingFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0 || ::syncfs(fd.fd) != 0) throw failed(folder, last_error());
}
