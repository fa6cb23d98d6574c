// Linked into a copy of the installer for the install tests: faults a file
// system or the machine can bring at each step, chosen by the words of
// SKYBRAWL_TEST_FAULTS, a list separated by blanks (this copy only reads it).
//   copy-fills-disk      the disk is full once 1 MiB of the CD's data has been
//                        written into the staged copy: what follows fails
//                        with ENOSPC
//   kill-while-copying   the installer is killed (SIGKILL) once 1 MiB of the
//                        CD's data has been written into the staged copy
//   no-hard-links        every hard link is refused (EPERM), as on a file
//                        system without them
//   flush-fails          flushing the staged copy to disk fails (EIO)
//   swap-fails           the staged copy cannot be renamed or swapped into
//                        place (EBUSY)
//   no-folder-swap       the file system cannot swap two folders (EINVAL)
//   no-rename-noreplace  the file system refuses a rename that must not
//                        replace (RENAME_NOREPLACE: EINVAL), as NFS and FUSE do
//   aside-cannot-move    a folder set aside as .skybrawl-aside cannot be
//                        renamed from there (EBUSY)
//   installed-cannot-move
//                        the installed folder ~/.local/lib/skybrawl cannot be
//                        renamed or swapped away from its place (EBUSY)
//   starter-fails        the starter ~/.local/bin/skybrawl cannot be written:
//                        the disk is full (ENOSPC)
//   key-fails            the registry key cannot be written: the disk is
//                        full (ENOSPC)
//   data-elsewhere       the data folder ~/.local/share/skybrawl is on
//                        another file system: nothing can be renamed into it
//                        (EXDEV)
//   kill-while-moving    the installer is killed (SIGKILL) as it begins to
//                        put the second file into the data folder, by a
//                        rename or by naming a whole copy
//   kill-at-move-N       the same as it begins to put the Nth file there
//   kill-after-move-N    the same once the Nth file is there, before
//                        anything else (the source of a copy is still there)
//   kill-when-in-place   the installer is killed once the new install is in
//                        the game's place, before its starter and key
//   stop-while-copying   the installer stops (SIGSTOP) once 1 MiB of the
//                        CD's data has been written into the staged copy,
//                        and goes on when it is sent SIGCONT
// The calls are the C library's own, found past this program's.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/entry/with_faults/fault_hooks.h"

