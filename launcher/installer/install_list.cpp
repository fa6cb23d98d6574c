/*
 * Walks an installed tree from its top folder down, entering each folder as it is met, and maps
 * relative paths to what is there.
 */
#include "launcher/installer/install_list.h"

#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"

namespace fs = std::filesystem;

namespace {
void list_into(const Folder& dir, const fs::path& rel, InstallList& list) {
    for (const std::string& name : dir.names()) {
        const struct stat st = dir.status(name);
        const auto laid = laid_of(dir.fd(), name, st);
        // One entry that cannot be read ends the whole listing, so no partial list is returned.
        if (!laid) throw failed(dir.path() / name, last_error());
        list[rel / name] = *laid;
        if (S_ISDIR(st.st_mode)) list_into(Folder(dir, name), rel / name, list);
    }
}
}  // namespace

InstallList list_of(const fs::path& install) {
    InstallList list;
    list_into(Folder(install), {}, list);
    return list;
}
