// What becomes of a folder an install is done with (an earlier install, or
// a copy the installer made and did not put in place): the player's files
// in it go into the user's data folder, everything else that the CD does
// not supply goes into a folder of its own there, and only what the CD
// supplies is removed. Nothing is written over, no link is followed and no
// other file system entered.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/programs.h"

// The player's file that `name` is one of ("RECORD.bin" for
// "RECORD.bin.bad3"), as the game names them in its data folder; null for
// any other name.
const char* players_file_of(const std::filesystem::path& name);

// The folders of an install, for the in-use check. A symbolic link or a
// mount point in it is refused by name: the install, replaced whole, can
// neither leave it in place nor remove it.
std::vector<FolderId> install_folders(const std::filesystem::path& install);

// What became of a folder cleared out.
struct ClearedOut {
    std::vector<std::filesystem::path> players_files;  // where the player's files now are
    std::filesystem::path others;                       // where the rest now is; empty: there was none
    std::vector<std::string> left;                      // "PATH is left where it is: why."
};

// Clears out the install `folder`, made from the CD `cd`, and removes it
// when nothing is left. A player's file whose name the data folder already
// has goes beside it under the next free kept name.
ClearedOut clear_out(const std::filesystem::path& folder, const std::filesystem::path& cd);
