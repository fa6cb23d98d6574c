#include "shell/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/message_text.h"
#include "platform/platform.h"
#include "platform/registry.h"

std::string cd_root;

namespace {

CdRootSource root_source;

bool same_ignoring_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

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
// Whether the current folder is the installed game's, as the installer
// wrote it into the registry's file (whatever backend the game runs on):
// the very folder, by device and inode, whatever path leads to it.
bool running_installed() {
    const auto installed = FileRegistry(user_registry_path()).get(launcher_registry_key, "InstallDir");
    struct stat there {}, here {};
    return installed && ::stat(installed->c_str(), &there) == 0 && ::stat(".", &here) == 0 &&
           there.st_dev == here.st_dev && there.st_ino == here.st_ino;
}
}  // namespace

std::string path_disk_data(std::string_view name) {
    if (!running_installed()) return path_local_data(name);
    const std::string folder = user_data_folder();
    if (folder.empty()) return {};  // no home: nowhere to keep them
    // A folder that cannot be made is told by the save that then fails.
    user_data_folder_make();
    return resolve(folder + '/', name).path;
}

std::string path_cd_data(std::string_view name) { return resolve(cd_root, data_name(name)).path; }

std::string path_find_data(std::string_view name) {
    const Resolved disk = resolve("", data_name(name));
    if (disk.exists) return disk.path;
    if (cd_root.empty()) return {};
    const Resolved cd = resolve(cd_root, data_name(name));
    return cd.exists ? cd.path : std::string{};
}
