// The hoops: support, arm and backboard of each court, the rims and the
// nets in every pose of their animations. Drawn for the left hoop (the
// right one is the same pictures mirrored), in the court's perspective:
// every piece's anchor is the baseline's floor point at the hoop's depth,
// so the rim lands where the ball scores.
#include <algorithm>
#include <cmath>

#include "tools/contentgen/arena/arena_art.h"

namespace arena {

namespace {

constexpr double BASELINE_X = 7746, HOOP_X = 7825, HOOP_DEPTH = 1144, RIM_H = 128;

// Offsets from the anchor: u to the right, h up from the floor.
double u_of(double x, double depth) { return (depth - 391) * 65.0 / 32768.0 * (x - 8192) - (1144 - 391) * 65.0 / 32768.0 * (BASELINE_X - 8192); }
double h_of(double height, double depth) { return height + (HOOP_DEPTH - depth) * 0.375; }

// A sprite whose anchor sits `left` pixels left of its first column and
// whose first row is at height `top`.
struct Hoop {
    Sprite s;
    Hoop(int w, int h, int left, int top) : s(w, h, left, top - 4) {}
    Pt at(double x, double height, double depth) const { return {u_of(x, depth) + s.ax, s.ay + 4 - h_of(height, depth)}; }
    Pt uh(double u, double h) const { return {u + s.ax, s.ay + 4 - h}; }
};

const Rgb STEEL{120, 126, 138}, PAD{28, 52, 130}, PAD_STRIPE{230, 230, 235}, GLASS{214, 226, 236},
    BOARD_EDGE{40, 44, 52}, TARGET{235, 90, 30}, RIM{240, 104, 20}, RUST{196, 70, 36}, NET{240, 240, 236},
    CHAIN{168, 172, 180};

Rgb steel(double k) { return k >= 1 ? lighter(STEEL, k - 1) : darker(STEEL, k); }

// --- The main court's hoop ----------------------------------------------------------

// 2380: pole, arm and backboard.
Sprite board_and_arm() {
    Hoop p(136, 141, 36, 175);
    // The pole, its front face and its right side.
    for (double hh = 55; hh < 134; ++hh) {
        const Pt a = p.at(7722, hh, 1122), b = p.at(7730, hh, 1122), c = p.at(7730, hh, 1114);
        p.s.line(a.x, a.y, b.x, b.y, steel(0.95));
        p.s.line(b.x, b.y, c.x, c.y, steel(0.7));
    }
    // The arm: a truss from the pole's top to the board's back.
    const double top = 133, low = 120;
    auto beam = [&](double x0, double h0, double d0, double x1, double h1, double d1, double width, Rgb c) {
        const Pt a = p.at(x0, h0, d0), b = p.at(x1, h1, d1);
        p.s.line(a.x, a.y, b.x, b.y, c, width);
    };
    beam(7728, top, 1118, 7797, top - 4, 1144, 3, steel(1.1));
    beam(7728, low, 1118, 7797, low + 2, 1144, 3, steel(0.85));
    for (int i = 0; i < 4; ++i) {
        const double t0 = i / 4.0, t1 = (i + 1) / 4.0;
        auto xs = [](double t) { return 7728 + (7797 - 7728) * t; };
        auto ds = [](double t) { return 1118 + (1144 - 1118) * t; };
        beam(xs(t0), low + 2 * t0, ds(t0), xs(t1), top - 4 * t1, ds(t1), 1.5, steel(0.9));
    }
    // The board: glass with a dark frame, the target square over the rim,
    // padding along its bottom edge. It stands low over the rim, so that
    // near the hoop it stays below the panels along the top of the screen.
    auto face = [&](double d0, double d1, double h0, double h1, Rgb c) {
        p.s.poly({p.at(7800, h1, d0), p.at(7800, h1, d1), p.at(7800, h0, d1), p.at(7800, h0, d0)}, c);
    };
    face(1119, 1169, 110, 136, BOARD_EDGE);
    face(1121, 1167, 113, 134, GLASS);
    for (int k = 0; k < 6; ++k) face(1121 + k * 7.5, 1124 + k * 7.5, 113, 134, lighter(GLASS, 0.25));  // glare
    face(1133, 1155, 129, 135, TARGET);
    face(1135, 1153, 130.5, 133.5, GLASS);
    face(1119, 1169, 107, 111, PAD);
    // The edge of the board facing the view.
    const Pt e0 = p.at(7797, 136, 1169), e1 = p.at(7800, 136, 1169), e2 = p.at(7800, 107, 1169), e3 = p.at(7797, 107, 1169);
    p.s.poly({e0, e1, e2, e3}, BOARD_EDGE);
    // The rim's bracket on the board.
    p.s.poly({p.at(7800, 129, 1140), p.at(7800, 129, 1148), p.at(7800, 121, 1148), p.at(7800, 121, 1140)}, steel(0.8));
    return p.s;
}

// 2381: the padded collar round the foot of the pole.
Sprite pole_collar() {
    Hoop p(28, 29, 19, 78);
    const Pt c = p.at(7726, 55, 1118);
    for (int k = 0; k < 20; ++k) p.s.ellipse(c.x, c.y - k, 11, 4, k % 7 == 5 ? PAD_STRIPE : darker(PAD, 0.8 + 0.01 * k));
    p.s.ellipse(c.x, c.y - 20, 11, 4, lighter(PAD, 0.2));
    return p.s;
}

// 2382-2391: the padded base; `side` is how much of its court-facing side
// shows (the view moving off towards its end shows less of it).
Sprite base(int w, double side) {
    Hoop p(w, 73, 56, 76);
    const double front = 1133, back = 1103, x0 = 7712, x1 = 7744, hh = 60;
    const double d_side = front - (front - back) * side;
    const Pt fl = p.at(x0, 0, front), fr = p.at(x1, 0, front), tl = p.at(x0, hh, front), tr = p.at(x1, hh, front);
    const Pt sr = p.at(x1, 0, d_side), st = p.at(x1, hh, d_side), bl = p.at(x0, hh, back), br = p.at(x1, hh, d_side);
    p.s.poly({tl, tr, br, {bl.x + (br.x - tr.x) * 0.0, bl.y}}, lighter(PAD, 0.25));  // top
    p.s.poly({tr, st, sr, fr}, darker(PAD, 0.7));                                        // side
    p.s.poly({tl, tr, fr, fl}, PAD);                                                     // front
    const Pt s0 = p.at(x0, hh - 14, front), s1 = p.at(x1, hh - 14, front), s2 = p.at(x1, hh - 14, d_side);
    p.s.line(s0.x, s0.y, s1.x, s1.y, PAD_STRIPE, 2);
    p.s.line(s1.x, s1.y, s2.x, s2.y, darker(PAD_STRIPE, 0.75), 2);
    return p.s;
}

// --- Rims and nets ---------------------------------------------------------------

// Where the rim is in a pose: its tilt and sideways shake.
struct RimShape {
    double dh = 0;     // the whole ring up (+) or down
    double front = 0;  // the near side's extra drop
};

RimShape rim_shape(const NetPose& p) {
    const double t = p.phase, fade = 1 - t;
    switch (p.swing) {
    case Swing::Bounce: return {2.5 * std::sin(t * 9.4) * fade * p.direction, 0};
    case Swing::Yank: return {-4 * std::sin(t * 7.0 + 0.6) * fade, -3 * fade};
    default: return {};
    }
}

void draw_rim(Hoop& p, bool rooftop, const RimShape& r) {
    const Rgb colour = rooftop ? RUST : RIM;
    for (int k = 0; k < 64; ++k) {
        const double a0 = k * M_PI / 32, a1 = (k + 1) * M_PI / 32;
        auto pt = [&](double a) {
            const double s = std::sin(a);
            return p.at(HOOP_X + 8.5 * std::cos(a), RIM_H + r.dh + (s > 0 ? r.front * s : 0), HOOP_DEPTH + 9.5 * s);
        };
        const Pt q0 = pt(a0), q1 = pt(a1);
        const bool near = std::sin(a0) > 0;
        p.s.line(q0.x, q0.y, q1.x, q1.y, near ? colour : darker(colour, 0.6), 2);
    }
}

// The ring of cords at level l (0 at the rim) and strand i of 12.
Pt net_point(const Hoop& p, const NetPose& pose, int level, double strand) {
    const bool chain = pose.rooftop;
    const double depth_levels = chain ? 4 : 3;
    const double f = level / depth_levels;
    const double drop = chain ? 23 : 21;
    double radius = 7.5 - 3.2 * f, hh = RIM_H - 1 - drop * f, dx = 0, dd = 0;
    const double t = pose.phase, fade = (1 - t) * (1 - t), dir = pose.direction;
    switch (pose.swing) {
    case Swing::Rest: break;
    case Swing::Drop: hh -= 6 * f * std::sin(t * M_PI * 2.5) * (1 - t); radius *= 1 - 0.25 * f * std::sin(t * M_PI) ; break;
    case Swing::Sway: dx = dir * 6 * f * std::sin(t * 2 * M_PI) * (1 - t); break;
    case Swing::Snap: dx = dir * 4 * f * std::sin(t * 3 * M_PI) * fade; hh += 4 * f * std::sin(t * M_PI); break;
    case Swing::Flip: dd = -8 * f * std::sin(t * 2 * M_PI) * (1 - t); hh += 8 * f * f * std::sin(t * M_PI) * (1 - t); break;
    case Swing::Bounce: dx = dir * 1.5 * f * std::sin(t * 6 * M_PI) * fade; break;
    case Swing::Yank: hh -= 7 * f * std::sin(std::min(1.0, t * 1.6) * M_PI) ; radius *= 1 - 0.3 * f * (1 - t); break;
    case Swing::Hang:
    case Swing::Twist: {
        // The net is flung up over the rim and stays draped on it: from
        // hanging to pointing up, then over the ring and down its outside.
        const double u1 = std::clamp(t / 0.5, 0.0, 1.0), u2 = std::clamp((t - 0.5) / 0.5, 0.0, 1.0);
        const double up_h = RIM_H - 1 + 0.8 * drop * f, up_r = 7.5 - 2 * f;
        const double hang_h = RIM_H + 2 - 1.2 * drop * std::max(0.0, f - 0.34), hang_r = 7.5 + 2.5 * f;
        hh = u2 > 0 ? up_h + (hang_h - up_h) * u2 : hh + (up_h - hh) * u1;
        radius = u2 > 0 ? up_r + (hang_r - up_r) * u2 : radius + (up_r - radius) * u1;
        if (pose.swing == Swing::Twist) dx = dir * 5 * f * std::sin(t * 2 * M_PI) * (1 - t);
        break;
    }
    }
    const double a = (strand + (level % 2) * 0.5) * M_PI / 6;
    return p.at(HOOP_X + dx + radius * std::cos(a), hh, HOOP_DEPTH + dd + (radius + 1) * std::sin(a));
}

Rgb net_colour(const NetPose& pose, double near, int level) {
    Rgb c = pose.rooftop ? CHAIN : NET;
    if (pose.swing == Swing::Hang || pose.swing == Swing::Twist) {
        // Scorched by the ball on fire: flames early, soot at the end.
        const double heat = std::max(0.0, 1 - pose.phase * 1.4);
        c = mix(mix(c, {120, 110, 100}, pose.phase * 0.6), level % 2 ? Rgb{255, 190, 40} : Rgb{250, 90, 20}, heat * 0.8);
    }
    return near > 0 ? c : darker(c, 0.6);
}

void draw_net(Hoop& p, const NetPose& pose) {
    const int levels = pose.rooftop ? 4 : 3;
    // Back cords first, then the near ones over them.
    for (int pass = 0; pass < 2; ++pass)
        for (int l = 0; l < levels; ++l)
            for (int i = 0; i < 12; ++i) {
                const double a = (i + (l % 2) * 0.5) * M_PI / 6;
                const bool near = std::sin(a) > 0;
                if (near != (pass == 1)) continue;
                const Pt q = net_point(p, pose, l, i);
                for (int di : {0, 1}) {
                    const Pt r = net_point(p, pose, l + 1, i - 1 + di + (l % 2));
                    p.s.line(q.x, q.y, r.x, r.y, net_colour(pose, std::sin(a), l));
                }
                if (pose.rooftop && near) p.s.put(static_cast<int>(q.x), static_cast<int>(q.y), lighter(CHAIN, 0.5));
            }
}

Sprite rim_picture(const NetPose& pose, int w, int h, int left, int top) {
    Hoop p(w, h, left, top);
    if (pose.rooftop && pose.swing == Swing::Rest) {
        // The street hoop's brace under the rim, down to its board.
        const Pt a = p.uh(100, 127), b = p.uh(107, 127), c = p.uh(102, 116);
        p.s.line(a.x, a.y, b.x, b.y, darker(RUST, 0.8), 2);
        p.s.line(a.x, a.y + 1, c.x, c.y, darker(RUST, 0.6), 1);
    }
    draw_rim(p, pose.rooftop, rim_shape(pose));
    return p.s;
}

// A frame of an animation: drawn large, then cut to what it shows.
Sprite cropped(const Sprite& s) {
    int x0 = s.c.w, y0 = s.c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < s.c.h; ++y)
        for (int x = 0; x < s.c.w; ++x)
            if (!s.clear_at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return Sprite(1, 1, s.ax, s.ay);
    Sprite out(x1 - x0 + 1, y1 - y0 + 1, s.ax - x0, s.ay - y0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.c.at(x - x0, y - y0) = s.c.at(x, y);
    return out;
}

// --- The roof-top court's street hoop ------------------------------------------------------

// 2576, 2567-2575: the weighted base and its gooseneck; `side` as for base().
Sprite street_base(int w, double side) {
    Hoop p(w, 98, 40, 101);
    const Rgb body{62, 66, 72}, top_c{96, 100, 108};
    const double sx = 30 * side;
    p.s.poly({p.uh(-38, 38), p.uh(8, 38), p.uh(8 + sx, 44), p.uh(-30 + sx, 44)}, top_c);  // top
    p.s.rect(p.uh(-38, 38).x, p.uh(-38, 38).y, 46, 32, body);
    p.s.poly({p.uh(8, 38), p.uh(8 + sx, 44), p.uh(8 + sx, 12), p.uh(8, 6)}, darker(body, 0.7));
    for (double u : {-30.0, -2.0}) p.s.ellipse(p.uh(u, 6).x, p.uh(u, 6).y, 5, 5, {24, 24, 26});  // wheels
    for (int k = 0; k < 3; ++k) p.s.ellipse(p.uh(-26 + 12 * k, 44).x, p.uh(-26 + 12 * k, 44).y, 6, 3, {150, 130, 90});  // sandbags
    // The gooseneck: up from the base, over and out to the board's plate.
    std::vector<Pt> path;
    for (int k = 0; k <= 24; ++k) {
        const double t = k / 24.0;
        const double u = -12 + 89 * (t < 0.5 ? t * t * 2 : 1 - (1 - t) * (1 - t) * 2 - 0.0) * 1.0;
        const double hh = 40 + 59 * std::sin(std::min(1.0, t * 1.5) * M_PI / 2);
        path.push_back(p.uh(std::min(u, 77.0), hh));
    }
    for (std::size_t k = 0; k + 1 < path.size(); ++k) p.s.line(path[k].x, path[k].y, path[k + 1].x, path[k + 1].y, steel(0.9), 4);
    for (std::size_t k = 0; k + 1 < path.size(); ++k) p.s.line(path[k].x - 1, path[k].y - 1, path[k + 1].x - 1, path[k + 1].y - 1, steel(1.2), 1);
    return p.s;
}

// 2577: the steel backboard at the gooseneck's end.
Sprite street_board() {
    Hoop p(22, 84, -78, 183);
    const Rgb plate{70, 96, 78};
    // Low over the rim, like the main court's board, clear of the panels.
    p.s.poly({p.uh(78, 114), p.uh(99, 122), p.uh(99, 141), p.uh(78, 133)}, darker(plate, 0.8));
    p.s.poly({p.uh(80, 117), p.uh(97, 124), p.uh(97, 138), p.uh(80, 131)}, plate);
    for (int y = 0; y < 84; y += 3)
        for (int x = 0; x < 22; x += 3)
            if (!p.s.clear_at(x, y)) p.s.put(x, y, darker(plate, 0.55));  // perforations
    p.s.poly({p.uh(85, 127), p.uh(93, 130), p.uh(93, 137), p.uh(85, 134)}, {230, 230, 220});
    p.s.poly({p.uh(86, 129), p.uh(92, 132), p.uh(92, 135), p.uh(86, 132)}, plate);
    p.s.rect(p.uh(78, 120).x, p.uh(78, 120).y, 4, 20, steel(0.9));  // the plate on the gooseneck
    return p.s;
}

}  // namespace

void hoop_pictures(Gen& g, Made& made) {
    // Both courts' supports and boards share one palette.
    std::vector<std::pair<int, Sprite>> parts;
    parts.push_back({2380, board_and_arm()});
    parts.push_back({2381, pole_collar()});
    parts.push_back({2382, base(90, 1.0)});
    for (int n = 2383; n <= 2391; ++n) {
        const int i = n - 2383;
        parts.push_back({n, base(89 - (15 * i + 4) / 8, 0.9 - 0.09 * i)});
    }
    parts.push_back({2576, street_base(130, 1.0)});
    for (int n = 2575; n >= 2567; --n) {
        const int i = 2575 - n;
        parts.push_back({n, street_base(129 - (11 * i + 4) / 8, 0.9 - 0.09 * i)});
    }
    parts.push_back({2577, street_board()});
    made.group(g, parts, 128, false);

    // Every rim and net of both courts shares one palette: the fire
    // sequences show the main court's pictures on the roof-top hoop too.
    std::vector<std::pair<int, Sprite>> nets;
    for (int n = 2392; n <= 2566; ++n) {
        NetPose pose;
        if (!net_pose(n, pose)) continue;
        const bool rest = pose.swing == Swing::Rest;
        if (pose.is_rim) {
            if (rest) nets.push_back({n, pose.rooftop ? rim_picture(pose, 34, 18, -100, 132) : rim_picture(pose, 33, 9, -101, 132)});
            else nets.push_back({n, cropped(rim_picture(pose, 60, 40, -90, 148))});
        } else {
            Hoop p(rest ? 28 : 64, rest ? (pose.rooftop ? 23 : 21) : 70, rest ? -105 : -86, rest ? 127 : 150);
            draw_net(p, pose);
            nets.push_back({n, rest ? p.s : cropped(p.s)});
        }
    }
    made.group(g, nets, 48, false);
}

}  // namespace arena
