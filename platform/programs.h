// Other programs as separate processes. A program is started by its path,
// without a shell, so nothing in the path or the arguments is interpreted;
// it gets its own working folder, our environment and no open files of ours
// beyond standard input, output and error.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using ProgramId = int32_t;

// The exit code of a program that is still running.
inline constexpr uint32_t kStillActive = 259;

// 0 when the program cannot be started, with errno saying why (a missing
// file, one that may not be run, a missing working folder). A relative path
// is taken from our current folder, not the child's.
ProgramId program_start(const std::string& path, const std::vector<std::string>& args,
                        const std::string& folder);
// kStillActive while it runs, then its exit code (128 + the signal when a
// signal ended it); nullopt for an id we did not start.
std::optional<uint32_t> program_exit_code(ProgramId id);
// Waits for the program to end and gives its exit code as above.
std::optional<uint32_t> program_wait(ProgramId id);

// The folder of the running program's own file (the current folder when
// the system cannot say).
std::string program_folder();

// A folder by device and inode: the same folder whatever path (a link, a
// bind mount) leads to it.
struct FolderId {
    dev_t device;
    ino_t inode;
};
// A process found working in a folder.
struct FolderUser {
    ProgramId id;
    std::string name;  // the program's name, as the system keeps it
};
// The first process other than this one whose current folder is one of
// `folders`; nullopt when there is none that this user may look at.
std::optional<FolderUser> program_working_in(const std::vector<FolderId>& folders);
