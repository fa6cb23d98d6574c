#include "launcher/installer/desktop_files.h"

#include <fstream>
#include <sstream>

#include "content/program_icon.h"
#include "launcher/installer/step_failed.h"

namespace fs = std::filesystem;

namespace {
std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw refused(path, "not readable, though the CD has it");
    return bytes.str();
}
}  // namespace

std::string desktop_entry() {
    // The starter by the home as the desktop names it: a home's name may
    // hold any byte, and a desktop file only text, without control bytes.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Skybrawl\n"
           "GenericName=Arcade basketball\n"
           "Comment=Two on two basketball on the city's rooftops\n"
           R"(Exec=/bin/sh -c "exec \\"\\$HOME/.local/bin/skybrawl\\"")" "\n"
           "Icon=skybrawl\n"
           "Terminal=false\n"
           "Categories=Game;SportsGame;\n";
}

std::vector<DesktopFile> desktop_files(const fs::path& share, const fs::path& game_data) {
    std::vector<DesktopFile> files{{share / "applications/skybrawl.desktop", desktop_entry()}};
    for (const int size : kIconSizes) {
        const std::string edge = std::to_string(size);
        files.push_back({share / "icons/hicolor" / (edge + "x" + edge) / "apps/skybrawl.png",
                         read_whole(game_data / icon_png_name(size))});
    }
    return files;
}
