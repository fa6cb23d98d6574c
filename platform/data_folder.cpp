#include "platform/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

std::string user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/skybrawl";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    return std::string(home) + "/.local/share/skybrawl";
}

int user_data_folder_make() {
    const std::string folder = user_data_folder();
    if (folder.empty()) return ENOENT;
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (::mkdir(step.c_str(), 0700) == 0) {
            if (::chmod(step.c_str(), 0700) != 0) return errno;
        } else if (errno != EEXIST) {
            return errno;
        }
        if (at == std::string::npos) return 0;
    }
}
