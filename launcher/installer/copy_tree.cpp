#include "launcher/installer/copy_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "launcher/installer/players_files.h"
#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"

namespace fs = std::filesystem;

namespace {
constexpr mode_t kProgramMode = 0755, kDataMode = 0644;

// The file `name` of the CD's folder open as `from`, copied to `to` with the
// mode of a program or of data, whatever the CD's mode. flags: how it is
// opened (whether a link is followed).
void copy_off_cd(const Folder& from, const std::string& name, const fs::path& to, int flags) {
    const ClosingFd in{::openat(from.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags)};
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) throw failed("Copying", from.path() / name, to, last_error());
    if (!copy_into(in.fd, st.st_mode & S_IXUSR ? kProgramMode : kDataMode, to.parent_path(), {to.filename()},
                   from.path() / name))
        throw failed("Copying", from.path() / name, to, error_of(EEXIST));
}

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
        else if (S_ISREG(st.st_mode)) copy_off_cd(from, name, to / name, O_NOFOLLOW);
        else throw refused(p, "neither a file nor a folder, which the installer does not copy");
    }
}
}  // namespace

// The CD's programs may be links, which are taken.
void install_file(const fs::path& from, const fs::path& to) {
    copy_off_cd(Folder(from.parent_path()), from.filename(), to, 0);
}

// The CD's GameData itself may be a link, which is taken.
void install_data(const fs::path& from, const fs::path& to) {
    copy_data(Folder(fs::is_symlink(fs::symlink_status(from)) ? fs::canonical(from) : from), to);
}
