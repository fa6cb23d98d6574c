// The SDL audio device: SDL's audio thread pulls the mix from our mixer.
// The device may pick its own rate and channel count; the mixer resamples.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdio>

namespace {

// Short device buffers keep the sound close to the picture.
constexpr int kDeviceFrames = 512;

// ALSA reports every device it fails to open on standard error, a score of
// lines when there is no sound card; the game says it once in its own words.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

class SdlAudio final : public AudioOutput {
public:
    bool open() {
        snd_lib_error_set_handler(&alsa_quiet);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kDeviceFrames;
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlAudio() override {
        // Closing waits for a running callback, so the mixer outlives it.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioMixer& mixer() override { return mixer_; }

private:
    static void callback(void* self, Uint8* stream, int len) {
        auto* audio = static_cast<SdlAudio*>(self);
        int channels = audio->have_.channels;
        size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * channels);
        audio->mixer_.render(reinterpret_cast<int16_t*>(stream), frames, audio->have_.freq, channels);
    }

    AudioMixer mixer_;
    SDL_AudioSpec have_{};
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> sdl_audio_open() {
    auto audio = std::make_unique<SdlAudio>();
    if (audio->open()) return audio;
    static bool said = false;
    if (!said) std::fprintf(stderr, "skybrawl: no sound device (%s); the game plays without sound\n", SDL_GetError());
    said = true;
    return nullptr;
}
