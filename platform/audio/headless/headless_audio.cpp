/*
 * Mixes on request into a growing capture, at the mixer's own rate and in mono, so the resampler
 * is passed by.
 */
#include "platform/audio/headless/headless_audio.h"

#include "platform/audio/backends.h"

void HeadlessAudio::render(size_t frames) {
    size_t at = captured_.size();
    captured_.resize(at + frames);
    mixer_.render(captured_.data() + at, frames, kAudioRate, 1);
}

HeadlessAudio* headless_audio(AudioOutput* out) { return dynamic_cast<HeadlessAudio*>(out); }

std::unique_ptr<AudioOutput> headless_audio_open() { return std::make_unique<HeadlessAudio>(); }
