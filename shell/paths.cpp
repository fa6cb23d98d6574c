#include "shell/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/data_folder.h"
#include "platform/file_replace.h"
#include "platform/install_file.h"
#include "platform/files.h"
#include "platform/message_text.h"
#include "platform/platform.h"

std::string cd_root;

namespace {

CdRootSource root_source;

// The entry of folder dir (empty: the current directory) whose name equals
// name without regard to case; the first in byte order when several do.
std::optional<std::string> entry_ignoring_case(const std::string& dir, std::string_view name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        if (same_ignoring_case(e->d_name, name) && (!found || *found > e->d_name)) found = e->d_name;
    }
    closedir(d);
    return found;
}

// A path is taken as there unless the system says it is absent: one that
// cannot be looked at (a folder on the way that may not be searched, a loop
// of links) is kept as it is, so that opening it tells why.
bool there_or_unreachable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

struct Resolved {
    std::string path;  // empty when too long
    bool exists;
};

// base ("" or a folder ending in '/') joined with a data name whose
// components are separated by backslashes or slashes. Components that exist
// take their spelling on the disk; after the first that does not, the rest
// are kept as given.
Resolved resolve(const std::string& base, std::string_view name) {
    std::string path = base;
    bool exists = true;
    bool first = true;
    std::size_t i = 0;
    while (i <= name.size()) {
        std::size_t j = name.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = name.size();
        const std::string_view part = name.substr(i, j - i);
        i = j + 1;
        if (part.empty()) continue;
        const std::string dir = path;
        if (!first) path += '/';
        first = false;
        if (path.size() + part.size() > path_max) return {"", false};
        path += part;
        if (exists && !there_or_unreachable(path)) {
            if (auto e = entry_ignoring_case(dir, part)) {
                path.resize(path.size() - part.size());
                path += *e;
            } else {
                exists = false;
            }
        }
    }
    return {path, exists};
}

std::string data_name(std::string_view name) {
    std::string s = data_folder;
    s += '/';
    s += name;
    return s;
}

}  // namespace

bool path_exists(const std::string& path) { return file_attributes(path).has_value(); }

namespace {
std::optional<std::vector<std::string>> platform_cd_roots() {
    const auto drives = platform().drives();
    if (!drives) return std::nullopt;
    std::vector<std::string> roots;
    for (const Drive& d : *drives)
        if (d.type == DriveType::cdrom) roots.push_back(d.root);
    return roots;
}
}  // namespace

void cd_set_root_source(CdRootSource source) { root_source = std::move(source); }

const std::string* cd_find_drive(const char* relative) {
    cd_root.clear();
    const auto roots = root_source ? root_source() : platform_cd_roots();
    if (!roots) return nullptr;
    for (const std::string& root : *roots) {
        if (root.size() > path_max) continue;
        if (!relative) {
            cd_root = root;
            break;
        }
        if (root.size() + std::strlen(relative) > path_max) continue;
        if (resolve(root, relative).exists) {
            cd_root = root;
            break;
        }
    }
    return &cd_root;
}

std::string folder_problem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "not a folder" : std::strerror(errno);
    return S_ISDIR(st.st_mode) ? "" : "not a folder";
}

namespace {
// Whether the disk has an entry "GameData", and what keeps it from being
// used ("" when it is a folder).
struct DiskDataFolder {
    bool exists;
    std::string problem;
};
DiskDataFolder disk_data_folder() {
    const Resolved disk = resolve("", data_folder);
    return {disk.exists, disk.exists ? folder_problem(disk.path) : ""};
}
}  // namespace

bool data_folder_found() {
    const DiskDataFolder disk = disk_data_folder();
    return (disk.exists && disk.problem.empty()) || !cd_root.empty();
}

std::string data_folder_search_report() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const std::string where = ec ? "the current folder" : shown_text(here.string());
    const std::string problem = disk_data_folder().problem;
    std::string text = std::string("no \"") + data_folder + "\" folder in " + where;
    std::string nor = ", nor on ";
    if (!problem.empty()) {
        text = std::string("\"") + data_folder + "\" in " + where + ": " + problem;
        nor = "; nor is there one on ";
    }
    const auto roots = root_source ? root_source() : platform_cd_roots();
    if (!roots) return text + ", and the CD-ROM drives cannot be listed";
    if (roots->empty()) return text + nor + "a CD-ROM drive (none is mounted)";
    text += nor + "the CD-ROM drive";
    if (roots->size() > 1) text += 's';
    for (std::size_t i = 0; i < roots->size(); ++i) text += (i ? ", " : " ") + shown_text((*roots)[i]);
    return text;
}

std::string path_local_data(std::string_view name) { return resolve("", data_name(name)).path; }

