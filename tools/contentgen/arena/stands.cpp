// The main arena's stands: the crowd sections with their cheer frames, the
// upper deck behind them, the aisle steps between them, the floor in front
// of them, the scorer's table with its officials, and the camera crews at
// the ends.
#include <cmath>

#include "tools/contentgen/arena/arena_art.h"
#include "tools/contentgen/gen.h"

namespace arena {

namespace {

const Rgb SEAT{38, 34, 48}, SEAT_EDGE{64, 58, 78}, STEP_CONCRETE{122, 118, 112};

Rgb skin(int k) {
    static const Rgb tones[6] = {{240, 204, 172}, {222, 176, 136}, {190, 136, 92}, {156, 104, 70}, {118, 76, 50}, {86, 56, 40}};
    return tones[k % 6];
}
Rgb shirt(int k) {
    static const Rgb c[14] = {{220, 40, 40}, {40, 90, 210},  {240, 200, 40}, {240, 240, 240}, {40, 160, 70},
                              {230, 120, 30}, {150, 60, 190}, {30, 30, 36},   {200, 200, 210}, {20, 150, 170},
                              {240, 110, 160}, {120, 80, 40}, {250, 250, 250}, {70, 70, 90}};
    return c[k % 14];
}
Rgb hair(int k) {
    static const Rgb c[5] = {{30, 22, 16}, {70, 44, 24}, {150, 110, 60}, {20, 20, 20}, {180, 170, 160}};
    return c[k % 5];
}

u32 mixup(u32 a, u32 b) {
    u32 h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    return h * 2246822519u;
}

// One spectator: feet at (x, base), of scale s; `up` 0 seated to 1
// standing with both arms high.
void spectator(Sprite& p, double x, double base, double s, u32 who, double up) {
    const Rgb sk = skin(who % 6), sh = shirt(who / 7 % 14), hr = hair(who / 97 % 5);
    const double rise = 4 * s * up;
    const double shoulder = base - 11 * s - rise, neck = shoulder - 1;
    // Torso and shoulders.
    p.rect(x - 4 * s, shoulder, 8 * s, base - shoulder, sh);
    p.rect(x - 4 * s, shoulder, 8 * s, 1.5, lighter(sh, 0.25));
    // Arms: down by the sides at rest, up over the head when cheering.
    const double a = (who % 3 == 0 ? 0.6 : 1.0) * up;  // some only half raise them
    for (int side : {-1, 1}) {
        const double sx = x + side * 4 * s;
        const double ex = sx + side * (2 + 2 * std::sin(a * M_PI)) * s, ey = shoulder + (6 - 13 * a) * s;
        const double hx = ex + side * (1 - a) * s, hy = ey + (4 - 9 * a) * s;
        p.line(sx, shoulder + 1, ex, ey, sh, 2.2 * s);
        p.line(ex, ey, hx, hy, sk, 1.8 * s);
        if (up > 0.5 && who % 11 == 0) p.rect(hx - 2 * s, hy - 5 * s, 4 * s, 5 * s, {250, 250, 250});  // a waved towel
    }
    // Head and hair.
    const double hy = neck - 3.4 * s;
    p.ellipse(x, hy, 3.2 * s, 3.6 * s, sk);
    if (who % 4 != 3) p.ellipse(x, hy - 1.6 * s, 3.3 * s, 2.2 * s, hr);
    if (who % 9 == 4) p.rect(x - 3.6 * s, hy - 3.4 * s, 7.2 * s, 2.0 * s, shirt(who / 3));  // a cap
    if (up > 0.6) p.rect(x - 0.8 * s, hy + 1.0 * s, 1.6 * s, 1.6 * s, darker(sk, 0.4));  // shouting
}

// A crowd section: two tiers of seats and people. frame -1 is the resting
// picture; frames 0..n-1 rise to the cheer's peak.
// Anchored at its bottom left (bottom right when placed mirrored).
Sprite crowd_section(int w, int h, double s, int seed, int frame, int frames) {
    Sprite p(w, h, 0, h - 1);
    const double tiers[2] = {h * 0.50, h - 1.0};
    const double step = 10 * s;
    const double excitement = frame < 0 ? 0 : double(frame + 1) / frames;
    p.gradient(0, h * 0.34, w, h * 0.66, darker(SEAT, 0.8), SEAT);
    for (int t = 0; t < 2; ++t) {
        const double base = tiers[t];
        p.rect(0, base - 6 * s, w, 2, SEAT_EDGE);  // the seat backs' edge
        const int n = static_cast<int>(w / step);
        for (int i = 0; i <= n; ++i) {
            const u32 who = mixup(static_cast<u32>(seed), static_cast<u32>(t * 100 + i));
            if (who % 13 == 0) continue;  // an empty seat
            const double x = (i + 0.5) * step + (static_cast<int>(who >> 8 & 3) - 1.5) + t * step * 0.5;
            if (x < 3 || x > w - 3) continue;
            // Each spectator starts his cheer a little earlier or later.
            const double lag = (who >> 12 & 7) / 14.0;
            const double up = std::clamp((excitement - lag) / (1 - lag), 0.0, 1.0);
            spectator(p, x, base, s * (t == 0 ? 0.88 : 1.0), who, frame < 0 ? 0 : up);
        }
        p.rect(0, base, w, h - base, darker(SEAT, 0.7));  // the row in front hides their legs
    }
    return p;
}

// The upper deck and the roof above the crowd, 130 rows: the roof and its
// lamps, the upper seats, the deck's lit fascia, and the dark rows behind
// the crowd that show through the aisles; `end` adds the corner's portal.
Sprite upper_deck(int w, int seed, bool end) {
    Sprite p(w, 130, w / 2, 99);
    p.gradient(0, 0, w, 30, {0, 0, 2}, {14, 14, 26});
    for (int x = (seed * 37) % 30; x < w; x += 30) p.line(x, 0, x + 12, 26, {34, 34, 50});
    p.rect(0, 26, w, 2, {46, 46, 60});
    for (int x = 12 + (seed * 11) % 40; x < w; x += 48) {
        p.ellipse(x, 14, 4, 3, {160, 160, 150});
        p.ellipse(x, 14, 2, 1.5, {255, 255, 235});
    }
    // Upper seating: rows of small, dim spectators.
    auto seat_rows = [&](int first, int rows, double dim0, double people) {
        for (int row = 0; row < rows; ++row) {
            const double y = first + row * 8, dim = dim0 + row * 0.04;
            p.gradient(0, y, w, 8, darker(SEAT, dim), darker(SEAT, dim + 0.15));
            for (int i = 0; i < w / 5; ++i) {
                const u32 who = mixup(static_cast<u32>(seed * 31 + first + row), static_cast<u32>(i));
                if (who % 100 >= people * 100) continue;
                const double x = i * 5 + 2 + (who >> 9 & 1);
                p.rect(x - 1.5, y + 3, 3, 4, darker(shirt(who >> 3), dim));
                p.ellipse(x, y + 2, 1.4, 1.5, darker(skin(who >> 5), dim));
            }
        }
    };
    seat_rows(28, 8, 0.5, 0.8);
    if (end) {
        // A portal to the concourse, with its sign: a door and an arrow,
        // no letters, since the far end shows this picture mirrored.
        p.rect(w * 0.35, 46, 40, 46, {8, 8, 12});
        p.rect(w * 0.35 - 3, 43, 46, 3, STEP_CONCRETE);
        const double sx = w * 0.35 + 11;
        const Rgb sign_ink{230, 255, 230};
        p.rect(sx, 36, 18, 6, {20, 160, 70});
        p.rect(sx + 2, 37, 3, 4, sign_ink);
        p.line(sx + 7, 39, sx + 13, 39, sign_ink, 1);
        p.poly({{sx + 13, 37}, {sx + 16, 39}, {sx + 13, 41}}, sign_ink);
        for (int k = 0; k < 8; ++k) p.rect(w * 0.35 - 14 - k * 3, 48 + k * 5, 12, 3, darker(STEP_CONCRETE, 0.6));
    }
    // The deck's fascia, a strip of lights along it.
    p.rect(0, 92, w, 10, {24, 26, 40});
    p.rect(0, 92, w, 1, {80, 84, 110});
    for (int x = 2; x < w; x += 6) p.rect(x, 96, 3, 2, {255, 170, 40});
    seat_rows(102, 4, 0.55, 0.35);
    return p;
}

// Aisle steps between crowd sections.
Sprite aisle(int w, int h) {
    Sprite p(w, h, w / 2, h - 1);
    for (int y = 0; y < h; ++y) {
        const int step = y / 4;
        p.rect(3, y, w - 6, 1, darker(STEP_CONCRETE, y % 4 == 0 ? 1.0 : 0.72 - 0.02 * step));
        if (y % 4 == 0) p.rect(3, y, w - 6, 1, {220, 190, 60});
    }
    p.rect(w / 2 - 1, 2, 2, h - 2, {170, 170, 180});
    p.rect(w / 2 - 3, 2, 6, 1, {190, 190, 200});
    return p;
}

// The floor between the stands and the court: the padded wall along the
// front row and the floor before it. Above the wall the pieces in the
// middle stay clear (the aisles show between the crowd sections); the end
// pieces carry the dark stands that wrap round the arena's corners.
Sprite floor_edge(int w, int h, int wall_row, bool corner_stands) {
    Sprite p(w, h, w / 2, 0);
    if (corner_stands)
        for (int y = 0; y < wall_row; y += 6) {
            p.gradient(0, y, w, 6, darker(SEAT, 0.45), darker(SEAT, 0.6));
            for (int x = 2 + (y / 6) % 3; x < w; x += 5) {
                const u32 who = mixup(static_cast<u32>(y), static_cast<u32>(x));
                if (who % 3 == 0) continue;
                p.rect(x - 1, y + 2, 3, 4, darker(shirt(who >> 4), 0.45));
                p.ellipse(x, y + 2, 1.3, 1.4, darker(skin(who >> 7), 0.5));
            }
        }
    p.rect(0, wall_row, w, 8, {26, 40, 96});
    p.rect(0, wall_row, w, 1, {200, 200, 215});
    p.rect(0, wall_row + 5, w, 1, {60, 80, 150});
    for (int y = wall_row + 8; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool seam = (x + (y / 3) * 17) % 41 == 0;
            const double n = noise(x / 3, y, 5) * 0.06;
            p.put(x, y, darker({150, 102, 58}, (seam ? 0.62 : 0.78 + n) - 0.004 * (h - y)));
        }
    return p;
}

// The scorer's table, its officials, and its light boards.
Sprite table_body() {
    Sprite p(342, 36, 171, 35);
    p.rect(0, 0, 342, 11, {54, 56, 64});
    p.rect(0, 0, 342, 1, {110, 112, 124});
    for (int x = 14; x < 330; x += 38) {
        p.rect(x, 1, 14, 7, {20, 22, 30});
        p.rect(x + 1, 2, 12, 5, {60, 120, 200});
        p.rect(x + 18, 5, 9, 3, {236, 236, 230});
    }
    p.rect(0, 11, 342, 25, {14, 14, 18});
    return p;
}
Sprite light_board(bool left, const char* words) {
    Sprite p(171, 33, left ? 170 : 0, 32);
    p.rect(0, 14, 171, 19, {10, 10, 12});
    p.rect(0, 14, 171, 1, {90, 90, 100});
    for (int y = 16; y < 32; y += 2)
        for (int x = 1; x < 170; x += 2) p.put(x, y, {26, 22, 20});
    p.text(words, 13, 85, 23.5, {255, 160, 30});
    return p;
}
Sprite officials(int w, bool left, int seed) {
    Sprite p(w, 22, left ? w - 1 : 0, 48);
    for (int i = 0; i < 5; ++i) {
        const u32 who = mixup(static_cast<u32>(seed), static_cast<u32>(i));
        const double x = 15 + i * (w - 30) / 4.0;
        const Rgb top = i == 2 ? Rgb{230, 230, 230} : i % 2 ? Rgb{30, 30, 36} : Rgb{40, 60, 140};
        p.rect(x - 6, 10, 12, 12, top);
        if (i == 2)
            for (int k = 0; k < 12; k += 3) p.rect(x - 6 + k, 10, 1.5, 12, {20, 20, 20});  // the referee's stripes
        p.ellipse(x, 5.5, 4, 4.5, skin(who % 6));
        p.ellipse(x, 3, 4, 2.5, hair(who / 5));
        if (i % 2) {
            p.line(x - 4, 5, x, 0, {40, 40, 40});  // a headset
            p.line(x + 4, 5, x, 0, {40, 40, 40});
            p.rect(x + 3, 6, 3, 1.5, {40, 40, 40});
        }
    }
    return p;
}

// A television camera crew at the end of the court.
Sprite camera_crew() {
    Sprite p(54, 94, 27, 93);
    const Rgb dark{36, 36, 44};
    // The operator.
    p.rect(30, 58, 5, 36, dark), p.rect(37, 58, 5, 36, dark);  // legs
    p.rect(28, 30, 16, 30, {50, 54, 70});                       // jacket
    p.ellipse(36, 22, 6, 7, skin(2));
    p.ellipse(36, 18, 6.5, 4, {30, 24, 20});
    p.rect(29, 20, 2, 5, {20, 20, 20}), p.rect(41, 20, 2, 5, {20, 20, 20});  // headphones
    // The camera on its tripod.
    p.line(18, 50, 6, 93, {110, 110, 118}, 2), p.line(18, 50, 18, 93, {110, 110, 118}, 2), p.line(18, 50, 30, 93, {110, 110, 118}, 2);
    p.rect(8, 34, 24, 14, {70, 72, 80});
    p.rect(1, 37, 8, 8, {30, 30, 34});
    p.ellipse(2, 41, 2, 3, {80, 120, 170});
    p.rect(24, 30, 4, 4, {220, 30, 30});  // tally light
    p.line(30, 40, 36, 40, dark, 3);       // his hand on it
    return p;
}

}  // namespace

void stand_pictures(Gen& g, Made& made) {
    struct Size {
        int record, w, h;
        double scale;
    };
    static const Size sizes[12] = {
        {3244, 128, 46, 1.0}, {3237, 225, 46, 1.0}, {3251, 114, 46, 1.0},  {3279, 116, 44, 0.95},
        {3265, 118, 44, 0.95}, {3258, 108, 44, 0.95}, {3272, 106, 44, 0.95}, {3286, 110, 44, 0.95},
        {3293, 118, 44, 0.9},  {3314, 110, 44, 0.9},  {3300, 108, 44, 0.9},  {3307, 106, 44, 0.9}};
    // One palette a row, for its sections and all their cheer frames.
    for (double row_scale : {1.0, 0.95, 0.9}) {
        std::vector<std::pair<int, Sprite>> row;
        for (const Size& sz : sizes) {
            if (sz.scale != row_scale) continue;
            const CheerPlan& plan = *cheer_plan_of(sz.record);
            row.push_back({sz.record, crowd_section(sz.w, sz.h, sz.scale, sz.record, -1, plan.frames)});
            for (int f = 0; f < plan.frames; ++f)
                row.push_back({plan.first_frame + f, crowd_section(sz.w, sz.h, sz.scale, sz.record, f, plan.frames)});
        }
        made.group(g, row, 128, false);
    }
    made.group(g, {{3229, upper_deck(249, 1, false)}, {3227, upper_deck(219, 2, true)}}, 96, true);
    made.group(g, {{3231, aisle(36, 28)}, {3232, aisle(38, 19)}, {3233, aisle(40, 19)}, {3230, floor_edge(249, 94, 63, false)},
                   {3228, floor_edge(201, 99, 63, true)}, {3225, floor_edge(77, 63, 3, true)}, {3226, camera_crew()}},
               96, false);
    made.group(g, {{3220, table_body()}, {3221, light_board(true, "SKYBRAWL")}, {3222, light_board(false, "TWO ON TWO")},
                   {3223, officials(147, true, 7)}, {3224, officials(150, false, 8)}},
               96, false);
}

}  // namespace arena
