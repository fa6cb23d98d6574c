// The pictures of the attract pages and the front-end widgets: the three
// legal logos, the photo frame, the fifteen wipe strips, the title strip,
// the create-player pop-up and the two answer buttons with their palettes.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/contentgen/attract/attract.h"
#include "tools/contentgen/screen_art.h"
#include "tools/contentgen/text/glyph_art.h"

namespace {

// A true-colour picture with its coverage: pixels outside it stay
// transparent.
struct AttractArt {
    RgbCanvas pic;
    Canvas mask;
    AttractArt(int w, int h) : pic(w, h), mask(w, h) {}
    void put(int x, int y, Rgb c, double a = 1.0) {
        if (x < 0 || y < 0 || x >= pic.w || y >= pic.h || a <= 0) return;
        if (!mask.at(x, y)) pic.at(x, y) = c, mask.at(x, y) = 255;
        else pic.blend(x, y, c, a);
        if (a >= 1.0) pic.at(x, y) = c;
    }
    // Lettering over the picture; every pixel it touches becomes opaque.
    void letters(const std::string& text, int cx, int top, int box_w, int box_h, Rgb hi, Rgb lo, Rgb edge, int edge_w,
                 bool condensed = false) {
        RgbCanvas probe(pic.w, pic.h, {1, 2, 3});
        paint_lettering(probe, text, cx, top, box_w, box_h, hi, lo, edge, edge_w, condensed);
        paint_lettering(pic, text, cx, top, box_w, box_h, hi, lo, edge, edge_w, condensed);
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                const Rgb p = probe.at(x, y);
                if (p.r != 1 || p.g != 2 || p.b != 3) mask.at(x, y) = 255;
            }
    }
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The pictures through one palette of up to `colours` colours (entry 0
// transparent).
int map_arts(Gen& g, const std::vector<const AttractArt*>& arts, int colours, std::vector<Canvas>& out) {
    std::vector<Rgb> px;
    for (const AttractArt* a : arts)
        for (int y = 0; y < a->pic.h; ++y)
            for (int x = 0; x < a->pic.w; ++x)
                if (a->mask.px[std::size_t(y) * a->mask.w + x]) px.push_back(dithered(a->pic.at(x, y), x, y));
    const ColourMap cmap(px, colours - 1);
    for (const AttractArt* a : arts) {
        Canvas c = cmap.map(a->pic, true);
        for (std::size_t i = 0; i < c.px.size(); ++i)
            if (!a->mask.px[i]) c.px[i] = 0;
        out.push_back(std::move(c));
    }
    return g.palette_new(cmap.palette());
}

void place_coloured(GlobRecord& r, Canvas pic, int palette, int colours) {
    r.form = Form::Header;
    r.palette = palette;
    r.w = pic.w;
    r.h = pic.h;
    r.ax = r.ay = 0;
    r.pic = std::move(pic);
    r.control = depth_code(colours);
}

void place_art(Gen& g, GlobRecord& r, const AttractArt& a, int colours) {
    std::vector<Canvas> out;
    const int pal = map_arts(g, {&a}, colours, out);
    place_coloured(r, std::move(out[0]), pal, colours);
}

// A picture drawn through a palette its family already has (a family
// keeps to its count of palettes): each pixel takes the nearest colour.
void place_in_family_palette(Gen& g, GlobRecord& r, const AttractArt& a) {
    const std::vector<u16>& colours = g.palette(r.palette);
    Canvas c(a.pic.w, a.pic.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (!a.mask.px[std::size_t(y) * c.w + x]) continue;
            const Rgb p = a.pic.at(x, y);
            int best = 1, best_d = 1 << 30;
            for (int i = 1; i < static_cast<int>(colours.size()); ++i) {
                const Rgb q = rgb_of15(colours[i]);
                const int d = 3 * (p.r - q.r) * (p.r - q.r) + 4 * (p.g - q.g) * (p.g - q.g) + 2 * (p.b - q.b) * (p.b - q.b);
                if (d < best_d) best = i, best_d = d;
            }
            c.set(x, y, static_cast<u8>(best));
        }
    const int palette = r.palette;
    place_coloured(r, std::move(c), palette, static_cast<int>(colours.size()));
}

void check_size(const GlobRecord& r, int n, int w, int h) {
    if (r.w != w || r.h != h)
        throw std::runtime_error("attract picture " + std::to_string(n) + " is not " + std::to_string(w) + "x" + std::to_string(h));
}

// The maker's mark: three wind arcs over a peak, the name beneath.
AttractArt maker_logo() {
    AttractArt a(115, 77);
    const Rgb deep{10, 70, 96}, bright{70, 220, 230};
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 115; ++x) {
            const double u = (x - 57.5) / 30.0, v = (y - 28.0) / 24.0;
            // the peak: a rounded triangle
            const double peak = 1.0 - std::abs(u) - (v > 0 ? 0 : -v * 0.15) - v * 0.0;
            if (y > 10 && y < 50 && std::abs(x - 57.5) < (y - 10) * 1.15) {
                const double t = (y - 10) / 40.0;
                a.put(x, y, mix(bright, deep, t * 0.9 + 0.1 * clamp01(peak)));
            }
            // wind arcs sweeping across the peak
            for (int k = 0; k < 3; ++k) {
                const double cy = 20.0 + 8 * k, r = 46.0 + 6 * k;
                const double d = std::hypot(x - 57.5 + 6 * k, y - cy - r * 0.9);
                if (std::abs(d - r) < 1.6 && y < cy + 6 && y > cy - 14) a.put(x, y, mix({255, 255, 255}, bright, 0.25 * k));
            }
        }
    a.letters("MARROWIND", 57, 52, 112, 15, {255, 255, 255}, {120, 230, 240}, {4, 30, 44}, 1, true);
    a.letters("SOFTWARE", 57, 67, 70, 9, {200, 240, 245}, {90, 190, 210}, {4, 30, 44}, 1, true);
    return a;
}

// The publisher's emblem: a round badge, a deep-sea fish whose lure
// glows like a lantern.
AttractArt publisher_logo() {
    AttractArt a(65, 65);
    const double lx = 44, ly = 17;  // the lure
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x) {
            const double d = std::hypot(x - 32.0, y - 32.0);
            if (d > 32.0) continue;
            Rgb c = mix({24, 30, 90}, {6, 8, 30}, d / 32.0);
            const double glow = clamp01(1.0 - std::hypot(x - lx, y - ly) / 16.0);
            c = mix(c, {255, 220, 110}, 0.6 * glow * glow);
            // the body: an oval with a wide mouth, the tail fanned behind
            const double bu = (x - 30.0) / 17.0, bv = (y - 38.0) / 11.0;
            if (bu * bu + bv * bv < 1.0) c = mix({90, 170, 240}, {30, 70, 160}, clamp01((y - 28.0) / 20.0));
            const double mu = (x - 47.0) / 6.0, mv = (y - 40.0) / 3.0;
            if (mu * mu + mv * mv < 1.0) c = {6, 8, 30};
            if (x >= 6 && x <= 14 && std::abs(y - 38.0) < (x - 4) * 0.8) c = {60, 130, 220};
            if (std::hypot(x - 39.0, y - 34.0) < 2.0) c = {250, 250, 255};
            // the stalk and the lure
            const double sx = 36.0 + (y - 28.0) * -0.7;
            if (y > ly && y < 29 && std::abs(x - sx) < 0.8) c = {180, 200, 240};
            if (std::hypot(x - lx, y - ly) < 3.2) c = {255, 250, 200};
            if (d > 29.5) c = mix({250, 210, 90}, {170, 120, 30}, (y) / 65.0);  // the rim
            a.put(x, y, c);
        }
    return a;
}

