// A file descriptor that is closed as it goes out of scope.
#pragma once

#include <unistd.h>

struct ClosingFd {
    explicit ClosingFd(int opened) : fd(opened) {}
    ~ClosingFd() {
        if (fd >= 0) ::close(fd);
    }
    ClosingFd(const ClosingFd&) = delete;
    ClosingFd& operator=(const ClosingFd&) = delete;
    const int fd;  // -1: none was opened
};
