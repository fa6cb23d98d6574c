// The SDL audio device: SDL's audio thread pulls the mix from our mixer.
// The device may pick its own rate and channel count; the mixer resamples.
// A device that goes away (its sound server ended or restarted), or that
// is not there at the start, is looked for again every second, and the mix
// goes to it once there is one; the game plays on meanwhile, without sound.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"
#include "platform/periodic_timer.h"
#include "platform/sdl/sdl_held_calls.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdio>

namespace {

// Short device buffers keep the sound close to the picture.
constexpr int kDeviceFrames = 512;
constexpr uint32_t kDeviceCheckMs = 1000;

// ALSA reports every device it fails to open on standard error, a score of
// lines when there is no sound card; the game says it once in its own words.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

class SdlAudio final : public AudioOutput {
public:
    SdlAudio() {
        snd_lib_error_set_handler(&alsa_quiet);
        open();
    }

    ~SdlAudio() override {
        // Closing waits for the device's thread, which a device that takes
        // nothing more (its sound server stopped) holds for good, and the
        // checks' thread may be in SDL's driver start too: a call that may
        // not come back (sdl_held_calls.h).
        HeldCall call(HeldSite::sound_device);
        checks_.reset();
        // Closing waits for a running callback, so the mixer outlives it.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_AudioQuit();
    }

    bool opened() const { return device_ != 0; }
    void check_every_second() {
        checks_ = std::make_unique<PeriodicTimer>(kDeviceCheckMs, [this] { check(); });
    }

    AudioMixer& mixer() override { return mixer_; }

private:
    // Starts SDL's audio driver anew, which reaches a sound server that has
    // restarted since, and opens its default device.
    bool open() {
        if (SDL_AudioInit(nullptr) != 0) return false;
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

    // On the checks' thread. A device SDL has found gone stops (it is never
    // paused). Said once: a device that fails as it opens goes every second.
    void check() {
        if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return;
        if (device_ != 0) {
            if (!loss_said_)
                std::fprintf(stderr, "skybrawl: the sound device went away; the game plays without sound until "
                                     "there is one again\n");
            loss_said_ = true;
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        open();
    }

    static void callback(void* self, Uint8* stream, int len) {
        auto* audio = static_cast<SdlAudio*>(self);
        int channels = audio->have_.channels;
        size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * channels);
        audio->mixer_.render(reinterpret_cast<int16_t*>(stream), frames, audio->have_.freq, channels);
    }

    AudioMixer mixer_;
    SDL_AudioSpec have_{};
    SDL_AudioDeviceID device_ = 0;
    bool loss_said_ = false;
    std::unique_ptr<PeriodicTimer> checks_;
};

}  // namespace

std::unique_ptr<AudioOutput> sdl_audio_open() {
    auto audio = std::make_unique<SdlAudio>();
    static bool said = false;
    if (!audio->opened() && !said) {
        std::fprintf(stderr, "skybrawl: no sound device (%s); the game plays without sound until there is one\n",
                     SDL_GetError());
        said = true;
    }
    audio->check_every_second();
    return audio;
}
