// The screen pictures: the title page and the splash (night arena and
// roof-top day, each with the ball and the name), calm pages, framed pages,
// and bevelled panels for the screens that game code prints over.
#include "tools/contentgen/screen_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/contentgen/gen.h"

namespace {

Rgb add(Rgb a, Rgb b, double t) {
    return {static_cast<int>(std::min(255.0, a.r + b.r * t)), static_cast<int>(std::min(255.0, a.g + b.g * t)),
            static_cast<int>(std::min(255.0, a.b + b.b * t))};
}
Rgb scale(Rgb a, double t) {
    return {static_cast<int>(std::lround(a.r * t)), static_cast<int>(std::lround(a.g * t)), static_cast<int>(std::lround(a.b * t))};
}

// Colour stops over 0..1.
Rgb along(const std::vector<std::pair<double, Rgb>>& stops, double t) {
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first)
            return mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
    return stops.back().second;
}

void vgradient(RgbCanvas& c, int y0, int y1, const std::vector<std::pair<double, Rgb>>& stops) {
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
        const Rgb col = along(stops, double(y - y0) / std::max(1, y1 - y0 - 1));
        for (int x = 0; x < c.w; ++x) c.at(x, y) = col;
    }
}

// Darkens towards the corners.
void vignette(RgbCanvas& c, double strength) {
    const double cx = c.w / 2.0, cy = c.h / 2.0, far = cx * cx + cy * cy;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const double d = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / far;
            c.at(x, y) = scale(c.at(x, y), 1.0 - strength * d);
        }
}

double hash01(int x, int y, u32 seed) {
    u32 h = static_cast<u32>(x) * 374761393u + static_cast<u32>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

void stars(RgbCanvas& c, int count, int max_y, u64 seed) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        const int x = r.range(0, c.w - 1), y = r.range(0, max_y);
        const double b = 0.35 + r.range(0, 65) / 100.0 * (1.0 - double(y) / max_y);
        c.blend(x, y, {255, 250, 230}, b);
        if (r.range(0, 9) == 0)
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) c.blend(x + dx, y + dy, {255, 250, 230}, b * 0.4);
    }
}

// A soft light beam from (x0, y0) upwards, leaning by `lean` (radians).
void beam(RgbCanvas& c, double x0, double y0, double lean, double spread, Rgb col, double strength) {
    for (int y = 0; y < std::min<int>(c.h, static_cast<int>(y0)); ++y)
        for (int x = 0; x < c.w; ++x) {
            const double dx = x - x0, dy = y0 - y;
            const double off = std::atan2(dx, dy) - lean;
            const double t = 1.0 - std::abs(off) / spread;
            if (t <= 0) continue;
            const double fall = std::clamp(dy / 40.0, 0.0, 1.0) * (1.0 - dy / (y0 + 60));
            c.at(x, y) = add(c.at(x, y), col, strength * t * t * fall);
        }
}

void skyline(RgbCanvas& c, int base, int lo, int hi, Rgb body, Rgb window, double lit, u64 seed) {
    Rng r(seed);
    for (int x = -r.range(0, 10); x < c.w;) {
        const int bw = r.range(14, 34), bh = r.range(lo, hi);
        for (int y = base - bh; y < base; ++y)
            for (int i = x; i < x + bw; ++i)
                if (i >= 0 && i < c.w && y >= 0) c.at(i, y) = body;
        for (int y = base - bh + 4; y < base - 3; y += 5)
            for (int i = x + 3; i < x + bw - 3; i += 4)
                if (hash01(i, y, static_cast<u32>(seed)) < lit) {
                    c.blend(i, y, window, 0.9);
                    c.blend(i + 1, y, window, 0.9);
                    c.blend(i, y + 1, window, 0.6);
                    c.blend(i + 1, y + 1, window, 0.6);
                }
        x += bw + r.range(-4, 3);
    }
}

