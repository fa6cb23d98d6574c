// The game's installer: the build's install step into ~/.local (the game
// and its data under lib/skybrawl, a starter in bin), then the registry key
// by which the launcher knows the game is installed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "launcher/launcher.h"
#include "platform/programs.h"

namespace {
int fail(const std::string& text) {
    platform().message_box(text, "Skybrawl Install", MsgBoxButtons::ok);
    return 1;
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
    ProgramId id = program_start(SKYBRAWL_CMAKE, {"--install", SKYBRAWL_BUILD_DIR, "--prefix", prefix},
                                 SKYBRAWL_BUILD_DIR);
    if (id == 0 || program_wait(id) != 0u) return fail("Skybrawl could not be installed into " + prefix + ".");
    if (!platform().registry().set(launcher_registry_key, "InstallDir", prefix + "/lib/skybrawl"))
        return fail("Skybrawl is installed, but its registry key cannot be written.");
    platform().message_box("Skybrawl is installed. Start it with " + prefix + "/bin/skybrawl.",
                           "Skybrawl Install", MsgBoxButtons::ok);
    platform_shutdown();
    return 0;
}
