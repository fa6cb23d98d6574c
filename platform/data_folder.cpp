/*
 * Finds the path of the player's data folder, makes it with its missing parents, and marks it with
 * a small file. data_folder_make walks the path from the top and calls mark on the last folder;
 * data_folder_problem wraps it and turns its errno into a sentence. The marker counts only as a
 * regular file, looked at without following links, and both mark and the error text rely on that.
 */
#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/message_text.h"

namespace {
constexpr std::string_view kMarkerText =
    "This folder was made for Skybrawl's records and settings (RECORD.bin, config.cfg and their kept copies).\n";

std::string marker_of(const std::string& folder) { return folder + "/" + data_folder_marker; }

// Lays the folder's marker unless it has one: 0, or the errno.
int mark(const std::string& folder) {
    const std::string marker = marker_of(folder);
    // O_EXCL makes the creation fail on whatever stands there already, a dangling symbolic link
    // included, so nothing existing is written over.
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno != EEXIST ? errno : data_folder_marked(folder) ? 0 : EEXIST;
    int error = 0;
    // A write may take only part of the text; the loop goes on from where it stopped.
    for (std::size_t at = 0; !error && at < kMarkerText.size();) {
        const ssize_t n = ::write(fd, kMarkerText.data() + at, kMarkerText.size() - at);
        if (n < 0) error = errno;
        else at += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so that counts as a failure too.
    if (::close(fd) != 0 && !error) error = errno;
    // Leaves no half-written marker, which would count as a mark, and lets the caller's rmdir find
    // the folder empty.
    if (error) ::unlink(marker.c_str());
    return error;
}
}  // namespace

std::string user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative path is passed over as if unset, and HOME is tried next.
    if (xdg && *xdg == '/') return std::string(xdg) + "/skybrawl";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    return std::string(home) + "/.local/share/skybrawl";
}

bool data_folder_marked(const std::string& folder) {
    struct stat st {};
    return ::lstat(marker_of(folder).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string data_folder_marker_in_the_way(const std::string& folder) {
    struct stat st {};
    // Also empty when lstat fails for another reason than a missing file.
    if (::lstat(marker_of(folder).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return S_ISDIR(st.st_mode)    ? "a folder"
           : S_ISLNK(st.st_mode)  ? "a symbolic link"
           : S_ISFIFO(st.st_mode) ? "a FIFO"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "a device";
}

// Once one folder on the way is made here, those below it are new too, so a non-empty `made` at
// the last step means the folder itself is new and gets its marker.
int data_folder_make(const std::string& folder, std::string* failed_at, bool claim) {
    if (folder.empty()) return ENOENT;
    // The folders made here, the deepest last: a failure takes them away
    // again, so that none is left of a folder that could not be made.
    std::vector<std::string> made;
    auto failed = [&](int error, const std::string& at) {
        // Deepest first, as rmdir takes only empty folders.
        for (auto step = made.rbegin(); step != made.rend(); ++step) ::rmdir(step->c_str());
        if (failed_at) *failed_at = at;
        return error;
    };
    // Searching from 1 skips the leading slash: "/home/a/b" gives "/home", "/home/a", then the
    // whole path, where find returns npos.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        const bool last = at == std::string::npos;
        struct stat st {};
        int error = 0;
        if (::mkdir(step.c_str(), 0700) == 0) {
            // Noted before the chmod, so a folder whose chmod fails is taken away as well.
            made.push_back(step);
            // mkdir's mode is cut by the umask; chmod's is not.
            error = ::chmod(step.c_str(), 0700) == 0 ? 0 : errno;
        } else if (errno != EEXIST) {
            error = errno;
        } else if (::stat(step.c_str(), &st) != 0) {
            error = errno;
        } else if (!S_ISDIR(st.st_mode)) {
            error = ENOTDIR;
        }
        if (error) return failed(error, step);
        // A folder made here gets its marker at once.
        if (last && (!made.empty() || claim) && (error = mark(step)) != 0) return failed(error, marker_of(step));
        if (last) return 0;
    }
}

std::string data_folder_problem(const std::string& folder, bool claim) {
    if (folder.empty()) return "There is no data folder for the player's records and settings: HOME is not set.";
    std::string step;
    const int error = data_folder_make(folder, &step, claim);
    if (!error) return {};
    // EEXIST comes only from the marker, since for a folder on the way it just leads to the stat.
    if (const std::string other = data_folder_marker_in_the_way(folder); error == EEXIST && !other.empty())
        return "The data folder " + shown_text(folder) +
               " for the player's records and settings cannot be marked as made for them: " + shown_text(step) +
               " is " + other + ", not the file that marks it. Move it away or remove it, then install again.";
    std::string why = std::strerror(error);
    // Names the step when it is not the folder itself, such as a parent that refused the mkdir.
    if (step != folder) why = shown_text(step) + ": " + why;
    return "The data folder " + shown_text(folder) + " for the player's records and settings cannot be made: " + why +
           ".";
}
