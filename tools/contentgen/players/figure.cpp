/*
 * Turns a pose of joint targets into either a shaded picture or a few measured points. Both routes
 * go through project, which solves the elbows and knees, tips and turns the body and flattens it
 * to the screen, so the points figure_points reports agree with what draw_figure paints. fit_pose
 * works the other way round: it measures a pose again and again and corrects it until the neck and
 * ball land where asked. Its result holds for the facing it was given, so draw it at that same
 * facing. Nothing is kept between calls.
 */
#include "tools/contentgen/players/figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/contentgen/players/colours.h"

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }

namespace {

double len(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A vector of almost no length has no direction, so straight up stands in for it and the division
// cannot blow up.
V3 unit(V3 a) {
    const double l = len(a);
    return l > 1e-9 ? a * (1 / l) : V3{0, 1, 0};
}
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double mixd(double a, double b, double t) { return a + (b - a) * t; }
V3 mixv(V3 a, V3 b, double t) { return a + (b - a) * t; }

// Two-bone reach from a root toward a target, the middle joint bent
// toward the pole; a target out of reach is pulled in.
V3 bend(V3 root, V3& target, double l1, double l2, V3 pole) {
    V3 d = target - root;
    // The reach stays just short of straight and just above fully folded, so dist is never zero
    // and the bones still form a triangle. An arm of 17 and 15 reaches from 2.5 to 31.99.
    double dist = std::clamp(len(d), std::fabs(l1 - l2) + 0.5, l1 + l2 - 0.01);
    const V3 u = unit(d);
    // The caller's target is overwritten with the point really reached, so the hand and foot
    // capsules join the limb.
    target = root + u * dist;
    // The law of cosines gives how far along the line to the target the joint lies, and h how far
    // off it. With bones 17 and 15 and a distance of 20, a is 11.6 and h about 12.4.
    const double a = (l1 * l1 - l2 * l2 + dist * dist) / (2 * dist);
    const double h = std::sqrt(std::max(0.0, l1 * l1 - a * a));
    // Only the part of the pole at right angles to the limb is kept; otherwise the bone lengths
    // would change.
    V3 side = pole - u * (pole.x * u.x + pole.y * u.y + pole.z * u.z);
    side = unit(side);
    return root + u * a + side * h;
}

struct Ramp {
    int first, n;
    bool reversed = false;  // the fixed greys run light to dark
};
const Ramp kSkin{HEAD_SKIN, HEAD_SKIN_N}, kJersey{BODY_JERSEY, BODY_JERSEY_N}, kShorts{BODY_SHORTS, BODY_SHORTS_N},
    kSock{BODY_GREY, 6, true}, kTrim{BODY_TRIM, BODY_TRIM_N}, kShoe{BODY_TRIM2, BODY_TRIM2_N};

struct Capsule {
    V3 a, b;  // projected: x, y on screen, z toward the viewer
    double ra, rb;
    Ramp ramp;
};

}  // namespace

Pose lerp(const Pose& a, const Pose& b, double t) {
    Pose p;
    p.hip_y = mixd(a.hip_y, b.hip_y, t);
    p.lift = mixd(a.lift, b.lift, t);
    p.pitch = mixd(a.pitch, b.pitch, t);
    p.twist = mixd(a.twist, b.twist, t);
    p.lie = mixd(a.lie, b.lie, t);
    p.turn = mixd(a.turn, b.turn, t);
    p.roll = mixd(a.roll, b.roll, t);
    p.elbow_out = mixd(a.elbow_out, b.elbow_out, t);
    for (int i = 0; i < 2; ++i) p.hand[i] = mixv(a.hand[i], b.hand[i], t), p.foot[i] = mixv(a.foot[i], b.foot[i], t);
    // A ball held in just one of the poses cannot be blended, so it switches at the halfway point;
    // t of exactly 0.5 already takes b's.
    if (a.ball && b.ball) p.ball = mixv(*a.ball, *b.ball, t);
    else p.ball = t < 0.5 ? a.ball : b.ball;
    return p;
}

namespace {

// The figure solved and projected: its capsules and the points the frame
// header takes.
struct Projected {
    std::vector<Capsule> caps;
    V3 ground, neck, ball, hand[2];
};

// Index 0 is his left side and 1 his right. Lift is added to the hands, feet and ball as well as
// the pelvis, so the limbs keep their bend when the body leaves the floor, while the ground point
// stays at the origin.
Projected project(const Pose& p, int facing) {
    // Body frame joints.
    const double cp = std::cos(p.pitch), sp = std::sin(p.pitch), ct = std::cos(p.twist), st = std::sin(p.twist);
    const V3 pelvis{0, p.hip_y + p.lift, -sp * 4};
    const V3 spine{0, cp, sp};                    // pelvis to chest
    const V3 chest = pelvis + spine * 33;
    const V3 across{ct, 0, -st};                  // shoulder line, twisted
    const V3 neck_base = chest + spine * 4, neck_top = chest + spine * 10;
    V3 shoulder[2], hip[2], elbow[2], knee[2], hand[2], foot[2], toe[2];
    for (int i = 0; i < 2; ++i) {
        const double s = i ? 1 : -1;
        shoulder[i] = chest + across * (10 * s) + spine * 1;
        hip[i] = pelvis + V3{5 * s, -2, 0};
        hand[i] = p.hand[i] + V3{0, p.lift, 0};
        foot[i] = p.foot[i] + V3{0, p.lift, 0};
        elbow[i] = bend(shoulder[i], hand[i], 17, 15, V3{s * p.elbow_out, -1, -0.6});
        knee[i] = bend(hip[i], foot[i], 22, 21, V3{s * 0.15, 0, 1});
        toe[i] = foot[i] + V3{s * 1.0, -1.5, 7};
    }
    // Without a ball this is the origin, which projects onto the ground point, so figure_points
    // then reports a ball offset of 0, 0.
    const V3 ball = p.ball ? *p.ball + V3{0, p.lift, 0} : V3{};

    // Tip about the feet, turn to the facing and project.
    const double cl = std::cos(p.lie), sl = std::sin(p.lie), cr = std::cos(p.roll), sr = std::sin(p.roll);
    // Each facing is an eighth of a turn, with 2 at angle zero. Facing 4 gives a quarter turn: fwd
    // points at the viewer and his right side lands on the screen's left.
    const double phi = (facing - 2) * M_PI / 4 + p.turn;
    const V3 fwd{std::cos(phi), 0, std::sin(phi)}, right = cross(fwd, {0, 1, 0});
    auto world = [&](V3 v) {
        // The tips come before the turn, so lie and roll act along the body's own axes whatever
        // the facing; fit_pose relies on this.
        V3 t{v.x, v.y * cl - v.z * sl, v.y * sl + v.z * cl};
        t = {t.x * cr - t.y * sr, t.x * sr + t.y * cr, t.z};
        const V3 w = right * t.x + V3{0, t.y, 0} + fwd * t.z;
        // A point 10 units nearer the viewer lands 3 pixels lower. The third value stays unscaled
        // for draw_figure's depth test.
        return V3{w.x, -w.y + w.z * 0.3, w.z};  // screen y grows down; nearer is lower
    };
    Projected out;
    std::vector<Capsule>& caps = out.caps;
    auto cap = [&](V3 a, V3 b, double ra, double rb, Ramp r) { caps.push_back({world(a), world(b), ra, rb, r}); };
    for (int i = 0; i < 2; ++i) {
        // The shorts end 55 percent of the way down the thigh, and the sock reaches 30 percent of
        // the way up the shin.
        const V3 mid = mixv(hip[i], knee[i], 0.55), sock = mixv(foot[i], knee[i], 0.3);
        cap(knee[i], sock, 3.6, 3.2, kSkin);
        cap(sock, foot[i], 3.2, 3.0, kSock);
        cap(foot[i], toe[i], 3.3, 2.8, kShoe);
        cap(mid, knee[i], 4.6, 3.9, kSkin);
        cap(hip[i], mid, 6.4, 6.0, kShorts);
        cap(shoulder[i], elbow[i], 3.6, 3.0, kSkin);
        cap(elbow[i], hand[i], 3.0, 2.6, kSkin);
        cap(hand[i], hand[i] + unit(hand[i] - elbow[i]) * 2.5, 3.1, 2.8, kSkin);
        cap(shoulder[i], shoulder[i] + spine * -3, 4.4, 4.0, kJersey);
    }
    cap(hip[0], hip[1], 6.6, 6.6, kShorts);
    for (int i = 0; i < 2; ++i) {
        const double s = i ? 1 : -1;
        cap(pelvis + across * (4.5 * s) + spine * 2, chest + across * (5.5 * s) - spine * 1, 6.2, 6.8, kJersey);
    }
    cap(pelvis + spine * 3, chest - spine * 2, 7.5, 8.0, kJersey);
    cap(pelvis + spine * 1.5 + across * -6, pelvis + spine * 1.5 + across * 6, 2.0, 2.0, kTrim);  // waistband
    cap(neck_base, neck_top, 3.6, 3.4, kSkin);
    if (p.head) cap(neck_top + spine * 6, neck_top + spine * 9, 7.0, 6.5, kSkin);
    cap(shoulder[0] + spine * 0.5, shoulder[1] + spine * 0.5, 1.8, 1.8, kTrim);                // collar and straps

    out.ground = world({0, 0, 0}), out.neck = world(neck_top), out.ball = world(ball);
    for (int i = 0; i < 2; ++i) out.hand[i] = world(hand[i]);
    return out;
}

}  // namespace

FigurePoints figure_points(const Pose& p, int facing) {
    const Projected j = project(p, facing);
    FigurePoints f{j.neck.x - j.ground.x, j.neck.y - j.ground.y, j.ball.x - j.ground.x, j.ball.y - j.ground.y, {}, {}};
    for (int i = 0; i < 2; ++i) f.hand_x[i] = j.hand[i].x - j.ground.x, f.hand_y[i] = j.hand[i].y - j.ground.y;
    return f;
}

Pose fit_pose(Pose p, int facing, double neck_x, double neck_y, std::optional<std::pair<double, double>> hand) {
    // A lean tips the body about the feet so that the neck moves along the
    // screen's x; stretching the legs (then rising on the toes) or bending
    // them moves it up and down. The ball and the nearer hand follow the
    // screen error of the hand point.
    const double phi = (facing - 2) * M_PI / 4 + p.turn;
    const double rx = -std::sin(phi), fx = std::cos(phi);  // screen x of the body's x and z
    int which = 1;
    if (hand) {
        const FigurePoints f = figure_points(p, facing);
        auto d2 = [&](int i) { return std::pow(f.hand_x[i] - hand->first, 2) + std::pow(f.hand_y[i] - hand->second, 2); };
        which = d2(0) < d2(1) ? 0 : 1;
        if (!p.ball) p.ball = p.hand[which] + V3{0, 1, 3};
    }
    // Leaning, stretching and moving the ball disturb one another, so each pass measures afresh
    // and removes the error that is left.
    for (int it = 0; it < 12; ++it) {
        FigurePoints f = figure_points(p, facing);
        // The neck's height turns a sideways miss into an angle. The floor of 20 keeps that angle
        // moderate when the body lies nearly flat.
        const double height = std::max(20.0, -f.neck_y);
        const double lean = (neck_x - f.neck_x) / height;
        // For an upright body, positive roll carries the neck toward -x and positive lie toward
        // +z, hence the opposite signs. The squares of rx and fx add up to one, so the two shares
        // together make the whole lean.
        p.roll -= lean * rx, p.lie += lean * fx;
        p.hip_y -= neck_y - f.neck_y;
        // The legs stretch only up to a hip height of 46. A neck that needs 49 gets 46 and a lift
        // of 3.
        if (p.hip_y > 46) p.lift += p.hip_y - 46, p.hip_y = 46;
        if (!hand || !p.ball) continue;
        // The ball tips with the body, so it must be measured again after the lean above.
        f = figure_points(p, facing);
        const double ex = hand->first - f.ball_x, ey = hand->second - f.ball_y;
        // Before any tipping, this step shifts the ball by ex across the screen with no change in
        // depth, so the sideways correction does not disturb screen y.
        const V3 move{ex * rx, -ey, ex * fx};
        *p.ball = *p.ball + move;
        p.hand[which] = p.hand[which] + move;
    }
    return p;
}

Drawn draw_figure(const Pose& p, int facing) {
    const Projected j = project(p, facing);
    const std::vector<Capsule>& caps = j.caps;
    const V3 ground = j.ground, neck = j.neck, ballp = j.ball;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Capsule& c : caps)
        for (auto [q, r] : {std::pair{c.a, c.ra}, std::pair{c.b, c.rb}}) {
            x0 = std::min(x0, q.x - r), x1 = std::max(x1, q.x + r);
            y0 = std::min(y0, q.y - r), y1 = std::max(y1, q.y + r);
        }
    y0 = std::min(y0, neck.y - 2);
    if (p.ball) {  // the hand point lies inside the picture
        x0 = std::min(x0, ballp.x - 1), x1 = std::max(x1, ballp.x + 1);
        y0 = std::min(y0, ballp.y - 1), y1 = std::max(y1, ballp.y + 1);
    }
    // The margins leave clear pixels around the figure. With x0 = -12.3 and x1 = 14.2, ox is -14
    // and w is 31, so the figure spans 1.7 to 28.2.
    const int ox = static_cast<int>(std::floor(x0)) - 1, oy = static_cast<int>(std::floor(y0)) - 1;
    const int w = static_cast<int>(std::ceil(x1)) - ox + 2, h = static_cast<int>(std::ceil(y1)) - oy + 2;
    Drawn d;
    d.pic = Canvas(w, h);
    std::vector<double> depth(std::size_t(w) * h, -1e9);
    const V3 light = unit({-0.5, -0.7, 0.5});
    for (const Capsule& c : caps) {
        const double ax = c.a.x - ox, ay = c.a.y - oy, bx = c.b.x - ox, by = c.b.y - oy;
        const double rmax = std::max(c.ra, c.rb);
        const int xa = static_cast<int>(std::floor(std::min(ax, bx) - rmax)), xb = static_cast<int>(std::ceil(std::max(ax, bx) + rmax));
        const int ya = static_cast<int>(std::floor(std::min(ay, by) - rmax)), yb = static_cast<int>(std::ceil(std::max(ay, by) + rmax));
        // A limb seen end on has no length on screen. The tiny minimum avoids dividing by zero,
        // and t comes out 0, which draws a disc at end a.
        const double dx = bx - ax, dy = by - ay, dd = std::max(1e-9, dx * dx + dy * dy);
        for (int y = std::max(0, ya); y <= std::min(h - 1, yb); ++y)
            for (int x = std::max(0, xa); x <= std::min(w - 1, xb); ++x) {
                int cover = 0;
                double shade = 0, zsum = 0;
                for (int s = 0; s < 4; ++s) {
                    const double px = x + 0.25 + 0.5 * (s & 1), py = y + 0.25 + 0.5 * (s >> 1);
                    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / dd, 0.0, 1.0);
                    const double cx = ax + dx * t, cy = ay + dy * t, r = mixd(c.ra, c.rb, t);
                    const double ex = (px - cx) / r, ey = (py - cy) / r, e2 = ex * ex + ey * ey;
                    if (e2 > 1.0) continue;
                    const double nz = std::sqrt(1 - e2);
                    ++cover;
                    shade += std::clamp(0.2 + 0.8 * (ex * light.x + ey * light.y + nz * light.z), 0.0, 1.0);
                    // Depth is taken on the rounded surface, not the axis, so limbs that cross
                    // meet along a natural line.
                    zsum += mixd(c.a.z, c.b.z, t) + nz * r;
                }
                // A pixel needs at least two of its four samples inside, or it is left to whatever
                // else covers it.
                if (cover < 2) continue;
                const double z = zsum / cover;
                const std::size_t at = std::size_t(y) * w + x;
                // Larger z is nearer. On a tie the capsule added later wins, so the order in
                // project counts there.
                if (z < depth[at]) continue;
                depth[at] = z;
                double l = shade / cover * (cover < 4 ? 0.55 : 1.0);  // edges darker: the outline reads
                // A jersey pixel with average shade 0.8 takes step 18 of 0 to 23, index 87; at an
                // edge 0.8 drops to 0.44, step 10, index 79.
                int k = std::clamp(static_cast<int>(l * (c.ramp.n - 1) + 0.5), 0, c.ramp.n - 1);
                if (c.ramp.reversed) k = c.ramp.n - 1 - k;
                d.pic.at(x, y) = static_cast<u8>(c.ramp.first + k);
            }
    }
    // Subtracting the picture's origin turns projected positions into pixel positions. The ball's
    // stay at -1 when the pose has none.
    d.ax = static_cast<int>(std::lround(ground.x)) - ox;
    d.ay = static_cast<int>(std::lround(ground.y)) - oy;
    d.neck_x = static_cast<int>(std::lround(neck.x)) - ox;
    d.neck_y = static_cast<int>(std::lround(neck.y)) - oy;
    if (p.ball) {
        d.ball_x = static_cast<int>(std::lround(ballp.x)) - ox;
        d.ball_y = static_cast<int>(std::lround(ballp.y)) - oy;
    }
    return d;
}
