/*
 * Starts child processes with posix_spawn, collects their exit codes with waitpid, and searches
 * /proc for a process working in given folders. An id from program_start goes to
 * program_exit_code, which polls, or to program_wait, which blocks; both go through reap. The
 * system hands over an ended child's status only once, so reap stores the code in `ended` and
 * answers later calls from there.
 */
#include "platform/programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace {
// Children that have ended, kept so that their code can be asked again.
std::map<ProgramId, uint32_t> ended;

uint32_t code_of(int status) {
    // An exit status is at most 255, so no ended program's code equals kStillActive (259). A child
    // ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                             : 128u + static_cast<uint32_t>(WTERMSIG(status));
}

std::optional<uint32_t> reap(ProgramId id, int flags) {
    if (auto it = ended.find(id); it != ended.end()) return it->second;
    int status = 0;
    pid_t r;
    do r = ::waitpid(id, &status, flags);
    while (r < 0 && errno == EINTR);
    // Only WNOHANG lets waitpid return 0, so program_wait never gives kStillActive.
    if (r == 0) return kStillActive;
    if (r != id) return std::nullopt;
    return ended[id] = code_of(status);
}
}  // namespace

ProgramId program_start(const std::string& path, const std::vector<std::string>& args,
                        const std::string& folder) {
    std::error_code ec;
    // Made absolute here because the child changes folder before it executes the file.
    const std::string file = std::filesystem::absolute(path, ec).string();
    if (ec || path.empty()) {
        errno = ENOENT;
        return 0;
    }
    // argv only borrows the strings' memory, so `file` and `args` must stay unchanged until the
    // spawn returns.
    std::vector<char*> argv{const_cast<char*>(file.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int err = posix_spawn_file_actions_init(&actions);
    if (err != 0) {
        errno = err;
        return 0;
    }
    err = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (err == 0) err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // posix_spawn returns its error instead of setting errno, hence the copy below, made after the
    // destroy call.
    if (err == 0) err = ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        errno = err;
        return 0;
    }
    return pid;
}

std::optional<uint32_t> program_exit_code(ProgramId id) { return id > 0 ? reap(id, WNOHANG) : std::nullopt; }

// waitpid reads 0 and negative ids as groups of children, so these are turned away first.
std::optional<uint32_t> program_wait(ProgramId id) { return id > 0 ? reap(id, 0) : std::nullopt; }

std::string program_folder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec).string() : self.parent_path().string();
}

std::optional<FolderUser> program_working_in(const std::vector<FolderId>& folders) {
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const std::filesystem::directory_entry& process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        struct stat cwd {};
        // stat follows the cwd link to the folder itself; it fails for a process that has ended or
        // may not be inspected, which is passed over.
        if (::stat((process.path() / "cwd").c_str(), &cwd) != 0) continue;
        if (std::none_of(folders.begin(), folders.end(), [&](const FolderId& f) {
                return f.device == cwd.st_dev && f.inode == cwd.st_ino;
            }))
            continue;
        std::string name;
        // If the process ends before this read, the name stays empty.
        std::getline(std::ifstream(process.path() / "comm"), name);
        return FolderUser{static_cast<ProgramId>(std::stol(pid)), name};
    }
    return std::nullopt;
}
