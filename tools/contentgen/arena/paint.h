// Painting the arena's pictures: true-colour shapes on a canvas whose
// untouched pixels stay clear, then one palette for a group of pictures
// that must share it (a crowd section and its cheer frames, the nets).
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/art.h"

class Gen;

namespace arena {

struct Pt {
    double x, y;
};

// A picture and its anchor (the pixel placed at the object's position).
struct Sprite {
    RgbCanvas c;
    int ax = 0, ay = 0;
    Sprite() = default;
    Sprite(int w, int h, int ax_, int ay_);
    bool clear_at(int x, int y) const;
    void put(int x, int y, Rgb v);
    void rect(double x, double y, double w, double h, Rgb v);
    void ellipse(double cx, double cy, double rx, double ry, Rgb v);
    void poly(const std::vector<Pt>& pts, Rgb v);
    void line(double x0, double y0, double x1, double y1, Rgb v, double width = 1);
    // A vertical gradient from top to bottom colour over a rectangle.
    void gradient(double x, double y, double w, double h, Rgb top, Rgb bottom);
    // Text centred on (cx, cy), px the em size; soft edges only over paint.
    void text(const std::string& s, int px, double cx, double cy, Rgb v, bool condensed = false);
};

Rgb darker(Rgb c, double k);   // k of the brightness, 0-1
Rgb lighter(Rgb c, double k);  // k of the way to white
// A small fixed noise in -1..1 by position and seed.
double noise(int x, int y, int seed);

// One new palette of at most n colours for the sprites (entry 0 clear),
// and each sprite's pixels through it.
struct Quantized {
    int palette;
    std::vector<Canvas> px;
};
Quantized quantize(Gen& g, const std::vector<const Sprite*>& sprites, int n, bool dither);

}  // namespace arena
