// The overlays of the status panels, markers and team fire: panel labels,
// turbo bars and their levels, the off-screen arrows and overhead markers
// in each player's colour, the computer player's tag, the tip-off meter,
// the team-fire flame.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/contentgen/fx/fx_art.h"
#include "tools/contentgen/text/glyph_art.h"

namespace {

// The overlays' palette: the markers' outline, whites, four player ramps
// and greys (1-31), the tip-off meter's (32-54), the camera flashes' (56-63).
constexpr int OVERLAY_OUTLINE = 1, OVERLAY_WHITE = 2, LIGHT = 3, PLAYER_RAMP = 4, RAMP_N = 6, OVERLAY_GREY = 28, OVERLAY_GREY_N = 4;
constexpr int M_OUTLINE = 32, M_STEEL = 33, M_STEEL_N = 8, M_ACCENT = 41, M_ACCENT_N = 6, M_GLASS = 47, M_WHITE = 51;
constexpr int FLASH = OVERLAY_FLASH, FLASH_N = OVERLAY_FLASH_N;
std::vector<u16> overlay_palette() {
    std::vector<u16> p(64, 0);
    p[OVERLAY_OUTLINE] = rgb15({10, 10, 18});
    p[OVERLAY_WHITE] = rgb15({255, 255, 255});
    p[LIGHT] = rgb15({200, 205, 215});
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < RAMP_N; ++i)
            p[static_cast<std::size_t>(PLAYER_RAMP + RAMP_N * q + i)] =
                rgb15(mix(mix(kPlayerColour[q], {0, 0, 0}, 0.55), mix(kPlayerColour[q], {255, 255, 255}, 0.25), i / double(RAMP_N - 1)));
    for (int i = 0; i < OVERLAY_GREY_N; ++i) p[static_cast<std::size_t>(OVERLAY_GREY + i)] = rgb15(mix({45, 48, 60}, {150, 155, 170}, i / double(OVERLAY_GREY_N - 1)));
    p[M_OUTLINE] = rgb15({8, 10, 20});
    for (int i = 0; i < M_STEEL_N; ++i) p[static_cast<std::size_t>(M_STEEL + i)] = rgb15(mix({40, 48, 70}, {200, 210, 230}, i / 7.0));
    for (int i = 0; i < M_ACCENT_N; ++i) p[static_cast<std::size_t>(M_ACCENT + i)] = rgb15(mix({150, 50, 0}, {255, 200, 60}, i / 5.0));
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(M_GLASS + i)] = rgb15(mix({10, 14, 30}, {40, 50, 80}, i / 3.0));
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(M_WHITE + i)] = rgb15(mix({220, 225, 240}, {255, 255, 255}, i / 3.0));
    for (int i = 0; i < FLASH_N; ++i) p[static_cast<std::size_t>(FLASH + i)] = rgb15(mix({200, 205, 230}, {255, 255, 255}, i / 7.0));
    return p;
}

// Text in one colour with a one-pixel outline, its box centred on (cx, cy).
void outlined_text(Canvas& c, const std::string& s, int px, int cx, int cy, u8 ink) {
    TextStyle st;
    st.px = px;
    st.condensed = true;
    st.first = ink;
    const TextMask m = text_mask(s, st);
    const Canvas halo = grow_mask(m.cover, 1);
    const int x0 = cx - halo.w / 2, y0 = cy - halo.h / 2;
    for (int y = 0; y < halo.h; ++y)
        for (int x = 0; x < halo.w; ++x)
            if (halo.px[std::size_t(y) * halo.w + x] > 96) c.set(x0 + x, y0 + y, OVERLAY_OUTLINE);
    for (int y = 0; y < m.cover.h; ++y)
        for (int x = 0; x < m.cover.w; ++x)
            if (m.cover.px[std::size_t(y) * m.cover.w + x] > 110) c.set(x0 + 1 + x, y0 + 1 + y, ink);
}

// Fills the inside of an outlined shape with a vertical ramp.
template <class Inside>
void shape(Canvas& c, Inside inside, int first, int n) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            c.set(x, y, static_cast<u8>(edge ? OVERLAY_OUTLINE : first + std::clamp(n - 1 - y * n / c.h, 0, n - 1)));
        }
}

Canvas mirrored(const Canvas& a) {
    Canvas c(a.w, a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) c.set(a.w - 1 - x, y, a.px[std::size_t(y) * a.w + x]);
    return c;
}

