// The court images "bkca.p8b" (indoor) and "bkcb.p8b" (roof-top) and the
// splash picture "splash.p8b". A court image row r is perspective row
// r + 40, at floor depth 894 + (r + 40) / 0.375; court x maps to column
// 881 + f(D) (x - 8192), f(D) = (D - 391) 65 / 32768, so that the rows'
// shifts line the floor up with the objects standing on it.
#include <algorithm>
#include <cmath>

#include "codec/p8b.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/screen_art.h"

namespace {

constexpr int kCourtW = 1764, kCourtH = 144;
constexpr int kCourtColours = 255;
constexpr double kLeftHoop = 7825, kRightHoop = 8559, kHoopDepth = 1144;
constexpr double kBaseLeft = 7745, kBaseRight = 8639, kFarSide = 1010, kNearSide = 1370;

double depth_of_row(int r) { return 894 + (r + 40) / 0.375; }
double factor(double d) { return (d - 391) * 65 / 32768; }
double col_of(double x, double d) { return 881 + factor(d) * (x - 8192); }
double x_of_col(double c, double d) { return 8192 + (c - 881) / factor(d); }

// Court palette layout: 1-96 floor ramp, 97-128 paint ramp, 129-160 out of
// bounds, 161-192 lines, 193-254 trim.
enum : u8 { FLOOR = 1, PAINT = 97, OUT = 129, LINE = 161, TRIM = 193 };

std::vector<u16> court_palette(Rgb floor, Rgb paint, Rgb out) {
    std::vector<u16> p(kCourtColours, 0);
    for (int i = 1; i < kCourtColours; ++i) {
        Rgb c;
        if (i < PAINT) c = mix({floor.r / 2, floor.g / 2, floor.b / 2}, floor, (i - 1) / 95.0);
        else if (i < OUT) c = mix({paint.r / 2, paint.g / 2, paint.b / 2}, paint, (i - PAINT) / 31.0);
        else if (i < LINE) c = mix({out.r / 2, out.g / 2, out.b / 2}, out, (i - OUT) / 31.0);
        else if (i < TRIM) c = mix({200, 200, 200}, {255, 255, 255}, (i - LINE) / 31.0);
        else c = mix({20, 20, 40}, {120, 20, 20}, (i - TRIM) / 61.0);
        p[i] = rgb15(c);
    }
    return p;
}

Canvas draw_court(bool rooftop) {
    Canvas c(kCourtW, kCourtH);
    for (int r = 0; r < kCourtH; ++r) {
        const double d = depth_of_row(r);
        const double shade = (r / double(kCourtH - 1));  // nearer rows lighter
        for (int col = 0; col < kCourtW; ++col) {
            const double x = x_of_col(col, d);
            const bool in = x >= kBaseLeft && x <= kBaseRight && d >= kFarSide && d <= kNearSide;
            u8 v;
            if (!in) {
                v = static_cast<u8>(OUT + 8 + static_cast<int>(shade * 20));
            } else {
                // boards along x for the indoor floor, tiles on the roof
                int grain = rooftop ? ((static_cast<int>(x / 40) + static_cast<int>(d / 40)) % 2) * 6
                                    : (static_cast<int>(std::floor(x / 12)) * 7 % 5);
                v = static_cast<u8>(FLOOR + 40 + static_cast<int>(shade * 40) + grain);
                for (double hx : {kLeftHoop, kRightHoop}) {
                    // the key: from the baseline to the free-throw line, 110 deep
                    const double base = hx < 8192 ? kBaseLeft : kBaseRight;
                    const double ft = hx < 8192 ? base + 190 : base - 190;
                    if ((x - base) * (x - ft) <= 0 && std::abs(d - kHoopDepth) <= 60)
                        v = static_cast<u8>(PAINT + 10 + static_cast<int>(shade * 18));
                }
            }
            c.at(col, r) = v;
        }
    }
    // Lines, drawn one court unit at a time so they follow the perspective.
    auto mark = [&](double x, double d) {
        const int r = static_cast<int>(std::lround((d - 894) * 0.375 - 40));
        const int col = static_cast<int>(std::lround(col_of(x, d)));
        c.set(col, r, LINE + 28);
        c.set(col + 1, r, LINE + 28);
    };
    for (double x = kBaseLeft; x <= kBaseRight; x += 0.5) mark(x, kFarSide), mark(x, kNearSide);
    for (double d = kFarSide; d <= kNearSide; d += 0.5) {
        mark(kBaseLeft, d), mark(kBaseRight, d), mark(8192, d);
        for (double ft : {kBaseLeft + 190, kBaseRight - 190})
            if (std::abs(d - kHoopDepth) <= 60) mark(ft, d);
    }
    for (double hx : {kLeftHoop, kRightHoop}) {
        const double dir = hx < 8192 ? 1 : -1;
        for (double a = -M_PI / 2; a <= M_PI / 2; a += 0.002) {
            mark(hx + dir * std::cos(a) * 300, kHoopDepth + std::sin(a) * 300 * 0.55);  // three-point arc
            mark(hx + dir * 80 + dir * std::cos(a) * 45, kHoopDepth + std::sin(a) * 45);  // free-throw circle
        }
        // the spot under the hoop
        for (double a = 0; a < 2 * M_PI; a += 0.05) mark(hx + std::cos(a) * 6, kHoopDepth + std::sin(a) * 4);
    }
    for (double a = 0; a < 2 * M_PI; a += 0.002) mark(8192 + std::cos(a) * 60, kHoopDepth + std::sin(a) * 60 * 0.9);
    return c;
}

std::vector<u8> p8b_of(const Canvas& c, const std::vector<u16>& pal, bool scramble) {
    RgbPalette rgb{};
    for (std::size_t i = 0; i < pal.size() && i < 256; ++i) {
        Rgb q = rgb_of15(pal[i]);
        rgb[i * 3] = static_cast<u8>(q.r), rgb[i * 3 + 1] = static_cast<u8>(q.g), rgb[i * 3 + 2] = static_cast<u8>(q.b);
    }
    const int stride = (c.w + 3) & ~3;
    std::vector<u8> rows(std::size_t(stride) * c.h, 0);
    for (int y = 0; y < c.h; ++y) std::copy_n(&c.px[std::size_t(y) * c.w], c.w, &rows[std::size_t(y) * stride]);
    P8bPicture pic;
    pic.width = c.w;
    pic.height = c.h;
    pic.stride = stride;
    pic.bits = p8b_bits_own_palette;
    pic.data = rows;
    pic.palette = &rgb;
    pic.packing = P8bPacking::lz_hashed;
    pic.scramble = scramble;
    return p8b_build(pic);
}

}  // namespace

