#include "tools/contentgen/players/referee_art.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int W = 48, H = 116, FEET = 113;
constexpr u8 BLACK = 2, DARK = 5, REFEREE_WHITE = 20, REFEREE_SKIN = 38, REFEREE_SKIN_DARK = 30, HAIR = 3, TROUSERS = 46, SHOE = 1;

struct RefereePose {
    double ball_x, ball_y;    // the ball hand (image left)
    double free_x, free_y;    // the other hand
    double crouch = 0;        // pixels the body sinks
    double stride = 0;        // -1..1: the legs apart, left leg forward
    bool whistle = false;
};

double interpolate(double a, double b, double t) { return a + (b - a) * t; }

RefereePose pose_of(int k) {
    const RefereePose rest{12, 62, 36, 66};
    RefereePose p = rest;
    if (k <= 8) {  // the free hand to the whistle, held there on frame 8
        const double t = std::min(1.0, k / 7.0);
        p.free_x = interpolate(36, 27, t);
        p.free_y = interpolate(66, 28, t);
        p.whistle = k >= 7;
    } else if (k <= 21) {  // the toss: a dip, then the ball hand rises over his head
        const double t = (k - 9) / 12.0;
        p.crouch = t < 0.35 ? 5 * t / 0.35 : 5 * (1 - (t - 0.35) / 0.65);
        p.ball_x = interpolate(12, 19, t);
        p.ball_y = t < 0.35 ? interpolate(62, 68, t / 0.35) : interpolate(68, 4, (t - 0.35) / 0.65);
    } else if (k <= 23) {  // the ball has gone: hand high
        p.ball_x = 19;
        p.ball_y = 2;
    } else if (k <= 27) {  // the hand comes down
        const double t = (k - 23) / 4.0;
        p.ball_x = interpolate(19, 12, t);
        p.ball_y = interpolate(2, 62, t);
    } else if (k <= 38) {  // walking: legs and arms swing
        const double ph = std::sin((k - 28) / 11.0 * 2 * M_PI);
        p.stride = ph;
        p.ball_y = 62 + 3 * ph;
        p.free_y = 66 - 3 * ph;
        p.crouch = std::abs(ph) * 1.5;
    }
    return p;
}

}  // namespace

void referee_frame(int k, GlobRecord& r) {
    const RefereePose p = pose_of(k);
    r.form = Form::Extended;
    r.control = 0x6000;
    r.w = W;
    r.h = H;
    r.ax = W / 2;
    r.ay = FEET;
    Canvas c(W, H);
    const int dy = static_cast<int>(std::lround(p.crouch));
    // Legs: trousers and shoes; a stride moves the feet apart in depth,
    // seen from the front as one foot higher and the other lower.
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 17 : 25;
        const double lift = (side == 0 ? p.stride : -p.stride) * 3;
        const int top = 66 + dy, foot = FEET - 4 - static_cast<int>(std::lround(std::max(0.0, lift)));
        c.fill_rect(x, top, 7, foot - top, TROUSERS);
        c.fill_rect(x - 1, foot, 9, 4, SHOE);
    }
    // Shirt: vertical black and white stripes, a belt under it.
    const int shirt_top = 31 + dy, shirt_bottom = 64 + dy;
    for (int x = 14; x < 34; ++x) c.fill_rect(x, shirt_top, 1, shirt_bottom - shirt_top, ((x - 14) / 3) % 2 ? BLACK : REFEREE_WHITE);
    c.fill_rect(14, shirt_bottom, 20, 3, DARK);
    c.fill_rect(21, shirt_top, 6, 2, BLACK);  // collar
    // Arms: a striped sleeve, then the forearm to the hand.
    auto arm = [&](double sx, double hx, double hy) {
        const int sy = shirt_top + 3;
        const int ex = static_cast<int>(std::lround((sx + hx) / 2)), ey = static_cast<int>(std::lround((sy + hy + dy) / 2));
        c.line(static_cast<int>(sx), sy, ex, ey, REFEREE_WHITE, 5);
        c.line(static_cast<int>(sx), sy, ex, ey, BLACK, 1);
        c.line(ex, ey, static_cast<int>(std::lround(hx)), static_cast<int>(std::lround(hy)) + dy, REFEREE_SKIN_DARK, 4);
        c.ellipse(static_cast<int>(std::lround(hx)) - 3, static_cast<int>(std::lround(hy)) + dy - 3, 6, 6, REFEREE_SKIN);
    };
    arm(15, p.ball_x, p.ball_y);
    arm(32, p.free_x, p.free_y);
    // Head: neck, face, short dark hair.
    c.fill_rect(21, 25 + dy, 6, 7, REFEREE_SKIN_DARK);
    c.ellipse(17, 11 + dy, 14, 17, REFEREE_SKIN, 6);
    c.ellipse(17, 10 + dy, 14, 7, HAIR);
    c.set(21, 19 + dy, BLACK), c.set(26, 19 + dy, BLACK);
    if (p.whistle) c.fill_rect(22, 24 + dy, 4, 2, REFEREE_WHITE);
    r.pic = c;
    // The hand point holds the ball in front of the hand.
    r.ext[0] = static_cast<s16>(std::lround(p.ball_x));
    r.ext[1] = static_cast<s16>(std::lround(p.ball_y) + dy - 2);
    r.ext[2] = 0;
    r.ext[3] = 0;
}