// The league's shield: a ball over the letters, red and blue halves.
AttractArt league_logo() {
    AttractArt a(53, 79);
    for (int y = 0; y < 79; ++y)
        for (int x = 0; x < 53; ++x) {
            const double u = (x - 26.0) / 25.0;
            const double half_w = y < 52 ? 1.0 : std::sqrt(std::max(0.0, 1.0 - std::pow((y - 52) / 26.0, 2)));
            if (std::abs(u) > half_w || y < 1) continue;
            const bool edge = std::abs(u) > half_w - 0.09 || y < 3 || (y > 74);
            Rgb c = y < 40 ? mix({30, 60, 170}, {14, 26, 90}, y / 40.0) : mix({200, 30, 40}, {110, 10, 20}, (y - 40) / 39.0);
            if (edge) c = {240, 240, 250};
            a.put(x, y, c);
        }
    paint_ball(a.pic, 26, 20, 13, 0.4);
    a.letters("ZBL", 26, 44, 44, 20, {255, 255, 255}, {220, 225, 255}, {20, 10, 40}, 1);
    return a;
}

// The photo frame: a gold mount with a dark inner face.
AttractArt photo_frame() {
    AttractArt a(71, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 71; ++x) {
            const int e = std::min({x, y, 70 - x, 59 - y});
            const bool lit = std::min(x, y) <= std::min(70 - x, 59 - y);
            Rgb c;
            if (e == 0) c = {40, 26, 6};
            else if (e <= 3) c = mix(lit ? Rgb{255, 230, 140} : Rgb{150, 100, 30}, {220, 170, 60}, (e - 1) / 3.0);
            else if (e == 4) c = {60, 40, 10};
            else c = mix({30, 34, 60}, {12, 14, 30}, y / 60.0);
            a.put(x, y, c);
        }
    return a;
}

