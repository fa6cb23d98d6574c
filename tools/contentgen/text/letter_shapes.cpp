#include "tools/contentgen/text/letter_shapes.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

LetterBitmap letter_from_slot(FT_GlyphSlot g) {
    LetterBitmap b;
    b.left = g->bitmap_left;
    b.top = g->bitmap_top;
    b.w = static_cast<int>(g->bitmap.width);
    b.h = static_cast<int>(g->bitmap.rows);
    b.advance = g->advance.x;
    b.px.resize(std::size_t(b.w) * b.h);
    const bool mono = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const u8* row = g->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * g->bitmap.pitch;
            b.px[std::size_t(y) * b.w + x] = mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
        }
    return b;
}

FT_GlyphSlot load_outline(FT_Face face, unsigned char c, FT_Int32 flags) {
    if (FT_Load_Char(face, c, flags & ~FT_LOAD_RENDER) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw std::runtime_error(std::string("the font has no outline glyph for ") + static_cast<char>(c));
    return face->glyph;
}

LetterBitmap face_letter(FT_Face face, unsigned char c, FT_Int32 flags, FT_Render_Mode mode) {
    FT_GlyphSlot g = load_outline(face, c, flags);
    if (FT_Render_Glyph(g, mode)) throw std::runtime_error(std::string("cannot render ") + static_cast<char>(c));
    return letter_from_slot(g);
}

// The tail of Q and the hook of J, which the face draws below the line,
// are pressed into the letter's lower part: every outline point under a
// third of the letter's height moves up in proportion, the lowest onto
// the baseline; the rest of the letter keeps the face's shape.
void lift_onto_baseline(FT_Outline& o) {
    FT_BBox box;
    FT_Outline_Get_CBox(&o, &box);
    if (box.yMin > -32) return;  // nothing reaches half a pixel below the line
    const FT_Pos t = box.yMax / 3;
    for (int i = 0; i < o.n_points; ++i) {
        FT_Pos& y = o.points[i].y;
        if (y < t) y = t * (y - box.yMin) / (t - box.yMin);
    }
}

// Coverage of shapes drawn in pixel units over a w x h box, sampled 4 x 4
// per pixel; inside(x, y) says whether a point (y downwards from the top
// of the box) is ink.
template <class Inside>
LetterBitmap painted_letter(int w, int h, Inside inside) {
    LetterBitmap b;
    b.w = w;
    b.h = h;
    b.px.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) n += inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4);
            b.px[std::size_t(y) * w + x] = static_cast<u8>(std::min(255, n * 16));
        }
    return b;
}

void letter_to_mono(LetterBitmap& b, FT_Render_Mode mode) {
    if (mode != FT_RENDER_MODE_MONO) return;
    for (u8& v : b.px) v = v >= 128 ? 255 : 0;
}

// The width of a vertical stem of the face as it is set: the ink of I's
// middle row, in pixels.
double face_stem_width(FT_Face face, FT_Int32 flags, FT_Render_Mode mode) {
    const LetterBitmap i = face_letter(face, 'I', flags, mode);
    double sum = 0;
    for (int x = 0; x < i.w && i.h; ++x) sum += i.at(x, i.h / 2) / 255.0;
    return std::max(1.0, sum);
}

// "!": a stroke from the capitals' top narrowing to half its width, a gap
// of a seventh of the height (at least one clear row) and a round point as
// wide as the stroke's top, each on whole rows so no row is half of both.
LetterBitmap exclamation(FT_Face face, FT_Int32 flags, FT_Render_Mode mode) {
    const LetterBitmap own = face_letter(face, '!', flags, mode);
    const int cap = face_letter(face, 'H', flags, mode).top;
    const double stroke = face_stem_width(face, flags, mode);
    const double dot_w = std::max(2.0, stroke);
    const int w = static_cast<int>(std::ceil(dot_w));
    const int dot = std::clamp(static_cast<int>(std::lround(dot_w)), 2, std::max(2, cap / 4));
    const int gap = std::max(1, static_cast<int>(std::lround(cap * 0.15)));
    const int bar = cap - dot - gap;
    const double cx = w / 2.0;
    LetterBitmap b = painted_letter(w, cap, [&](double x, double y) {
        if (y < bar) return std::abs(x - cx) <= stroke / 2 * (1 - 0.5 * y / bar);
        if (y < bar + gap) return false;
        const double dx = (x - cx) / (dot_w / 2), dy = (y - (cap - dot / 2.0)) / (dot / 2.0);
        return dot <= 2 ? std::abs(dx) <= 1 : std::pow(std::abs(dx), 3) + std::pow(std::abs(dy), 3) <= 1;
    });
    letter_to_mono(b, mode);
    b.left = own.left + (own.w - w) / 2;
    b.top = cap;
    b.advance = own.advance;
    return b;
}

// M in a cell of six columns or fewer: two stems and a V whose point
// reaches past the middle of the height, clear of the stems, so it never
// reads as N.
LetterBitmap narrow_m(const LetterBitmap& own, FT_Face face, FT_Int32 flags, FT_Render_Mode mode) {
    const double stem = std::min(face_stem_width(face, flags, mode), own.w / 4.0);
    const double w = own.w, h = own.h, cx = w / 2, point = h * 0.6, half = stem * 0.5;
    auto near_segment = [&](double x, double y, double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= half;
    };
    LetterBitmap b = painted_letter(own.w, own.h, [&](double x, double y) {
        if (x < stem || x > w - stem) return true;
        return near_segment(x, y, half, half, cx, point) || near_segment(x, y, w - half, half, cx, point);
    });
    letter_to_mono(b, mode);
    b.left = own.left;
    b.top = own.top;
    b.advance = own.advance;
    return b;
}

}  // namespace

LetterBitmap render_letter(FT_Face face, unsigned char c, FT_Int32 load_flags, FT_Render_Mode mode) {
    if (c == '!') return exclamation(face, load_flags, mode);
    FT_GlyphSlot g = load_outline(face, c, load_flags);
    if (c == 'Q' || c == 'J') lift_onto_baseline(g->outline);
    if (FT_Render_Glyph(g, mode)) throw std::runtime_error(std::string("cannot render ") + static_cast<char>(c));
    LetterBitmap b = letter_from_slot(g);
    if (c == 'M' && b.w <= 6 && b.h >= 5) return narrow_m(b, face, load_flags, mode);
    return b;
}
