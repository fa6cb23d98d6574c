/*
 * Converts colours to and from 15 bits, builds palettes, draws shapes and text as palette indexes,
 * and reduces true-colour pictures to a palette. The palette builders leave entry 0 at zero, and
 * Canvas::over treats index 0 as clear. All the text functions go through sized and walk, which
 * set up font faces shared by the whole program, so each must set its own style before it measures
 * or draws; text_shutdown releases those faces. ColourMap chooses its palette from the given
 * pixels when it is built, and its map then looks up every pixel, remembering the answers by
 * 15-bit colour.
 */
#include "tools/contentgen/art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/contentgen/text/letter_shapes.h"

// Each channel is held to 0-255 and loses its low three bits, red ending up in the top five: {255,
// 128, 0} gives 0x7E00. The clamp matters because dithered can step outside that range.
u16 rgb15(Rgb c) {
    auto ch = [](int v) { return static_cast<u16>(std::clamp(v, 0, 255) >> 3); };
    return static_cast<u16>((ch(c.r) << 10) | (ch(c.g) << 5) | ch(c.b));
}
// The top bits are repeated at the bottom so that 31 becomes 255 and not 248; 16 becomes 132.
// Passing the result through rgb15 gives the same 15-bit colour back.
Rgb rgb_of15(u16 c) {
    auto up = [](int v) { return (v << 3) | (v >> 2); };
    return {up((c >> 10) & 31), up((c >> 5) & 31), up(c & 31)};
}
// The share t is not clamped, so a value outside 0-1 goes past the end colours. Callers that need
// a limit apply it first.
Rgb mix(Rgb a, Rgb b, double t) {
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)), static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

std::vector<u16> ramp_palette(int n, Rgb dark, Rgb light) {
    std::vector<u16> p(n, 0);
    // With n = 5, entries 1-4 stand at 0, 1/3, 2/3 and 1 of the way. With n = 2 the only colour is
    // the light one, which also avoids dividing by zero.
    for (int i = 1; i < n; ++i) p[i] = rgb15(mix(dark, light, n > 2 ? double(i - 1) / (n - 2) : 1.0));
    return p;
}

std::vector<u16> multi_ramp_palette(int n, const std::vector<std::pair<Rgb, Rgb>>& ramps, int each) {
    std::vector<u16> p(n, 0);
    for (int i = 1; i < n; ++i) {
        // Every ramp takes `each` entries and the last takes whatever remains: with n = 16, two
        // ramps and each = 5, entries 1-5 belong to the first and 6-15 to the second. There must
        // be at least one ramp, and `each` must not be zero.
        int k = std::min<int>((i - 1) / each, static_cast<int>(ramps.size()) - 1);
        int span = k == static_cast<int>(ramps.size()) - 1 ? std::max(1, n - 1 - k * each) : each;
        double t = span > 1 ? double((i - 1) - k * each) / (span - 1) : 1.0;
        p[i] = rgb15(mix(ramps[k].first, ramps[k].second, std::min(t, 1.0)));
    }
    return p;
}

std::vector<u16> chrome_palette(Rgb c, double lift) {
    std::vector<u16> p(CHROME_COLOURS, 0);
    auto lit = [&](Rgb v) { return rgb15(mix(v, {255, 255, 255}, lift)); };
    // Entries 1-15 climb from a sixth of the colour to the colour itself; those from 16 on
    // continue towards white in steps of 1/17. The lift then whitens them all by the same share.
    for (int v = 1; v <= 15; ++v) p[v] = lit(mix({c.r / 6, c.g / 6, c.b / 6}, c, (v - 1) / 14.0));
    for (int v = 16; v < CHROME_COLOURS; ++v) p[v] = lit(mix(c, {255, 255, 255}, (v - 15) / 17.0));
    return p;
}

