// The SDL audio device: SDL's audio thread pulls the mix from our mixer.
// The device is opened, looked for again every second once gone or while
// missing, and closed by a worker of its own (device_worker.h), never on
// the game's thread; the game plays on meanwhile, without sound.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/backends.h"
#include "platform/audio/device_worker.h"
#include "platform/audio/sdl/sdl_audio_open.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <filesystem>
#include <mutex>
#include <set>

namespace {

constexpr const char* kProbeName = "skybrawl-sound-probe";

// ALSA reports every device it fails to open on standard error, a score of
// lines when there is no sound card; the game says it once in its own words.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

// SDL's drivers say things as a device opens (the disk driver two lines),
// and the device opens again every second when it fails at once: each line
// is said once a run. Never freed, as SDL may log from a thread that is
// left to a device that does not answer.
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

void sdl_lines_once() {
    static SdlLinesOnce* once = [] {
        auto* s = new SdlLinesOnce;
        SDL_LogGetOutputFunction(&s->next, &s->next_data);
        SDL_LogSetOutputFunction(&SdlLinesOnce::say, s);
        return s;
    }();
    (void)once;
}

// The probe beside the program (in its build folder, or installed with
// it); otherwise, for the test programs, where the build made it. A probe
// in neither place is told by the path beside the program.
std::string probe_program() {
    std::error_code ec;
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kProbeName;
    if (std::filesystem::exists(beside, ec) || !std::filesystem::exists(SKYBRAWL_SOUND_PROBE_BUILT, ec))
        return beside.string();
    return SKYBRAWL_SOUND_PROBE_BUILT;
}

// On the worker's thread only.
class SdlDevice final : public SoundDevice {
public:
    explicit SdlDevice(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}

    bool open(std::string& why) override {
        snd_lib_error_set_handler(&alsa_quiet);
        device_ = sdl_audio_device_open(&SdlDevice::callback, this, have_);
        if (device_ == 0) {
            why = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    // A device SDL has found gone stops (it is never paused).
    bool gone() override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

    // Waits for a running callback, and the mixer outlives it: this holds it.
    // The driver stops too, so that the next open reaches a sound server
    // that has restarted since. SDL_Quit leaves a driver started by
    // SDL_AudioInit alone (it counts only SDL_InitSubSystem's), so the
    // game's end never waits on a device left to this thread.
    void close() override {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_AudioQuit();
    }

private:
    static void callback(void* self, Uint8* stream, int len) {
        auto* d = static_cast<SdlDevice*>(self);
        const int channels = d->have_.channels;
        const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * channels);
        d->mixer_->render(reinterpret_cast<int16_t*>(stream), frames, d->have_.freq, channels);
    }

    std::shared_ptr<AudioMixer> mixer_;
    SDL_AudioSpec have_{};
    SDL_AudioDeviceID device_ = 0;
};

class SdlAudio final : public AudioOutput {
public:
    SdlAudio() { sdl_lines_once(); }
    AudioMixer& mixer() override { return *mixer_; }

private:
    std::shared_ptr<AudioMixer> mixer_ = std::make_shared<AudioMixer>();
    DeviceWorker worker_{probe_program(), std::make_shared<SdlDevice>(mixer_)};
};

}  // namespace

std::unique_ptr<AudioOutput> sdl_audio_open() { return std::make_unique<SdlAudio>(); }