// The wipe strip: a deep blue bar with orange edges and a faint court
// line, and a light glint that sweeps across it over frames 1-13 (records
// 257-269); record 256 and 270 show the bar alone.
AttractArt wipe_strip(int frame) {
    AttractArt a(414, 35);
    const double glint = frame >= 1 && frame <= 13 ? -70.0 + frame * (414.0 + 140.0) / 13.0 : -1e9;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 414; ++x) {
            const double t = y / 34.0;
            Rgb c = mix({34, 52, 130}, {8, 12, 44}, t);
            c = mix(c, {70, 96, 190}, std::max(0.0, 0.25 - std::abs(t - 0.2)) * 1.5);
            if (y == 0 || y == 34) c = {4, 4, 12};
            else if (y <= 2 || y >= 32) c = mix({255, 160, 40}, {170, 70, 10}, y <= 2 ? (y - 1) / 2.0 : (y - 32) / 2.0);
            if (y > 4 && y < 30 && ((x + 9 * (y / 6)) % 48 == 0)) c = mix(c, {120, 150, 230}, 0.25);
            const double g = 1.0 - std::abs(x - glint + (y - 17) * 0.8) / 26.0;
            if (g > 0) c = mix(c, {255, 250, 230}, 0.65 * g * g);
            a.put(x, y, c);
        }
    return a;
}

// Pictures drawn in the 16 pixel values of a text palette: 1 the edge,
// 2-13 the face from dark to light, 14-15 the brightest.
Canvas title_strip() {
    Canvas c(400, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 400; ++x) {
            int v = y == 0 || y == 13 ? 1 : y == 1 ? 14 : 12 - std::abs(y - 5);
            if (y > 2 && y < 12 && (x / 4 + y) % 9 == 0) v = std::min(v + 2, 13);
            const int fade = std::min(x, 399 - x);
            if (fade < 40 && y > 1 && y < 13) v = std::max(2, v - (40 - fade) / 6);
            c.set(x, y, static_cast<u8>(v));
        }
    return c;
}

