// Placeholder art: 8-bit pictures drawn from shapes and text, and the
// 15-bit colour ramps they are drawn through.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

struct Rgb {
    int r, g, b;  // 0-255
};
u16 rgb15(Rgb c);
Rgb rgb_of15(u16 c);
Rgb mix(Rgb a, Rgb b, double t);
// n colours: entry 0 = 0 (transparent), then a ramp from dark to light.
std::vector<u16> ramp_palette(int n, Rgb dark, Rgb light);
// n colours: entry 0 = 0, then the given ramps one after another, each
// taking `each` entries; leftover entries continue the last ramp.
std::vector<u16> multi_ramp_palette(int n, const std::vector<std::pair<Rgb, Rgb>>& ramps, int each);

struct Canvas {
    int w = 0, h = 0;
    std::vector<u8> px;
    Canvas() = default;
    Canvas(int w_, int h_, u8 fill = 0) : w(w_), h(h_), px(std::size_t(w_) * h_, fill) {}
    u8& at(int x, int y) { return px[std::size_t(y) * w + x]; }
    void set(int x, int y, u8 v) {
        if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = v;
    }
    void fill_rect(int x, int y, int rw, int rh, u8 v);
    void frame_rect(int x, int y, int rw, int rh, u8 v);
    // Filled ellipse in the box; `shade` > 0 adds a ramp from v-shade (edge)
    // to v (centre-top).
    void ellipse(int x, int y, int ew, int eh, u8 v, int shade = 0);
    void line(int x0, int y0, int x1, int y1, u8 v, int thick = 1);
    // A panel: vertical gradient from lo to hi with a two-pixel bevel.
    void panel(int x, int y, int rw, int rh, u8 lo, u8 hi);
    // Clamps every pixel to at most maxv (keeps 0).
    void clamp(u8 maxv);
};

// Text through FreeType from the packaged DejaVu fonts. Glyph coverage is
// quantised to `levels` steps mapped to pixel values first..first+levels-1.
struct TextStyle {
    int px = 10;        // pixel size of the em
    bool bold = true;
    bool condensed = false;
    u8 first = 1;       // pixel value of the faintest covered step
    int levels = 1;     // 1: one solid colour
    u8 outline = 0;     // non-zero: a one-pixel outline of this value
};
// Width in pixels of a string at a style (ink advance).
int text_width(const std::string& s, const TextStyle& st);
// Draws the string with its baseline placed so the capitals are centred in
// the box height; x is the left edge (centred when centre is set).
void draw_text(Canvas& c, const std::string& s, const TextStyle& st, int x, int y, int box_h, bool centre = false);
// The largest pixel size at which the string fits the box.
int fit_text_px(const std::string& s, int box_w, int box_h, bool bold, bool condensed);
void text_shutdown();
