/*
 * Reads a regular file into memory up to a limit and sorts each failure into a Read value. The
 * form taking a name opens it and passes the descriptor to the other, which does the checking and
 * reading.
 */
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/closing_fd.h"

SmallFile small_file_read(int dir, const char* name, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the S_ISREG check then
    // refuses it.
    const ClosingFd in(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.fd >= 0) return small_file_read(in.fd, limit);
    SmallFile out;
    out.error = errno;
    // O_NOFOLLOW makes a link at the name fail with ELOOP.
    out.read = out.error == ENOENT ? SmallFile::Read::absent
               : out.error == ELOOP ? SmallFile::Read::not_a_file
                                    : SmallFile::Read::unreadable;
    return out;
}

SmallFile small_file_read(int fd, std::size_t limit) {
    SmallFile out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        out.read = SmallFile::Read::unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.read = SmallFile::Read::not_a_file;
        return out;
    }
    // One byte past the limit tells a file too large from one that fits.
    out.text.resize(limit + 1);
    std::size_t got = 0;
    while (got < out.text.size()) {
        // pread takes its own offset, so the descriptor's position neither matters nor moves.
        const ssize_t n = ::pread(fd, out.text.data() + got, out.text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = errno;
            out.read = SmallFile::Read::unreadable;
            out.text.clear();
            return out;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // With limit 10, 11 bytes got means too_large, cut to 10; exactly 10 is whole.
    out.read = got > limit ? SmallFile::Read::too_large : SmallFile::Read::whole;
    out.text.resize(got > limit ? limit : got);
    return out;
}
