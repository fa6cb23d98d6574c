#include "launcher/installer/in_use.h"

#include <sys/stat.h>

#include "launcher/installer/mounts.h"
#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"
#include "platform/message_text.h"

namespace fs = std::filesystem;

namespace {
// The folders of an install. A symbolic link or a mount point in it (a
// bind mount of the same file system too) is refused by name: the install,
// replaced whole, can neither leave it in place nor remove it.
void scan_install(const fs::path& dir, const fs::path& rel, dev_t device, const Mounts& mounts,
                  std::vector<FolderId>& folders) {
    folders.push_back({device, status_of(dir).st_ino});
    for (const std::string& name : names_in(dir)) {
        const fs::path p = dir / name;
        const struct stat st = status_of(p);
        if (S_ISLNK(st.st_mode))
            throw refused(p, "a symbolic link in the install, which the installer neither follows nor replaces: "
                             "put what it leads to in its place, then install again");
        if (!S_ISDIR(st.st_mode)) continue;
        if (st.st_dev != device || mounts.at(rel / name))
            throw refused(p, "a mount point in the install, which the installer neither enters nor replaces: "
                             "unmount it, then install again");
        scan_install(p, rel / name, device, mounts, folders);
    }
}
}  // namespace

void refuse_if_in_use(const fs::path& install) {
    std::vector<FolderId> folders;
    scan_install(install, {}, status_of(install).st_dev, Mounts(install), folders);
    if (const auto user = program_working_in(folders))
        throw StepFailed{shown_text(install.string()) + " is in use as the current folder of " +
                         shown_text(user->name) + " (process " + std::to_string(user->id) +
                         "): end it or leave the folder, then install again."};
}
