// Drives as the data-path code sees them: a root (a mount point ending in
// "/") and a type. On Linux a CD-ROM is a mounted iso9660 or udf file system.
#pragma once

#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

enum class DriveType : uint8_t { fixed, cdrom };

struct Drive {
    std::string root;
    DriveType type = DriveType::fixed;
    bool operator==(const Drive&) const = default;
};

// Parses the text of a mounts table (/proc/self/mounts), in its order.
std::vector<Drive> drives_from_mounts(std::string_view mounts_text);