// Clipping the loops to the canvas lets callers pass rectangles that lie partly or wholly outside;
// line, panel and frame_rect rely on this.
void Canvas::fill_rect(int x, int y, int rw, int rh, u8 v) {
    for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
        for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) at(i, j) = v;
}
void Canvas::frame_rect(int x, int y, int rw, int rh, u8 v) {
    fill_rect(x, y, rw, 1, v);
    fill_rect(x, y + rh - 1, rw, 1, v);
    fill_rect(x, y, 1, rh, v);
    fill_rect(x + rw - 1, y, 1, rh, v);
}
void Canvas::ellipse(int x, int y, int ew, int eh, u8 v, int shade) {
    const double cx = x + ew / 2.0, cy = y + eh / 2.0, rx = ew / 2.0, ry = eh / 2.0;
    for (int j = y; j < y + eh; ++j)
        for (int i = x; i < x + ew; ++i) {
            // Pixels are tested at their centres, which keeps the shape symmetrical in its box.
            double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
            double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            int val = v;
            if (shade > 0) {
                double lx = dx + 0.35, ly = dy + 0.45;  // light from the upper left
                // The brightest point lies up and left of the centre and the far rim is almost 1.6
                // away from it, so v = 15 with shade = 10 runs from 15 down to 5.
                double t = std::min(1.0, std::sqrt(lx * lx + ly * ly) / 1.6);
                val = v - static_cast<int>(std::lround(t * shade));
            }
            set(i, j, static_cast<u8>(std::max(1, val)));
        }
}
void Canvas::line(int x0, int y0, int x1, int y1, u8 v, int thick) {
    // One step for each pixel of the longer axis leaves no gaps. Equal end points give n = 0 and a
    // single dot.
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) {
        double t = n ? double(k) / n : 0;
        int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)), y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        fill_rect(x - thick / 2, y - thick / 2, thick, thick, v);
    }
}
void Canvas::panel(int x, int y, int rw, int rh, u8 lo, u8 hi) {
    for (int j = 0; j < rh; ++j) {
        // The rows step from hi at the top to lo at the bottom: 12 to 4 over five rows gives 12,
        // 10, 8, 6, 4. Values are kept at 1 or more so that the panel has no clear pixels.
        u8 v = static_cast<u8>(rh > 1 ? hi - (hi - lo) * j / (rh - 1) : hi);
        fill_rect(x, y + j, rw, 1, std::max<u8>(1, v));
    }
    if (rw > 4 && rh > 4) {
        fill_rect(x, y, rw, 1, hi);
        fill_rect(x, y, 1, rh, hi);
        fill_rect(x, y + rh - 1, rw, 1, std::max<u8>(1, lo));
        fill_rect(x + rw - 1, y, 1, rh, std::max<u8>(1, lo));
    }
}
void Canvas::clamp(u8 maxv) {
    for (auto& p : px)
        if (p > maxv) p = maxv;
}

void Canvas::over(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx)
            if (const u8 v = src.px[std::size_t(sy) * src.w + sx]) set(x + sx, y + sy, v);
}

Canvas bevelled_plate(int w, int h, u8 lo, u8 hi) {
    Canvas c(w, h);
    c.panel(0, 0, w, h, lo, hi);
    // The two rings replace the panel's own rim, so they have to follow it. The palette used with
    // the plate needs an entry 14.
    c.frame_rect(0, 0, w, h, 2);
    if (w > 4 && h > 4) c.frame_rect(1, 1, w - 2, h - 2, 14);
    return c;
}

namespace {

struct Fonts {
    FT_Library lib = nullptr;
    std::map<int, FT_Face> faces;
    // Opens each of the four faces on first use and keeps it under a key of two bits, bold 1 and
    // condensed 2. The faces belong to this struct and callers must not free them. A missing font
    // file throws.
    FT_Face face(bool bold, bool condensed) {
        if (!lib && FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
        int key = (bold ? 1 : 0) | (condensed ? 2 : 0);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        std::string path = std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans") + (condensed ? "Condensed" : "") +
                           (bold ? "-Bold" : "") + ".ttf";
        FT_Face f;
        if (FT_New_Face(lib, path.c_str(), 0, &f)) throw std::runtime_error("cannot open the font " + path);
        faces[key] = f;
        return f;
    }
};
Fonts& fonts() {
    static Fonts f;
    return f;
}

FT_Face sized(const TextStyle& st) {
    FT_Face f = fonts().face(st.bold, st.condensed);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::max(4, st.px)));
    // The matrix is in 16.16 fixed point, where 0x10000 means 1, so a squeeze of 0.8 becomes
    // 52429. It narrows the letters without changing their height, and it stays on the shared face
    // until the next call to sized.
    FT_Matrix m{static_cast<FT_Fixed>(std::lround(st.squeeze * 0x10000)), 0, 0, 0x10000};
    FT_Set_Transform(f, &m, nullptr);
    return f;
}

