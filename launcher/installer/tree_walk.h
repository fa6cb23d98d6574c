// The installer's walks of the trees it lists, copies, moves and removes:
// each folder is opened as itself (O_NOFOLLOW), so that a link is an entry,
// never a way in, at the top too; an entry's status is its own (lstat); no
// walk enters another file system; and a move never replaces anything.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

std::error_code error_of(int e);

// The entry's own status (a link's, not what it leads to); throws StepFailed.
struct stat status_of(const std::filesystem::path& p);
// The names of a folder's entries, sorted, read whole before any is moved;
// a link or anything else in the folder's place is refused.
std::vector<std::string> names_in(const std::filesystem::path& folder);
// Removes the folder and all it holds, never through a link or into a
// file system other than `device`.
void remove_tree(const std::filesystem::path& folder, dev_t device);
// Whether the files open as a and b hold the same bytes; with start, whether
// a's bytes are where b starts.
bool same_contents(int a, int b, bool start = false);
// Whether the regular file at path holds the bytes of the regular file at
// source (a link to it followed: the CD's GameData may be one): all of
// them, or with start, those it starts with (a copy stopped part-way).
bool holds_bytes_of(const std::filesystem::path& source, const std::filesystem::path& path, bool start);
// Moves `from` into the folder `to` under the first of `names` that is
// free there, never over anything: a rename where one file system holds
// both, else a copy, and only then is the source removed. A file whose
// whole copy a stopped move left under one of the names is that copy. The
// path it now has, or nullopt when every name is taken.
std::optional<std::filesystem::path> move_into(const std::filesystem::path& from, const std::filesystem::path& to,
                                               const std::vector<std::string>& names);
// What was copied into folder, on disk: the file system it is on flushed.
void flush(const std::filesystem::path& folder);
