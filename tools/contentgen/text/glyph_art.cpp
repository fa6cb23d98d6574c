/*
 * Turns text into pictures of palette values by way of FreeType. A look is first fitted: fit_of
 * searches for the size and squeeze that suit its capitals and remembers them. The text is then
 * rasterised into one coverage grid, and glyph_picture maps that grid to ink, shading, shadow or
 * nothing. Opened faces are shared between calls, and setting a size changes the shared face, so a
 * Sized must do its loading before another is made for the same face. After glyph_fonts_shutdown a
 * new picture opens the faces again.
 */
#include "tools/contentgen/text/glyph_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/contentgen/text/letter_shapes.h"

namespace {

FT_Library library = nullptr;
// Open faces by style bits: bold adds 1 and condensed adds 2, so the bold condensed face has key
// 3.
std::map<int, FT_Face> faces;

FT_Face font_face(bool bold, bool condensed) {
    if (!library && FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
    const int key = (bold ? 1 : 0) | (condensed ? 2 : 0);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans") +
                             (condensed ? "Condensed" : "") + (bold ? "-Bold" : "") + ".ttf";
    FT_Face f;
    if (FT_New_Face(library, path.c_str(), 0, &f)) throw std::runtime_error("cannot open the font " + path);
    faces[key] = f;
    return f;
}

// Ink coverage 0-1 over a grid whose row `baseline` is the text's baseline.
struct Cover {
    int w = 0, h = 0, baseline = 0;
    std::vector<float> a;
    float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.f : a[std::size_t(y) * w + x]; }
};

// A face set to a size (26.6 pixels) and a horizontal squeeze.
struct Sized {
    FT_Face face;
    Sized(const GlyphLook& look, long size, double squeeze) : face(font_face(look.bold, look.condensed)) {
        // At 72 dpi a point is a pixel, so size counts 64ths of a pixel: 640 is ten pixels. The
        // matrix below is 16.16 and scales x alone, so a squeeze narrows letters without changing
        // cap_rows.
        FT_Set_Char_Size(face, 0, size, 72, 72);
        FT_Matrix m{static_cast<FT_Fixed>(std::lround(squeeze * 65536)), 0, 0, 0x10000};
        FT_Set_Transform(face, &m, nullptr);
    }
    LetterBitmap load(char c) const { return render_letter(face, static_cast<unsigned char>(c), FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_LIGHT); }
    int cap_rows() const { return load('H').top; }
};

Cover rasterise(const Sized& s, const std::string& text) {
    struct Piece {
        std::vector<u8> px;
        int x, top, w, h;
    };
    std::vector<Piece> pieces;
    // lo and hi start crossed, so text without ink, such as a lone space, leaves hi <= lo and
    // returns an empty Cover.
    int pen = 0, lo = 1 << 20, hi = -(1 << 20), top = 0, bottom = 0;
    FT_UInt prev = 0;
    for (char c : text) {
        const FT_UInt gi = FT_Get_Char_Index(s.face, static_cast<unsigned char>(c));
        if (prev && gi && FT_HAS_KERNING(s.face)) {
            FT_Vector k;
            FT_Get_Kerning(s.face, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += static_cast<int>(k.x >> 6);
        }
        const LetterBitmap g = s.load(c);
        Piece p{g.px, pen + g.left, g.top, g.w, g.h};
        if (p.w > 0) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x + p.w);
            top = std::max(top, p.top);
            bottom = std::max(bottom, p.h - p.top);
        }
        pieces.push_back(std::move(p));
        // The pen stays on whole pixels: an advance of 410 (6.4 pixels) moves it (410 + 32) >> 6 =
        // 6.
        pen += static_cast<int>((g.advance + 32) >> 6);
        prev = gi;
    }
    Cover cv;
    if (hi <= lo) return cv;
    cv.w = hi - lo;
    cv.h = top + bottom;
    cv.baseline = top;
    cv.a.assign(std::size_t(cv.w) * cv.h, 0.f);
    for (const Piece& p : pieces)
        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) {
                float& o = cv.a[std::size_t(top - p.top + j) * cv.w + (p.x - lo + i)];
                // Where neighbouring letters overlap, the stronger coverage wins; a sum could pass
                // 1.
                o = std::max(o, p.px[std::size_t(j) * p.w + i] / 255.f);
            }
    return cv;
}

// An outline adds pixels on both sides of the ink, the shadow on one. A cap of 9 leaves 8 rows of
// ink with a shadow and 7 with an outline of 1.
int effect_width(const GlyphLook& look) { return look.outline ? 2 * look.outline : 1; }
int ink_cap(const GlyphLook& look) { return look.cap - effect_width(look); }