// Player q's arrow at the screen's edge, pointing off it (left, or right
// when `right`), with his number.
Canvas arrow_picture(int q, bool right) {
    Canvas c(28, 16);
    shape(c, [](int x, int y) {
        if (x < 0 || y < 0 || x >= 28 || y >= 16) return false;
        if (x < 11) return std::abs(y * 2 + 1 - 16) <= x * 16 / 11 + 1;  // the head
        return y >= 3 && y <= 12;                                          // the shaft
    }, PLAYER_RAMP + RAMP_N * q, RAMP_N);
    if (right) c = mirrored(c);
    outlined_text(c, "P" + std::to_string(q + 1), 10, right ? 10 : 18, 8, OVERLAY_WHITE);
    return c;
}

// Player q's marker over his head: his number on a plate, pointing down at him.
Canvas marker_picture(int q) {
    Canvas c(16, 26);
    shape(c, [](int x, int y) {
        if (x < 0 || y < 0 || x >= 16 || y >= 26) return false;
        if (y < 13) return !((x == 0 || x == 15) && (y == 0 || y == 12));      // the plate, corners cut
        return std::abs(2 * x + 1 - 15) <= (25 - y) * 15 / 12;                // down to the tip at (7, 25)
    }, PLAYER_RAMP + RAMP_N * q, RAMP_N);
    outlined_text(c, "P" + std::to_string(q + 1), 10, 8, 7, OVERLAY_WHITE);
    return c;
}

Canvas cpu_tag_picture() {
    Canvas c(21, 11);
    shape(c, [](int x, int y) { return x >= 0 && y >= 0 && x < 21 && y < 11; }, OVERLAY_GREY, OVERLAY_GREY_N);
    outlined_text(c, "CPU", 9, 10, 5, OVERLAY_WHITE);
    return c;
}

// A panel label in the text palettes' form: light letters on a dark plate.
Canvas label_picture(int w, int h, const std::string& top, const std::string& bottom) {
    GlyphLook look;
    look.cap = bottom.empty() ? h - 2 : (h - 3) / 2;
    look.condensed = true;
    const GlyphPic text = bottom.empty() ? glyph_picture(look, top) : glyph_two_lines(look, top, bottom);
    if (text.pic.w > w - 2 || text.pic.h > h) throw std::runtime_error("panel label " + top + " does not fit " + std::to_string(w));
    Canvas c(w, h, GLYPH_SHADOW);
    c.frame_rect(0, 0, w, h, 5);
    const int x0 = (w - text.pic.w) / 2, y0 = (h - text.pic.h + 1) / 2;
    for (int y = 0; y < text.pic.h; ++y)
        for (int x = 0; x < text.pic.w; ++x)
            if (const u8 v = pixel(text.pic, x, y)) c.set(x0 + x, y0 + y, v);
    return c;
}

// The turbo bar: frame, empty well, and the fill of its level (dim when
// little is left), in the steps of a 13-colour ramp of the player's colour
// (his turbo-highlight palette).
constexpr u8 BAR_FRAME = 1, BAR_WELL = 2, BAR_DARK = 8, BAR_MID = 10, BAR_LIGHT = 12, BAR_LOW = 5;
Canvas bar_picture(int level) {
    Canvas c(63, 5, BAR_WELL);
    c.frame_rect(0, 0, 63, 5, BAR_FRAME);
    const int fill = level * 61 / 51;
    const bool low = level <= 12;
    c.fill_rect(1, 1, fill, 1, low ? BAR_LOW : BAR_LIGHT);
    c.fill_rect(1, 2, fill, 1, low ? BAR_LOW : BAR_MID);
    c.fill_rect(1, 3, fill, 1, low ? BAR_LOW : BAR_DARK);
    return c;
}
// The tip-off meter: a tube with a window for the bar at x 30-37, y 9-88,
// ticks beside it, the bulb below, "TIP" down a plate on the outer side.
// The meter's frame; `right` is the mirror-drawn twin of the right side.
Canvas meter_frame_picture(bool right) {
    Canvas c(50, 97);
    // the plate on the outer side
    for (int y = 20; y < 80; ++y)
        for (int x = 3; x < 25; ++x) c.set(x, y, static_cast<u8>(M_STEEL + 2 + (x - 3) * 4 / 22));
    c.frame_rect(3, 20, 22, 60, M_OUTLINE);
    // the tube and its glass
    for (int y = 4; y < 92; ++y)
        for (int x = 26; x < 42; ++x) c.set(x, y, static_cast<u8>(M_STEEL + std::clamp(7 - std::abs(x - 31) * 7 / 10, 0, 7)));
    c.frame_rect(26, 4, 16, 88, M_OUTLINE);
    c.fill_rect(29, 8, 10, 82, M_GLASS);
    c.frame_rect(29, 8, 10, 82, M_OUTLINE);
    // ticks every eight rows on the inner side
    for (int y = 9; y <= 89; y += 8) c.fill_rect(42, y, y % 16 == 1 ? 6 : 4, 1, M_STEEL + 7);
    // the bulb
    for (int y = 84; y < 97; ++y)
        for (int x = 27; x < 42; ++x) {
            const double dx = x + 0.5 - 34, dy = y + 0.5 - 90.5;
            const double d = dx * dx + dy * dy;
            if (d > 36) continue;
            c.set(x, y, static_cast<u8>(d > 28 ? M_OUTLINE : M_ACCENT + std::clamp(5 - static_cast<int>(d / 6), 0, 5)));
        }
    if (right) c = mirrored(c);
    TextStyle st;
    st.px = 14;
    st.first = M_ACCENT + 4;
    st.outline = M_OUTLINE;
    const char* letters[3] = {"T", "I", "P"};
    for (int i = 0; i < 3; ++i) {
        Canvas letter(22, 16);
        draw_text(letter, letters[i], st, 0, 0, 16, true);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 22; ++x)
                if (const u8 v = letter.px[std::size_t(y) * 22 + x]) c.set((right ? 25 : 3) + x, 26 + 17 * i + y, v);
    }
    return c;
}
Canvas meter_bar_picture() {
    Canvas c(8, 80, 2);
    c.fill_rect(0, 0, 1, 80, 1);
    c.fill_rect(7, 0, 1, 80, 1);
    for (int y = 0; y < 80; y += 10) c.fill_rect(1, y, 6, 1, 1);
    return c;
}