Canvas answer_button(const std::string& word) {
    Canvas c(73, 28);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 73; ++x) {
            const int e = std::min({x, y, 72 - x, 27 - y});
            const bool lit = std::min(x, y) <= std::min(72 - x, 27 - y);
            int v = e == 0 ? 1 : e <= 2 ? (lit ? 14 : 3) : 9 - y / 6;
            c.set(x, y, static_cast<u8>(v));
        }
    ::TextStyle st;
    st.px = 18;
    st.first = 15;
    st.outline = 1;
    draw_text(c, word, st, 0, 2, 24, true);
    return c;
}

// Text on a plate, its lines split at '\n', each as large as px allows
// and the plate fits.
Canvas answer_label_picture(int w, int h, const std::string& text, int px) {
    Canvas c(w, h);
    c.panel(0, 0, w, h, 3, 9);
    c.frame_rect(0, 0, w, h, 1);
    std::vector<std::string> rows;
    for (std::size_t at = 0, nl; at <= text.size(); at = nl + 1) {
        nl = std::min(text.find('\n', at), text.size());
        rows.push_back(text.substr(at, nl - at));
    }
    const int n = static_cast<int>(rows.size()), line_h = (h - 2) / n;
    ::TextStyle st;
    st.px = px;
    for (const auto& r : rows) st.px = std::min(st.px, fit_text_px(r, w - 4, line_h, true, true));
    st.first = 15;
    st.outline = 1;
    st.condensed = true;
    for (int i = 0; i < n; ++i) draw_text(c, rows[i], st, 0, 1 + i * line_h, line_h, true);
    return c;
}

std::vector<u16> sixteen(Rgb dark, Rgb light) { return ramp_palette(16, dark, light); }

// The pop-up behind a start press during create player: a plate and the
// message over it.
AttractArt popup_plate() {
    AttractArt a(100, 105);
    for (int y = 0; y < 105; ++y)
        for (int x = 0; x < 100; ++x) {
            const int e = std::min({x, y, 99 - x, 104 - y});
            Rgb c = e == 0 ? Rgb{20, 6, 30} : e <= 3 ? Rgb{250, 200, 70} : mix({90, 30, 120}, {40, 10, 60}, y / 105.0);
            if (e > 3 && e < 6) c = {20, 6, 30};
            a.put(x, y, c);
        }
    return a;
}

AttractArt popup_message() {
    AttractArt a(83, 67);
    for (int y = 0; y < 67; ++y)
        for (int x = 0; x < 83; ++x) a.put(x, y, mix({16, 20, 60}, {6, 8, 26}, y / 67.0));
    a.letters("SOMEBODY", 41, 4, 78, 13, {255, 255, 255}, {200, 210, 255}, {0, 0, 0}, 1, true);
    a.letters("IS CREATING", 41, 19, 78, 13, {255, 255, 255}, {200, 210, 255}, {0, 0, 0}, 1, true);
    a.letters("A PLAYER", 41, 34, 78, 13, {255, 255, 255}, {200, 210, 255}, {0, 0, 0}, 1, true);
    a.letters("PLEASE WAIT", 41, 50, 78, 12, {255, 230, 90}, {250, 150, 30}, {0, 0, 0}, 1, true);
    return a;
}

}  // namespace