// The size whose capitals are ink_cap rows high, and the squeeze that keeps
// the widest capital within max_w.
struct Fit {
    long size;
    double squeeze;
};
Fit fit_of(const GlyphLook& look) {
    static std::map<std::tuple<int, int, bool, bool, int, int>, Fit> cache;
    // shade is not in the key because it changes no measurement. The entries are plain numbers, so
    // they stay valid after the faces are closed.
    const auto key = std::make_tuple(look.cap, look.max_w, look.bold, look.condensed, look.outline, look.spacing);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Fit f{64 * 4, 1.0};
    // Steps up from 4 pixels by eighths of a pixel to the first size whose H is tall enough.
    // Heights come in whole rows, so several sizes can give the same count.
    for (long size = 64 * 4; size < 64 * 200; size += 8) {
        if (Sized(look, size, 1.0).cap_rows() >= ink_cap(look)) {
            f.size = size;
            break;
        }
    }
    if (look.max_w > 0) {
        // The columns left for ink: a max_w of 8 with a shadow and no spacing leaves 7. The
        // squeeze then drops by 0.01 until A to Z all fit, and stops near 0.4 even if they do not.
        const int room = look.max_w - effect_width(look) - look.spacing;
        for (; f.squeeze > 0.4; f.squeeze -= 0.01) {
            const Sized s(look, f.size, f.squeeze);
            int widest = 0;
            for (char c = 'A'; c <= 'Z'; ++c) widest = std::max(widest, s.load(c).w);
            if (widest <= room) break;
        }
    }
    return cache[key] = f;
}

// Empty text counts as boxed too, so it gives a blank picture of full cap height.
bool fills_cap_box(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == ' '; });
}

// Pads or cuts a picture to w x h about its centre, moving the anchor with it.
void resize(GlyphPic& g, int w, int h) {
    const int nw = w > 0 ? w : g.pic.w, nh = h > 0 ? h : g.pic.h;
    // A picture anchored at row 0 keeps its top row when a height is given, so spare rows go
    // below. Other halves are truncated: widening 7 columns to 10 puts one on the left and two on
    // the right.
    const int dx = (nw - g.pic.w) / 2, dy = h > 0 && g.ay == 0 ? 0 : (nh - g.pic.h) / 2;
    Canvas out(nw, nh);
    for (int y = 0; y < g.pic.h; ++y)
        for (int x = 0; x < g.pic.w; ++x) out.set(x + dx, y + dy, g.pic.at(x, y));
    g.pic = out;
    g.ay -= dy;
}

}  // namespace

