#include "platform/install_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/data_folder.h"

#include "platform/small_file.h"

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kDataAsNamed = "data-as-named ", kDataResolved = "data ", kLaidAt = "laid-at ";

// The install file's own lines read: its data folder, and where they end.
struct StartRead {
    InstallData data;
    std::size_t end;
};
std::optional<StartRead> start_read(std::string_view text) {
    if (!text.starts_with(install_file_first_line)) return std::nullopt;
    std::size_t at = install_file_first_line.size();
    // The rest of the line at `at` that starts with `key`, read as a path;
    // at then after it.
    auto line = [&](std::string_view key) -> std::optional<std::string> {
        const std::string_view rest = text.substr(at);
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || !rest.starts_with(key)) return std::nullopt;
        at += end + 1;
        return path_read(rest.substr(key.size(), end - key.size()));
    };
    const bool as_named = text.substr(at).starts_with(kDataAsNamed);
    const auto data = line(as_named ? kDataAsNamed : kDataResolved);
    if (!data || data->empty()) return std::nullopt;
    StartRead read{{*data, as_named}, at};
    if (text.substr(at).starts_with(kLaidAt)) {
        const auto laid = line(kLaidAt);
        if (!laid || !laid->starts_with('/')) return std::nullopt;
        read.data.laid = *laid;
        read.end = at;
    }
    return read;
}

