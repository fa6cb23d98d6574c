// The game's installer: copies the game and its data from the CD, the
// installer's own folder, to ~/.local/lib/skybrawl, puts a starter in
// ~/.local/bin, then writes the registry key by which the launcher knows the
// game is installed. It writes nothing on the CD, which may be read-only.
//
// The copy is made in a folder beside the installed game and swapped in
// whole; a failure on the way removes it and leaves the earlier install
// (or none), its starter and its key as they were.
#include <fcntl.h>
#include <unistd.h>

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
#include "platform/message_text.h"
#include "platform/programs.h"
#include "platform/registry.h"

namespace {
namespace fs = std::filesystem;

// Starts the installed game in its own folder, where its GameData is.
constexpr std::string_view kStarter =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" && exec ./skybrawl\n";

constexpr fs::perms kProgramMode = static_cast<fs::perms>(0755), kDataMode = static_cast<fs::perms>(0644);

// Something in the CD's data that is not copied, and what it is.
struct NotCopied {
    fs::path path;
    const char* what;
};

int fail(const std::string& text) {
    platform().message_box(text, "Skybrawl Install", MsgBoxButtons::ok);
    return 1;
}

std::error_code last_error() { return {errno, std::generic_category()}; }

// The player's own copy, which a later install can replace, whatever modes
// the CD gives its files.
void install_file(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const bool program = (fs::status(from).permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(to, program ? kProgramMode : kDataMode);
}

// The settings and records of runs from the CD stay behind. Only files and
// folders are copied: the installed game must not hang on where a link
// leads (the CD, which goes, or back into the data, without end). The CD's
// GameData itself may be a link.
void install_data(const fs::path& from, const fs::path& to) {
    fs::create_directory(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path name = e.path().filename();
        if (name == "config.cfg" || name == "RECORD.bin") continue;
        if (e.is_symlink()) throw NotCopied{e.path(), "a symbolic link"};
        if (e.is_directory()) install_data(e.path(), to / name);
        else if (e.is_regular_file()) install_file(e.path(), to / name);
        else throw NotCopied{e.path(), "neither a file nor a folder"};
    }
}

// The copy on disk before it takes the earlier one's place.
void flush(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    const std::error_code error = last_error();
    if (fd >= 0) ::close(fd);
    if (!flushed) throw fs::filesystem_error("cannot flush", folder, error);
}

// Swaps the folders a and b, or renames a to b where there is no b;
// swap_folders(b, a) undoes it. A file system that cannot swap gets two
// renames, with b kept aside between them.
void swap_folders(const fs::path& a, const fs::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return;
    const std::error_code error = last_error();
    if (error == std::errc::no_such_file_or_directory && !fs::exists(fs::symlink_status(b))) return fs::rename(a, b);
    if (error != std::errc::invalid_argument) throw fs::filesystem_error("cannot swap", a, b, error);
    const fs::path aside = a.parent_path() / ".skybrawl-aside";
    fs::remove_all(aside);
    fs::rename(b, aside);
    try {
        fs::rename(a, b);
    } catch (const fs::filesystem_error&) {
        fs::rename(aside, b);
        throw;
    }
    fs::rename(aside, a);
}

void install(const fs::path& cd, const fs::path& prefix) {
    const fs::path lib = prefix / "lib", game = lib / "skybrawl", bin = prefix / "bin", starter = bin / "skybrawl";
    const fs::path staged = lib / ".skybrawl-installing";  // after the swap, the earlier install
    fs::create_directories(bin);
    fs::create_directories(lib);
    fs::remove_all(staged);  // left by an install that was stopped
    try {
        fs::create_directory(staged);
        install_file(cd / launcher_game_program, staged / launcher_game_program);
        install_data(cd / "GameData", staged / "GameData");
        flush(staged);
        swap_folders(staged, game);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(staged, ignored);
        throw;
    }
    // A starter that is a link is replaced, not written through to
    // whatever it leads to.
    file_remove_stale_temporaries(starter.string());
    const FileSave save = file_replace_itself(
        starter, {reinterpret_cast<const uint8_t*>(kStarter.data()), kStarter.size()}, static_cast<mode_t>(kProgramMode));
    if (!save.saved()) swap_folders(game, staged);  // the earlier install back
    std::error_code ignored;
    fs::remove_all(staged, ignored);
    if (!save.saved())
        throw fs::filesystem_error("cannot write", starter, std::error_code(save.error, std::generic_category()));
}

// "PATH: reason." of a failed step, both paths for a copy.
std::string failed_step(const fs::filesystem_error& e) {
    std::string where = shown_text(e.path1().string());
    if (!e.path2().empty()) where = "Copying " + where + " to " + shown_text(e.path2().string());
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
    const std::string prefix = std::string(home) + "/.local", game = prefix + "/lib/skybrawl";
    std::string step;
    try {
        install(program_folder(), prefix);
    } catch (const fs::filesystem_error& e) {
        step = failed_step(e);
    } catch (const NotCopied& e) {
        step = shown_text(e.path.string()) + ": " + e.what + ", which the installer does not copy.";
    }
    if (!step.empty()) {
        std::error_code ec;
        const bool earlier = fs::exists(fs::symlink_status(game, ec));
        return fail("Skybrawl could not be installed into " + shown_text(prefix) + ".\n" + step + "\n" +
                    (earlier ? "The earlier install is kept as it was." : "Nothing is installed."));
    }
    if (!platform().registry().set(launcher_registry_key, "InstallDir", game)) {
        const int error = errno;
        return fail("Skybrawl is installed, but its registry key cannot be written.\n" +
                    shown_text(user_registry_path()) + ": " + std::strerror(error) + ".");
    }
    platform().message_box("Skybrawl is installed. Start it with " + shown_text(prefix) + "/bin/skybrawl.",
                           "Skybrawl Install", MsgBoxButtons::ok);
    platform_shutdown();
    return 0;
}
