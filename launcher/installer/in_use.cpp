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
void scan_install(const Folder& dir, const fs::path& rel, dev_t device, const Mounts& mounts,
                  std::vector<FolderId>& folders) {
    folders.push_back({device, dir.status().st_ino});
    for (const std::string& name : dir.names()) {
        const fs::path p = dir.path() / name;
        const struct stat st = dir.status(name);
        if (S_ISLNK(st.st_mode))
            throw refused(p, "a symbolic link in the install, which the installer neither follows nor replaces: "
                             "put what it leads to in its place, then install again");
        if (!S_ISDIR(st.st_mode)) continue;
        if (st.st_dev != device || mounts.at(rel / name))
            throw refused(p, "a mount point in the install, which the installer neither enters nor replaces: "
                             "unmount it, then install again");
        scan_install(Folder(dir, name), rel / name, device, mounts, folders);
    }
}
}  // namespace

void refuse_if_in_use(const fs::path& install) {
    std::vector<FolderId> folders;
    const Folder top(install);
    scan_install(top, {}, top.status().st_dev, Mounts(install), folders);
    if (const auto user = program_working_in(folders))
        throw StepFailed{shown_text(install.string()) + " is in use as the current folder of " +
                         shown_text(user->name) + " (process " + std::to_string(user->id) +
                         "): end it or leave the folder, then install again."};
}
