// Copying the game and its data off the CD, each file by the installer's
// one copier (tree_walk.h: nameless until whole, flushed and compared),
// through the CD's folders held open.
#pragma once

#include <filesystem>

// The player's own copy of a file of the CD, which a later install can
// replace, whatever modes the CD gives its files.
void install_file(const std::filesystem::path& from, const std::filesystem::path& to);
// The CD's data folder `from` copied into the new folder `to`: only files
// and folders, and none of the player's files of runs from the CD.
void install_data(const std::filesystem::path& from, const std::filesystem::path& to);
