// The install file, at the top of an install, that says it is one: its
// format, what the game and the installer read of it, and the locks by
// which no game runs from an install while an install replaces it (the
// game holds it shared for its run, the installer exclusively).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The file at the top of an install that says it is one: its first line,
// then the data folder's line, then the line of the install's folder as
// laid down, and nothing after: its list has a file of its own (below).
// Paths in all are written as path_written writes them.
//
// The data folder's line is "data-as-named " and the folder as the player
// named it, links in it not resolved (the game follows them as it
// starts): relative to the install as named, the path its starter reaches
// it by, where it lies in the home (so that a renamed or bound home still
// leads to it), else whole. An install from before wrote "data " and the
// folder relative to the install as the system resolves it. The line
// "laid-at " and the install's folder as it was laid down tells which name
// of the install the relative folder was named from, however the game is
// started; installs from before have none.
inline constexpr const char* install_file_name = "skybrawl.install";
inline constexpr std::string_view install_file_first_line = "Skybrawl install\n";

// The start of an install file is no longer than this.
inline constexpr std::size_t install_file_start_max = 16384;
// The data folder of an install file.
struct InstallData {
    std::string path;
    // A relative path is relative to the install as named; else, of an
    // install from before, to the install as the system resolves it.
    bool as_named = true;
    // The install's folder as it was laid down; empty: not said.
    std::string laid = {};
};
// The start of an install file naming that data folder.
std::string install_file_start(const InstallData& data);
// The data folder an install file's text names; nullopt for a text that is
// no install file's, or whose lines are damaged.
std::optional<InstallData> install_file_data(std::string_view text);

// The one data folder an install file names, for the install's folder
// by the name its starter gave it (`named`) and as the system resolves it
// (`resolved`). A relative folder has a reading for each name of the
// install it may have been named from: the folder as laid down and
// ~/.local/lib/skybrawl, where an installer lays it (each where it is
// still this folder, not one in a home copied from it), as named, as
// resolved; the first that is a marked data folder wins, else the first
// reading, where one is to be made. Normalised, without a '/' at its end
// (but "/").
std::string install_data_folder(const InstallData& data, const std::filesystem::path& named,
                                const std::filesystem::path& resolved);

// A path on one line: bytes up to the blank, '%' and DEL as %XX.
std::string path_written(std::string_view path);
// The path path_written wrote; nullopt for a malformed one, or one that
// decodes to a byte no path can carry (NUL).
std::optional<std::string> path_read(std::string_view written);

// The start of the install file open as fd, at most install_file_start_max
// bytes: all the game reads of it.
std::string install_file_start_of(int fd);

// What an install laid down, in a file of its own beside the install file
// (so that the install file, which says where the data folder is, is
// never its list's cut): a line for each file and folder,
// "file SIZE HASH PATH" or "folder 0 0 PATH", the path relative to the
// install (climbing out of it for what it lays for the desktop, which no
// walk of the install meets), the hash (FNV-1a over 64-bit words, in hex)
// of the file's bytes, so that a copy of an install is still known as one;
// then the line "end", so that a list cut anywhere, at a line's end too, is
// known as damaged. A later install removes only what still matches its
// line.
inline constexpr const char* install_list_name = "skybrawl.list";
struct Laid {
    bool folder = false;
    std::uint64_t size = 0, hash = 0;  // files only
};
using InstallList = std::map<std::filesystem::path, Laid>;

std::string list_written(const InstallList& list);
// The list of an install. A damaged list keeps the lines that still read:
// a line names a file only with its size and hash, so none can make a
// changed file look laid down; what it lacks is judged by the CD.
struct ListRead {
    // none: an install from before lists, without a list file and with an
    // install file that ends at its data folder's line (or none at all).
    // whole: a list file that reads to its end line, beside an install
    // file of the first line and the data line alone (or none: a clear-out
    // removes the list last). Anything else is
    // damaged: a list cut or changed, or an install file that is not one.
    // unended: an install file that holds its list itself, from before
    // lists said where they end, which no cut can be told from: taken as
    // a damaged one is.
    enum State { none, whole, damaged, unended } state = none;
    InstallList list;
};
// The list of the install folder.
ListRead list_in(const std::filesystem::path& install);
// The line of a file of these bytes.
Laid laid_of(std::string_view bytes);
// The line of what is at path (relative to the folder open as dir, or
// AT_FDCWD), of status st, as it is now; nullopt for neither a file nor a
// folder, or a file that cannot be read.
std::optional<Laid> laid_of(int dir, const std::filesystem::path& path, const struct stat& st);
// Whether path, of status st, is still the entry that was laid down.
bool still_laid(const Laid& laid, int dir, const std::filesystem::path& path, const struct stat& st);

// A lock on an install file, or on the folder of an install that has none.
enum class InstallLock { taken, held, absent, failed };
// Opens path (a file, made when create, or a folder; never through a link,
// and never waiting on a FIFO or a device, which it refuses with EINVAL)
// and locks it, shared or exclusively, without waiting. taken: fd holds it;
// held: another holds it; absent: there is nothing to open; failed: errno
// says why.
InstallLock install_lock(const char* path, bool exclusive, bool create, int& fd);
