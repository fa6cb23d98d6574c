// The roof-top court at night: the stair and machine houses at the far
// edge, the parapet and fence, the water tower and floodlight masts in the
// corners, the people watching at the fence, and the city behind with its
// moon and, for those who know the sign, a blimp.
#include <cmath>

#include "tools/contentgen/arena/arena_art.h"
#include "tools/contentgen/gen.h"

namespace arena {

namespace {

const Rgb BRICK{132, 62, 44}, MORTAR{80, 70, 66}, LIT{255, 214, 120}, DARK_GLASS{26, 30, 44}, ROOF_STEEL{120, 124, 134},
    CONCRETE{140, 136, 128};

// Bricks are 8 by 4 pixels with mortar on their last row and column, and every other course is
// shifted by half a brick. The tone falls from about 0.8 at the top to 0.65 at the bottom, and the
// noise moves it by up to 0.12 either way.
void bricks(Sprite& p, int x0, int y0, int w, int h, int seed) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const int row = (y - y0) / 4, off = row % 2 ? 4 : 0;
            const bool mortar = (y - y0) % 4 == 3 || (x - x0 + off) % 8 == 7;
            const double n = noise(x / 8, row, seed) * 0.12;
            p.put(x, y, mortar ? MORTAR : darker(BRICK, 0.8 + n - 0.15 * (y - y0) / h));
        }
}

// The frame reaches one pixel beyond the given box on each side and the pane then covers its
// middle, so the two must be painted in this order.
void window(Sprite& p, double x, double y, double w, double h, bool lit) {
    p.rect(x - 1, y - 1, w + 2, h + 2, {60, 56, 54});
    p.rect(x, y, w, h, lit ? LIT : DARK_GLASS);
    if (lit) p.rect(x, y + h / 2, w, 1, darker(LIT, 0.7));
}

// 3322: a stair house with its door and lamp; 3321: the lift's machine house.
Sprite stair_house() {
    Sprite p(160, 168, 0, 0);
    // The bricks fill rows 8-167. The concrete edge painted next takes rows 4-8 and overlaps the
    // first brick row, which leaves no gap between them.
    bricks(p, 0, 8, 160, 160, 3);
    p.rect(0, 4, 160, 5, CONCRETE);
    p.rect(0, 4, 160, 1, lighter(CONCRETE, 0.4));
    // The remainder chooses the lights: windows 0, 2 and 3 of the upper row are lit and 1 is dark,
    // while in the lower row only window 2 is lit.
    for (int i = 0; i < 4; ++i) window(p, 14 + i * 38, 30, 16, 22, i % 3 != 1);
    for (int i = 0; i < 4; ++i) window(p, 14 + i * 38, 72, 16, 22, i == 2);
    p.rect(66, 118, 28, 50, {70, 80, 86});
    p.rect(68, 120, 24, 48, {92, 104, 110});
    p.ellipse(88, 144, 1.5, 1.5, {200, 200, 190});
    p.ellipse(80, 112, 5, 3, {255, 240, 200});  // the lamp over the door
    // Air conditioners on the roof edge.
    p.rect(110, -2 + 2, 30, 4, ROOF_STEEL);
    return p;
}
Sprite machine_house() {
    Sprite p(82, 168, 0, 0);
    // The wall starts at row 40 so that the aerial has clear rows above the concrete edge to stand
    // in.
    bricks(p, 0, 40, 82, 128, 4);
    p.rect(0, 36, 82, 5, CONCRETE);
    p.line(58, 36, 58, 0, ROOF_STEEL, 2);  // an aerial
    p.line(52, 10, 64, 10, ROOF_STEEL), p.line(54, 18, 62, 18, ROOF_STEEL);
    p.ellipse(58, 1, 2, 2, {255, 40, 40});
    for (int y = 60; y < 110; y += 7) p.rect(12, y, 30, 3, {90, 92, 98});  // louvres
    window(p, 52, 70, 14, 18, true);
    return p;
}

