// The device the game asks SDL for, opened alike by the game and by its
// probe, so that the probe's answer holds for the game's open.
#pragma once

#include "platform/audio/audio.h"

#include <SDL.h>

#include <string>

// Short device buffers keep the sound close to the picture. The device may
// pick its own rate and channel count; the mixer resamples.
constexpr int kSdlDeviceFrames = 512;

// Starts SDL's audio driver and opens its default device, paused; 0, with
// the driver stopped again and SDL's error set, when it does not open.
inline SDL_AudioDeviceID sdl_audio_device_open(SDL_AudioCallback callback, void* userdata, SDL_AudioSpec& have) {
    if (SDL_AudioInit(nullptr) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kSdlDeviceFrames;
    want.callback = callback;
    want.userdata = userdata;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        const std::string why = SDL_GetError();
        SDL_AudioQuit();
        SDL_SetError("%s", why.c_str());
    }
    return device;
}