// The team-fire flame: tongues that lick upward, one step of the flicker
// per frame. The count stands behind it (a depth further back) and shows
// through a window in its lower body, rimmed in the flame's darkest red.
Canvas fire_icon_picture(int i, int w, int h) {
    Canvas c(w, h);
    const auto window = [](int x, int y) { return x >= 8 && x < 25 && y >= 17 && y < 26; };
    const double t = i * 2 * 3.14159265358979 / 20;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double up = 1.0 - (y + 0.5) / h;  // 0 at the bottom
            const double sway = std::sin(t + up * 4.0) * 2.5 * up;
            const double dx = (x + 0.5 - w / 2.0 - sway) / (w / 2.0);
            // three tongues: one tall in the middle, two lower at the sides
            const double tongues = std::max({1.0 - up * 1.05, (1.0 - up * 1.55) * (1 - std::abs(dx + 0.45) * 1.5),
                                             (1.0 - up * 1.45) * (1 - std::abs(dx - 0.45) * 1.5)});
            const double width = std::pow(std::max(0.0, 1.0 - up), 0.55) * (0.92 + 0.08 * std::sin(t * 2 + up * 9));
            if (std::abs(dx) > width) continue;
            double heat = (1.0 - std::abs(dx) / std::max(0.05, width)) * 0.55 + 0.45 * std::max(0.0, tongues) + 0.35 * (1 - up);
            if (heat < 0.25 || window(x, y)) continue;
            const bool rim = window(x - 1, y) || window(x + 1, y) || window(x, y - 1) || window(x, y + 1);
            c.set(x, y, static_cast<u8>(rim ? 1 : 1 + std::clamp(static_cast<int>((heat - 0.25) / 0.95 * 30), 0, 30)));
        }
    return c;
}
std::vector<u16> fire_icon_palette() {
    std::vector<u16> p(32, 0);
    for (int i = 1; i < 32; ++i) {
        const double t = (i - 1) / 30.0;
        p[static_cast<std::size_t>(i)] = rgb15(t < 0.5 ? mix({170, 10, 0}, {255, 120, 0}, t / 0.5) : mix({255, 120, 0}, {255, 250, 190}, (t - 0.5) / 0.5));
    }
    return p;
}

}  // namespace

int overlay_palette_number(Gen& g) {
    static const int n = g.palette_new(overlay_palette());
    return n;
}

std::vector<Canvas> status_bar_level_pictures() {
    std::vector<Canvas> v;
    for (int level = 0; level < 52; ++level) v.push_back(bar_picture(level));
    return v;
}

