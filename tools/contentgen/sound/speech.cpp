/*
 * Turns text into audio samples with espeak-ng, which delivers its output through a callback. The
 * callback appends to whatever signal the shared `capture` pointer names, so that pointer is set
 * just before a synthesis and cleared right after it. speak() shapes one voice with filters,
 * saturation and reverb, while crowd_voices() lays many raw voices over each other and gives the
 * sum one shared reverb. Both do this at espeak's own rate and resample near the end.
 */
#include "tools/contentgen/sound/speech.h"

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace snd {

const Voice ANNOUNCER = {"en-us+m3", 198, 62, 95, 5.0, 1.6, 0.16};
const Voice PLAYER_SHOUT = {"en-us+m1", 230, 35, 70, 3.0, 2.5, 0.0};

namespace {

constexpr int ESPEAK_RATE = 22050;
Signal* capture = nullptr;

int on_samples(short* wav, int n, espeak_EVENT*) {
    // espeak passes a null `wav` to mark the end of synthesis. Dividing by 32768 maps 16-bit
    // samples to -1 up to just under 1.
    if (wav && capture)
        for (int i = 0; i < n; ++i) capture->push_back(static_cast<float>(wav[i]) / 32768.0f);
    return 0;
}

void ensure_open() {
    static bool open = false;
    if (open) return;
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) != ESPEAK_RATE)
        throw std::runtime_error("espeak-ng did not start at 22,050 Hz");
    espeak_SetSynthCallback(on_samples);
    // Set only after a good start, so a call that follows a failure tries again.
    open = true;
}

// The raw voice at espeak's own rate.
Signal speak_raw(const std::string& text, const char* variant, int rate, int pitch, int range) {
    ensure_open();
    if (espeak_SetVoiceByName(variant) != EE_OK) throw std::runtime_error(std::string("no espeak voice ") + variant);
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    espeak_SetParameter(espeakRANGE, range, 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    Signal out;
    std::lock_guard<std::mutex> random(c_random_lock());
    // Seeding makes espeak's draws from rand() repeatable; for ANNOUNCER the text's hash is XORed
    // with 198 * 31 + 62 = 6200. The lock stays held through the synthesis because rand() has one
    // state for the whole process.
    std::srand(static_cast<unsigned>(std::hash<std::string>{}(text) ^ static_cast<unsigned>(rate * 31 + pitch)));
    capture = &out;
    const espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    capture = nullptr;
    if (e != EE_OK || out.empty()) throw std::runtime_error("espeak-ng could not say \"" + text + "\"");
    return out;
}

}  // namespace

Signal speak(const std::string& text, const Voice& v) {
    Signal s = speak_raw(text, v.variant, v.rate, v.pitch, v.range);
    filter(s, Filter::HighPass, 110, 0.7, ESPEAK_RATE);
    if (v.presence != 0) filter(s, Filter::Peak, 2500, 0.9, ESPEAK_RATE, v.presence);
    if (v.drive > 0) drive(s, v.drive);
    trim(s, 0.02, 0.02, ESPEAK_RATE);
    if (v.room > 0) {
        reverb(s, v.room, 0.35, ESPEAK_RATE);
        // The reverb lengthened the signal by 0.35 * 1.5 = 0.525 s, so its quiet end is cut again.
        trim(s, 0.015, 0.01, ESPEAK_RATE);
    }
    Signal out = resample(s, ESPEAK_RATE, SAMPLE_RATE);
    fade_edges(out, 0.004);
    return out;
}

Signal crowd_voices(const std::string& words, int people, double spread, uint32_t seed) {
    static const char* voices[] = {"en-us+m1", "en-us+m2", "en-us+m3", "en-us+m4", "en-us+m5", "en-us+m6",
                                   "en-us+m7", "en-us+f1", "en-us+f2", "en-us+f3", "en-us+f4", "en-us+f5"};
    Noise n(seed);
    Signal all;
    for (int p = 0; p < people; ++p) {
        // The remainder keeps the index in range even if uniform() gives exactly 1; both 12s must
        // match the number of names.
        const char* v = voices[static_cast<int>(n.uniform() * 12) % 12];
        Signal s = speak_raw(words, v, 150 + static_cast<int>(n.uniform() * 80), 20 + static_cast<int>(n.uniform() * 60),
                       60 + static_cast<int>(n.uniform() * 40));
        // Each voice a little nearer or farther.
        filter(s, Filter::LowPass, 1800 + n.uniform() * 2500, 0.7, ESPEAK_RATE);
        mix(all, s, n.uniform() * spread, 0.4 + 0.6 * n.uniform(), ESPEAK_RATE);
    }
    reverb(all, 0.45, 0.8, ESPEAK_RATE);
    return resample(all, ESPEAK_RATE, SAMPLE_RATE);
}

}  // namespace snd
