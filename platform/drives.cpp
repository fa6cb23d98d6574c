/*
 * Turns the lines of a mounts table into drives, using a line's first three fields: device, mount
 * point and type.
 */
#include "platform/drives.h"

#include <sstream>

namespace {
// The mounts table writes space, tab, newline and backslash as \ooo.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte: \040 is 4 * 8 = 32, a space.
        // Other backslashes stay as they are.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
            s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::vector<Drive> drives_from_mounts(std::string_view mounts_text) {
    std::vector<Drive> drives;
    std::istringstream in{std::string(mounts_text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, dir, type;
        // A line with fewer than three fields, such as a blank one, gives no drive.
        if (!(fields >> device >> dir >> type)) continue;
        Drive d;
        d.root = unescape(dir);
        if (d.root.empty() || d.root.back() != '/') d.root += '/';
        d.type = (type == "iso9660" || type == "udf") ? DriveType::cdrom : DriveType::fixed;
        drives.push_back(std::move(d));
    }
    return drives;
}
