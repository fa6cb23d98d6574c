#include <cstdio>
#include <exception>
#include <string>

#include "launcher/launcher.h"
#include "platform/programs.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);
    // A signal ends the launcher through its own window's close, and reaches
    // a program it waits for.
    platform_catch_termination();
    try {
        platform_init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Skybrawl Install: %s\n", e.what());
        return 1;
    }
    int32_t code = launcher_main(program_folder(), command_line);
    platform_shutdown();
    return code;
}
