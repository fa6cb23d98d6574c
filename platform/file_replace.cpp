#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* TEMP_SUFFIX = ".XXXXXX";  // what mkstemp replaces
constexpr std::size_t TEMP_LETTERS = 6;

bool write_all(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_temporary_of(const char* entry, const std::string& name) {
    const std::size_t n = name.size();
    if (std::strlen(entry) != n + 1 + TEMP_LETTERS || std::strncmp(entry, name.c_str(), n) != 0 || entry[n] != '.')
        return false;
    for (std::size_t i = n + 1; entry[i]; ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> file_write_temporary(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    std::string temp = path + TEMP_SUFFIX;
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::nullopt;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

bool file_commit_temporary(const std::string& temp, const std::string& path) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool file_replace(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
    std::optional<std::string> temp = file_write_temporary(path, data, mode);
    return temp && file_commit_temporary(*temp, path);
}

void file_remove_stale_temporaries(const std::string& path) {
    const std::string folder = folder_of(path), name = name_of(path);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (!is_temporary_of(e->d_name, name)) continue;
        const std::string stale = folder + "/" + e->d_name;
        struct stat st;
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
    }
    ::closedir(d);
}
