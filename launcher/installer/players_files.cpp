/*
 * Matches a path, in any case, against the player's files and their kept names, the plain name
 * tried first.
 */
#include "launcher/installer/players_files.h"

namespace fs = std::filesystem;

std::optional<PlayersName> players_name_of(const fs::path& path) {
    const std::string name = path.string();
    for (const char* file : kPlayersFiles) {
        // -1 makes spelled() give the plain name.
        if (same_ignoring_case(name, file)) return PlayersName{file, -1};
        if (const auto kept = file_kept_number(name, file)) return PlayersName{file, *kept};
    }
    return std::nullopt;
}

const char* players_file_of(const fs::path& name) {
    const auto players = players_name_of(name);
    return players ? players->file : nullptr;
}
