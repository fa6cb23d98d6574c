#include "launcher/installer/desktop_files.h"

#include <fcntl.h>

#include "content/program_icon.h"
#include "launcher/installer/step_failed.h"
#include "platform/small_file.h"

namespace fs = std::filesystem;

namespace {
// No icon of the game's is larger than this.
constexpr std::size_t kIconMax = 1 << 20;

std::string icon_read(const fs::path& path) {
    SmallFile icon = small_file_read(AT_FDCWD, path.c_str(), kIconMax);
    switch (icon.read) {
    case SmallFile::Read::whole: return std::move(icon.text);
    case SmallFile::Read::too_large: throw refused(path, "larger than any icon of the game's");
    case SmallFile::Read::not_a_file: throw refused(path, "not a file, where the icon is to be");
    case SmallFile::Read::absent:
    case SmallFile::Read::unreadable: break;
    }
    throw failed(path, std::error_code(icon.error, std::generic_category()));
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
                         icon_read(game_data / icon_png_name(size))});
    }
    return files;
}