// Walks the string's glyphs: fn(bitmap, pen x, baseline-relative top).
template <class Fn>
int walk(const std::string& s, const TextStyle& st, Fn fn) {
    FT_Face f = sized(st);
    int pen = 0, prev = 0;
    // Every byte is looked up as a character code of its own, so the text has to be in single-byte
    // characters.
    for (unsigned char ch : s) {
        FT_UInt gi = FT_Get_Char_Index(f, ch);
        if (prev && gi && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_DEFAULT, &k);
            // Kerning and advances come in 64ths of a pixel, hence the shifts by 6.
            pen += static_cast<int>(k.x >> 6);
        }
        // A character the font lacks is skipped and the pen stays where it is.
        if (!gi) continue;
        const LetterBitmap g = st.mono ? render_letter(f, ch, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO)
                                       : render_letter(f, ch, FT_LOAD_TARGET_NORMAL, FT_RENDER_MODE_NORMAL);
        fn(g, pen + g.left, g.top);
        pen += static_cast<int>(g.advance >> 6) + (ch == ' ' ? 0 : st.tracking);
        prev = static_cast<int>(gi);
    }
    return pen;
}

}  // namespace

TextStyle bold_condensed(int px, u8 first, int levels, u8 outline) {
    TextStyle st;
    st.px = px;
    st.bold = true;
    st.condensed = true;
    st.first = first;
    st.levels = levels;
    st.outline = outline;
    return st;
}

// Measures the ink from its leftmost to its rightmost column, not the pen's travel, so spaces at
// the ends and the tracking after the last letter do not count. Text without ink has width 0.
int text_width(const std::string& s, const TextStyle& st) {
    int lo = 1 << 20, hi = -(1 << 20);
    walk(s, st, [&](const LetterBitmap& b, int x, int) {
        if (b.w == 0) return;
        lo = std::min(lo, x);
        hi = std::max(hi, x + b.w);
    });
    return hi > lo ? hi - lo : 0;
}

namespace {
// Rows the string's ink reaches below its baseline (the hook of J, the tail
// of Q), 0 when only the rounding of the letters does.
int descent(const std::string& s, const TextStyle& st) {
    int below = 0;
    walk(s, st, [&](const LetterBitmap& b, int, int top) { below = std::max(below, b.h - top); });
    return below >= 2 ? below : 0;
}
}  // namespace

