// Pictures drawn in palettes that the match fills at run time: the team
// banners (a player in the side's uniform, a team flag, a courtside board),
// the floor decals in the court's colours, and the twelve small carriers of
// the roof-top court palettes. They are painted with palette indices.
#include <cmath>

#include "tools/contentgen/arena/arena_art.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/players/colours.h"

namespace arena {

namespace {

// Paint with an index: the sprite's red channel carries it.
Rgb ix(int i) { return {i, 0, 0}; }
Canvas indices(const Sprite& s) {
    Canvas c(s.c.w, s.c.h);
    for (int y = 0; y < s.c.h; ++y)
        for (int x = 0; x < s.c.w; ++x)
            if (!s.clear_at(x, y)) c.at(x, y) = static_cast<u8>(s.c.at(x, y).r);
    return c;
}

// --- The big banner: a court player's block layout -------------------------------
// Own colours: skin 1-12, ball 13-20, frame greys 21-28, whites 29-36; then
// (filled at run time) team colours 38-52, shorts 54-68, jersey 70-92, the
// banner's greys 93-105, trim 107-116 and 118-127.
// The art draws in the own colours, the team colours and the greys only.
constexpr int SKIN = 1, BALL = 13, FRAME = 21, WHITE = 29, TEAM = 38, TEAM2 = 46, GREY = 93;

std::vector<u16> arena_banner_palette() {
    std::vector<u16> p(128, 0);
    auto ramp = [&](int first, int n, Rgb a, Rgb b) {
        for (int i = 0; i < n; ++i) p[first + i] = rgb15(mix(a, b, n > 1 ? double(i) / (n - 1) : 1));
    };
    ramp(SKIN, 12, {90, 58, 40}, {236, 196, 160});
    ramp(BALL, 8, {110, 40, 10}, {255, 170, 80});
    ramp(FRAME, 8, {10, 10, 14}, {90, 92, 104});
    ramp(WHITE, 8, {180, 180, 186}, {255, 255, 255});
    ramp(GREY, 13, {40, 40, 44}, {235, 235, 240});
    // The rest as team 0 would show it: its team and uniform colours.
    const Uniform& u = uniforms()[0].a;
    for (int i = 0; i < 15; ++i) p[TEAM + i] = rgb15(mix({120, 20, 20}, {250, 200, 120}, i / 14.0));
    for (int i = 0; i < 16; ++i) p[53 + i] = u.shorts[i];
    for (int i = 0; i < 24; ++i) p[69 + i] = u.jersey[i];
    for (int i = 0; i < 11; ++i) p[106 + i] = u.trim[i], p[117 + i] = u.trim2[i];
    return p;
}

// A shade 0-1 of a ramp of n colours from `first`.
int sh(int first, int n, double t) { return first + std::clamp(static_cast<int>(std::lround(t * (n - 1))), 0, n - 1); }

Sprite team_banner() {
    Sprite p(250, 73, 0, 72);
    // The team's colour, lighter towards the top, and a sash of its second colour.
    for (int y = 0; y < 73; ++y) p.rect(0, y, 250, 1, ix(sh(TEAM, 8, 0.2 + 0.7 * (1 - y / 72.0))));
    p.poly({{0, 52}, {250, 30}, {250, 40}, {0, 62}}, ix(sh(TEAM2, 7, 0.5)));
    p.poly({{0, 62}, {250, 40}, {250, 42}, {0, 64}}, ix(sh(TEAM2, 7, 0.9)));
    // A leaping figure as a flat pictogram in one shade of the second
    // colour, smaller than a player and without a ball, so that it reads
    // as a painted sign and not as someone on the court.
    const Rgb ink = ix(sh(TEAM2, 7, 0.15));
    const double ox = 168, oy = 14, k = 0.62;
    auto L = [&](double x0, double y0, double x1, double y1, double w) { p.line(ox + k * x0, oy + k * y0, ox + k * x1, oy + k * y1, ink, k * w); };
    L(10, 20, 6, 52, 11);                             // body
    L(8, 50, -6, 62, 7), L(-6, 62, -16, 56, 6);       // back leg
    L(8, 50, 20, 64, 7), L(20, 64, 16, 80, 6);        // front leg
    L(10, 24, 24, 10, 6), L(24, 10, 30, -6, 5);       // the arm reaching up
    L(8, 26, -6, 34, 6), L(-6, 34, -14, 26, 5);       // the other arm
    p.ellipse(ox + k * 14, oy + k * 6, k * 7, k * 7, ink);  // head
    // Speed lines behind him.
    for (int k = 0; k < 4; ++k) p.line(128, 18 + k * 8, 150, 17 + k * 8, ink, 1);
    p.text("SKYBRAWL", 22, 64, 30, ix(FRAME + 1));
    p.text("SKYBRAWL", 22, 63, 29, ix(sh(WHITE, 8, 1)));
    for (int k = 0; k < 3; ++k) {
        p.rect(k, 0, 1, 73, ix(FRAME + 2 + k)), p.rect(249 - k, 0, 1, 73, ix(FRAME + 2 + k));
        p.rect(0, k, 250, 1, ix(FRAME + 2 + k)), p.rect(0, 72 - k, 250, 1, ix(FRAME + 2 + k));
    }
    return p;
}

// --- The flag: its last 16 colours become the team's --------------------------------
constexpr int FLAG_COLOURS = 64, FLAG_TEAM = FLAG_COLOURS - 16;  // 48 (clear), 49-56, 57-63

std::vector<u16> flag_palette(const std::vector<u16>& team) {
    std::vector<u16> p(FLAG_COLOURS, 0);
    for (int i = 1; i < 24; ++i) p[i] = rgb15(mix({20, 20, 24}, {255, 255, 255}, (i - 1) / 22.0));
    for (int i = 24; i < 40; ++i) p[i] = rgb15(mix({120, 40, 10}, {255, 160, 60}, (i - 24) / 15.0));
    for (int i = 0; i < 16; ++i) p[FLAG_TEAM + i] = team[i];
    return p;
}

Sprite team_flag() {
    Sprite p(129, 71, 0, 70);
    for (int y = 0; y < 71; ++y) p.rect(0, y, 129, 1, ix(FLAG_TEAM + 1 + std::clamp(7 - y / 9, 0, 7)));
    p.rect(0, 0, 129, 6, ix(FLAG_TEAM + 12)), p.rect(0, 65, 129, 6, ix(FLAG_TEAM + 12));
    p.rect(0, 6, 129, 1, ix(20)), p.rect(0, 64, 129, 1, ix(20));
    // The emblem: a ball with flames.
    for (int k = 0; k < 6; ++k)
        p.poly({{40.0 + k * 8, 52}, {46.0 + k * 8, 52}, {38.0 + k * 8 + (k % 2) * 6, 18.0 + (k % 3) * 5}}, ix(30 + k));
    p.ellipse(64, 36, 18, 18, ix(32));
    p.ellipse(60, 32, 9, 9, ix(38));
    p.line(46, 36, 82, 36, ix(2), 1.5);
    p.line(64, 18, 64, 54, ix(2), 1.5);
    p.line(52, 23, 52, 49, ix(2), 1);
    p.line(76, 23, 76, 49, ix(2), 1);
    return p;
}

// --- The courtside board in the home team's 16 colours -----------------------------
Sprite home_board() {
    Sprite p(72, 20, 0, 19);
    for (int y = 0; y < 20; ++y) p.rect(0, y, 72, 1, ix(2 + std::min(6, y / 3)));
    p.rect(0, 0, 72, 2, ix(11)), p.rect(0, 18, 72, 2, ix(10));
    p.text("SKYBRAWL", 11, 36, 10, ix(15));
    return p;
}

// --- Floor decals in the court palette (its lines and its paint) ------------------------
constexpr int DECAL_PAINT = 97, DECAL_LINE = 161;
Sprite decal(int w, int h, int kind) {
    Sprite p(w, h, w / 2, h / 2);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rx = w / 2.0 - 0.5, ry = h / 2.0 - 0.5;
    if (kind % 2 == 0) {
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 0.45 : 1.0;
            star.push_back({cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)});
        }
        p.poly(star, ix(DECAL_LINE + 28));
        for (Pt& s : star) s = {cx + (s.x - cx) * 0.6, cy + (s.y - cy) * 0.6};
        p.poly(star, ix(DECAL_PAINT + 22));
    } else {
        p.ellipse(cx, cy, rx, ry, ix(DECAL_LINE + 28));
        p.ellipse(cx, cy, rx - 1.5, ry - 1.5, ix(DECAL_PAINT + 18));
        p.line(cx - rx + 2, cy, cx + rx - 2, cy, ix(DECAL_LINE + 20), 1);
        p.line(cx, cy - ry + 2, cx, cy + ry - 2, ix(DECAL_LINE + 20), 1);
    }
    return p;
}

}  // namespace

