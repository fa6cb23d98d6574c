#include "platform/audio/audio.h"

#include "platform/audio/backends.h"

#include <cstdlib>
#include <string_view>

std::unique_ptr<AudioOutput> audio_open() {
    const char* backend = std::getenv("SKYBRAWL_PLATFORM");
    if (backend && std::string_view(backend) == "headless") return headless_audio_open();
    return sdl_audio_open();
}
