// The player's own files among what an install holds: "RECORD.bin",
// "config.cfg" and their kept copies, by name whatever its case, as the
// game reads them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_replace.h"

inline constexpr const char* kPlayersFiles[] = {"RECORD.bin", "config.cfg"};

// A name of the player's files, whatever its case: the file, and which of
// its kept names (-1: the file itself).
struct PlayersName {
    const char* file;
    int kept;
    std::string spelled() const { return kept < 0 ? std::string(file) : file_kept_name(file, kept); }
};

std::optional<PlayersName> players_name_of(const std::filesystem::path& path);
// The player's file that `name` is one of, whatever its case ("RECORD.bin"
// for "record.bin.BAD3"), as the game names them in its data folder; null
// for any other name.
const char* players_file_of(const std::filesystem::path& name);
