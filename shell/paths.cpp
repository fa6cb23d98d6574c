#include "shell/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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
        if (exists && !path_exists(path)) {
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

bool path_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::vector<std::string> cd_roots_in_mount_text(std::string_view text) {
    std::vector<std::string> roots;
    auto unescape = [](std::string_view s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
                s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
                out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
                i += 3;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        const std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // device, mount point, type, ...
        std::string_view fields[3];
        std::size_t k = 0, at = 0;
        while (k < 3 && at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
            const std::size_t start = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
            if (at > start) fields[k++] = line.substr(start, at - start);
        }
        if (k < 3 || (fields[2] != "iso9660" && fields[2] != "udf")) continue;
        std::string root = unescape(fields[1]);
        if (root.empty()) continue;
        if (root.back() != '/') root += '/';
        roots.push_back(std::move(root));
    }
    return roots;
}

std::optional<std::vector<std::string>> cd_roots_from_mounts(const char* mount_table_path) {
    std::FILE* f = std::fopen(mount_table_path, "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return cd_roots_in_mount_text(text);
}

void cd_set_root_source(CdRootSource source) { root_source = std::move(source); }

const std::string* cd_find_drive(const char* relative) {
    cd_root.clear();
    const auto roots = root_source ? root_source() : cd_roots_from_mounts("/proc/self/mounts");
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

std::string path_disk_data(std::string_view name) { return resolve("", data_name(name)).path; }

std::string path_cd_data(std::string_view name) { return resolve(cd_root, data_name(name)).path; }

std::string path_find_data(std::string_view name) {
    const Resolved disk = resolve("", data_name(name));
    if (disk.exists) return disk.path;
    if (cd_root.empty()) return {};
    const Resolved cd = resolve(cd_root, data_name(name));
    return cd.exists ? cd.path : std::string{};
}