// Whether two paths lead to the same folder.
bool same_folder(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

std::string install_file_start(const InstallData& data) {
    std::string text = std::string(install_file_first_line) +
                       std::string(data.as_named ? kDataAsNamed : kDataResolved) + path_written(data.path) + "\n";
    if (!data.laid.empty()) text += std::string(kLaidAt) + path_written(data.laid) + "\n";
    return text;
}

std::optional<InstallData> install_file_data(std::string_view text) {
    const auto read = start_read(text);
    if (!read) return std::nullopt;
    return read->data;
}

std::string install_data_folder(const InstallData& data, const fs::path& named, const fs::path& resolved) {
    auto under = [&](const fs::path& install) {
        std::string folder = (install / data.path).lexically_normal().string();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    };
    if (data.path.front() == '/') return under({});
    if (!data.as_named) return under(resolved);
    // The install as laid down, and where an installer lays it in this
    // home (one renamed or copied since), where either is this folder.
    const char* home = std::getenv("HOME");
    const std::string in_home = home && *home == '/' ? std::string(home) + "/.local/lib/skybrawl" : "";
    std::vector<std::string> readings;
    for (const std::string& install : {data.laid, in_home})
        if (!install.empty() && same_folder(install, resolved)) readings.push_back(under(install));
    readings.push_back(under(named));
    readings.push_back(under(resolved));
    for (const std::string& folder : readings)
        if (data_folder_marked(folder)) return folder;
    return readings.front();
}

std::string path_written(std::string_view path) {
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= ' ' || b == '%' || b == 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> path_read(std::string_view written) {
    std::string out;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto b = static_cast<unsigned char>(written[i]);
        if (b <= ' ' || b == 0x7f) return std::nullopt;
        if (b != '%') {
            out += written[i];
            continue;
        }
        if (i + 2 >= written.size()) return std::nullopt;
        const int hi = digit(written[i + 1]), lo = digit(written[i + 2]);
        // A NUL would end the path the system sees short of what it names.
        if (hi < 0 || lo < 0 || hi + lo == 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string install_file_start_of(int fd) {
    SmallFile start = small_file_read(fd, install_file_start_max);
    return start.read == SmallFile::Read::whole || start.read == SmallFile::Read::too_large ? std::move(start.text)
                                                                                           : std::string();
}

namespace {
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
constexpr std::size_t kHashBlock = 1 << 16;

// The hash taken on over a block of at most kHashBlock bytes, a word at a
// time (the last one filled with zeros).
std::uint64_t hash_more(std::uint64_t hash, std::uint64_t* block, std::size_t n) {
    const std::size_t words = (n + 7) / 8;
    if (n % 8) std::memset(reinterpret_cast<char*>(block) + n, 0, words * 8 - n);
    for (std::size_t i = 0; i < words; ++i) hash = (hash ^ block[i]) * 1099511628211ull;
    return hash;
}

// The hash of a regular file's bytes; nullopt when it cannot be read.
std::optional<std::uint64_t> hash_of(int dir, const fs::path& path) {
    const int fd = ::openat(dir, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::uint64_t hash = kHashStart;
    std::uint64_t block[kHashBlock / 8];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0) hash = hash_more(hash, block, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0) return std::nullopt;
    return hash;
}
}  // namespace

std::optional<Laid> laid_of(int dir, const fs::path& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Laid{true, 0, 0};
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    const auto hash = hash_of(dir, path);
    if (!hash) return std::nullopt;
    return Laid{false, static_cast<std::uint64_t>(st.st_size), *hash};
}

Laid laid_of(std::string_view bytes) {
    std::uint64_t hash = kHashStart;
    std::uint64_t block[kHashBlock / 8];
    for (std::size_t at = 0; at < bytes.size(); at += kHashBlock) {
        const std::size_t n = std::min(kHashBlock, bytes.size() - at);
        std::memcpy(block, bytes.data() + at, n);
        hash = hash_more(hash, block, n);
    }
    return {false, bytes.size(), hash};
}

namespace {
constexpr std::string_view kEnd = "end\n";

// No list, nor an install file holding one, is larger than this.
constexpr std::size_t kListMax = 1 << 20;

// The whole of a file of the install; nullopt when there is none, and
// `unreadable` set when there is something else that cannot be read whole.
std::optional<std::string> text_in(const fs::path& install, const char* name, bool& unreadable) {
    SmallFile file = small_file_read(AT_FDCWD, (install / name).c_str(), kListMax);
    if (file.read == SmallFile::Read::absent) return std::nullopt;
    if (file.read != SmallFile::Read::whole) unreadable = true;
    return std::move(file.text);
}

// The lines of a list into `list`; false when one of them does not read.
bool lines_read(std::string_view text, InstallList& list) {
    bool all = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        char kind[8] = {};
        Laid laid;
        int at = 0;
        const bool parsed =
            end != std::string_view::npos &&
            std::sscanf(line.c_str(), "%7s %" SCNu64 " %" SCNx64 " %n", kind, &laid.size, &laid.hash, &at) == 3 &&
            at > 0;
        laid.folder = std::string_view(kind) == "folder";
        const auto path = parsed ? path_read(std::string_view(line).substr(static_cast<std::size_t>(at)))
                                 : std::nullopt;
        if (!parsed || (!laid.folder && std::string_view(kind) != "file") || !path || path->empty() ||
            path->front() == '/') {
            all = false;
            continue;
        }
        list[*path] = laid;
    }
    return all;
}

// What follows the install file's own lines.
std::string_view after_data_line(std::string_view text) { return text.substr(start_read(text)->end); }
}  // namespace

ListRead list_in(const fs::path& install) {
    bool unreadable = false;
    const auto start = text_in(install, install_file_name, unreadable);
    const auto listed = text_in(install, install_list_name, unreadable);
    ListRead read{ListRead::damaged, {}};
    if (unreadable) return read;
    const bool start_whole = !start || (install_file_data(*start) && after_data_line(*start).empty());
    if (!listed) {
        // No list of its own: an install from before lists, or one whose
        // install file holds its list, whose end it does not say.
        if (start_whole) read.state = ListRead::none;
        else if (install_file_data(*start) && lines_read(after_data_line(*start), read.list))
            read.state = ListRead::unended;
        return read;
    }
    const std::string_view text = *listed;
    const bool ends = text == kEnd || text.ends_with("\n" + std::string(kEnd));
    if (lines_read(ends ? text.substr(0, text.size() - kEnd.size()) : text, read.list) && ends && start_whole)
        read.state = ListRead::whole;
    return read;
}

std::string list_written(const InstallList& list) {
    std::string text;
    for (const auto& [path, laid] : list) {
        char line[128];
        std::snprintf(line, sizeof line, "%s %" PRIu64 " %" PRIx64 " ", laid.folder ? "folder" : "file", laid.size,
                      laid.hash);
        text += line + path_written(path.string()) + "\n";
    }
    return text + std::string(kEnd);
}

bool still_laid(const Laid& laid, int dir, const fs::path& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode) != laid.folder) return false;
    if (laid.folder) return true;
    if (static_cast<std::uint64_t>(st.st_size) != laid.size) return false;
    const auto now = laid_of(dir, path, st);
    return now && now->hash == laid.hash;
}

InstallLock install_lock(const char* path, bool exclusive, bool create, int& fd) {
    fd = ::open(path, (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT && !create ? InstallLock::absent : InstallLock::failed;
    // A FIFO or a device is refused, never waited on.
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) error = EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    else if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) error = errno;
    if (!error) return InstallLock::taken;
    ::close(fd);
    fd = -1;
    errno = error;
    return error == EWOULDBLOCK ? InstallLock::held : InstallLock::failed;
}
