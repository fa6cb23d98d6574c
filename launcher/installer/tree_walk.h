// The installer's walks of the trees it lists, copies, moves and removes:
// each folder walked is opened as itself (O_NOFOLLOW), so that a link is an
// entry, never a way in, at the top too, and held open while the walk works
// relative to it (fstatat, unlinkat, move_no_replace); an entry's status
// is its own; no walk enters another file system; and a move never
// replaces anything. The folder a move or a copy goes into is named by its path (the
// player's data folder may be a link of his), and what the walk makes
// there is made by path too (mkdir, chmod), never over anything.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/closing_fd.h"

std::error_code error_of(int e);

// A folder held open, which a walk works relative to. Its path names it in
// messages, and for what lies beyond it.
class Folder {
public:
    // The folder at path, or the entry `name` of parent, opened as itself:
    // StepFailed when it is a link or no folder.
    explicit Folder(const std::filesystem::path& path);
    Folder(const Folder& parent, const std::string& name);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // The names of its entries, sorted, read whole before any is moved.
    std::vector<std::string> names() const;
    struct stat status() const;
    // The entry's own status (a link's, not what it leads to).
    struct stat status(const std::string& name) const;
    // Removes the entry, a file or an empty folder.
    void remove(const std::string& name) const;

private:
    int fd_;
    std::filesystem::path path_;
};

// The entry's own status (a link's, not what it leads to); throws StepFailed.
struct stat status_of(const std::filesystem::path& p);
// The names of the entries of a folder a move goes into, named by its path
// (a link to it followed), sorted.
std::vector<std::string> destination_names(const std::filesystem::path& folder);
// Removes the folder and all it holds, never through a link or into a
// file system other than `device`.
void remove_tree(const std::filesystem::path& folder, dev_t device);
void remove_tree(const Folder& parent, const std::string& name, dev_t device);
// Whether the files open as a and b hold the same bytes.
bool same_contents(int a, int b);
// Whether the regular file at path, relative to the folder open as dir (or
// AT_FDCWD), holds the very bytes of the regular file at source, relative
// to source_dir (a link to it followed: the CD's GameData may be one).
bool holds_bytes_of(int source_dir, const std::filesystem::path& source, int dir, const std::filesystem::path& path);
// A copy of the regular file open as `in` (from names it) in the folder `to`
// under the first of `names` free there, with `mode`, flushed and compared,
// and nameless until whole (where the file system cannot name a file of no
// name, a temporary ".NAME.skybrawl-copy-XXXXXX" there is renamed once
// whole), so that a stop leaves no part of a copy under a name of the
// install's; the source stays. Nullopt when every name is taken.
std::optional<std::filesystem::path> copy_into(int in, mode_t mode, const std::filesystem::path& to,
                                               const std::vector<std::string>& names,
                                               const std::filesystem::path& from);
// Moves the entry `name` of `from` into the folder `to` under the first of
// `names` that is free there, never over anything: a rename where one file
// system holds both, else a copy, and only then is the source removed. A file whose
// whole copy a stopped move left under one of the names is that copy. The
// path it now has, or nullopt when every name is taken.
std::optional<std::filesystem::path> move_into(const Folder& from, const std::string& name,
                                               const std::filesystem::path& to, const std::vector<std::string>& names);
// What was copied into folder, on disk: the file system it is on flushed.
void flush(const std::filesystem::path& folder);
