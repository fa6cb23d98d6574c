// The mount points a walk of a tree is not to enter.
#pragma once

#include <filesystem>
#include <set>
#include <string>

// The mount points of this system, as its mount table names them: a bind
// mount of the same file system shares the device number of what is
// around it, so only the table tells it.
std::set<std::string> mount_points();

// Whether the folder is a mount point: on another file system than the
// folder it is in, or in the mount table (a folder bound there).
bool mount_point(const std::filesystem::path& folder);

// Tells the mount points within a folder: its path as the mount table has
// it, joined with the names walked from it (no link among them).
class Mounts {
public:
    explicit Mounts(const std::filesystem::path& top) : points_(mount_points()) {
        std::error_code ec;
        top_ = std::filesystem::canonical(top, ec);
    }
    bool at(const std::filesystem::path& rel) const {
        return !top_.empty() && points_.count((top_ / rel).lexically_normal().string());
    }

private:
    std::set<std::string> points_;
    std::filesystem::path top_;
};