InkBox draw_text(Canvas& c, const std::string& s, const TextStyle& st, int x, int y, int box_h, bool centre) {
    FT_Face f = sized(st);
    // Capital height from the metrics of 'H' keeps every picture's text on
    // one baseline whatever letters it holds; a text that reaches below the
    // line stands higher so the whole of its letters shows in the box.
    FT_Load_Char(f, 'H', FT_LOAD_RENDER);
    const int cap = f->glyph->bitmap_top;
    const int below = descent(s, st);
    f = sized(st);
    // Capitals and any descent are centred together: a box of 20 with capitals of 10 puts the
    // baseline 15 below y, with 5 rows free on either side. A descent of 2 raises it to 14,
    // leaving 4 on either side.
    const int baseline = y + (box_h + cap - below) / 2;
    InkBox ink;
    int lo = 1 << 20;
    walk(s, st, [&](const LetterBitmap& b, int gx, int) {
        if (b.w) lo = std::min(lo, gx);
    });
    if (lo == (1 << 20)) return ink;
    // Subtracting lo puts the first inked column, rather than the pen's start, exactly at x.
    int x0 = x - lo;
    // Here x is a margin on both sides of the canvas: width 100, x = 10 and a text of 40 start the
    // ink at column 30.
    if (centre) x0 = x + (c.w - x * 2 - text_width(s, st)) / 2 - lo;
    const int levels = std::max(1, st.levels);
    auto paint = [&](int dx, int dy, bool outline_pass) {
        walk(s, st, [&](const LetterBitmap& b, int gx, int top) {
            for (int j = 0; j < b.h; ++j)
                for (int i = 0; i < b.w; ++i) {
                    int a = b.at(i, j);
                    if (a < 64) continue;
                    int px = x0 + gx + i + dx, py = baseline - top + j + dy;
                    // The ink box is widened before the pixel is set, whether or not the pixel
                    // lies on the canvas, so that require_ink_inside can detect text that runs
                    // over. Its right and bottom are exclusive.
                    ink.left = std::min(ink.left, px), ink.right = std::max(ink.right, px + 1);
                    ink.top = std::min(ink.top, py), ink.bottom = std::max(ink.bottom, py + 1);
                    if (outline_pass) {
                        c.set(px, py, st.outline);
                    } else {
                        // Coverage 64-255 is divided evenly among the levels: with four of them,
                        // 160 falls on step 2 and 255 on step 3.
                        int step = std::min(levels - 1, (a - 64) * levels / 192);
                        c.set(px, py, static_cast<u8>(st.first + step));
                    }
                }
        });
    };
    // The outline is the text drawn in eight shifted copies, and the letters must come last to
    // cover its middle. An outline of 0 means none.
    if (st.outline) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) paint(dx, dy, true);
    }
    paint(0, 0, false);
    return ink;
}

void require_ink_inside(const InkBox& ink, const Canvas& c, int margin, const std::string& what) {
    if (ink.empty()) return;
    // The margin applies to the columns only; rows may touch the top and bottom edges.
    if (ink.left < margin || ink.right > c.w - margin || ink.top < 0 || ink.bottom > c.h)
        throw std::runtime_error(what + ": the text's ink (columns " + std::to_string(ink.left) + "-" + std::to_string(ink.right - 1) +
                                 ", rows " + std::to_string(ink.top) + "-" + std::to_string(ink.bottom - 1) + ") reaches the edge of its " +
                                 std::to_string(c.w) + "x" + std::to_string(c.h) + " picture: it would show cut");
}

// Tightens the tracking by one pixel first, then squeezes the letters in steps of 0.02 until they
// fit. It gives up with an exception once the squeeze has fallen below 0.6. The caller must draw
// with the returned style.
TextStyle narrowed_to(const std::string& s, TextStyle st, int w, const std::string& what) {
    if (text_width(s, st) <= w) return st;
    st.tracking -= 1;
    while (text_width(s, st) > w) {
        if (st.squeeze < 0.6) throw std::runtime_error(what + ": \"" + s + "\" does not fit " + std::to_string(w) + " pixels even narrowed");
        st.squeeze -= 0.02;
    }
    return st;
}

int fit_text_px(const std::string& s, int box_w, int box_h, bool bold, bool condensed) {
    int best = 4;
    for (int px = 4; px <= 200; ++px) {
        TextStyle st;
        st.px = px;
        st.bold = bold;
        st.condensed = condensed;
        FT_Face f = sized(st);
        FT_Load_Char(f, 'H', FT_LOAD_RENDER);
        int cap = f->glyph->bitmap_top;
        // The search ends at the first size that is too big. If even 4 does not fit, 4 is still
        // returned, so the result alone does not prove a fit.
        if (cap + descent(s, st) > box_h || text_width(s, st) > box_w) break;
        best = px;
    }
    return best;
}

