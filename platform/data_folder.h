// The user's data folder, where the installed game keeps the player's
// records and settings: outside the install, which a reinstall replaces.
#pragma once

#include <string>

// "$XDG_DATA_HOME/skybrawl", or "$HOME/.local/share/skybrawl" when
// XDG_DATA_HOME is unset, empty or not absolute; empty without a home.
std::string user_data_folder();

// Makes the data folder, and the folders above it that are missing, mode
// 700 whatever the umask; an existing folder keeps its mode. 0, or the
// errno of the step that failed.
int user_data_folder_make();