void banner_pictures(Gen& g, Made& made) {
    const Sprite big = team_banner();
    made.indexed(3236, indices(big), big.ax, big.ay, g.palette_new(arena_banner_palette()));
    const Sprite flag = team_flag();
    made.indexed(3235, indices(flag), flag.ax, flag.ay, g.palette_new(flag_palette(g.palette(team_palette_of_team(0)))));
    const Sprite board = home_board();
    made.indexed(3234, indices(board), board.ax, board.ay, team_palette_of_team(0));
    static const int sizes[8][2] = {{14, 12}, {21, 17}, {16, 13}, {20, 16}, {16, 13}, {21, 17}, {14, 12}, {18, 15}};
    for (int i = 0; i < 8; ++i) {
        const Sprite d = decal(sizes[i][0], sizes[i][1], i);
        made.indexed(3212 + i, indices(d), d.ax, d.ay, court_palette_of_team(0));
    }
    // The roof-top court palettes ride on twelve small swatches of the court.
    for (int i = 0; i < 12; ++i) {
        Canvas c(5, 7, 40);
        c.fill_rect(0, 4, 5, 2, DECAL_PAINT + 20);
        c.fill_rect(0, 6, 5, 1, DECAL_LINE + 28);
        made.indexed(ROOFTOP_PALETTE_IMAGES + i, c, 0, 0, FIRST_ROOFTOP_PALETTE + i);
    }
}

}  // namespace arena
