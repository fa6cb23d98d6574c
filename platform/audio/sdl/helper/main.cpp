// The game's sound helper: the one process in which SDL's audio and the
// sound libraries below it run. It opens the default device, plays the mix
// the game sends for each period, and tells the game when it has a device
// and when it lost it (platform/audio/sound_helper.h). The game ends it as
// it lets it go; should the game end otherwise, it ends when the game's end
// of the socket closes, and within a second even if the sound library holds
// it then.
#include "platform/audio/audio.h"
#include "platform/audio/sound_helper.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Short periods keep the sound close to the picture; the device may pick
// its own rate and channel count, which the game's mixer resamples to.
constexpr int kDeviceFrames = 512;
// How often a playing device is looked at for its loss.
constexpr int kLossLookMs = 200;
// How long the close at the end may take before SIGALRM ends the helper.
constexpr unsigned kEndGraceSeconds = 1;

// Readable once the game's end of the socket has closed.
const int game_gone = ::eventfd(0, EFD_CLOEXEC);

void say(const std::string& message) {
    ::send(kHelperSocket, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// True once the game has gone, within `ms`.
bool wait_for_game_gone(int ms) {
    pollfd p{game_gone, POLLIN, 0};
    while (::poll(&p, 1, ms) < 0 && errno == EINTR) {}
    return p.revents != 0;
}

// ALSA reports every device it fails to open on standard error, a score of
// lines when there is no sound card; the game says it once in its words.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

// SDL's drivers say things as a device opens (the disk driver two lines),
// and a device that fails at once opens again and again: each line is said
// once a run.
struct SdlLinesOnce {
    std::mutex m;
    std::set<std::string> said;
    SDL_LogOutputFunction next = nullptr;
    void* next_data = nullptr;

    static void say(void* self, int category, SDL_LogPriority priority, const char* message) {
        auto* s = static_cast<SdlLinesOnce*>(self);
        {
            std::lock_guard lock(s->m);
            if (!s->said.insert(message).second) return;
        }
        if (s->next) s->next(s->next_data, category, priority, message);
    }
};

struct Device {
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = 0;
    int answer_ms = 1;  // how long a period waits for the game's mix
};

// On SDL's audio thread: asks the game for the period and waits for it a
// half period at most; answers that came too late for earlier periods are
// dropped first.
void period(void* self, Uint8* stream, int len) {
    const auto* d = static_cast<const Device*>(self);
    while (::recv(kHelperSocket, nullptr, 0, MSG_DONTWAIT | MSG_TRUNC) > 0) {}
    const int frames = len / static_cast<int>(sizeof(int16_t) * d->have.channels);
    const std::string want = std::string(kHelperWant) + " " + std::to_string(frames);
    pollfd p{kHelperSocket, POLLIN, 0};
    const bool answered = ::send(kHelperSocket, want.data(), want.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0 &&
                          ::poll(&p, 1, d->answer_ms) > 0 &&
                          ::recv(kHelperSocket, stream, static_cast<size_t>(len), MSG_DONTWAIT) == len;
    if (!answered) std::memset(stream, 0, static_cast<size_t>(len));
}

// The driver stops too, so that the next open reaches a sound server that
// has restarted since.
void close(Device& d) {
    SDL_CloseAudioDevice(d.id);
    SDL_AudioQuit();
}

// Starts SDL's audio driver and opens its default device, paused; false,
// with the driver stopped again and why, when it does not open.
bool open(Device& d, std::string& why) {
    snd_lib_error_set_handler(&alsa_quiet);
    if (SDL_AudioInit(nullptr) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = &period;
    want.userdata = &d;
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &d.have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (d.id == 0) {
        why = SDL_GetError();
        SDL_AudioQuit();
        return false;
    }
    // The game takes no device beyond these.
    if (d.have.freq < kHelperLeastRate || d.have.freq > kHelperMostRate || d.have.channels > kHelperMostChannels ||
        d.have.samples > kHelperMostFrames) {
        why = "the device plays " + std::to_string(d.have.freq) + " Hz in " + std::to_string(d.have.channels) +
              " channels, " + std::to_string(d.have.samples) + " frames a period, which the game does not take";
        close(d);
        return false;
    }
    d.answer_ms = std::max(1, d.have.samples * 500 / d.have.freq);
    return true;
}

}  // namespace

// Built with the address sanitizer (as the tests build it), a crash in the
// sound library ends the helper as in any build, without the sanitizer's
// report: the game says how the helper ended, once.
extern "C" const char* __asan_default_options();
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_abort=0";
}

int main() {
    // Nothing this process starts holds the game's socket.
    if (::fcntl(kHelperSocket, F_SETFD, FD_CLOEXEC) != 0 || game_gone < 0) return 2;
    std::thread([] {
        pollfd p{kHelperSocket, 0, 0};  // only its end (POLLHUP)
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {}
        ::alarm(kEndGraceSeconds);
        ::eventfd_write(game_gone, 1);
    }).detach();
    static SdlLinesOnce lines;
    SDL_LogGetOutputFunction(&lines.next, &lines.next_data);
    SDL_LogSetOutputFunction(&SdlLinesOnce::say, &lines);

    for (int back_off = kHelperFirstBackOffMs;;) {
        Device d;
        std::string why;
        if (open(d, why)) {
            say(std::string(kHelperOpen) + " " + std::to_string(d.have.freq) + " " + std::to_string(d.have.channels) +
                " " + std::to_string(d.have.samples));
            SDL_PauseAudioDevice(d.id, 0);  // its first asks come after the game knows the device
            back_off = kHelperFirstBackOffMs;
            bool lost = false;
            while (!lost && !wait_for_game_gone(kLossLookMs))
                lost = SDL_GetAudioDeviceStatus(d.id) == SDL_AUDIO_STOPPED;
            close(d);
            if (!lost) ::_exit(0);
            say(std::string(kHelperLost));
        } else {
            say(std::string(kHelperNone) + " " + why);
        }
        if (wait_for_game_gone(back_off)) ::_exit(0);
        back_off = std::min(2 * back_off, kHelperLastBackOffMs);
    }
}
