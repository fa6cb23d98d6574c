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
constexpr int SKIN = 1, BALL = 13, FRAME = 21, WHITE = 29, TEAM = 38, TEAM2 = 46, SHORTS = 54, JERSEY = 70, GREY = 93,
              TRIM = 107;

std::vector<u16> banner_palette() {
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
    // The team's colours, with a band of its second colour across.
    for (int y = 0; y < 73; ++y) p.rect(0, y, 250, 1, ix(sh(TEAM, 8, 0.25 + 0.6 * (1 - y / 72.0))));
    for (int k = -80; k < 250; k += 26) p.poly({{double(k), 73}, {k + 12.0, 73}, {k + 58.0, 0}, {k + 46.0, 0}}, ix(sh(TEAM2, 7, 0.55)));
    // The player, soaring to the right with the ball over his head.
    const double cx = 150, cy = 38;
    auto limb = [&](double x0, double y0, double x1, double y1, double w, int first, int n, double t) {
        p.line(x0, y0, x1, y1, ix(sh(first, n, t)), w);
    };
    limb(cx - 6, cy + 10, cx - 24, cy + 20, 7, SHORTS, 15, 0.5);   // thighs
    limb(cx + 4, cy + 10, cx + 14, cy + 24, 7, SHORTS, 15, 0.75);
    limb(cx - 24, cy + 20, cx - 40, cy + 14, 5, SKIN, 12, 0.45);   // shins
    limb(cx + 14, cy + 24, cx + 6, cy + 32, 5, SKIN, 12, 0.7);
    p.ellipse(cx - 43, cy + 13, 5, 3, ix(sh(GREY, 13, 0.9)));      // shoes
    p.ellipse(cx + 5, cy + 34, 5, 3, ix(sh(GREY, 13, 0.9)));
    p.poly({{cx - 10, cy - 12}, {cx + 10, cy - 14}, {cx + 9, cy + 12}, {cx - 9, cy + 12}}, ix(sh(JERSEY, 23, 0.55)));  // jersey
    p.poly({{cx - 3, cy - 12}, {cx + 10, cy - 14}, {cx + 9, cy + 12}, {cx + 2, cy + 12}}, ix(sh(JERSEY, 23, 0.85)));
    p.rect(cx - 9, cy - 13, 19, 2, ix(sh(TRIM, 10, 0.7)));
    p.text("23", 11, cx, cy, ix(sh(TRIM, 10, 0.9)));
    limb(cx - 9, cy - 10, cx - 2, cy - 30, 5, SKIN, 12, 0.5);      // arms up to the ball
    limb(cx + 9, cy - 11, cx + 8, cy - 31, 5, SKIN, 12, 0.8);
    p.ellipse(cx + 1, cy - 20, 6, 6.5, ix(sh(SKIN, 12, 0.65)));    // head
    p.ellipse(cx + 3, cy - 22, 3, 3, ix(sh(SKIN, 12, 0.9)));
    p.ellipse(cx + 3, cy - 38, 9, 9, ix(sh(BALL, 8, 0.6)));        // the ball
    p.ellipse(cx + 5, cy - 40, 4, 4, ix(sh(BALL, 8, 0.95)));
    p.line(cx - 5, cy - 38, cx + 11, cy - 38, ix(BALL), 1);
    p.line(cx + 3, cy - 47, cx + 3, cy - 29, ix(BALL), 1);
    // Speed lines behind him, and the frame.
    for (int k = 0; k < 5; ++k) p.line(cx - 70, cy - 20 + k * 9, cx - 30, cy - 24 + k * 9, ix(sh(WHITE, 8, 0.9)), 1);
    for (int k = 0; k < 3; ++k) {
        p.rect(k, 0, 1, 73, ix(FRAME + 2 + k)), p.rect(249 - k, 0, 1, 73, ix(FRAME + 2 + k));
        p.rect(0, k, 250, 1, ix(FRAME + 2 + k)), p.rect(0, 72 - k, 250, 1, ix(FRAME + 2 + k));
    }
    p.text("SKYBRAWL", 16, 48, 60, ix(sh(WHITE, 8, 1)));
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
constexpr int PAINT = 97, LINE = 161;
Sprite decal(int w, int h, int kind) {
    Sprite p(w, h, w / 2, h / 2);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rx = w / 2.0 - 0.5, ry = h / 2.0 - 0.5;
    if (kind % 2 == 0) {
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 0.45 : 1.0;
            star.push_back({cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)});
        }
        p.poly(star, ix(LINE + 28));
        for (Pt& s : star) s = {cx + (s.x - cx) * 0.6, cy + (s.y - cy) * 0.6};
        p.poly(star, ix(PAINT + 22));
    } else {
        p.ellipse(cx, cy, rx, ry, ix(LINE + 28));
        p.ellipse(cx, cy, rx - 1.5, ry - 1.5, ix(PAINT + 18));
        p.line(cx - rx + 2, cy, cx + rx - 2, cy, ix(LINE + 20), 1);
        p.line(cx, cy - ry + 2, cx, cy + ry - 2, ix(LINE + 20), 1);
    }
    return p;
}

}  // namespace

void banner_pictures(Gen& g, Made& made) {
    const Sprite big = team_banner();
    made.indexed(3236, indices(big), big.ax, big.ay, g.palette_new(banner_palette()));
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
        c.fill_rect(0, 4, 5, 2, PAINT + 20);
        c.fill_rect(0, 6, 5, 1, LINE + 28);
        made.indexed(ROOFTOP_PALETTE_IMAGES + i, c, 0, 0, FIRST_ROOFTOP_PALETTE + i);
    }
}

}  // namespace arena
