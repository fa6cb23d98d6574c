// The sound's way to the device, against SDL's dummy driver (a real audio
// thread at the device's pace, without a card): how long an effect started
// in the mixer takes to be mixed for the device, with the device opened in
// this process as the game once did, and through the sound helper as the
// game does now; what the sound output costs in processor time while there
// is no device, against while it plays; and how long a call into the mixer
// waits while the largest asks a device may make are mixed back to back.
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_helper.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriodFrames = 512;  // the device's period, as both ask for it

// The mixer of a device opened in this process, SDL's audio thread pulling
// the mix from it.
struct InProcess {
    AudioMixer mixer;
    SDL_AudioDeviceID device = 0;
    static void pull(void* self, Uint8* stream, int len) {
        static_cast<InProcess*>(self)->mixer.render(reinterpret_cast<int16_t*>(stream),
                                                    static_cast<size_t>(len) / 2, kAudioRate, 1);
    }
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kPeriodFrames;
        want.callback = &pull;
        want.userdata = this;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device != 0) SDL_PauseAudioDevice(device, 0);
        return device != 0;
    }
    ~InProcess() {
        if (device != 0) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Milliseconds from each start of a short sound to the mix that takes its
// first sample, over `starts` starts at random moments.
std::vector<double> start_to_mix(AudioMixer& m, int starts) {
    SoundBuffer b = m.create_buffer(2000, true);
    std::vector<double> ms;
    std::mt19937 random(7);
    for (int i = 0; i < starts; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        m.set_position(b, 0);
        const auto start = Clock::now();
        m.play(b, true);
        uint32_t pos = 0;
        const auto deadline = start + std::chrono::seconds(10);
        while (m.position(b, pos) == AudioStatus::ok && pos == 0 && Clock::now() < deadline) {}
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        m.stop(b);
    }
    m.release(b);
    std::sort(ms.begin(), ms.end());
    return ms;
}

double at(const std::vector<double>& sorted, double fraction) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(fraction * sorted.size()))];
}

// Processor seconds this process and its children (running or not) have had.
double processor_seconds() {
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    double s = self.ru_utime.tv_sec + self.ru_stime.tv_sec + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    const long tick = ::sysconf(_SC_CLK_TCK);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
            std::string text;
            std::getline(stat, text);
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string field;
            for (int i = 3; i < 14 && fields >> field; ++i) {
            }
            long user = 0, system = 0;
            fields >> user >> system;
            s += double(user + system) / tick;
        }
    }
    return s;
}

// The share of one core the sound output takes over `seconds`.
double output_cost(double seconds) {
    auto out = audio_open(PlatformKind::sdl);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // past its start
    const double before = processor_seconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double used = processor_seconds() - before;
    return 100.0 * used / std::chrono::duration<double>(Clock::now() - start).count();
}

// Milliseconds each of `calls` calls into the mixer (as the game's main
// thread makes them) waits while another thread mixes the most frames at
// the lowest rate in the most channels, again and again, over seven sounds.
std::vector<double> waits_beside_the_largest_asks(int calls) {
    AudioMixer m;
    std::vector<SoundBuffer> sounds;
    for (int i = 0; i < 7; ++i) {
        sounds.push_back(m.create_buffer(200000, true));
        m.play(sounds.back(), true);
    }
    std::atomic<bool> mixing{true};
    std::thread device([&] {
        std::vector<int16_t> out(size_t(kHelperMostFrames) * kHelperMostChannels);
        while (mixing) m.render(out.data(), kHelperMostFrames, kHelperLeastRate, kHelperMostChannels);
    });
    std::vector<double> ms;
    for (int i = 0; i < calls; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(250));
        const auto start = Clock::now();
        m.is_playing(sounds[0]);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    mixing = false;
    device.join();
    std::sort(ms.begin(), ms.end());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 200;
    const double cost_seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const double period_ms = 1000.0 * kPeriodFrames / kAudioRate;

    std::vector<double> before, now;
    {
        InProcess in;
        if (!in.open()) {
            std::fprintf(stderr, "no dummy device: %s\n", SDL_GetError());
            return 1;
        }
        before = start_to_mix(in.mixer, starts);
    }
    {
        auto out = audio_open(PlatformKind::sdl);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // past the helper's start
        now = start_to_mix(out->mixer(), starts);
    }
    std::printf("an effect's start to the mix for the device, %d starts, period %.1f ms:\n", starts, period_ms);
    std::printf("  %-26s median %5.1f ms  99%% %5.1f ms  worst %5.1f ms (%.2f periods)\n", "device in the process",
                at(before, 0.5), at(before, 0.99), before.back(), before.back() / period_ms);
    std::printf("  %-26s median %5.1f ms  99%% %5.1f ms  worst %5.1f ms (%.2f periods)\n", "through the helper",
                at(now, 0.5), at(now, 0.99), now.back(), now.back() / period_ms);
    std::printf("  helper / in process: median %.2f, worst %.2f\n", at(now, 0.5) / at(before, 0.5),
                now.back() / before.back());

    const double playing = output_cost(cost_seconds);
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);  // no card
    const double none = output_cost(cost_seconds);
    std::printf("the sound output's processor time over %.0f s, the game's side and its helper:\n", cost_seconds);
    std::printf("  playing into the dummy device %.2f%% of a core; with no device %.2f%% (%+.2f)\n", playing, none,
                none - playing);

    const std::vector<double> waits = waits_beside_the_largest_asks(4000);
    std::printf("a call into the mixer beside the largest asks (%d frames at %d Hz), mixed back to back:\n",
                kHelperMostFrames, kHelperLeastRate);
    std::printf("  waits median %.3f ms  99%% %.3f ms  worst %.3f ms\n", at(waits, 0.5), at(waits, 0.99), waits.back());
    return 0;
}