namespace {

// N of a fault word "PREFIXN" among the test's; 0 when there is none.
int fault_number(std::string_view prefix) {
    for (int n = 1; n < 100; ++n)
        if (fault(std::string(prefix) + std::to_string(n))) return n;
    return 0;
}

std::string path_of(int fd) {
    char link[32], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool holds(std::string_view path, std::string_view part) { return path.find(part) != std::string_view::npos; }

bool ends_with(std::string_view path, std::string_view tail) {
    return path.size() >= tail.size() && path.substr(path.size() - tail.size()) == tail;
}

constexpr std::size_t kCopyMark = 1 << 20;
std::size_t copied = 0;  // bytes of the CD's data written into the staged copy

// The errno with which a write of n bytes to fd fails, or 0 with n cut to
// what may be written: as a full disk does, the write that fills it is
// short and the next one fails.
int write_fault(int fd, std::size_t& n) {
    const bool fills = fault("copy-fills-disk"), kills = fault("kill-while-copying"),
               starter = fault("starter-fails"), key = fault("key-fails");
    if (!fills && !kills && !starter && !key) return 0;
    const std::string path = path_of(fd);
    if (starter && holds(path, "/bin/skybrawl.skybrawl-save-")) return ENOSPC;
    if (key && holds(path, "/skybrawl/registry.skybrawl-save-")) return ENOSPC;
    if (!holds(path, "/.skybrawl-installing/GameData/")) return 0;
    if (fills && copied >= kCopyMark) return ENOSPC;
    if (fills) n = std::min(n, kCopyMark - copied);
    return 0;
}

// Counts what a write into the staged data wrote, and kills the installer
// once the copy is far enough.
void written(int fd, ssize_t n) {
    const bool stops = fault("stop-while-copying");
    if (n <= 0 || (!fault("copy-fills-disk") && !fault("kill-while-copying") && !stops)) return;
    if (!holds(path_of(fd), "/.skybrawl-installing/GameData/")) return;
    const bool before = copied < kCopyMark;
    copied += static_cast<std::size_t>(n);
    if (copied >= kCopyMark && fault("kill-while-copying")) ::raise(SIGKILL);
    if (copied >= kCopyMark && before && stops) ::raise(SIGSTOP);
}

// The errno with which renaming `from` fails, or 0.
int rename_fault(const char* from) {
    if (fault("swap-fails") && ends_with(from, "/.skybrawl-installing")) return EBUSY;
    if (fault("aside-cannot-move") && ends_with(from, "/.skybrawl-aside")) return EBUSY;
    if (fault("installed-cannot-move") && ends_with(from, "/lib/skybrawl")) return EBUSY;
    return 0;
}

// Kills the installer as a file goes into the data folder (and counts it).
int moves = 0;
void into_data(const char* to) {
    if (!holds(to, "/.local/share/skybrawl/")) return;
    ++moves;
    if ((fault("kill-while-moving") && moves == 2) || moves == fault_number("kill-at-move-")) ::raise(SIGKILL);
}
// Kills it once that file is there.
void in_data(int result) {
    if (result == 0 && moves == fault_number("kill-after-move-")) ::raise(SIGKILL);
}

int failed(int error) {
    errno = error;
    return -1;
}

// Kills the installer once the new install is in the game's place.
void renamed(int result, const char* from, const char* to) {
    if (result == 0 && fault("kill-when-in-place") && ends_with(from, "/.skybrawl-installing") &&
        ends_with(to, "/lib/skybrawl"))
        ::raise(SIGKILL);
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept {
    if (const int e = rename_fault(from)) return failed(e);
    const int r = next_definition<int (*)(const char*, const char*)>("rename")(from, to);
    renamed(r, from, to);
    return r;
}

ssize_t write(int fd, const void* data, size_t n) {
    if (const int e = write_fault(fd, n)) return failed(e);
    const ssize_t r = next_definition<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, n);
    written(fd, r);
    return r;
}

ssize_t sendfile(int out, int in, off_t* offset, size_t n) noexcept {
    if (const int e = write_fault(out, n)) return failed(e);
    const ssize_t r = next_definition<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(out, in, offset, n);
    written(out, r);
    return r;
}

int syncfs(int fd) noexcept {
    if (fault("flush-fails")) return failed(EIO);
    return next_definition<int (*)(int)>("syncfs")(fd);
}

ssize_t writev(int fd, const iovec* parts, int count) {
    std::size_t n = 0;
    for (int i = 0; i < count; ++i) n += parts[i].iov_len;
    if (const int e = write_fault(fd, n)) return failed(e);
    std::vector<iovec> cut;
    for (int i = 0; i < count && n > 0; ++i) {
        cut.push_back({parts[i].iov_base, std::min(n, parts[i].iov_len)});
        n -= cut.back().iov_len;
    }
    const ssize_t r =
        next_definition<ssize_t (*)(int, const iovec*, int)>("writev")(fd, cut.data(), static_cast<int>(cut.size()));
    written(fd, r);
    return r;
}

int fsync(int fd) {
    if (fault("flush-fails") && holds(path_of(fd), "/.skybrawl-installing/")) return failed(EIO);
    return next_definition<int (*)(int)>("fsync")(fd);
}


int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) noexcept {
    if (fault("no-folder-swap") && (flags & RENAME_EXCHANGE)) return failed(EINVAL);
    if (fault("no-rename-noreplace") && (flags & RENAME_NOREPLACE)) return failed(EINVAL);
    if (const int e = rename_fault(from)) return failed(e);
    if (fault("data-elsewhere") && holds(to, "/.local/share/skybrawl/")) return failed(EXDEV);
    into_data(to);
    const int r = next_definition<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        from_dir, from, to_dir, to, flags);
    if (holds(to, "/.local/share/skybrawl/")) in_data(r);
    renamed(r, from, to);
    return r;
}

int link(const char* from, const char* to) noexcept {
    if (fault("no-hard-links")) return failed(EPERM);
    return next_definition<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
    if (fault("no-hard-links")) return failed(EPERM);
    into_data(to);
    const int r =
        next_definition<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir, to, flags);
    if (holds(to, "/.local/share/skybrawl/")) in_data(r);
    return r;
}

}  // extern "C"
