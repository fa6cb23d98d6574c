#include "launcher/installer/desktop_files.h"

#include <fstream>
#include <sstream>

#include "content/program_icon.h"
#include "launcher/installer/step_failed.h"

namespace fs = std::filesystem;

namespace {
// An argument of an Exec line, quoted where it holds a character the
// desktop's command lines reserve, then escaped as any string value is.
std::string exec_argument(const std::string& arg) {
    std::string quoted;
    bool reserved = false;
    for (const char c : arg) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) reserved = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (reserved) quoted = '"' + quoted + '"';
    std::string value;
    for (const char c : quoted) value += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return value;
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw refused(path, "not readable, though the CD has it");
    return bytes.str();
}
}  // namespace

std::string desktop_entry(const fs::path& starter) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Skybrawl\n"
           "GenericName=Arcade basketball\n"
           "Comment=Two on two basketball on the city's rooftops\n"
           "Exec=" +
           exec_argument(starter.string()) +
           "\n"
           "Icon=skybrawl\n"
           "Terminal=false\n"
           "Categories=Game;SportsGame;\n";
}

std::vector<DesktopFile> desktop_files(const fs::path& share, const fs::path& starter, const fs::path& game_data) {
    std::vector<DesktopFile> files{{share / "applications/skybrawl.desktop", desktop_entry(starter)}};
    for (const int size : kIconSizes) {
        const std::string edge = std::to_string(size);
        files.push_back({share / "icons/hicolor" / (edge + "x" + edge) / "apps/skybrawl.png",
                         read_whole(game_data / icon_png_name(size))});
    }
    return files;
}