// A court floor in perspective below `top`, its boards running towards the
// vanishing point, with the centre circle.
void court_floor(RgbCanvas& c, int top, Rgb far, Rgb near, Rgb line, double glow) {
    const double vy = top - 24.0;
    for (int y = top; y < c.h; ++y) {
        const double depth = 1.0 / (y + 0.5 - vy);
        const double t = double(y - top) / std::max(1, c.h - top - 1);
        for (int x = 0; x < c.w; ++x) {
            const double wx = (x + 0.5 - c.w / 2.0) * depth * 60, wz = depth * 60 * 40;
            const double board = wx / 9.0 - std::floor(wx / 9.0);
            Rgb col = mix(far, near, t);
            col = scale(col, 0.92 + 0.12 * hash01(static_cast<int>(std::floor(wx / 9.0)), static_cast<int>(wz / 30), 5));
            if (board < 0.06 * (1 + t)) col = scale(col, 0.8);
            // the reflection of the lights behind
            col = add(col, {255, 170, 110}, glow * (1 - t) * (1 - std::min(1.0, std::abs(x - c.w / 2.0) / (c.w / 2.0))));
            const double dist = std::sqrt(wx * wx + (wz - 80) * (wz - 80) * 4);
            if (std::abs(dist - 150) < 3.0 + 3 * t) col = mix(col, line, 0.85);
            c.at(x, y) = col;
        }
    }
}

}  // namespace

void paint_ball(RgbCanvas& c, double cx, double cy, double r, double turn) {
    const double lx = -0.45, ly = -0.6, lz = 0.66;
    const double hx = lx, hy = ly, hz = lz + 1, hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double yaw = 0.55, tilt = 0.35;
    const Rgb base{232, 112, 30}, seam{38, 16, 8};
    for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
        for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
            const double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r, d = std::sqrt(u * u + v * v);
            const double cover = std::clamp((1.0 - d) * r + 0.5, 0.0, 1.0);
            if (cover <= 0) continue;
            const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
            // the ball's own axes: turned in the picture plane, yawed, tilted
            double px = u * std::cos(turn) - v * std::sin(turn), py = u * std::sin(turn) + v * std::cos(turn), pz = z;
            double qx = px * std::cos(yaw) + pz * std::sin(yaw), qz = -px * std::sin(yaw) + pz * std::cos(yaw);
            double qy = py * std::cos(tilt) - qz * std::sin(tilt);
            const double w = 0.028 + 1.2 / r;
            const double s = std::min({std::abs(qx), std::abs(qy), std::abs(std::abs(qx) - 0.72)});
            const double diff = std::max(0.0, u * lx + v * ly + z * lz);
            const double spec = std::pow(std::max(0.0, (u * hx + v * hy + z * hz) / hn), 28);
            Rgb col = scale(base, 0.22 + 0.9 * diff);
            col = scale(col, 0.94 + 0.1 * hash01(x, y, 11));  // pebbled leather
            col = mix(col, seam, std::clamp((w - s) / w * 1.6, 0.0, 1.0));
            col = add(col, {255, 230, 200}, 0.55 * spec);
            col = mix(col, {30, 10, 5}, std::clamp((d - 0.93) * 12, 0.0, 1.0));  // the rim
            c.blend(x, y, col, cover);
        }
}

