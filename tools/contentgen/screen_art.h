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

// The ball, lit from the upper left, with its seams turned by `turn`.
void paint_ball(RgbCanvas& c, double cx, double cy, double r, double turn);
// Lettering in the box centred at cx: a vertical gradient fill, an outline
// and a drop shadow.
void paint_lettering(RgbCanvas& c, const std::string& text, int cx, int top, int box_w, int box_h, Rgb hi, Rgb lo, Rgb edge,
                     int edge_w, bool condensed = false);
