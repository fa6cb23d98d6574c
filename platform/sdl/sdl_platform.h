// The SDL2 backend: a real window, presentation, keyboard and joysticks.
// This header is SDL-free; sdl_backend.h holds the class.
#pragma once

#include <memory>

#include "platform/platform.h"

std::unique_ptr<Platform> make_sdl_platform();
