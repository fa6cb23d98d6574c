#include "launcher/installer/move_no_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2

namespace {
// Whether a hard link was refused as a file system without them refuses it.
bool no_hard_links(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

// A second name for the file, then its first one removed: 0, or the errno.
int move_by_link(int from_dir, const char* from, int to_dir, const char* to) {
    if (::linkat(from_dir, from, to_dir, to, 0) != 0) return errno;
    if (::unlinkat(from_dir, from, 0) == 0) return 0;
    const int error = errno;
    ::unlinkat(to_dir, to, 0);
    return error;
}
}  // namespace

int move_no_replace(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    if (::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat st {};
    if (::fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder) {
        const int linked = move_by_link(from_dir, from, to_dir, to);
        if (!no_hard_links(linked)) return linked;
        const int claim = ::openat(to_dir, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (claim < 0) return errno;
        ::close(claim);
    } else if (::fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    } else if (errno != ENOENT) {
        return errno;
    }
    if (::renameat2(from_dir, from, to_dir, to, 0) == 0) return 0;
    const int error = errno;
    if (!folder) ::unlinkat(to_dir, to, 0);  // the claim
    return error;
}