// The parapet at the roof's edge (3326; 3325 ends in a pillar) and the
// fence above it (3327).
Sprite parapet(bool pillar) {
    Sprite p(200, 16, 0, 0);
    p.rect(0, 3, 200, 13, darker(CONCRETE, 0.75));
    p.rect(0, 0, 200, 4, CONCRETE);
    p.rect(0, 0, 200, 1, lighter(CONCRETE, 0.4));
    // The joints fall at columns 0, 25 and so on to 175. Since 25 divides 200, their spacing
    // carries on when two pieces stand side by side.
    for (int x = 0; x < 200; x += 25) p.rect(x, 4, 1, 12, darker(CONCRETE, 0.5));
    // Painted after the joints, because the pillar has to cover the one at column 0.
    if (pillar) p.rect(0, 0, 14, 16, lighter(CONCRETE, 0.15)), p.rect(13, 0, 1, 16, darker(CONCRETE, 0.5));
    return p;
}
Sprite fence() {
    Sprite p(186, 16, 0, 0);
    // Two sets of diagonals, each taking one pixel in four, cross into a mesh, and the pixels
    // between them stay clear. The 64 is a multiple of 4, so it keeps the dividend positive
    // without moving the pattern.
    for (int x = 0; x < 186; ++x)
        for (int y = 1; y < 16; ++y)
            if ((x + y) % 4 == 0 || (x - y + 64) % 4 == 0) p.put(x, y, darker(ROOF_STEEL, 0.7));
    p.rect(0, 0, 186, 2, ROOF_STEEL);
    for (int x = 0; x < 186; x += 31) p.rect(x, 0, 2, 16, lighter(ROOF_STEEL, 0.2));
    return p;
}

// 3319: the water tower; 3320: the floodlight mast behind it.
Sprite water_tower() {
    Sprite p(86, 154, 0, 153);
    const Rgb wood{120, 84, 52};
    // The legs lean inwards: feet at 12, 40 and 70 meet the tank at 19, 40 and 63, by integer
    // division. They end at row 76, under the tank that is painted over them down to row 77.
    for (int x : {12, 40, 70}) p.line(x, 153, x + (40 - x) / 4, 76, {60, 58, 56}, 3);
    p.line(14, 120, 66, 100, {70, 66, 62}), p.line(66, 120, 14, 100, {70, 66, 62});
    p.rect(8, 20, 70, 58, wood);
    for (int x = 8; x < 78; x += 5) p.rect(x, 20, 1, 58, darker(wood, 0.7));
    for (int y : {28, 48, 68}) p.rect(8, y, 70, 2, {50, 50, 54});
    p.poly({{4, 22}, {82, 22}, {43, 0}}, {70, 50, 36});
    p.rect(4, 20, 78, 3, {90, 66, 46});
    return p;
}
Sprite floodlight() {
    Sprite p(91, 237, 0, 236);
    for (int y = 40; y < 237; y += 2) {
        // The mast widens downwards, from a half width of 6 at row 40 to 15.8 at row 236. Its
        // sides are dotted on every other row, and the crossed braces start on the rows that 12
        // divides.
        const double half = 6 + (y - 40) * 0.05;
        p.put(static_cast<int>(45 - half), y, ROOF_STEEL);
        p.put(static_cast<int>(45 + half), y, ROOF_STEEL);
        if (y % 12 == 0) p.line(45 - half, y, 45 + half, y + 12, darker(ROOF_STEEL, 0.8)), p.line(45 + half, y, 45 - half, y + 12, darker(ROOF_STEEL, 0.8));
    }
    // The housing covers rows 10-41, so it must come after the mast to hide its top.
    p.rect(10, 10, 72, 32, {50, 52, 60});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            p.ellipse(18 + c * 11, 17 + r * 10, 4.5, 4, {255, 250, 220});
            p.ellipse(18 + c * 11, 17 + r * 10, 2.5, 2.2, {255, 255, 255});
        }
    return p;
}

