/*
 * Owns the one current backend: platform_init() picks it from the environment, platform_install()
 * stores it and platform() hands out a reference, which is good only until the next install or
 * shutdown.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/message_text.h"
#include "platform/platform_base.h"
#include "platform/sdl/sdl_platform.h"

namespace {
std::unique_ptr<Platform> current;
}  // namespace

Platform& platform_install(std::unique_ptr<Platform> p) {
    current.reset();   // one backend at a time: the old one goes first
    current = std::move(p);
    return *current;
}

Platform& platform_init() {
    const char* env = std::getenv("SKYBRAWL_PLATFORM");
    // Unset and empty count alike, and a null pointer never reaches string_view.
    std::string_view choice = env ? env : "";
    // Checked before anything is installed, so a bad value throws and leaves the current backend
    // in place.
    if (choice != "headless" && !choice.empty() && choice != "sdl")
        throw std::invalid_argument("SKYBRAWL_PLATFORM must be \"sdl\" or \"headless\", not \"" +
                                    shown_text(choice, 40) + "\"");
    return platform_install(choice == "headless" ? std::unique_ptr<Platform>(std::make_unique<HeadlessPlatform>())
                                                 : make_sdl_platform());
}

Platform& platform() {
    // Holds after platform_shutdown() too, which leaves current empty.
    if (!current) throw std::logic_error("platform() before platform_init()");
    return *current;
}

PlatformKind platform_kind() { return platform().kind(); }

void platform_shutdown() { current.reset(); }
