// The audio backends that audio_open chooses between.
#pragma once

#include "platform/audio/audio.h"

#include <memory>

std::unique_ptr<AudioOutput> headless_audio_open();
std::unique_ptr<AudioOutput> helper_audio_open();
