// The game's sound probe: opens the device the game would open and says
// "yes", or why not, on standard output. The game runs it in a child
// process before its own process calls into SDL's audio driver, which may
// crash or wait for good; it ends at once, leaving the device to the
// system to close.
#include "platform/audio/sdl/sdl_audio_open.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
void silence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); }
}  // namespace

int main() {
    SDL_AudioSpec have{};
    const bool opened = sdl_audio_device_open(&silence, nullptr, have) != 0;
    const std::string answer = opened ? "yes\n" : std::string(SDL_GetError()) + "\n";
    const ssize_t written = ::write(1, answer.data(), answer.size());
    ::_exit(opened && written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
}