namespace {
// Where this run keeps the player's files, decided once: the data folder
// its install file names, or none (a game that is no install keeps them in
// its GameData).
struct InstallPaths {
    bool decided = false;
    std::optional<std::string> data;
    std::string problem;  // why the game cannot start from here
    std::string unkept;   // why it keeps none of the player's files
    int lock = -1;        // the install file, held
};
InstallPaths install_paths;

// The current folder as the shell that started the game named it (PWD,
// where that names this folder), the links on the way kept; else as the
// system names it.
std::filesystem::path folder_as_named(const std::filesystem::path& resolved) {
    const char* pwd = std::getenv("PWD");
    struct stat named {}, here {};
    if (pwd && *pwd == '/' && ::stat(pwd, &named) == 0 && ::stat(".", &here) == 0 && named.st_dev == here.st_dev &&
        named.st_ino == here.st_ino)
        return pwd;
    return resolved;
}

// The install file of the current folder, read from an open file that is
// then held locked shared for the run (without one, the folder is): an
// install that replaces this one takes it exclusively, so that no game runs
// from an install while it is laid down or cleared.
InstallPaths decide_install() {
    InstallPaths d;
    d.decided = true;
    int fd = -1;
    InstallLock lock = install_lock(install_file_name, false, false, fd);
    // Without an install file the folder itself is held: it may be an
    // install from before install files, which an install takes the same.
    const bool folder = lock == InstallLock::absent;
    if (folder) lock = install_lock(".", false, false, fd);
    if (folder && lock == InstallLock::taken) {
        d.lock = fd;  // nothing allocated: memory may be short this early
        return d;
    }
    const int error = errno;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const std::string file = shown_text((here / install_file_name).string());
    if (lock == InstallLock::held) {
        d.problem = "An install of Skybrawl is running in " + shown_text(here.string()) +
                    "; start the game once it has ended.";
        return d;
    }
    if (lock == InstallLock::failed) {
        d.problem = (folder ? shown_text(here.string()) : file) + ": " + std::strerror(error);
        return d;
    }
    const std::string text = install_file_start_of(fd);
    const auto data = install_file_data(text);
    if (!data) {
        d.problem = file + (text.starts_with(install_file_first_line)
                                ? ": its lines naming the data folder are damaged, and the game writes nowhere they "
                                  "name; install the game again."
                                : ": not an install file of Skybrawl's; install the game again.");
        ::close(fd);
        return d;
    }
    // The one data folder its install names, by whatever name the game was
    // started in it; decided once, so that no later change of folder moves
    // the files.
    d.data = install_data_folder(*data, folder_as_named(here), here);
    // The game writes only in a folder made for the player's files, never
    // in another of his, where its names, matched whatever their case,
    // could find files of his own.
    if (const std::string problem = data_folder_problem(*d.data); !problem.empty()) {
        d.unkept = problem + " The game plays, but its records and settings are not kept: they are lost when it ends.";
    } else if (!data_folder_marked(*d.data)) {
        const std::string marker = *d.data + "/" + data_folder_marker, other = data_folder_marker_in_the_way(*d.data);
        d.problem = "The data folder " + shown_text(*d.data) + " that " + file +
                    (other.empty() ? " names was not made for the player's records and settings (it holds no " +
                                         std::string(data_folder_marker) +
                                         "), and the game writes nothing in it: install the game again."
                                   : " names is not marked as made for the player's records and settings: " +
                                         shown_text(marker) + " is " + other +
                                         ", not the file that marks it, and the game writes nothing in the folder. "
                                         "Move " + shown_text(marker) +
                                         " away or remove it, then install the game again.");
        ::close(fd);
        return d;
    }
    d.lock = fd;  // open, and locked, until the game ends
    return d;
}
}  // namespace

PathsDecided paths_decide() {
    if (install_paths.lock >= 0) ::close(install_paths.lock);
    install_paths = decide_install();
    return {install_paths.problem, install_paths.unkept};
}

bool players_files_unkept() { return !install_paths.unkept.empty(); }

std::string path_disk_data(std::string_view name) {
    if (!install_paths.decided) install_paths = decide_install();
    if (!install_paths.problem.empty() || !install_paths.unkept.empty()) return {};  // nowhere that is the player's
    if (!install_paths.data) return path_local_data(name);
    // Made at the start; one removed since is told by the save that then
    // fails.
    data_folder_make(*install_paths.data);
    return resolve(*install_paths.data + '/', name).path;
}

std::string path_cd_data(std::string_view name) { return resolve(cd_root, data_name(name)).path; }

std::string path_find_data(std::string_view name) {
    const Resolved disk = resolve("", data_name(name));
    if (disk.exists) return disk.path;
    if (cd_root.empty()) return {};
    const Resolved cd = resolve(cd_root, data_name(name));
    return cd.exists ? cd.path : std::string{};
}
