// What becomes of a folder an install is done with (an earlier install, or
// a copy the installer made and did not put in place): the player's files
// in it go into the user's data folder, everything else that its install
// did not lay down goes into a folder of its own there, and only what it
// laid down is removed (what its list names and still matches; for an
// install from before lists, or one whose list is damaged, what holds the
// very bytes of the CD's file of its name, no fewer). Nothing is written
// over, no link is followed and no mount point entered or cleared out
// (tree_walk.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A player's file of an earlier install, moved into the data folder.
struct MovedFile {
    // Its path in the install it left, or in the data folder it left.
    std::filesystem::path from;
    std::filesystem::path to;    // in the data folder
    bool renamed;                // under a kept name: the data folder had one of its name
};

// What became of a folder cleared out.
struct ClearedOut {
    std::vector<MovedFile> players_files;
    // Where the rest now is, also what a clear-out stopped before had put
    // there; empty: there was none.
    std::filesystem::path others;
    std::vector<std::string> left;  // "PATH is left where it is: why."
    bool list_damaged = false;      // its list could not be read whole
    bool list_unended = false;      // its list, from before lists said where they end, was taken as damaged
};

// Where the game of an install read the player's files: in its GameData,
// or in the data folder its install file names. Of the second, a file of
// its GameData that the data folder holds too is a stray, which the game
// never read: it goes with the rest of what is not the installer's.
enum class ReadFrom { game_data, data_folder };

// Moves the player's files of the install `folder` into the data folder,
// adding to `done`; a player's file whose name the data folder already has
// goes beside it under the next free kept name, and a stray stays for the
// clear-out. Throws StepFailed at the first that cannot be moved.
void move_players_files(const std::filesystem::path& folder, ClearedOut& done, ReadFrom read_from);
// The same for the player's files in `data`, the data folder an earlier
// install named, which is not the new install's.
void move_players_files_from(const std::filesystem::path& data, ClearedOut& done);
// The player's files `moved` out of a data folder taken back there, and,
// with from_install, those moved out of the install `folder` too; those
// that cannot go back stay in `moved`.
void put_players_files_back(const std::filesystem::path& folder, std::vector<MovedFile>& moved, bool from_install);

// Clears out the install `folder`, made from the CD `cd`, and removes it
// when nothing is left.
ClearedOut clear_out(const std::filesystem::path& folder, const std::filesystem::path& cd,
                     ReadFrom read_from = ReadFrom::game_data);
