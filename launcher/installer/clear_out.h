// What becomes of a folder an install is done with (an earlier install, or
// a copy the installer made and did not put in place): the player's files
// in it go into the user's data folder, everything else that its install
// did not lay down goes into a folder of its own there, and only what it
// laid down is removed (what its install file lists and still matches; for
// an install from before lists, or one whose list is damaged, what holds
// the bytes of the CD's file of its name). Nothing is written over, no link
// is followed and no mount point entered (tree_walk.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A player's file of an earlier install, moved into the data folder.
struct MovedFile {
    std::filesystem::path from;  // its path in the install it left
    std::filesystem::path to;    // in the data folder
    bool renamed;                // under a kept name: the data folder had one of its name
};

// What became of a folder cleared out.
struct ClearedOut {
    std::vector<MovedFile> players_files;
    std::filesystem::path others;   // where the rest now is; empty: there was none
    std::vector<std::string> left;  // "PATH is left where it is: why."
    // The install file whose list could not be read whole; empty: none.
    std::filesystem::path list_damaged;
};

// Moves the player's files of the install `folder` into the data folder,
// adding to `done`; a player's file whose name the data folder already has
// goes beside it under the next free kept name. Throws StepFailed at the
// first that cannot be moved.
void move_players_files(const std::filesystem::path& folder, ClearedOut& done);
// The same for the player's files in `data`, the data folder an earlier
// install named, which is not the new install's.
void move_players_files_from(const std::filesystem::path& data, ClearedOut& done);
// The player's files moved out of the install `folder`'s GameData taken
// back there, for an install whose game reads them there; those that cannot
// go back stay in done.
void put_players_files_back(const std::filesystem::path& folder, ClearedOut& done);

// Clears out the install `folder`, made from the CD `cd`, and removes it
// when nothing is left.
ClearedOut clear_out(const std::filesystem::path& folder, const std::filesystem::path& cd);
