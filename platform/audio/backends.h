// The audio backends that audio_open chooses between.
#pragma once

#include "platform/audio/audio.h"

#include <memory>
#include <string>

std::unique_ptr<AudioOutput> headless_audio_open();
// The output through the sound helper `program`, normally the one beside
// the running program.
std::unique_ptr<AudioOutput> helper_audio_open(const std::string& program);
std::string sound_helper_program();
