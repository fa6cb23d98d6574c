#include "platform/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/message_text.h"

std::string user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/skybrawl";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    return std::string(home) + "/.local/share/skybrawl";
}

int data_folder_make(const std::string& folder, std::string* failed_at) {
    if (folder.empty()) return ENOENT;
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        struct stat st {};
        int error = 0;
        if (::mkdir(step.c_str(), 0700) == 0) error = ::chmod(step.c_str(), 0700) == 0 ? 0 : errno;
        else if (errno != EEXIST) error = errno;
        else if (::stat(step.c_str(), &st) != 0) error = errno;
        else if (!S_ISDIR(st.st_mode)) error = ENOTDIR;
        if (error) {
            if (failed_at) *failed_at = step;
            return error;
        }
        if (at == std::string::npos) return 0;
    }
}

std::string data_folder_problem(const std::string& folder) {
    if (folder.empty()) return "There is no data folder for the player's records and settings: HOME is not set.";
    std::string step;
    const int error = data_folder_make(folder, &step);
    if (!error) return {};
    std::string why = std::strerror(error);
    if (step != folder) why = shown_text(step) + ": " + why;
    return "The data folder " + shown_text(folder) + " for the player's records and settings cannot be made: " + why +
           ".";
}
