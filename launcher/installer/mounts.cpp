/*
 * Reads the kernel's mount table into a set of plain paths, and tells from device numbers, then
 * that table, whether one folder is a mount point.
 */
#include "launcher/installer/mounts.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

std::set<std::string> mount_points() {
    std::set<std::string> points;
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        std::string unescaped;  // blanks and the like as \ooo
        for (std::size_t i = 0; i < point.size(); ++i) {
            // "/mnt/my\040disk" becomes "/mnt/my disk": octal 040 is 32, a blank, and i skips its
            // three digits.
            if (point[i] == '\\' && i + 3 < point.size()) {
                unescaped += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                unescaped += point[i];
            }
        }
        points.insert(unescaped);
    }
    return points;
}

bool mount_point(const std::filesystem::path& folder) {
    struct stat st {}, around {};
    // lstat looks at a link itself, not its target; a failed look answers false.
    if (::lstat(folder.c_str(), &st) != 0 || ::stat(folder.parent_path().c_str(), &around) != 0) return false;
    return st.st_dev != around.st_dev || Mounts(folder.parent_path()).at(folder.filename());
}
