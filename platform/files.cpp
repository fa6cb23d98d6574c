/*
 * Turns the results of stat, access and open into attribute bits or an OpenedFile whose status
 * tells what happened. Type and size are checked on the open descriptor, not on the path, so they
 * belong to the very file that will be read. The status, the saved errno and the size are then
 * what file_open_problem words for a person.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::optional<uint32_t> file_attributes(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    uint32_t attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= file_attr::directory;
    // Asks about the user running the program, not the mode bits alone. A folder that user cannot
    // write to gives 0x11; normal (0x80) stands alone, only when neither other bit is set.
    if (::access(path.c_str(), W_OK) != 0) attr |= file_attr::read_only;
    return attr == 0 ? file_attr::normal : attr;
}

OpenedFile file_open_for_reading(const std::string& path, uint64_t max_bytes) {
    OpenedFile out;
    if (path.empty()) return out;
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        out.status = errno == ENOENT || errno == ENOTDIR ? FileOpen::missing : FileOpen::unreadable;
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        out.status = FileOpen::unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        out.status = FileOpen::not_regular;
    } else if (out.size = static_cast<uint64_t>(st.st_size); out.size > max_bytes) {
        // The size was stored while testing, so the message can quote it; a file of exactly
        // max_bytes passes.
        out.status = FileOpen::too_large;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
               !(out.file = FileHandle(::fdopen(fd, "rb")))) {
        out.error = errno;
        out.status = FileOpen::unreadable;
    } else {
        out.status = FileOpen::ok;
        // Leaves before the close below, because out.file now owns the descriptor.
        return out;
    }
    ::close(fd);
    return out;
}

std::string file_open_problem(const OpenedFile& opened, uint64_t max_bytes) {
    switch (opened.status) {
    case FileOpen::ok: return "";
    case FileOpen::missing: return "not found";
    case FileOpen::not_regular: return "not a regular file";
    case FileOpen::too_large:
        return "larger than " + std::to_string(max_bytes) + " bytes (" + std::to_string(opened.size) + " bytes)";
    case FileOpen::unreadable: return std::strerror(opened.error);
    }
    return "";
}
