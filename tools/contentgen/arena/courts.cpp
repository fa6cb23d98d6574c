// The court images "bkca.p8b" (the arena's wooden floor) and "bkcb.p8b"
// (the roof-top's concrete), and their palettes: the arena's in each team's
// colours, the roof-top's in twelve paints. A court image row r is
// perspective row r + 40, at floor depth 894 + (r + 40) / 0.375; court x
// maps to column 881 + f(D) (x - 8192), f(D) = (D - 391) 65 / 32768, so the
// rows' shifts line the floor up with the objects standing on it.
#include <algorithm>
#include <cmath>

#include "tools/contentgen/arena/arena_plan.h"
#include "tools/contentgen/arena/paint.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"

namespace {

constexpr int kCourtW = 1764, kCourtH = 144;
constexpr int kCourtColours = 255;
constexpr double kLeftHoop = 7825, kRightHoop = 8559, kHoopDepth = 1144;
constexpr double kBaseLeft = 7745, kBaseRight = 8639, kFarSide = 1010, kNearSide = 1370;

double depth_of_row(int r) { return 894 + (r + 40) / 0.375; }
double factor(double d) { return (d - 391) * 65 / 32768; }
double col_of(double x, double d) { return 881 + factor(d) * (x - 8192); }
double x_of_col(double c, double d) { return 8192 + (c - 881) / factor(d); }

// Court palette layout: 1-96 floor, 97-128 paint, 129-160 out of bounds,
// 161-192 lines, 193-254 the floor's darker grain and seams.
constexpr int FLOOR = 1, PAINT = 97, OUT = 129, LINE = 161, GRAIN = 193;

std::vector<u16> court_palette(Rgb floor, Rgb paint, Rgb out, Rgb line) {
    std::vector<u16> p(kCourtColours, 0);
    auto ramp = [&](int first, int n, Rgb a, Rgb b) {
        for (int i = 0; i < n; ++i) p[first + i] = rgb15(mix(a, b, double(i) / (n - 1)));
    };
    ramp(FLOOR, 96, arena::darker(floor, 0.55), arena::lighter(floor, 0.25));
    ramp(PAINT, 32, arena::darker(paint, 0.55), arena::lighter(paint, 0.2));
    ramp(OUT, 32, arena::darker(out, 0.5), out);
    ramp(LINE, 32, arena::darker(line, 0.75), line);
    ramp(GRAIN, 62, arena::darker(floor, 0.3), arena::darker(floor, 0.7));
    return p;
}

bool in_key(double x, double d) {
    for (double base : {kBaseLeft, kBaseRight}) {
        const double ft = base < 8192 ? base + 190 : base - 190;
        if ((x - base) * (x - ft) <= 0 && std::abs(d - kHoopDepth) <= 60) return true;
    }
    return false;
}

// The floor: wooden boards along the court, or concrete slabs.
int floor_value(double x, double d, double shade, bool rooftop, int col, int row) {
    if (rooftop) {
        const int sx = static_cast<int>(std::floor(x / 48)), sd = static_cast<int>(std::floor(d / 30));
        const double edge = std::min(std::fmod(x / 48 - std::floor(x / 48), 1.0), std::fmod(d / 30 - std::floor(d / 30), 1.0));
        if (edge < 0.03) return GRAIN + 20;
        const double stain = arena::noise(col / 9, row / 3, sx * 31 + sd) * 6 + arena::noise(sx, sd, 77) * 8;
        return std::clamp(FLOOR + 44 + static_cast<int>(shade * 28 + stain), FLOOR, FLOOR + 95);
    }
    // Boards about 6 units across the depth; their ends are staggered.
    const int board = static_cast<int>(std::floor(d / 6));
    const double along = x / 60 + board * 0.37;
    if (std::fmod(d, 6.0) < 0.6 || std::fmod(along - std::floor(along), 1.0) < 0.012) return GRAIN + 30;
    const double tone = arena::noise(board, static_cast<int>(std::floor(along)), 11) * 7;
    const double grain = arena::noise(static_cast<int>(x / 3), board, 12) * 3;
    return std::clamp(FLOOR + 40 + static_cast<int>(shade * 36 + tone + grain), FLOOR, FLOOR + 95);
}

Canvas draw_court(bool rooftop) {
    Canvas c(kCourtW, kCourtH);
    for (int r = 0; r < kCourtH; ++r) {
        const double d = depth_of_row(r);
        const double shade = r / double(kCourtH - 1);  // nearer rows lighter
        for (int col = 0; col < kCourtW; ++col) {
            const double x = x_of_col(col, d);
            const bool in = x >= kBaseLeft && x <= kBaseRight && d >= kFarSide && d <= kNearSide;
            int v;
            if (!in) {
                v = OUT + 10 + static_cast<int>(shade * 16);
                if (rooftop) v += static_cast<int>(arena::noise(col / 4, r, 3) * 3);
            } else if (in_key(x, d) || std::hypot(x - 8192, (d - kHoopDepth) / 0.9) < 60) {
                v = PAINT + 8 + static_cast<int>(shade * 20);
                if (rooftop) v += static_cast<int>(arena::noise(col / 3, r / 2, 5) * 4);  // worn paint
                else v += std::fmod(d, 6.0) < 0.6 ? -5 : 0;
            } else {
                v = floor_value(x, d, shade, rooftop, col, r);
            }
            c.at(col, r) = static_cast<u8>(std::clamp(v, 1, 254));
        }
    }
    // Lines, drawn one court unit at a time so they follow the perspective.
    auto mark = [&](double x, double d) {
        const int r = static_cast<int>(std::lround((d - 894) * 0.375 - 40));
        const int col = static_cast<int>(std::lround(col_of(x, d)));
        if (rooftop && arena::noise(col / 5, r, 8) > 0.75) return;  // chipped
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
        // The three-point line: an arc, and straight along the sidelines
        // where the arc would leave the court.
        const double corner = std::asin(0.75);
        for (double a = -corner; a <= corner; a += 0.002) mark(hx + dir * std::cos(a) * 300, kHoopDepth + std::sin(a) * 165);
        const double base = hx < 8192 ? kBaseLeft : kBaseRight, end = hx + dir * std::cos(corner) * 300;
        for (double x = std::min(base, end); x <= std::max(base, end); x += 0.5) mark(x, kHoopDepth - 124), mark(x, kHoopDepth + 124);
        for (double a = -M_PI / 2; a <= M_PI / 2; a += 0.002) mark(hx + dir * 111 + dir * std::cos(a) * 45, kHoopDepth + std::sin(a) * 45);
        for (double a = 0; a < 2 * M_PI; a += 0.05) mark(hx + std::cos(a) * 6, kHoopDepth + std::sin(a) * 4);
    }
    for (double a = 0; a < 2 * M_PI; a += 0.002) {
        mark(8192 + std::cos(a) * 60, kHoopDepth + std::sin(a) * 60 * 0.9);
        mark(8192 + std::cos(a) * 22, kHoopDepth + std::sin(a) * 22 * 0.9);
    }
    // A star in the centre circle.
    for (int k = 0; k < 5; ++k) {
        const double a0 = -M_PI / 2 + k * 2 * M_PI / 5, a1 = a0 + 4 * M_PI / 5;
        for (double t = 0; t <= 1; t += 0.004)
            mark(8192 + 18 * ((1 - t) * std::cos(a0) + t * std::cos(a1)), kHoopDepth + 16 * ((1 - t) * std::sin(a0) + t * std::sin(a1)));
    }
    return c;
}

}  // namespace

