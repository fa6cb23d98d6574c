#include "platform/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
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

namespace {
constexpr std::string_view kData = "data ";
}

std::string install_file_start(const std::string& data_relative) {
    return std::string(install_file_first_line) + std::string(kData) + path_written(data_relative) + "\n";
}

std::optional<std::string> install_file_data(std::string_view text) {
    if (!text.starts_with(install_file_first_line)) return std::nullopt;
    text.remove_prefix(install_file_first_line.size());
    const std::size_t end = text.find('\n');
    if (!text.starts_with(kData) || end == std::string_view::npos) return std::nullopt;
    const auto data = path_read(text.substr(kData.size(), end - kData.size()));
    if (!data || data->empty()) return std::nullopt;
    return data;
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
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}
