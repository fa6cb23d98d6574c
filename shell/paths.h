// Where the data files are: the "GameData" folder under the current
// directory, else on the first CD-ROM drive that holds it.
//
// Data names are written as the game spells them ("PlyrFrms\\PFramOFS.mrg",
// "Music"): backslashes separate folders, and each component is matched on
// the disk without regard to case, so one data folder works whatever case
// its files have. A path longer than path_max characters is refused (the
// result is empty), never cut short into another file's name.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t path_max = 259;
inline constexpr const char* data_folder = "GameData";

// The chosen CD-ROM drive's root, ending in '/', or empty when none.
extern std::string cd_root;

// The roots of the CD-ROM drives in the platform's drive order, or nullopt
// when the drives cannot be listed. Tests may replace the source; an empty
// function restores the platform's list.
using CdRootSource = std::function<std::optional<std::vector<std::string>>()>;
void cd_set_root_source(CdRootSource source);

// Chooses the first CD-ROM root under which `relative` exists (any CD-ROM
// root when relative is null); sets and returns cd_root, or null when the
// drives cannot be listed.
const std::string* cd_find_drive(const char* relative);

// "GameData/" + name under the current directory, without an existence test.
std::string path_local_data(std::string_view name);
// Where the player's file of that name ("RECORD.bin", "config.cfg", their
// kept copies) is, without an existence test: for an installed game (its
// current folder holds the install file) in the data folder the install
// file names, made when missing, which no install replaces; for a game
// started elsewhere in "GameData" under the current directory; "" when
// this run keeps none. Decided at the first call, or by paths_decide, for
// the whole run.
std::string path_disk_data(std::string_view name);
// Decides, for the whole run (called once, at start), where the player's
// files are; an installed game then holds its install's lock until it
// ends, and its data folder is made. Each text names the file or folder.
struct PathsDecided {
    // "", or why the game must not start from here: an install of it is
    // running, its install file cannot be read, or names a folder that was
    // not made for the player's files.
    std::string refused;
    // "", or why the game plays without keeping the player's files: its
    // data folder cannot be made.
    std::string unkept;
};
PathsDecided paths_decide();
// This run keeps none of the player's files (PathsDecided::unkept).
bool players_files_unkept();
// The disk path when it exists, else the CD path when that exists, else "".
std::string path_find_data(std::string_view name);
// cd_root + "GameData/" + name, without a test.
std::string path_cd_data(std::string_view name);

// "GameData" is a folder under the current directory, or on the chosen
// CD-ROM drive.
bool data_folder_found();
// Where "GameData" was looked for, for a person: the current directory and
// each CD-ROM root, e.g. "no \"GameData\" folder in /home/ann/game, nor on
// a CD-ROM drive (none is mounted)", or "\"GameData\" in /home/ann/game: not
// a folder; nor is there one on a CD-ROM drive (none is mounted)"; the paths
// as shown_text shows them.
std::string data_folder_search_report();
// Why path is no folder to look into: "not a folder" (a file, a FIFO, a link
// to nothing), or the system's reason it cannot be looked at; empty when it
// is a folder.
std::string folder_problem(const std::string& path);

// A path exists when the file system reports attributes for it (folders too).
bool path_exists(const std::string& path);