GlyphPic glyph_picture(const GlyphLook& look, const std::string& text, int width, int height) {
    const Fit fit = fit_of(look);
    const int icap = ink_cap(look), pad = look.outline, ew = effect_width(look);
    const bool boxed = fills_cap_box(text);
    // The squeeze that narrows the capitals to their cells would make a
    // point a tall bar: punctuation keeps the face's own shapes.
    const double squeeze = boxed ? fit.squeeze : 1.0;
    Cover cv = rasterise(Sized(look, fit.size, squeeze), text);
    // Picture row y shows cover row y - pad + cap_line: row 0 is the top of
    // the capital box, the capitals' top line is row pad.
    const int cap_line = cv.baseline - icap;
    // The face's point is a square: the game's point is round.
    if (text == "." && cv.w > 2) {
        // Coverage fades over one pixel at the rim: in a 4 x 4 point the corner centres lie 2.12
        // from the middle and get 2.5 - 2.12 = 0.38.
        const double r = std::min(cv.w, cv.h) / 2.0;
        for (int y = 0; y < cv.h; ++y)
            for (int x = 0; x < cv.w; ++x)
                cv.a[std::size_t(y) * cv.w + x] = static_cast<float>(std::clamp(r + 0.5 - std::hypot(x + 0.5 - cv.w / 2.0, y + 0.5 - cv.h / 2.0), 0.0, 1.0));
    }
    auto ink = [&](int x, int y) { return cv.at(x - pad, y - pad + cap_line); };
    // A letter shades over the capital box, punctuation over its own ink.
    const int shade_top = boxed ? pad : pad - cap_line, shade_rows = boxed ? icap : cv.h;
    auto effect = [&](int x, int y) {
        if (!look.outline) return ink(x - 1, y - 1);
        // Takes the strongest ink within reach. The extra look.outline in the test rounds the
        // shape: an outline of 1 takes in the diagonals, one of 2 leaves out just the far corners
        // (8 > 6).
        float m = 0;
        for (int dy = -look.outline; dy <= look.outline; ++dy)
            for (int dx = -look.outline; dx <= look.outline; ++dx)
                if (dx * dx + dy * dy <= look.outline * look.outline + look.outline) m = std::max(m, ink(x + dx, y + dy));
        return m;
    };
    auto value = [&](int x, int y) -> u8 {
        const float a = ink(x, y);
        if (a >= 0.12f) {
            // Half coverage gives 1 + lround(3.5) = 5. Only pixels that reach GLYPH_INK are
            // shaded, from 15 on the top row to 9 on the last, so soft edges keep values 2 to 7.
            const int v = std::clamp(1 + static_cast<int>(std::lround(a * (GLYPH_INK - 1))), 2, GLYPH_INK);
            if (v < GLYPH_INK || !look.shade) return static_cast<u8>(v);
            return static_cast<u8>(std::lround(15 - 6 * std::clamp(double(y - shade_top) / std::max(1, shade_rows - 1), 0.0, 1.0)));
        }
        return effect(x, y) >= 0.3f ? GLYPH_SHADOW : 0;
    };
    const int w = std::max(1, cv.w + ew + look.spacing);
    int top = 0, bottom = look.cap;
    if (!boxed) {  // cut to the rows that show anything
        // Searches past the cover by the effect's width, since shadow or outline rows count as
        // showing. Punctuation without any visible pixel falls back to the capital box.
        top = 1 << 20, bottom = -(1 << 20);
        for (int y = pad - cap_line - ew - 1; y < pad - cap_line + cv.h + ew + 1; ++y)
            for (int x = 0; x < w; ++x)
                if (value(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1);
        if (top >= bottom) top = 0, bottom = look.cap;
    }
    GlyphPic g;
    g.pic = Canvas(w, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x) g.pic.at(x, y - top) = value(x, y);
    g.ay = -top;
    if (width > 0 || height > 0) resize(g, width, height);
    return g;
}

GlyphPic glyph_two_lines(const GlyphLook& look, const std::string& top, const std::string& bottom) {
    const GlyphPic a = glyph_picture(look, top), b = glyph_picture(look, bottom);
    GlyphPic g;
    // The parts' anchors are not used: lines are stacked by picture height, and the result keeps
    // anchor 0, 0.
    g.pic = Canvas(std::max(a.pic.w, b.pic.w), a.pic.h + 1 + b.pic.h);
    for (int y = 0; y < a.pic.h; ++y)
        for (int x = 0; x < a.pic.w; ++x) g.pic.set(x + (g.pic.w - a.pic.w) / 2, y, pixel(a.pic, x, y));
    for (int y = 0; y < b.pic.h; ++y)
        for (int x = 0; x < b.pic.w; ++x) g.pic.set(x + (g.pic.w - b.pic.w) / 2, y + a.pic.h + 1, pixel(b.pic, x, y));
    return g;
}

std::vector<u16> text_palette(Rgb ink, int n) {
    const Rgb shadow = mix({0, 0, 0}, ink, 0.12);
    // At least GLYPH_LEVELS entries are returned, even for a smaller n, because the fixed slots up
    // to 15 are written regardless. Entry 0 stays 0 for transparent pixels.
    std::vector<u16> p(static_cast<std::size_t>(std::max(n, GLYPH_LEVELS)), 0);
    p[GLYPH_SHADOW] = rgb15(shadow);
    for (int v = 2; v <= GLYPH_INK; ++v) p[v] = rgb15(mix(shadow, ink, double(v - 1) / (GLYPH_INK - 1)));
    for (int v = GLYPH_INK + 1; v < 14; ++v) p[v] = rgb15(ink);
    p[14] = rgb15(mix(ink, {255, 255, 255}, 0.25));
    p[15] = rgb15(mix(ink, {255, 255, 255}, 0.5));
    // Palettes asked for with more colours go on in the ink's tones.
    for (std::size_t v = GLYPH_LEVELS; v < p.size(); ++v)
        p[v] = rgb15(mix(mix(ink, {0, 0, 0}, 0.4), mix(ink, {255, 255, 255}, 0.4), double(v - GLYPH_LEVELS) / (p.size() - GLYPH_LEVELS)));
    p.resize(static_cast<std::size_t>(n < GLYPH_LEVELS ? GLYPH_LEVELS : n));
    return p;
}

void glyph_fonts_shutdown() {
    // Faces go before the library, because FT_Done_FreeType destroys the faces it still owns.
    // Clearing both lets font_face start afresh.
    for (auto& [k, f] : faces) FT_Done_Face(f);
    faces.clear();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}
