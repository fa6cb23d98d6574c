// What an install laid down, listed in its install file after the data
// folder's line (platform/data_folder.h): a line for each file and folder,
// "file SIZE HASH PATH" or "folder 0 0 PATH", the path relative to the
// install (climbing out of it for what it lays for the desktop, which no
// walk of the install meets), the hash (FNV-1a over 64-bit words, in hex) of the file's bytes, so that a
// copy of an install is still known as one. A later install removes only
// what still matches its line.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Laid {
    bool folder = false;
    std::uint64_t size = 0, hash = 0;  // files only
};
using InstallList = std::map<std::filesystem::path, Laid>;

// Every file and folder under install, as it is now.
InstallList list_of(const std::filesystem::path& install);
std::string list_written(const InstallList& list);
// The list of an install file's text. A damaged list keeps the lines that
// still read: a line names a file only with its size and hash, so none can
// make a changed file look laid down; what it lacks is judged by the CD.
struct ListRead {
    // none: an install from before lists, whose install file ends at its
    // data folder's line
    enum State { none, whole, damaged } state = none;
    InstallList list;
};
ListRead list_read(std::string_view text);
// The list of the install file of the install folder.
ListRead list_in(const std::filesystem::path& install);
// The line of a file of these bytes.
Laid laid_of(std::string_view bytes);
// Whether path, of status st, is still the entry that was laid down.
bool still_laid(const Laid& laid, const std::filesystem::path& path, const struct stat& st);