void paint_lettering(RgbCanvas& c, const std::string& text, int cx, int top, int box_w, int box_h, Rgb hi, Rgb lo, Rgb edge,
                     int edge_w, bool condensed) {
    TextStyle st;
    st.px = fit_text_px(text, box_w - 2 * edge_w, box_h, true, condensed);
    st.condensed = condensed;
    const TextMask m = text_mask(text, st);
    const int x0 = cx - m.cover.w / 2, cap_top = top + (box_h - m.cap) / 2, y0 = cap_top - (m.baseline - m.cap);
    const Canvas shadow = grow_mask(m.cover, edge_w + 1), outline = grow_mask(m.cover, edge_w);
    const int drop = std::max(2, box_h / 14);
    c.stamp(shadow, x0 - edge_w - 1 + drop, y0 - edge_w - 1 + drop, [](int, int) { return Rgb{0, 0, 0}; }, 0.55);
    c.stamp(outline, x0 - edge_w, y0 - edge_w, [&](int, int) { return edge; });
    c.stamp(m.cover, x0, y0, [&](int, int y) {
        const double t = std::clamp(double(y - cap_top) / std::max(1, m.cap), 0.0, 1.0);
        Rgb col = mix(hi, lo, t);
        if (t > 0.08 && t < 0.2) col = mix(col, {255, 255, 255}, 0.45);  // a shine across the letters
        return col;
    });
}

namespace {

RgbCanvas title(int w, int h) {
    RgbCanvas c(w, h);
    const int horizon = h * 188 / 256;
    vgradient(c, 0, horizon, {{0, {8, 10, 38}}, {0.45, {38, 22, 88}}, {0.75, {150, 48, 110}}, {1, {250, 128, 70}}});
    stars(c, 80, horizon * 2 / 3, 7);
    beam(c, w * 0.22, horizon, -0.38, 0.09, {150, 170, 255}, 0.55);
    beam(c, w * 0.78, horizon, 0.38, 0.09, {150, 170, 255}, 0.55);
    beam(c, w * 0.5, horizon, 0.0, 0.07, {255, 220, 170}, 0.35);
    skyline(c, horizon, 12, 46, {26, 16, 50}, {255, 206, 120}, 0.3, 3);
    // the arena: a dome with its ring of lights
    const double ax = w / 2.0, arx = w * 0.34, ary = 40;
    for (int y = horizon - static_cast<int>(ary); y < horizon; ++y)
        for (int x = 0; x < w; ++x) {
            const double e = ((x - ax) / arx) * ((x - ax) / arx) + ((y - horizon) / ary) * ((y - horizon) / ary);
            if (e <= 1) c.at(x, y) = mix({34, 22, 64}, {16, 10, 34}, double(y - horizon + ary) / ary);
            if (std::abs(e - 0.62) < 0.035) c.at(x, y) = mix(c.at(x, y), {255, 214, 140}, 0.8);
        }
    for (double a = 0.15; a < M_PI - 0.1; a += 0.1) {
        const int x = static_cast<int>(ax + std::cos(a) * arx * 0.79), y = static_cast<int>(horizon - std::sin(a) * ary * 0.79);
        c.blend(x, y, {255, 255, 230}, 1);
        c.blend(x + 1, y, {255, 255, 230}, 0.6);
    }
    court_floor(c, horizon, {110, 54, 24}, {214, 140, 70}, {250, 240, 220}, 0.35);
    paint_ball(c, w / 2.0, h * 0.37, h * 0.29, 0.35);
    paint_lettering(c, "SKYBRAWL", w / 2, h * 66 / 256, w - 16, h * 64 / 256, {255, 240, 110}, {246, 118, 22}, {30, 8, 40}, 3);
    paint_lettering(c, "TWO ON TWO", w / 2, horizon + 18, w / 2, 16, {255, 255, 255}, {200, 210, 255}, {20, 10, 40}, 2);
    return c;
}

// Calm pages: a soft gradient under the arena's roof lights, a dim floor
// along the foot, a faint court circle, a thin frame. The middle, where
// the texts stand, stays even.
struct PageColours {
    Rgb top, middle, bottom, line;
};
// Two dim roof lights from the upper corners down to a faint floor along
// the foot: the arena of the title page, quietly, around a page's texts.
void dim_arena(RgbCanvas& c, Rgb middle, Rgb bottom, Rgb line) {
    const int floor_top = c.h * 86 / 100;
    beam(c, c.w * 0.12, floor_top, 0.35, 0.09, line, 0.10);
    beam(c, c.w * 0.88, floor_top, -0.35, 0.09, line, 0.10);
    RgbCanvas floor(c.w, c.h);
    court_floor(floor, floor_top, scale(bottom, 1.6), scale(middle, 1.3), line, 0.0);
    for (int y = floor_top; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.at(x, y) = mix(c.at(x, y), floor.at(x, y), 0.35);
}

RgbCanvas page(int w, int h, const PageColours& p) {
    RgbCanvas c(w, h);
    vgradient(c, 0, h, {{0, p.top}, {0.5, p.middle}, {1, p.bottom}});
    dim_arena(c, p.middle, p.bottom, p.line);
    vignette(c, 0.35);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            if (std::abs(d - h * 0.3) < 1.2 || std::abs(x + 0.5 - w / 2.0) < 1.0) c.blend(x, y, p.line, 0.1);
            const int e = std::min({x, y, w - 1 - x, h - 1 - y});
            if (e == 3) c.blend(x, y, p.line, 0.45);
        }
    return c;
}

// A page inside a bevelled metal frame.
struct FrameColours {
    Rgb light, dark, accent, top, bottom;
    bool grid;
    bool arena = false;  // roof lights and a floor inside the frame
};
RgbCanvas framed(int w, int h, const FrameColours& f) {
    RgbCanvas c(w, h);
    vgradient(c, 0, h, {{0, f.top}, {1, f.bottom}});
    if (f.arena) dim_arena(c, mix(f.top, f.bottom, 0.5), f.bottom, f.light);
    vignette(c, 0.3);
    constexpr int kFrame = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y, e = std::min({dl, dt, dr, db});
            if (f.grid && e > kFrame && (x % 16 == 0 || y % 16 == 0)) c.blend(x, y, f.light, 0.07);
            if (e > kFrame) continue;
            if (e == 0 || e == kFrame) {
                c.at(x, y) = {6, 6, 10};
            } else if (e == kFrame - 2) {
                c.at(x, y) = f.accent;
            } else {
                const bool lit = std::min(dl, dt) <= std::min(dr, db);
                c.at(x, y) = mix(lit ? f.light : f.dark, mix(f.light, f.dark, 0.5), (e - 1) / 4.0);
            }
        }
    return c;
}