// People at the fence: frame -1 stands, the frames jump and wave.
Sprite fence_crowd(int w, int h, int seed, int frame, int frames) {
    Sprite p(w, h, 0, h - 1);
    static const Rgb shirts[6] = {{230, 50, 50}, {240, 240, 240}, {40, 100, 220}, {250, 200, 40}, {30, 30, 34}, {60, 170, 90}};
    static const Rgb skins[4] = {{236, 196, 160}, {190, 136, 92}, {140, 94, 62}, {96, 62, 44}};
    const int people = w / 17;
    // The swing of the cheer is half a sine wave sampled strictly between its ends, so no frame
    // repeats the resting pose: three frames give 0.71, 1 and 0.71.
    const double t = frame < 0 ? 0 : std::sin(M_PI * (frame + 1) / (frames + 1));
    for (int i = 0; i < people; ++i) {
        // The looks depend only on the seed and the place in the row. As the frames of a section
        // share its seed, each person keeps the same skin and shirt throughout. With seed 3193 the
        // first person takes skin 3 and shirt 1, the next skin 0 and shirt 2.
        const u32 k = static_cast<u32>(seed * 7 + i * 13);
        // The people spread evenly from 9 pixels inside one edge to 9 inside the other: a width of
        // 80 holds 4, at 9, 29.7, 50.3 and 71. The max avoids a division by zero when there is
        // only one.
        const double x = 9 + i * (w - 18.0) / std::max(1, people - 1);
        // Odd places jump with the swing and even ones run 0.3 of a cycle ahead, wrapped by fmod,
        // so neighbours do not leave the ground together. The jump is at most 3 pixels.
        const double jump = (i % 2 ? t : std::sin(M_PI * std::fmod((frame + 1.0) / (frames + 1) + 0.3, 1.0))) * (frame < 0 ? 0 : 3);
        // In a picture 41 rows high, a full jump puts the shoulder at row 11 and the raised hand
        // at row 0, so a taller body or a higher jump needs a taller picture.
        const double foot = h - 1 - jump, hip = foot - 14, shoulder = hip - 12;
        const Rgb sk = skins[k % 4], sh = shirts[k % 6];
        p.line(x - 2, foot, x - 2, hip, {40, 44, 70}, 3), p.line(x + 2, foot, x + 2, hip, {40, 44, 70}, 3);
        p.rect(x - 4.5, shoulder, 9, hip - shoulder, sh);
        const double arm = frame < 0 ? 0 : t;
        for (int side : {-1, 1})
            p.line(x + side * 4.5, shoulder + 1, x + side * (6 - 2 * arm), shoulder + 9 - 20 * arm, sk, 2);
        p.ellipse(x, shoulder - 4, 3.5, 4, sk);
        p.ellipse(x, shoulder - 6, 3.6, 2.2, {30, 24, 20});
    }
    return p;
}

// The city at night, 600 x 200, cut into the three scenery pictures.
RgbCanvas rooftop_skyline() {
    RgbCanvas c(600, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) c.at(x, y) = mix({0, 0, 0}, {58, 36, 86}, std::pow(y / 199.0, 1.3));
    for (int k = 0; k < 160; ++k) {
        // Noise of -1 to 1 becomes a column from 0 to 599 and a row from 0 to 90, which keeps the
        // stars in the upper sky.
        const int x = static_cast<int>((noise(k, 1, 9) + 1) * 299.5), y = static_cast<int>((noise(k, 2, 9) + 1) * 45);
        c.at(x, y) = k % 5 ? Rgb{200, 200, 220} : Rgb{255, 255, 255};
    }
    // Two layers of buildings: the far ones hazy, the near ones lit.
    for (int layer = 0; layer < 2; ++layer) {
        int x = layer * 7;
        for (int b = 0; x < 600; ++b) {
            // Widths run from 22 to 58 pixels, so x always advances and the loop ends beyond the
            // right edge.
            const int w = 22 + static_cast<int>((noise(b, layer, 3) + 1) * 18);
            const int top = (layer ? 80 : 60) + static_cast<int>((noise(b, layer + 5, 3) + 1) * (layer ? 45 : 30));
            const Rgb body = layer ? Rgb{22, 22, 34} : Rgb{44, 40, 66};
            // Each body stops two columns short of its width, and the sky or the far layer shows
            // in that gap.
            for (int yy = top; yy < 200; ++yy)
                for (int xx = x; xx < std::min(600, x + w - 2); ++xx) {
                    Rgb v = body;
                    // Only near buildings get these windows, three columns in five and three rows
                    // in six, kept off the roof line and the right edge.
                    const bool win = layer == 1 && (xx - x) % 5 >= 2 && (yy - top) % 6 >= 3 && xx < x + w - 4 && yy > top + 3;
                    if (win && noise(xx / 5, yy / 6, b) > 0.1) v = noise(xx / 5, yy / 6, b + 40) > 0.7 ? Rgb{200, 230, 255} : LIT;
                    if (layer == 0 && (xx - x) % 6 == 3 && (yy - top) % 8 == 4) v = {110, 96, 90};
                    c.at(xx, yy) = v;
                }
            // One building in four carries a mast with a red light. Its column is held to 599
            // because the last building can run past the picture.
            if (b % 4 == 1) {
                for (int yy = top - 16; yy < top; ++yy) c.at(std::min(599, x + w / 2), yy) = {120, 120, 130};
                c.at(std::min(599, x + w / 2), top - 17) = {255, 50, 50};
            }
            x += w;
        }
    }
    return c;
}

