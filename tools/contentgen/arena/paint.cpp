/*
 * Paints small true-colour pictures and reduces a group of them to indexed canvases that share one
 * palette. The shapes end in put, which drops pixels off the canvas, so they may hang over an
 * edge; text clips for itself. A sprite starts filled with a key colour that marks unpainted
 * pixels, and quantize leaves those out of both the palette and the indexed result.
 */
#include "tools/contentgen/arena/paint.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/gen.h"

namespace arena {

namespace {
// Painting with exactly this colour makes a pixel clear again.
constexpr Rgb CLEAR{255, 0, 254};
bool is_clear(const Rgb& c) { return c.r == CLEAR.r && c.g == CLEAR.g && c.b == CLEAR.b; }
}  // namespace

Sprite::Sprite(int w, int h, int ax_, int ay_) : c(w, h, CLEAR), ax(ax_), ay(ay_) {}

bool Sprite::clear_at(int x, int y) const { return is_clear(c.at(x, y)); }

void Sprite::put(int x, int y, Rgb v) {
    if (x >= 0 && y >= 0 && x < c.w && y < c.h) c.at(x, y) = v;
}

void Sprite::rect(double x, double y, double w, double h, Rgb v) {
    // Both edges are rounded, not the size, so touching rectangles share a border: y 0.4 with h
    // 1.2 fills rows 0 and 1.
    for (int j = static_cast<int>(std::lround(y)); j < static_cast<int>(std::lround(y + h)); ++j)
        for (int i = static_cast<int>(std::lround(x)); i < static_cast<int>(std::lround(x + w)); ++i) put(i, j, v);
}

void Sprite::ellipse(double cx, double cy, double rx, double ry, Rgb v) {
    for (int j = static_cast<int>(std::floor(cy - ry)); j <= static_cast<int>(std::ceil(cy + ry)); ++j)
        for (int i = static_cast<int>(std::floor(cx - rx)); i <= static_cast<int>(std::ceil(cx + rx)); ++i) {
            // Pixel centres are tested, and the 0.5 floor keeps a zero radius from dividing by
            // zero.
            const double dx = (i + 0.5 - cx) / std::max(rx, 0.5), dy = (j + 0.5 - cy) / std::max(ry, 0.5);
            if (dx * dx + dy * dy <= 1.0) put(i, j, v);
        }
}

void Sprite::poly(const std::vector<Pt>& pts, Rgb v) {
    if (pts.size() < 3) return;
    double lo = pts[0].y, hi = pts[0].y;
    for (const Pt& p : pts) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    for (int j = static_cast<int>(std::floor(lo)); j <= static_cast<int>(std::ceil(hi)); ++j) {
        const double y = j + 0.5;
        std::vector<double> xs;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const Pt& a = pts[k];
            const Pt& b = pts[(k + 1) % pts.size()];
            // The half-open test counts a corner on the scan line once and passes over level
            // edges, so crossings come in pairs and the division is never by zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Even-odd filling, right end excluded: crossings at 2.4 and 5.6 paint columns 2 to 5.
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int i = static_cast<int>(std::lround(xs[k])); i < static_cast<int>(std::lround(xs[k + 1])); ++i) put(i, j, v);
    }
}

void Sprite::line(double x0, double y0, double x1, double y1, Rgb v, double width) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Two steps per pixel of length leave no gaps; the minimum of 1 covers a line whose ends
    // coincide.
    const int n = std::max(1, static_cast<int>(std::ceil(len * 2)));
    for (int k = 0; k <= n; ++k) {
        const double t = double(k) / n, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (width <= 1) put(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), v);
        else ellipse(x, y, width / 2, width / 2, v);
    }
}

void Sprite::gradient(double x, double y, double w, double h, Rgb top, Rgb bottom) {
    const int y0 = static_cast<int>(std::lround(y)), y1 = static_cast<int>(std::lround(y + h));
    // Dividing by the rows less one gives the last row the full bottom colour; a single row takes
    // the top one.
    for (int j = y0; j < y1; ++j) rect(x, j, w, 1, mix(top, bottom, y1 - y0 > 1 ? double(j - y0) / (y1 - y0 - 1) : 0));
}

void Sprite::text(const std::string& s, int px, double cx, double cy, Rgb v, bool condensed) {
    TextStyle st;
    st.px = px;
    st.condensed = condensed;
    const TextMask m = text_mask(s, st);
    const int x0 = static_cast<int>(std::lround(cx - m.cover.w / 2.0));
    // Centres on the capitals' middle, not the mask's: baseline 24 and cap 20 put the mask's top
    // 14 above cy.
    const int y0 = static_cast<int>(std::lround(cy - (m.baseline - m.cap / 2.0)));
    for (int j = 0; j < m.cover.h; ++j)
        for (int i = 0; i < m.cover.w; ++i) {
            const int a = m.cover.px[std::size_t(j) * m.cover.w + i];
            const int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= c.w || y >= c.h) continue;
            // Soft edges blend only over painted pixels; mixed with the key colour they would
            // leave a tinted fringe.
            if (a >= 140) c.at(x, y) = v;
            else if (a >= 40 && !clear_at(x, y)) c.at(x, y) = mix(c.at(x, y), v, a / 255.0);
        }
}

// Here k is the share kept, while in lighter it is the share of the way to white.
Rgb darker(Rgb c, double k) {
    return {static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k)};
}
Rgb lighter(Rgb c, double k) { return mix(c, {255, 255, 255}, k); }

// A hash from -1 to 1 that repeats for the same inputs, so pictures come out alike on each run.
double noise(int x, int y, int seed) {
    u32 h = static_cast<u32>(x) * 374761393u + static_cast<u32>(y) * 668265263u + static_cast<u32>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 32767.5 - 1.0;
}

Quantized quantize(Gen& g, const std::vector<const Sprite*>& sprites, int n, bool dither) {
    std::vector<Rgb> all;
    for (const Sprite* s : sprites)
        for (const Rgb& p : s->c.px)
            if (!is_clear(p)) all.push_back(p);
    // With no painted pixel at all, black gives the colour map something to work on.
    if (all.empty()) all.push_back({0, 0, 0});
    const ColourMap cmap(all, n);
    Quantized q{g.palette_new(cmap.palette()), {}};
    for (const Sprite* s : sprites) {
        Canvas out(s->c.w, s->c.h);
        for (int y = 0; y < s->c.h; ++y)
            for (int x = 0; x < s->c.w; ++x)
                if (!s->clear_at(x, y)) out.at(x, y) = cmap.index_of(dither ? dithered(s->c.at(x, y), x, y) : s->c.at(x, y));
        // Results keep the order of the sprites passed in.
        q.px.push_back(out);
    }
    return q;
}

}  // namespace arena