// A bevelled panel whose edges lie within 30 pixels of its sides and whose
// face is flat, so that its inner cells repeat exactly.
struct PanelColours {
    Rgb face, light, dark, accent;
    bool header;  // a strip across the top for a heading
    Rgb header_face{0, 0, 0};
    int header_h = 28;    // the strip's height; the accent line runs under it
    int bottom_trim = 0;  // rows the bottom bevel gives up to the page above it
};
RgbCanvas panel(int w, int h, const PanelColours& p) {
    RgbCanvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y + p.bottom_trim, e = std::min({dl, dt, dr, db});
            Rgb col;
            if (e == 0 || e == 6) {
                col = scale(p.dark, 0.4);
            } else if (e <= 4) {
                const bool lit = std::min(dl, dt) <= std::min(dr, db);
                col = mix(lit ? p.light : p.dark, p.face, (e - 1) * 0.12);
            } else if (e == 5) {
                col = p.accent;
            } else {
                col = p.face;
                if (p.header && dt < p.header_h) col = p.header_face;
                if (p.header && dt == p.header_h) col = p.accent;
                col = scale(col, 1.0 - std::max(0, 11 - e) * 0.04);  // a shadow under the bevel
            }
            c.at(x, y) = col;
        }
    return c;
}

// The arena in a panel's corners where no text or picture stands: a roof
// lamp in a top corner throwing a soft cone inward, a corner of the
// court's lines (a quarter of a circle with its key line) in a bottom one.
// Everything keeps within kCorner pixels of the corner: those cells hold
// the bevel's corners already, so the panel needs no more blocks.
enum Corner { TOP_LEFT = 1, TOP_RIGHT = 2, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 8 };
struct CornerArt {
    Rgb lamp, court;
    double arc;   // the court circle's radius, as a share of kCorner
    int corners;  // Corner bits: the corners the screen leaves free
};
constexpr int kCorner = 36;
void panel_corners(RgbCanvas& c, const CornerArt& a) {
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 2; ++cx)
            for (int j = 0; j < kCorner && (a.corners & (1 << (2 * cy + cx))); ++j)
                for (int i = 0; i < kCorner; ++i) {
                    const int x = cx ? c.w - 1 - i : i, y = cy ? c.h - 1 - j : j;
                    if (i < 8 || j < 8) continue;  // the bevel
                    const double u = i - 7.5, v = j - 7.5, fade = std::clamp((kCorner - std::max(i, j)) / 6.0, 0.0, 1.0);
                    if (cy == 0) {
                        const double d = std::hypot(u - 6, v - 6);
                        if (d < 3.2) c.blend(x, y, mix(a.lamp, {255, 255, 255}, 0.6), 1.0);
                        else if (d < 4.4) c.blend(x, y, a.lamp, 0.8);
                        // the cone, along the diagonal into the panel
                        const double along = (u + v) / std::sqrt(2.0), across = std::abs(u - v) / std::sqrt(2.0);
                        if (d >= 4.4 && along > 0 && across < 2 + along * 0.35)
                            c.blend(x, y, a.lamp, fade * 0.22 * (1 - along / (kCorner * 1.2)));
                    } else {
                        const double r = a.arc * kCorner, d = std::hypot(u, v);
                        const bool arc = std::abs(d - r) < 0.8, key = std::abs(u - r * 0.45) < 0.6 && v > 1;
                        if (arc || key) c.blend(x, y, a.court, 0.35 * fade);
                    }
                }
}

