// What an install lays for the desktop, outside its folder: a menu entry
// that starts the installed game by its starter (~/.local/bin/skybrawl),
// and the program's icon at each size in the user's icon theme. They are
// in the install's list, so that a later install replaces them only while
// they are as laid down.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct DesktopFile {
    std::filesystem::path path;
    std::string bytes;
};

// The menu entry.
std::string desktop_entry();
// The files, under `share` (the user's data home), with the icons read from
// the install's GameData; throws StepFailed when one cannot be read.
std::vector<DesktopFile> desktop_files(const std::filesystem::path& share, const std::filesystem::path& game_data);
