// The one reader of a small file read whole (an install's own files, a
// starter, an icon): a regular file only, never opened through a link at
// its name, never waited on (a FIFO or a device is refused unread), and
// never more than a limit.
#pragma once

#include <cstddef>
#include <string>

struct SmallFile {
    enum class Read {
        whole,       // text is the whole file
        absent,      // nothing of that name
        not_a_file,  // a link, a folder, a FIFO, a device...
        too_large,   // more than the limit: text is its first `limit` bytes
        unreadable,  // error says why
    } read = Read::absent;
    std::string text;
    int error = 0;
};

// The file `name` of the folder open as dir (AT_FDCWD: a path).
SmallFile small_file_read(int dir, const char* name, std::size_t limit);
// The file open as fd, from its start.
SmallFile small_file_read(int fd, std::size_t limit);
