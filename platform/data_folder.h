// The user's data folder, where the installed game keeps the player's
// records and settings: outside the install, which a reinstall replaces
// (the install's own file names it for the installed game:
// platform/install_file.h).
#pragma once

#include <string>

// "$XDG_DATA_HOME/skybrawl", or "$HOME/.local/share/skybrawl" when
// XDG_DATA_HOME is unset, empty or not absolute; empty without a home.
std::string user_data_folder();

// Makes the folder, and the folders above it that are missing, mode 700
// whatever the umask; an existing folder keeps its mode. 0, or the errno of
// the step that failed (ENOENT for an empty path), that step's folder in
// failed_at.
int data_folder_make(const std::string& folder, std::string* failed_at = nullptr);
// Makes the folder as data_folder_make does: "", or why it cannot be,
// naming it and the step that failed, for a person.
std::string data_folder_problem(const std::string& folder);