// A hoop seen face on, faint, in the gap at (cx, top): the backboard with
// its inner square, the rim and the net, under a soft light; k scales it.
void faint_hoop(RgbCanvas& c, int cx, int top, Rgb line, double strength, double k = 1.0) {
    const int kBoardW = static_cast<int>(64 * k), kBoardH = static_cast<int>(40 * k);
    for (int y = top - 6; y < top + kBoardH + 30 * k; ++y)
        for (int x = cx - kBoardW; x < cx + kBoardW; ++x) {
            const double d = std::hypot((x - cx) / 1.6, y - top - kBoardH / 2.0);
            c.blend(x, y, line, strength * 0.25 * std::clamp(1 - d / (44 * k), 0.0, 1.0));
        }
    auto frame = [&](int x0, int y0, int w, int h, int t, double a) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x < x0 + t || y < y0 + t || x >= x0 + w - t || y >= y0 + h - t) c.blend(x, y, line, a);
    };
    frame(cx - kBoardW / 2, top, kBoardW, kBoardH, 2, strength);
    const int sq_w = static_cast<int>(24 * k), sq_h = static_cast<int>(16 * k), rim_r = static_cast<int>(14 * k);
    frame(cx - sq_w / 2, top + kBoardH - static_cast<int>(20 * k), sq_w, sq_h, 1, strength * 0.8);
    const int rim_y = top + kBoardH - 3;
    for (int x = cx - rim_r; x <= cx + rim_r; ++x)
        for (int y = rim_y; y < rim_y + 5; ++y) {
            const double e = std::pow(double(x - cx) / rim_r, 2) + std::pow((y - rim_y - 2) / 2.5, 2);
            if (e <= 1 && e > 0.45) c.blend(x, y, line, strength * 1.2);
        }
    // the net: strands narrowing from the rim
    for (int s = -3; s <= 3; ++s)
        for (int j = 0; j < 16 * k; ++j) {
            const double x = cx + s * k * (4.2 - j / k * 0.12) + ((j / 4) % 2 ? 1 : -1) * 0.8;
            c.blend(static_cast<int>(std::lround(x)), rim_y + 4 + j, line, strength * 0.7);
        }
}