Sprite skyline_tile(const RgbCanvas& city, int k) {
    Sprite p(200, 200, 0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) p.c.at(x, y) = city.at(k * 200 + x, y);
    return p;
}

Sprite moon() {
    Sprite p(56, 55, 0, 0);
    // The halo is painted from the largest disc inwards, each smaller and brighter one leaving
    // just a thin ring of the last.
    for (int r = 27; r > 18; --r) p.ellipse(28, 27.5, r, r, mix({40, 40, 70}, {120, 120, 130}, (27 - r) / 9.0));
    p.ellipse(28, 27.5, 18, 18, {238, 234, 206});
    p.ellipse(22, 22, 4, 3.5, {214, 208, 180}), p.ellipse(34, 33, 5, 4, {210, 204, 178}), p.ellipse(32, 20, 2.5, 2, {220, 214, 188});
    return p;
}

Sprite blimp() {
    Sprite p(206, 61, 0, 0);
    p.poly({{16, 30}, {2, 10}, {26, 24}}, {150, 152, 160});
    p.poly({{16, 30}, {2, 50}, {26, 36}}, {130, 132, 140});
    for (int y = 0; y < 44; ++y) {
        // Each hull row is as wide as the ellipse at that height: nothing at y = 0, and 88 pixels
        // either side of column 108 at y = 22.
        const double dy = (y - 22) / 22.0, half = 88 * std::sqrt(std::max(0.0, 1 - dy * dy));
        p.rect(108 - half, 4 + y, 2 * half, 1, mix({190, 192, 200}, {96, 98, 110}, (dy + 1) / 2));
    }
    // The dark panel has to be there before the text, whose soft edges show only over paint.
    p.rect(38, 14, 140, 22, {16, 16, 22});
    p.text("SKYBRAWL", 18, 108, 25, {255, 170, 40});
    p.rect(96, 48, 26, 8, {80, 82, 90});
    for (int x = 99; x < 120; x += 5) p.rect(x, 50, 3, 3, LIT);
    return p;
}

}  // namespace

void rooftop_pictures(Gen& g, Made& made) {
    made.group(g, {{3322, stair_house()}, {3321, machine_house()}, {3325, parapet(true)}, {3326, parapet(false)}, {3327, fence()},
                   {3319, water_tower()}, {3320, floodlight()}},
               128, true);
    // Resting pictures and cheer frames of all the roof-top sections go into one group, so a
    // spectator's colours hold still when the frames change.
    std::vector<std::pair<int, Sprite>> people;
    for (const CheerPlan& c : cheer_plans()) {
        if (!c.rooftop) continue;
        const int w = c.resting == 3193 ? 80 : 65, h = c.resting == 3193 ? 41 : 47;
        people.push_back({c.resting, fence_crowd(w, h, c.resting, -1, c.frames)});
        for (int f = 0; f < c.frames; ++f) people.push_back({c.first_frame + f, fence_crowd(w, h, c.resting, f, c.frames)});
    }
    made.group(g, people, 64, false);
    const RgbCanvas city = rooftop_skyline();
    // The three tiles are cut from one city and grouped together, so neither the drawing nor the
    // palette changes where they meet.
    made.group(g, {{3328, skyline_tile(city, 0)}, {3329, skyline_tile(city, 1)}, {3330, skyline_tile(city, 2)}, {3324, moon()}, {3343, blimp()}}, 160, true);
}

}  // namespace arena
