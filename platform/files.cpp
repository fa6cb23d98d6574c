#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

std::optional<uint32_t> file_attributes(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    uint32_t attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= file_attr::directory;
    if (::access(path.c_str(), W_OK) != 0) attr |= file_attr::read_only;
    return attr == 0 ? file_attr::normal : attr;
}