RgbCanvas pregame(int w, int h) {
    RgbCanvas c(w, h);
    const int horizon = h * 100 / 178;
    vgradient(c, 0, horizon, {{0, {6, 8, 26}}, {1, {44, 30, 74}}});
    // the stands: rows of dim heads under the roof lights
    for (int y = horizon * 2 / 5; y < horizon; y += 5)
        for (int x = (y / 5 % 2) * 3; x < w; x += 6) {
            const double b = 0.25 + 0.3 * hash01(x, y, 9);
            const Rgb head = scale(mix({90, 70, 120}, {200, 150, 120}, hash01(y, x, 4)), b);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    if ((i - 1.5) * (i - 1.5) + (j - 1.5) * (j - 1.5) < 4.5) c.blend(x + i, y + j, head, 0.9);
        }
    beam(c, w * 0.3, horizon + 40, -0.25, 0.08, {160, 180, 255}, 0.35);
    beam(c, w * 0.7, horizon + 40, 0.25, 0.08, {160, 180, 255}, 0.35);
    court_floor(c, horizon, {90, 46, 22}, {190, 120, 60}, {240, 230, 210}, 0.25);
    vignette(c, 0.3);
    return c;
}

RgbCanvas splash(int w, int h) {
    RgbCanvas c(w, h);
    const int horizon = h * 196 / 255;
    vgradient(c, 0, horizon, {{0, {28, 86, 196}}, {0.7, {110, 176, 240}}, {1, {190, 222, 250}}});
    // the sun and a few clouds
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w * 0.82, y - h * 0.17);
            c.at(x, y) = add(c.at(x, y), {255, 240, 200}, std::clamp(1.3 - d / 60, 0.0, 1.0));
        }
    Rng r(31);
    for (int k = 0; k < 7; ++k) {
        const int cx = r.range(0, w), cy = r.range(20, horizon - 70), cw = r.range(40, 90);
        for (int y = cy - 20; y < cy + 20; ++y)
            for (int x = cx - cw; x < cx + cw; ++x) {
                const double e = std::pow((x - cx) / double(cw), 2) + std::pow((y - cy) / 11.0, 2);
                const double puff = 0.15 * std::sin(x * 0.21 + k) * std::sin(y * 0.3);
                if (e + puff < 1) c.blend(x, y, {250, 252, 255}, 0.75 * std::min(1.0, (1 - e - puff) * 3));
            }
    }
    skyline(c, horizon, 24, 74, {86, 110, 150}, {170, 200, 230}, 0.25, 17);
    court_floor(c, horizon, {40, 96, 110}, {70, 160, 150}, {250, 250, 250}, 0.0);
    paint_ball(c, w / 2.0, h * 0.38, h * 0.3, -0.25);
    paint_lettering(c, "SKYBRAWL", w / 2, h * 70 / 255, w - 20, h * 62 / 255, {255, 255, 255}, {255, 196, 40}, {10, 30, 90}, 3);
    paint_lettering(c, "TWO ON TWO", w / 2, horizon + 16, w / 2, 16, {255, 255, 255}, {220, 235, 255}, {10, 30, 70}, 2);
    return c;
}

}  // namespace

