// The game's installer: copies the game and its data from the CD, the
// installer's own folder, to ~/.local/lib/skybrawl, puts a starter in
// ~/.local/bin, then writes the registry key by which the launcher knows the
// game is installed. It writes nothing on the CD, which may be read-only.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "launcher/launcher.h"
#include "platform/file_replace.h"
#include "platform/programs.h"
#include "platform/registry.h"

namespace {
namespace fs = std::filesystem;

// Starts the installed game in its own folder, where its GameData is.
constexpr std::string_view kStarter =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" && exec ./skybrawl\n";

constexpr fs::perms kProgramMode = static_cast<fs::perms>(0755), kDataMode = static_cast<fs::perms>(0644);

int fail(const std::string& text) {
    platform().message_box(text, "Skybrawl Install", MsgBoxButtons::ok);
    return 1;
}

// The player's own copy, which a later install can replace, whatever modes
// the CD gives its files.
void install_file(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const bool program = (fs::status(from).permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(to, program ? kProgramMode : kDataMode);
}

// The settings and records of runs from the CD stay behind.
void install_data(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path name = e.path().filename();
        if (e.is_directory()) install_data(e.path(), to / name);
        else if (name != "config.cfg" && name != "RECORD.bin") install_file(e.path(), to / name);
    }
}

void install(const fs::path& cd, const fs::path& prefix) {
    const fs::path game = prefix / "lib/skybrawl", bin = prefix / "bin";
    fs::create_directories(game);
    install_file(cd / launcher_game_program, game / launcher_game_program);
    install_data(cd / "GameData", game / "GameData");
    fs::create_directories(bin);
    const fs::path starter = bin / "skybrawl";
    const FileSave save = file_replace(starter, {reinterpret_cast<const uint8_t*>(kStarter.data()), kStarter.size()},
                                       static_cast<mode_t>(kProgramMode));
    if (!save.saved())
        throw fs::filesystem_error("cannot write", starter, std::error_code(save.error, std::generic_category()));
}

// "PATH: reason." of a failed step, both paths for a copy.
std::string failed_step(const fs::filesystem_error& e) {
    std::string where = e.path1().string();
    if (!e.path2().empty()) where = "Copying " + where + " to " + e.path2().string();
    return where + ": " + e.code().message() + ".";
}
}  // namespace

int main() {
    try {
        platform_init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Skybrawl Install: %s\n", e.what());
        return 1;
    }
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return fail("Skybrawl cannot be installed: there is no home folder.");
    const std::string prefix = std::string(home) + "/.local";
    try {
        install(program_folder(), prefix);
    } catch (const fs::filesystem_error& e) {
        return fail("Skybrawl could not be installed into " + prefix + ".\n" + failed_step(e));
    }
    if (!platform().registry().set(launcher_registry_key, "InstallDir", prefix + "/lib/skybrawl")) {
        const int error = errno;
        return fail("Skybrawl is installed, but its registry key cannot be written.\n" + user_registry_path() + ": " +
                    std::strerror(error) + ".");
    }
    platform().message_box("Skybrawl is installed. Start it with " + prefix + "/bin/skybrawl.",
                           "Skybrawl Install", MsgBoxButtons::ok);
    platform_shutdown();
    return 0;
}