void build_courts(Gen& g) {
    // Palettes 333-361: the indoor court in each team's colours (333 is the
    // default); 413-424: the roof-top court's.
    for (int t = 0; t < 29; ++t) {
        Rgb floor{200 - (t * 7) % 40, 150 - (t * 5) % 30, 90 + (t * 3) % 20};
        Rgb paint{40 + (t * 53) % 200, 40 + (t * 97) % 180, 60 + (t * 31) % 190};
        g.palette_set(333 + t, court_palette(floor, paint, {90, 30, 30}));
    }
    for (int k = 0; k < 12; ++k)
        g.palette_set(413 + k, court_palette({110 + k * 4, 120, 130}, {40, 80 + k * 10, 160}, {40, 40, 60}));
    static Canvas indoor = draw_court(false), roof = draw_court(true);
    g.write_file("bkca.p8b", p8b_of(indoor, g.palette(333), false));
    g.write_file("bkcb.p8b", p8b_of(roof, g.palette(413), false));
    g.sheet("bkca.p8b", indoor.w, indoor.h, indoor.px.data(), g.palette(333));
    g.sheet("bkcb.p8b", roof.w, roof.h, roof.px.data(), g.palette(413));

    // The splash: 255 colours chosen for its picture, entry 0 unused.
    const RgbCanvas art = splash_art();
    std::vector<Rgb> px;
    for (int y = 0; y < art.h; ++y)
        for (int x = 0; x < art.w; ++x) px.push_back(dithered(art.at(x, y), x, y));
    const ColourMap cmap(px, 255);
    const Canvas splash = cmap.map(art, true);
    const auto& pal = cmap.palette();
    g.write_file("splash.p8b", p8b_of(splash, pal, true));
    g.sheet("splash.p8b", 400, 255, splash.px.data(), pal);
}
