#include "launcher/installer/install_list.h"

#include "launcher/installer/step_failed.h"
#include "launcher/installer/tree_walk.h"

namespace fs = std::filesystem;

namespace {
void list_into(const fs::path& top, const fs::path& rel, InstallList& list) {
    for (const std::string& name : names_in(top / rel)) {
        const fs::path inner = rel / name, p = top / inner;
        const struct stat st = status_of(p);
        const auto laid = laid_of(p, st);
        if (!laid) throw failed(p, last_error());
        list[inner] = *laid;
        if (S_ISDIR(st.st_mode)) list_into(top, inner, list);
    }
}
}  // namespace

InstallList list_of(const fs::path& install) {
    InstallList list;
    list_into(install, {}, list);
    return list;
}
