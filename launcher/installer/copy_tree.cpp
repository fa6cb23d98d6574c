#include "launcher/installer/copy_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "launcher/installer/players_files.h"
#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"
#include "platform/file_replace.h"

namespace fs = std::filesystem;

namespace {
constexpr mode_t kProgramMode = 0755, kDataMode = 0644;

// A new file `to` holding what the regular file `from` holds, with the given
// mode whatever the umask. Copied by hand so that a full disk is told as
// such, not as a failed copy of the library's.
void copy_regular_file(const fs::path& from, const fs::path& to, mode_t mode) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw failed("Copying", from, to, last_error());
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    int error = out < 0 || ::fchmod(out, mode) != 0 ? errno : file_copy_contents(in, out);
    if (out >= 0 && ::close(out) != 0 && !error) error = errno;
    ::close(in);
    if (error) throw failed("Copying", from, to, std::error_code(error, std::generic_category()));
}
}  // namespace

void install_file(const fs::path& from, const fs::path& to) {
    const bool program = (fs::status(from).permissions() & fs::perms::owner_exec) != fs::perms::none;
    copy_regular_file(from, to, program ? kProgramMode : kDataMode);
}

namespace {
// The installed game must not hang on where a link leads (the CD, which
// goes, or back into the data, without end).
void copy_data(const Folder& from, const fs::path& to) {
    fs::create_directory(to);
    for (const std::string& name : from.names()) {
        if (players_file_of(name)) continue;
        const fs::path p = from.path() / name;
        const struct stat st = from.status(name);
        if (S_ISLNK(st.st_mode)) throw refused(p, "a symbolic link, which the installer does not copy");
        if (S_ISDIR(st.st_mode)) copy_data(Folder(from, name), to / name);
        else if (S_ISREG(st.st_mode)) install_file(p, to / name);
        else throw refused(p, "neither a file nor a folder, which the installer does not copy");
    }
}
}  // namespace

// The CD's GameData itself may be a link, which is taken.
void install_data(const fs::path& from, const fs::path& to) {
    copy_data(Folder(fs::is_symlink(fs::symlink_status(from)) ? fs::canonical(from) : from), to);
}
