#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>
#include <sys/stat.h>

#include "platform/file_replace.h"
#include "platform/files.h"

std::optional<std::string> MemoryRegistry::get(const std::string& key, const std::string& name) {
    auto it = values_.find({key, name});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryRegistry::set(const std::string& key, const std::string& name, const std::string& value) {
    values_[{key, name}] = value;
    return true;
}

// The file holds one value a line: key TAB name TAB value, with backslash,
// tab and newline written as \\, \t and \n.
namespace {
using Values = std::map<std::pair<std::string, std::string>, std::string>;

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            char e = line[++i];
            fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Values sort by key first, so a key's values start at its empty name.
bool has_key(const Values& values, const std::string& key) {
    auto it = values.lower_bound({key, ""});
    return it != values.end() && it->first.first == key;
}

// The values of the file, none when it does not exist; nullopt when it
// cannot be used (not a regular file, larger than a registry grows, or
// unreadable), so that no set writes over what it holds; errno then says
// why.
std::optional<Values> read_values(const std::string& path) {
    OpenedFile f = file_open_for_reading(path, REGISTRY_FILE_MAX);
    if (f.status == FileOpen::missing) return Values{};
    if (f.status != FileOpen::ok) {
        std::error_code ec;
        errno = f.status == FileOpen::unreadable          ? f.error
                : f.status == FileOpen::too_large         ? EFBIG
                : std::filesystem::is_directory(path, ec) ? EISDIR
                                                          : EINVAL;
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(f.size), '\0');
    errno = 0;
    if (std::fread(text.data(), 1, text.size(), f.file.get()) != text.size()) {
        // A read that ends early without a reason of its own (a file cut
        // while it is read, or one whose size says more than it holds).
        if (!std::ferror(f.file.get()) || errno == 0) errno = EIO;
        return std::nullopt;
    }
    Values values;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        auto fields = split_fields(text.substr(at, end - at));
        if (fields.size() == 3) values[{fields[0], fields[1]}] = fields[2];
        at = end + 1;
    }
    return values;
}
}  // namespace

FileRegistry::FileRegistry(std::string path) : path_(std::move(path)) {}

std::optional<std::string> FileRegistry::get(const std::string& key, const std::string& name) {
    std::optional<Values> values = read_values(path_);
    if (!values) return std::nullopt;
    auto it = values->find({key, name});
    if (it == values->end()) return std::nullopt;
    return it->second;
}

bool FileRegistry::set(const std::string& key, const std::string& name, const std::string& value) {
    std::optional<Values> read = read_values(path_);
    if (!read) return false;
    Values& values = *read;
    values[{key, name}] = value;
    std::error_code ec;
    std::filesystem::path p(path_);
    if (p.has_parent_path() && !std::filesystem::create_directories(p.parent_path(), ec) && ec) {
        errno = ec.value();  // the caller says why: a folder that cannot be made, not the file it would hold
        return false;
    }
    std::string text;
    for (const auto& [k, v] : values) text += escape(k.first) + '\t' + escape(k.second) + '\t' + escape(v) + '\n';
    // Saved as the game's own files are, so that a crash never leaves half
    // a registry.
    file_remove_stale_temporaries(path_);
    const FileSave save = file_replace(path_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                       S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (!save.saved()) errno = save.error;  // the caller says why
    return save.saved();
}

bool MemoryRegistry::key_exists(const std::string& key) { return has_key(values_, key); }

bool FileRegistry::key_exists(const std::string& key) {
    std::optional<Values> values = read_values(path_);
    return values && has_key(*values, key);
}

std::string user_registry_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/skybrawl/registry";
}
