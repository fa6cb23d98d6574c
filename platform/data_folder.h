// The user's data folder, where the installed game keeps the player's
// records and settings: outside the install, which a reinstall replaces;
// and the install's own file that names it for the installed game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The file at the top of an install that says it is one: its first line,
// then "data " and the data folder, relative to the install (so that a
// renamed or bound home still leads to it), then what the installer
// writes after (install_list.h). Paths in it are written as path_written
// writes them.
inline constexpr const char* install_file_name = "skybrawl.install";
inline constexpr std::string_view install_file_first_line = "Skybrawl install\n";

// The start of an install file is no longer than this.
inline constexpr std::size_t install_file_start_max = 16384;
// The start of an install file naming that data folder.
std::string install_file_start(const std::string& data_relative);
// The data folder an install file's text names; nullopt for a text that is
// no install file's.
std::optional<std::string> install_file_data(std::string_view text);

// A path on one line: bytes up to the blank, '%' and DEL as %XX.
std::string path_written(std::string_view path);
// The path path_written wrote; nullopt for a malformed one.
std::optional<std::string> path_read(std::string_view written);