namespace arena {

// The arena's court in each team's colours; the roof-top court's twelve.
void court_palettes(Gen& g) {
    const auto& teams = league_teams();
    for (int t = 0; t < LEAGUE_TEAMS; ++t) {
        const Rgb floor{214 - (t * 7) % 24, 160 - (t * 5) % 20, 100 + (t * 3) % 14};
        g.palette_set(court_palette_of_team(t), court_palette(floor, teams[t].primary, darker(teams[t].secondary, 0.8), {250, 250, 250}));
    }
    static const Rgb paints[12] = {{40, 90, 200}, {200, 50, 40}, {40, 150, 80}, {220, 170, 30}, {140, 60, 170}, {30, 150, 170},
                                   {230, 110, 30}, {90, 90, 100}, {200, 60, 120}, {60, 60, 160}, {120, 160, 40}, {160, 40, 40}};
    for (int k = 0; k < 12; ++k)
        g.palette_set(FIRST_ROOFTOP_PALETTE + k,
                      court_palette({150 - k * 2, 150, 146 + k}, paints[k], {44, 44, 52}, {236, 236, 220}));
}

}  // namespace arena

void build_courts(Gen& g) {
    const Canvas indoor = draw_court(false), roof = draw_court(true);
    g.write_file("bkca.p8b", p8b_picture(indoor, g.palette(arena::court_palette_of_team(0)), false));
    g.write_file("bkcb.p8b", p8b_picture(roof, g.palette(arena::FIRST_ROOFTOP_PALETTE), false));
    g.sheet("bkca.p8b", indoor.w, indoor.h, indoor.px.data(), g.palette(arena::court_palette_of_team(0)));
    g.sheet("bkcb.p8b", roof.w, roof.h, roof.px.data(), g.palette(arena::FIRST_ROOFTOP_PALETTE));
}
