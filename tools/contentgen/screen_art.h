// The pictures of the static front-end screens and of the splash, painted
// in true colour; the screen layouts cut them into background blocks.
#pragma once
#include <string>

#include "tools/contentgen/art.h"

struct ScreenArt {
    RgbCanvas pic;
    bool dither = false;  // smooth pictures; flat panels stay undithered
};
// The picture an item list tiles, w x h. Panels keep their faces flat and
// their edges within the outer cells, so equal cells show equal pixels.
ScreenArt screen_art(const std::string& item_list, int w, int h);
RgbCanvas splash_art();
