#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/platform_base.h"
#include "platform/sdl/sdl_platform.h"

namespace {
std::unique_ptr<Platform> current;

// A value from the environment as a message may show it: at most 40
// characters, and every byte outside printable ASCII (and the quote and
// backslash) as \xNN, so that no control byte reaches the terminal.
std::string shown_value(std::string_view v) {
    constexpr std::size_t shown_max = 40;
    std::string out;
    for (unsigned char c : v.substr(0, shown_max)) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (v.size() > shown_max) out += "... (" + std::to_string(v.size()) + " bytes)";
    return out;
}
}  // namespace

Platform& platform_install(std::unique_ptr<Platform> p) {
    current.reset();   // one backend at a time: the old one goes first
    current = std::move(p);
    return *current;
}

Platform& platform_init() {
    const char* env = std::getenv("SKYBRAWL_PLATFORM");
    std::string_view choice = env ? env : "";
    if (choice != "headless" && !choice.empty() && choice != "sdl")
        throw std::invalid_argument("SKYBRAWL_PLATFORM must be \"sdl\" or \"headless\", not \"" +
                                    shown_value(choice) + "\"");
    return platform_install(choice == "headless" ? std::unique_ptr<Platform>(std::make_unique<HeadlessPlatform>())
                                                 : make_sdl_platform());
}

Platform& platform() {
    if (!current) throw std::logic_error("platform() before platform_init()");
    return *current;
}

PlatformKind platform_kind() { return platform().kind(); }

void platform_shutdown() { current.reset(); }
