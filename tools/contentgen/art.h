// Placeholder art: 8-bit pictures drawn from shapes and text, and the
// 15-bit colour ramps they are drawn through.
#pragma once
#include <functional>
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
// The front-end chrome palettes: 1-15 from dark to the colour, 16-31 on
// to white; `lift` mixes every entry toward white.
inline constexpr int CHROME_COLOURS = 32;
std::vector<u16> chrome_palette(Rgb c, double lift = 0);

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
    // Draws the non-zero pixels of src with its corner at (x, y).
    void over(const Canvas& src, int x, int y);
};
// A bevelled plate: body lo-hi, light edge 14, dark edge 2.
Canvas bevelled_plate(int w, int h, u8 lo = 4, u8 hi = 12);

// Text through FreeType from the packaged DejaVu fonts. Glyph coverage is
// quantised to `levels` steps mapped to pixel values first..first+levels-1.
struct TextStyle {
    int px = 10;        // pixel size of the em
    bool bold = true;
    bool condensed = false;
    u8 first = 1;       // pixel value of the faintest covered step
    int levels = 1;     // 1: one solid colour
    u8 outline = 0;     // non-zero: a one-pixel outline of this value
    int tracking = 0;   // pixels added after every letter but a blank (negative: tighter)
    double squeeze = 1.0;  // the face's horizontal scale (below 1: narrower)
    bool mono = false;  // whole pixels only (for the tiniest lettering)
};
// Bold condensed lettering, by default in a chrome palette's ink: 20-31
// with the outline 2.
TextStyle bold_condensed(int px, u8 first = 20, int levels = 12, u8 outline = 2);
// Width in pixels of a string at a style (ink advance).
int text_width(const std::string& s, const TextStyle& st);
// The style drawn narrower until the string's ink is at most w wide: the
// letters a pixel closer first, then the face squeezed step by step. A
// name that does not fit is never cut: throws when even the narrowest
// form is too wide.
TextStyle narrowed_to(const std::string& s, TextStyle st, int w, const std::string& what);
// Where a drawn text's ink (outline included) fell, in canvas pixels,
// right and bottom exclusive; empty for a text without ink.
struct InkBox {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    bool empty() const { return right <= left; }
};
// Draws the string with its baseline placed so the capitals are centred in
// the box height; x is the left edge (centred when centre is set).
InkBox draw_text(Canvas& c, const std::string& s, const TextStyle& st, int x, int y, int box_h, bool centre = false);
// Refuses (throws) a text whose ink is cut by the canvas's edges or comes
// closer than margin columns to its left or right edge.
void require_ink_inside(const InkBox& ink, const Canvas& c, int margin, const std::string& what);
// The largest pixel size at which the string fits the box.
int fit_text_px(const std::string& s, int box_w, int box_h, bool bold, bool condensed);
// The string's glyph coverage (0-255) in a box that fits its ink, and the
// row of that box the capitals stand on.
struct TextMask {
    Canvas cover;
    int baseline = 0, cap = 0;
};
TextMask text_mask(const std::string& s, const TextStyle& st);
// The mask grown by r pixels in every direction (outlines, glows).
Canvas grow_mask(const Canvas& m, int r);
void text_shutdown();

// A true-colour picture: whole screens are painted in it first and cut
// into 8-bit blocks afterwards.
struct RgbCanvas {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    RgbCanvas() = default;
    RgbCanvas(int w_, int h_, Rgb fill = {0, 0, 0}) : w(w_), h(h_), px(std::size_t(w_) * h_, fill) {}
    Rgb& at(int x, int y) { return px[std::size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[std::size_t(y) * w + x]; }
    // Mixes c over the pixel by a (0-1); outside the picture nothing.
    void blend(int x, int y, Rgb c, double a);
    // A coverage mask laid with its top-left at (x, y), coloured per pixel.
    void stamp(const Canvas& mask, int x, int y, const std::function<Rgb(int, int)>& colour, double alpha = 1.0);
    RgbCanvas crop(int x, int y, int cw, int ch) const;
};

// Up to n colours for a set of pixels (median cut over their 15-bit
// colours), in palette entries 1..n; entry 0 stays transparent.
class ColourMap {
public:
    ColourMap(const std::vector<Rgb>& pixels, int n);
    const std::vector<u16>& palette() const { return palette_; }
    u8 index_of(Rgb c) const;
    // A picture through the map; `dither` spreads a 15-bit step of
    // ordered noise so gradients do not band.
    Canvas map(const RgbCanvas& pic, bool dither) const;

private:
    std::vector<u16> palette_;
    mutable std::vector<s16> cache_;
};
// The pixel with the ordered noise that ColourMap::map adds when dithering.
Rgb dithered(Rgb c, int x, int y);
