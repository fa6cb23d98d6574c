// The user's data folder, where the installed game keeps the player's
// records and settings: outside the install, which a reinstall replaces
// (the install's own file names it for the installed game:
// platform/install_file.h).
#pragma once

#include <string>

// "$XDG_DATA_HOME/skybrawl", or "$HOME/.local/share/skybrawl" when
// XDG_DATA_HOME is unset, empty or not absolute; empty without a home.
std::string user_data_folder();

// The file that says a folder was made for the player's files, which the
// game writes in no other: laid as a data folder is made, and by the
// installer in a data folder an earlier install made without it.
inline constexpr const char* data_folder_marker = ".skybrawl-data";

// Makes the folder, and the folders above it that are missing, mode 700
// whatever the umask, the folder itself with its marker; an existing folder
// keeps its mode, and gets the marker only when claimed. 0, or the errno of
// the step that failed (ENOENT for an empty path), that step's folder (or
// the marker) in failed_at; the folders it made on the way are gone again.
int data_folder_make(const std::string& folder, std::string* failed_at = nullptr, bool claim = false);
// Makes the folder as data_folder_make does: "", or why it cannot be,
// naming it and the step that failed, for a person.
std::string data_folder_problem(const std::string& folder, bool claim = false);
// Whether the folder holds its marker, a regular file.
bool data_folder_marked(const std::string& folder);
// What stands at the folder's marker where that is no regular file ("a
// folder", "a symbolic link", "a FIFO", ...); "" where it is one, or
// nothing is there.
std::string data_folder_marker_in_the_way(const std::string& folder);