TextMask text_mask(const std::string& s, const TextStyle& st) {
    FT_Face f = sized(st);
    FT_Load_Char(f, 'H', FT_LOAD_RENDER);
    TextMask m;
    m.cap = f->glyph->bitmap_top;
    int lo = 1 << 20, hi = -(1 << 20), top = 0, bottom = 0;
    // The first walk finds the bounds and the second fills them. A letter of 10 rows whose top is
    // 7 above the baseline gives 7 rows above and 3 below, with m.baseline at 7.
    walk(s, st, [&](const LetterBitmap& b, int x, int t) {
        if (b.w == 0) return;
        lo = std::min(lo, x);
        hi = std::max(hi, x + b.w);
        top = std::max(top, t);
        bottom = std::max(bottom, b.h - t);
    });
    if (hi <= lo) return m;
    m.cover = Canvas(hi - lo, top + bottom);
    m.baseline = top;
    walk(s, st, [&](const LetterBitmap& b, int x, int t) {
        for (int j = 0; j < b.h; ++j)
            for (int i = 0; i < b.w; ++i) {
                u8& o = m.cover.at(x - lo + static_cast<int>(i), top - t + static_cast<int>(j));
                // Boxes of neighbouring letters can overlap, so the stronger coverage is kept; a
                // plain copy would let one letter's blank corner erase another's ink.
                o = std::max(o, b.at(i, j));
            }
    });
    return m;
}

// Each output pixel takes the strongest coverage within a disc of radius r, so soft edges stay
// soft. The result is larger by r on every side and must be placed r pixels further up and left to
// line up with the original.
Canvas grow_mask(const Canvas& m, int r) {
    Canvas out(m.w + 2 * r, m.h + 2 * r);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            int best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x - r + dx, sy = y - r + dy;
                    // The extra r rounds the disc: r = 1 takes in the diagonals, while r = 2
                    // leaves out the corners (8 > 6) but keeps (2, 1).
                    if (sx < 0 || sy < 0 || sx >= m.w || sy >= m.h || dx * dx + dy * dy > r * r + r) continue;
                    best = std::max<int>(best, m.px[std::size_t(sy) * m.w + sx]);
                }
            out.at(x, y) = static_cast<u8>(best);
        }
    return out;
}

// Faces are closed before the library that owns them. With the map empty and lib null, later text
// simply starts FreeType afresh.
void text_shutdown() {
    auto& f = fonts();
    for (auto& [k, face] : f.faces) FT_Done_Face(face);
    f.faces.clear();
    if (f.lib) FT_Done_FreeType(f.lib);
    f.lib = nullptr;
}

void RgbCanvas::blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    Rgb& p = at(x, y);
    p = mix(p, c, std::min(1.0, a));
}

void RgbCanvas::stamp(const Canvas& mask, int x, int y, const std::function<Rgb(int, int)>& colour, double alpha) {
    for (int j = 0; j < mask.h; ++j)
        for (int i = 0; i < mask.w; ++i) {
            const int a = mask.px[std::size_t(j) * mask.w + i];
            // The colour function receives canvas coordinates and runs before blend clips, so it
            // must cope with positions outside the canvas.
            if (a) blend(x + i, y + j, colour(x + i, y + j), alpha * a / 255.0);
        }
}

// Positions outside the picture repeat its nearest edge pixel, so a crop from x = -2 begins with
// three copies of column 0.
RgbCanvas RgbCanvas::crop(int x, int y, int cw, int ch) const {
    RgbCanvas out(cw, ch);
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) out.at(i, j) = at(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1));
    return out;
}

// The offset runs from -4 to 3 by position: a channel at 102 is step 12 on its own, but 4 of every
// 16 pixels are lifted to step 13. The result may leave 0-255 and relies on rgb15 to clamp it.
Rgb dithered(Rgb c, int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int d = (bayer[y & 3][x & 3] - 8) / 2;  // about half a 15-bit step either way
    return {c.r + d, c.g + d, c.b + d};
}

namespace {

struct Box {
    std::vector<std::pair<u16, u32>> colours;  // 15-bit colour, pixel count
    u32 pixels = 0;
    int channel = 0, range = 0;
    // Must run again whenever colours changes, as the other fields are worked out from it. Equal
    // spreads go to the earlier channel, red before green before blue.
    void measure() {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        pixels = 0;
        for (auto [c, n] : colours) {
            pixels += n;
            for (int k = 0; k < 3; ++k) {
                const int v = (c >> (10 - 5 * k)) & 31;
                lo[k] = std::min(lo[k], v);
                hi[k] = std::max(hi[k], v);
            }
        }
        channel = 0;
        range = -1;
        for (int k = 0; k < 3; ++k)
            if (hi[k] - lo[k] > range) range = hi[k] - lo[k], channel = k;
    }
};

int dist2(u16 a, u16 b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        const int v = ((a >> (10 - 5 * k)) & 31) - ((b >> (10 - 5 * k)) & 31);
        d += v * v * (k == 1 ? 4 : k == 0 ? 3 : 2);  // the eye weighs green most
    }
    return d;
}

}  // namespace

