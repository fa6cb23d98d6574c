// The audio backends that audio_open chooses between.
#pragma once

#include "platform/audio/audio.h"

#include <functional>
#include <memory>
#include <string>

std::unique_ptr<AudioOutput> headless_audio_open();
// How long the output waits before it starts a helper again, doubled from
// the first time to the last; told to `begins` (the tests) as each wait
// begins.
struct HelperBackOff {
    int first_ms, last_ms;
    std::function<void(int ms)> begins = nullptr;
};
// The output through the sound helper `program`, normally the one beside
// the running program.
std::unique_ptr<AudioOutput> helper_audio_open(const std::string& program, HelperBackOff back_off);
std::string sound_helper_program();