ScreenArt screen_art(const std::string& list, int w, int h) {
    const PanelColours metal{{78, 84, 102}, {190, 198, 216}, {32, 34, 46}, {250, 180, 40}, false};
    if (list == "TitleItemList") return {title(w, h), true};
    if (list == "PageItemList") return {page(w, h, {{12, 18, 54}, {30, 46, 104}, {10, 16, 46}, {150, 180, 255}}), true};
    // No layout shows the spare list: a plain face, its cells sharing
    // blocks, leaves the blocks to the screens that are shown.
    if (list == "SpareItemList") return {RgbCanvas(w, h, {30, 30, 36}), false};
    if (list == "CreditsItemList")
        return {framed(w, h, {{226, 214, 170}, {70, 56, 30}, {255, 200, 60}, {16, 22, 58}, {8, 10, 30}, false, true}), true};
    if (list == "CreatePlayerItemList")
        return {framed(w, h, {{190, 210, 230}, {40, 50, 70}, {250, 150, 40}, {14, 44, 80}, {8, 22, 44}, true}), true};
    if (list == "PregameItemList") return {pregame(w, h), true};
    static const std::map<std::string, PanelColours> panels = {
        // The record card's rows start right under the heading plates and
        // run down to the card's foot: a lower accent line, a thin foot.
        {"CardsItemList", {{20, 62, 72}, {120, 200, 200}, {8, 30, 36}, {240, 200, 80}, true, {30, 86, 96}, 24, 4}},
        {"WinnerItemList", {{92, 22, 32}, {250, 200, 120}, {60, 10, 16}, {255, 214, 80}, true, {132, 36, 42}}},
        // No heading strip: the team wheel's rows run down from the top.
        {"TeamSelectItemList", {{20, 36, 92}, {140, 170, 240}, {10, 16, 46}, {255, 150, 40}, false}},
        {"StatsItemList", {{18, 26, 60}, {110, 130, 190}, {8, 12, 30}, {230, 190, 90}, true, {30, 44, 96}}},
        {"FinalResultsItemList", {{40, 20, 64}, {160, 120, 210}, {20, 8, 34}, {230, 190, 90}, true, {64, 34, 100}}},
        {"SubstitutionItemList", {{26, 58, 40}, {140, 210, 160}, {10, 28, 18}, {240, 220, 120}, true, {40, 84, 58}}},
        {"MatchupPanelItemList", {{120, 128, 148}, {232, 236, 246}, {50, 54, 70}, {250, 180, 40}, false}},
        {"CardsLowerItemList", metal},
        {"SubstitutionLowerItemList", metal},
    };
    auto it = panels.find(list);
    if (it == panels.end()) throw std::runtime_error("no picture for " + list);
    RgbCanvas c = panel(w, h, it->second);
    // Each panel's free corners in its own light. The cards (name entry,
    // buy-in, record card) have labels and grids in every corner, the
    // statistics their scores and name plates.
    static const std::map<std::string, CornerArt> corners = {
        {"WinnerItemList", {{255, 200, 110}, {250, 200, 120}, 0.7, TOP_LEFT | TOP_RIGHT | BOTTOM_LEFT | BOTTOM_RIGHT}},
        {"TeamSelectItemList", {{190, 210, 255}, {140, 170, 240}, 0.6, TOP_RIGHT}},
        {"FinalResultsItemList", {{230, 200, 255}, {160, 120, 210}, 0.65, TOP_LEFT | TOP_RIGHT}},
        {"SubstitutionItemList", {{240, 230, 150}, {140, 210, 160}, 0.6, TOP_LEFT | TOP_RIGHT}},
    };
    if (auto k = corners.find(list); k != corners.end()) panel_corners(c, k->second);
    // The statistics: a small hoop between the two teams' portraits.
    if (list == "StatsItemList") faint_hoop(c, w / 2, 46, {150, 170, 230}, 0.35, 0.55);
    if (list == "FinalResultsItemList") {
        // The gap between the two teams' logos.
        faint_hoop(c, w / 2, 38, {200, 170, 240}, 0.35);
        // Headings over the box score's columns: the four quarters at the
        // x the scores are centred on, and the total.
        const std::pair<const char*, int> heads[] = {{"1ST", 118}, {"2ND", 153}, {"3RD", 187}, {"4TH", 221}, {"TOTAL", 364}};
        for (const auto& [text, x] : heads)
            paint_lettering(c, text, x, 188, 36, 9, {250, 220, 130}, {220, 170, 70}, {20, 8, 34}, 1, true);
    }
    return {c, false};
}

RgbCanvas splash_art() { return splash(400, 255); }