// Entry 0 is reserved and up to n colours follow, so n must stay at 255 or below for the indexes
// to fit a byte.
ColourMap::ColourMap(const std::vector<Rgb>& pixels, int n) : palette_(1, 0), cache_(32768, -1) {
    std::vector<u32> hist(32768, 0);
    for (const Rgb& p : pixels) ++hist[rgb15(p)];
    std::vector<Box> boxes(1);
    for (u32 c = 0; c < 32768; ++c)
        if (hist[c]) boxes[0].colours.push_back({static_cast<u16>(c), hist[c]});
    boxes[0].measure();
    // Split the box whose colours spread furthest, weighted by its pixels,
    // at the pixel median of its widest channel.
    while (static_cast<int>(boxes.size()) < n) {
        int pick = -1;
        double best = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].colours.size() < 2) continue;
            // A range of 10 over 10,000 pixels scores 1000 and beats a range of 20 over 400
            // pixels, which scores 400. Boxes with a single colour cannot be split, and when only
            // those are left the loop ends early.
            const double score = double(boxes[b].range) * std::sqrt(double(boxes[b].pixels));
            if (pick < 0 || score > best) pick = static_cast<int>(b), best = score;
        }
        if (pick < 0) break;
        Box& b = boxes[pick];
        const int shift = 10 - 5 * b.channel;
        std::stable_sort(b.colours.begin(), b.colours.end(),
                         [shift](auto x, auto y) { return ((x.first >> shift) & 31) < ((y.first >> shift) & 31); });
        u32 half = 0, cut = 1;
        // Stopping before the last colour leaves something for the second box: counts 1, 1, 1, 5
        // are cut after the third, and 5, 1, 1, 1 after the first.
        for (std::size_t i = 0; i + 1 < b.colours.size(); ++i) {
            half += b.colours[i].second;
            cut = static_cast<u32>(i + 1);
            if (half * 2 >= b.pixels) break;
        }
        Box other;
        other.colours.assign(b.colours.begin() + cut, b.colours.end());
        b.colours.resize(cut);
        b.measure();
        other.measure();
        // Adding to the vector can move its boxes, so the reference b must not be used after this.
        boxes.push_back(std::move(other));
    }
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0;
        for (auto [c, cnt] : b.colours) {
            r += double((c >> 10) & 31) * cnt;
            g += double((c >> 5) & 31) * cnt;
            bl += double(c & 31) * cnt;
        }
        // Each entry is the average of its box weighted by pixel count; the max covers an empty
        // input.
        const double t = std::max<u32>(1, b.pixels);
        palette_.push_back(static_cast<u16>((std::lround(r / t) << 10) | (std::lround(g / t) << 5) | std::lround(bl / t)));
    }
    while (static_cast<int>(palette_.size()) <= n) palette_.push_back(palette_.back());
}

// The search starts at 1, so a painted pixel never becomes clear. Ties keep the lowest index, so
// the repeated colours that pad the palette are not chosen.
u8 ColourMap::index_of(Rgb c) const {
    const u16 k = rgb15(c);
    if (cache_[k] < 0) {
        int best = 1, bd = 1 << 30;
        for (std::size_t i = 1; i < palette_.size(); ++i) {
            const int d = dist2(k, palette_[i]);
            if (d < bd) bd = d, best = static_cast<int>(i);
        }
        cache_[k] = static_cast<s16>(best);
    }
    return static_cast<u8>(cache_[k]);
}

// Every pixel gets an index of 1 or more, so a caller that wants clear pixels has to set them
// afterwards.
Canvas ColourMap::map(const RgbCanvas& pic, bool dither) const {
    Canvas out(pic.w, pic.h);
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) out.at(x, y) = index_of(dither ? dithered(pic.at(x, y), x, y) : pic.at(x, y));
    return out;
}
