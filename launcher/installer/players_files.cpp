#include "launcher/installer/players_files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<PlayersName> players_name_of(const fs::path& path) {
    const std::string name = path.string();
    for (const char* file : kPlayersFiles) {
        const std::size_t n = std::strlen(file);
        if (name.size() < n || !same_ignoring_case(std::string_view(name).substr(0, n), file)) continue;
        const std::string_view rest = std::string_view(name).substr(n);
        if (rest.empty()) return PlayersName{file, -1};
        if (rest.size() < 4 || !same_ignoring_case(rest.substr(0, 4), ".bad")) continue;
        const std::string_view number = rest.substr(4);
        if (number.empty()) return PlayersName{file, 0};
        if (number.size() > 4 || number.front() == '0' ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int kept = std::stoi(std::string(number));
        if (kept < FILE_KEPT_NAMES) return PlayersName{file, kept};
    }
    return std::nullopt;
}

const char* players_file_of(const fs::path& name) {
    const auto players = players_name_of(name);
    return players ? players->file : nullptr;
}
