// The headless audio output: no device; the test mixes on demand and reads
// the captured stream, so every sample is exact and repeatable.
#pragma once

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class HeadlessAudio final : public AudioOutput {
public:
    AudioMixer& mixer() override { return mixer_; }

    // Mixes `frames` samples at kAudioRate and appends them to the capture.
    void render(size_t frames);
    const std::vector<int16_t>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }

private:
    AudioMixer mixer_;
    std::vector<int16_t> captured_;
};

// The headless output behind `out`, or null when another backend runs.
HeadlessAudio* headless_audio(AudioOutput* out);