void define_attract_palettes(Gen& g) {
    // The title strip through the three backdrop schemes.
    g.palette_set(487, sixteen({60, 8, 8}, {255, 170, 120}));
    g.palette_set(1356, sixteen({8, 16, 70}, {160, 200, 255}));
    g.palette_set(515, sixteen({6, 50, 30}, {170, 250, 190}));
    // The answers: normal, highlight, and the flash that fades from white
    // back to the highlight. The blink between the first two is all that
    // shows which answer is chosen, so the normal look is dim and the
    // highlight bright (3:1 apart).
    const Rgb up_dark{10, 50, 14}, up_light{140, 230, 130}, low_dark{60, 10, 10}, low_light{250, 140, 120};
    g.palette_set(476, sixteen(mix(up_dark, {0, 0, 0}, 0.5), mix(up_light, {0, 0, 0}, 0.6)));
    g.palette_set(477, sixteen(mix(up_dark, up_light, 0.45), mix(up_light, {255, 255, 255}, 0.4)));
    g.palette_set(474, sixteen(mix(low_dark, {0, 0, 0}, 0.5), mix(low_light, {0, 0, 0}, 0.6)));
    g.palette_set(475, sixteen(mix(low_dark, low_light, 0.45), mix(low_light, {255, 255, 255}, 0.4)));
    for (int i = 0; i < 15; ++i) {
        const double t = (i + 1) / 15.0;
        g.palette_set(1360 + i, sixteen(mix(up_dark, {255, 255, 255}, t * 0.7), mix(up_light, {255, 255, 255}, t)));
        g.palette_set(1375 + i, sixteen(mix(low_dark, {255, 255, 255}, t * 0.7), mix(low_light, {255, 255, 255}, t)));
    }
}

void draw_attract_art(Gen& g, std::vector<GlobRecord>& recs) {
    place_art(g, recs[0], maker_logo(), 128);
    place_in_family_palette(g, recs[3323], publisher_logo());
    place_art(g, recs[12], league_logo(), 128);
    recs[12].ax = 25;
    recs[12].ay = 77;
    place_art(g, recs[2304], photo_frame(), 48);
    recs[2304].ax = -23;
    recs[2304].ay = 48;
    for (auto [n, w, h] : {std::tuple{0, 115, 77}, {3323, 65, 65}, {12, 53, 79}, {2304, 71, 60}}) check_size(recs[n], n, w, h);

    // The strips share one palette, so an image change keeps the colours.
    std::vector<AttractArt> strips;
    for (int n = 256; n <= 270; ++n) strips.push_back(wipe_strip(n == 256 || n == 270 ? 0 : n - 256));
    std::vector<const AttractArt*> ptrs;
    for (const AttractArt& s : strips) ptrs.push_back(&s);
    std::vector<Canvas> mapped;
    const int strip_palette = map_arts(g, ptrs, 96, mapped);
    for (int n = 256; n <= 270; ++n) place_coloured(recs[n], std::move(mapped[n - 256]), strip_palette, 96);

    place_coloured(recs[TITLE_STRIP_RECORD], title_strip(), 1356, 16);

    place_art(g, recs[POPUP_PLATE_RECORD], popup_plate(), 48);
    place_art(g, recs[POPUP_MESSAGE_RECORD], popup_message(), 64);
    recs[POPUP_MESSAGE_RECORD].ax = -8;  // centred on the plate it shares a place with

    place_coloured(recs[ANSWER_UPPER_RECORD], answer_button("YES"), 476, 16);
    place_coloured(recs[ANSWER_LOWER_RECORD], answer_button("NO"), 474, 16);
    recs[ANSWER_UPPER_RECORD].ax = -8, recs[ANSWER_UPPER_RECORD].ay = -13;
    recs[ANSWER_LOWER_RECORD].ax = -8, recs[ANSWER_LOWER_RECORD].ay = -41;
    const int label = g.palette_new(sixteen({20, 20, 50}, {230, 235, 255}));
    place_coloured(recs[ANSWER_TITLE_RECORD], answer_label_picture(77, 19, "PICK ONE", 12), label, 16);
    place_coloured(recs[ANSWER_HINT_RECORD], answer_label_picture(76, 22, "STICK, THEN\nA BUTTON", 9), label, 16);
    recs[ANSWER_TITLE_RECORD].ax = -6, recs[ANSWER_TITLE_RECORD].ay = 8;  // under the question's last line
    recs[ANSWER_HINT_RECORD].ax = -7, recs[ANSWER_HINT_RECORD].ay = -71;
}