void draw_hud_art(Gen& g, std::vector<GlobRecord>& recs) {
    using namespace fx_records;
    auto rec = [&](int n) -> GlobRecord& { return recs.at(static_cast<std::size_t>(n)); };
    const int markers = overlay_palette_number(g);
    for (int q = 0; q < 4; ++q) {
        put_picture(rec(ARROW_FIRST + q), arrow_picture(q, false), markers, 0, 0, g);
        put_picture(rec(ARROW_FIRST + 4 + q), arrow_picture(q, true), markers, 0, 0, g);
        put_picture(rec(MARKER_FIRST + q), marker_picture(q), markers, 7, 25, g);
    }
    // The tag's anchor goes 20 below the head's y: the tag stands with its
    // foot a few pixels over the top of the head.
    put_picture(rec(CPU_TAG), cpu_tag_picture(), markers, 10, 29, g);

    using namespace fx_palettes;
    put_picture(rec(LABEL_40), label_picture(40, 19, "JOIN", "NOW!"), PANEL_LABEL, 20, 0, g);
    put_picture(rec(LABEL_35), label_picture(35, 19, "PRESS", "BUY-IN"), PANEL_LABEL, 17, 0, g);
    put_picture(rec(LABEL_37), label_picture(37, 19, "PRESS", "BUY-IN"), PANEL_LABEL, 18, 0, g);
    put_picture(rec(LABEL_NAME_VIEW), label_picture(65, 9, "COMPUTER", ""), PANEL_LABEL, 32, 0, g);
    for (int n : {LABEL_40, LABEL_35, LABEL_37, LABEL_NAME_VIEW}) rec(n).control = 0x3000;

    // The bar headers in record order serve players 0, 2, 1, 3, each in his
    // turbo-highlight palette.
    const int bar_palettes[4] = {2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) put_picture(rec(TURBO_BAR_FIRST + i), bar_picture(51), bar_palettes[i], 0, 0, g);

    put_picture(rec(METER_FRAME_LEFT), meter_frame_picture(false), markers, 34, 90, g);
    put_picture(rec(METER_FRAME_RIGHT), meter_frame_picture(true), markers, 16, 90, g);
    const int meter_bar = g.palette_new({0, rgb15({120, 40, 0}), rgb15({255, 210, 50})});
    put_picture(rec(METER_BAR), meter_bar_picture(), meter_bar, 4, 1, g);

    if (!g.palette_defined(FIRE_ICON)) g.palette_set(FIRE_ICON, fire_icon_palette());
    for (int i = 0; i < 20; ++i) put_picture(rec(FIRE_FLAME_FIRST + i), fire_icon_picture(i, 30 + i % 2, 30 + i % 3), FIRE_ICON, 0, 0, g);
    // The banners flash between their text palette and a brighter one.
    if (!g.palette_defined(BANNER_FLASH)) g.palette_set(BANNER_FLASH, text_palette({255, 255, 215}));

    if (!g.want_sheets) return;
    std::vector<const Canvas*> pics;
    for (int q = 0; q < 8; ++q) pics.push_back(&rec(ARROW_FIRST + q).pic);
    for (int q = 0; q < 4; ++q) pics.push_back(&rec(MARKER_FIRST + q).pic);
    pics.push_back(&rec(CPU_TAG).pic);
    fx_sheet(g, "Fx arrows, markers, tag", pics, g.palette(markers), 4);
    pics.clear();
    for (int n : {LABEL_40, LABEL_35, LABEL_37, LABEL_NAME_VIEW}) pics.push_back(&rec(n).pic);
    fx_sheet(g, "Fx panel labels", pics, g.palette(PANEL_LABEL), 4);
    static std::vector<Canvas> levels = status_bar_level_pictures();
    for (int i = 0; i < 4; ++i) {
        pics = {&levels[51], &levels[30], &levels[12], &levels[0]};
        fx_sheet(g, "Fx turbo bar " + std::to_string(i), pics, g.palette(bar_palettes[i]), 3);
    }
    pics = {&rec(METER_FRAME_LEFT).pic, &rec(METER_FRAME_RIGHT).pic};
    fx_sheet(g, "Fx tip-off meter", pics, g.palette(markers), 3);
    pics = {&rec(METER_BAR).pic};
    fx_sheet(g, "Fx tip-off meter bar", pics, g.palette(meter_bar), 3);
    pics.clear();
    for (int i = 0; i < 20; ++i) pics.push_back(&rec(FIRE_FLAME_FIRST + i).pic);
    fx_sheet(g, "Fx team-fire flame", pics, g.palette(FIRE_ICON), 3);
}

void fx_sheet(Gen& g, const std::string& name, const std::vector<const Canvas*>& pics, const std::vector<u16>& colours,
              int scale) {
    int w = 2, h = 0;
    for (const Canvas* p : pics) w += p->w * scale + 4, h = std::max(h, p->h * scale);
    Canvas strip(w, h + 4);
    int x = 2;
    for (const Canvas* p : pics) {
        for (int y = 0; y < p->h * scale; ++y)
            for (int i = 0; i < p->w * scale; ++i) strip.set(x + i, 2 + y, p->px[std::size_t(y / scale) * p->w + i / scale]);
        x += p->w * scale + 4;
    }
    g.sheet(name, strip.w, strip.h, strip.px.data(), colours);
}
