// PlayerFrameTable and the two frame files: the 1,844 body frames drawn
// from the jointed figure, set by set in the table's numbering. Each set
// is a run of frames per stored facing whose poses are interpolated from
// a few key poses; the anchor, hand and neck points come from the same
// joints the picture is drawn from.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "codec/p8b.h"
#include "content/image_headers.h"
#include "content/roster_records.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/moves/dunk_runs.h"
#include "tools/contentgen/players/colours.h"
#include "tools/contentgen/players/figure.h"
#include "tools/contentgen/players/frames.h"

namespace {

constexpr int kSlotBytes = 22080;
constexpr int kMinWidth = 44;  // pictures narrower than this are widened with empty columns

// Key poses.
Pose stand() { return {}; }
Pose guard() {
    Pose p;
    p.hip_y = 40, p.pitch = 0.25;
    p.hand[0] = {-21, 50, 10}, p.hand[1] = {21, 50, 10};
    p.foot[0] = {-10, 3, -1}, p.foot[1] = {10, 3, 1};
    return p;
}
Pose hold(double h = 60) {
    Pose p;
    p.hip_y = 45, p.pitch = 0.08;
    p.hand[0] = {-7, h, 13}, p.hand[1] = {7, h, 13};
    p.ball = V3{0, h + 1, 15};
    return p;
}
Pose crouch_hold() {
    Pose p = hold(52);
    p.hip_y = 35, p.pitch = 0.35;
    p.foot[0] = {-8, 3, 2}, p.foot[1] = {8, 3, -1};
    return p;
}
Pose dribble(double t) {
    // Low, the off arm out to keep the defender off, the ball hand pumping
    // from the hip down to the knee.
    Pose p = guard();
    p.hip_y = 37, p.pitch = 0.38;
    p.foot[0] = {-11, 3, 5}, p.foot[1] = {10, 3, -4};
    const double c = std::cos(2 * M_PI * t);
    p.hand[1] = {15, 38 + 9 * c, 16 - 2 * c};
    p.hand[0] = {-21, 58, 16};
    p.ball = V3{16, 29 + 9 * c, 18};
    return p;
}
Pose run(double t, bool with_ball) {
    // A full stride: the swinging foot lifted, the heel kicked up behind,
    // the body leaning into it and bobbing, the arms bent and pumping
    // against the legs.
    Pose p;
    const double a = 2 * M_PI * t;
    p.hip_y = 42 + 2.5 * std::fabs(std::sin(a));
    p.lift = 2.5 * std::max(0.0, std::cos(2 * a));
    p.pitch = 0.34;
    for (int i = 0; i < 2; ++i) {
        const double ph = a + i * M_PI, s = i ? 1 : -1;
        const double swing = std::max(0.0, std::cos(ph));
        p.foot[i] = {s * 5, 3 + 13 * swing + 11 * swing * std::max(0.0, -std::sin(ph)), 21 * std::sin(ph)};
        const double fore = -std::sin(ph);  // the arm swings against the leg: up to the chest in front, by the hip behind
        p.hand[i] = {s * 9, 58 + 12 * std::max(0.0, fore), 17 * fore + 7};
    }
    p.elbow_out = 0.2;  // elbows back, close to the body
    if (with_ball) {
        const double c = std::cos(2 * a);
        p.hand[1] = {15, 38 + 7 * c, 22};
        p.ball = V3{16, 29 + 7 * c, 25};
    }
    return p;
}
Pose overhead(double lift, double reach = 100) {
    Pose p;
    p.lift = lift, p.hip_y = 46;
    p.hand[0] = {-5, reach, 6}, p.hand[1] = {5, reach, 6};
    p.ball = V3{0, reach + 7, 7};
    p.foot[0] = {-5, 1, -2}, p.foot[1] = {5, 4, 3};
    return p;
}

// Runs of key poses: t in [0, 1] picks the segment.
Pose keyed(const std::vector<std::pair<double, Pose>>& keys, double t) {
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            const double u = (t - keys[i - 1].first) / std::max(1e-9, keys[i].first - keys[i - 1].first);
            return lerp(keys[i - 1].second, keys[i].second, 0.5 - 0.5 * std::cos(M_PI * std::clamp(u, 0.0, 1.0)));
        }
    return keys.back().second;
}

Pose jump_shot(double t) {
    Pose release = overhead(28, 102);
    release.hand[1] = {4, 104, 16}, release.hand[0] = {-4, 96, 8};
    release.ball = V3{3, 112, 18};
    Pose fall = overhead(6, 70);
    fall.ball.reset();
    fall.hand[1] = {10, 80, 22};
    return keyed({{0, crouch_hold()}, {0.25, overhead(12, 88)}, {0.5, overhead(30, 100)}, {0.65, release},
                  {0.85, fall}, {1, guard()}}, t);
}
Pose layup(double t) {
    Pose take = hold(62);
    take.lift = 14, take.foot[0] = {-4, 30, 10}, take.foot[1] = {4, 2, -6};
    Pose up = take;
    up.lift = 36, up.hand[1] = {7, 110, 16}, up.hand[0] = {-10, 70, 10}, up.ball = V3{8, 116, 18};
    Pose down = up;
    down.lift = 12, down.ball.reset(), down.hand[1] = {10, 90, 18}, down.foot[0] = {-5, 6, 4};
    return keyed({{0, run(0.25, true)}, {0.3, take}, {0.6, up}, {0.85, down}, {1, guard()}}, t);
}
// A dunk in one of the eight forms; the variant gives each run its own
// take (how high, how tucked, how deep the load).
Pose dunk(double t, moves::DunkForm form, int variant) {
    using F = moves::DunkForm;
    const double v = variant % 5 - 2;  // -2 .. 2
    Pose load = crouch_hold();
    const double f = static_cast<int>(form);
    load.hip_y = 32 + v, load.pitch = 0.3 + 0.03 * v + 0.015 * f;
    Pose leap = overhead(34 + 2 * v, 98);
    Pose peak = overhead(62 + 2 * v, 112);
    peak.hand[0].z = peak.hand[1].z = 14;
    peak.foot[0] = {-6, 18 + v, -10}, peak.foot[1] = {6, 24 - v, -6};  // knees tucked
    Pose slam = peak;
    slam.lift = 58 + 2 * v, slam.hand[0] = {-5, 96, 24}, slam.hand[1] = {5, 96, 24}, slam.ball = V3{0, 90, 28};
    Pose hang = slam;
    hang.lift = 50 + v, hang.ball.reset(), hang.hand[0] = {-6, 106, 16}, hang.hand[1] = {6, 106, 16};
    hang.foot[0] = {-6, 10, 8}, hang.foot[1] = {6, 14, 10};
    Pose land = crouch_hold();
    land.ball.reset(), land.hand[0] = {-16, 46, 12}, land.hand[1] = {16, 46 + f, 12};
    land.hip_y = 34 + v + 0.5 * f;
    std::vector<std::pair<double, Pose>> keys = {{0, load}, {0.22, leap}, {0.5, peak}, {0.66, slam}, {0.85, hang}, {1, land}};
    switch (form) {
        case F::TwoHands: break;
        case F::OneHand:  // the ball palmed high in the right hand, the left arm out
            peak.hand[0] = {-20, 72, 2}, peak.hand[1] = {6, 118, 14}, peak.ball = V3{6, 125, 16};
            slam.hand[0] = {-20, 70, 4}, slam.hand[1] = {6, 98, 26}, slam.ball = V3{6, 92, 30};
            keys = {{0, load}, {0.22, leap}, {0.5, peak}, {0.66, slam}, {0.85, hang}, {1, land}};
            break;
        case F::Tomahawk: {  // cocked behind the head in one hand, hammered down
            Pose cock = peak;
            cock.pitch = -0.25, cock.hand[0] = {-18, 80, 8}, cock.hand[1] = {8, 112, -16}, cock.ball = V3{9, 116, -19};
            slam.pitch = 0.3, slam.hand[0] = {-18, 78, 10}, slam.hand[1] = {6, 92, 30}, slam.ball = V3{6, 86, 33};
            keys = {{0, load}, {0.22, leap}, {0.5, cock}, {0.66, slam}, {0.85, hang}, {1, land}};
            break;
        }
        case F::Windmill: {  // the ball swung down, back and over in a full circle
            Pose low = leap;
            low.hand[1] = {16, 50, 10}, low.ball = V3{18, 46, 12}, low.hand[0] = {-10, 90, 8};
            Pose back = peak;
            back.hand[1] = {18, 84, -22}, back.ball = V3{20, 86, -26}, back.hand[0] = {-14, 80, 10};
            Pose over = peak;
            over.hand[1] = {8, 118, 2}, over.ball = V3{8, 125, 2}, over.hand[0] = {-16, 76, 6};
            keys = {{0, load}, {0.18, low}, {0.34, back}, {0.5, over}, {0.66, slam}, {0.85, hang}, {1, land}};
            break;
        }
        case F::Reverse:  // back to the rim, the ball brought over the head behind him
            for (auto* p : {&leap, &peak, &slam, &hang}) p->turn = M_PI;
            peak.pitch = -0.2, peak.hand[0] = {-6, 112, -10}, peak.hand[1] = {6, 112, -10}, peak.ball = V3{0, 118, -12};
            slam.pitch = -0.35, slam.hand[0] = {-6, 100, -22}, slam.hand[1] = {6, 100, -22}, slam.ball = V3{0, 96, -26};
            hang.ball.reset();
            keys = {{0, load}, {0.22, leap}, {0.5, peak}, {0.66, slam}, {0.85, hang}, {1, land}};
            break;
        case F::Spin: {  // a whole turn in the air
            Pose half = peak, three = peak;
            half.turn = M_PI, three.turn = 1.5 * M_PI, slam.turn = hang.turn = land.turn = 2 * M_PI;
            leap.turn = 0.5 * M_PI;
            keys = {{0, load}, {0.22, leap}, {0.4, half}, {0.55, three}, {0.7, slam}, {0.85, hang}, {1, land}};
            break;
        }
        case F::DoublePump: {  // down to the chest and up again, twice, then the slam
            Pose pump = peak;
            pump.hand[0] = {-8, 70, 16}, pump.hand[1] = {8, 70, 16}, pump.ball = V3{0, 71, 20};
            keys = {{0, load}, {0.16, leap}, {0.28, pump}, {0.4, peak}, {0.5, pump}, {0.6, peak}, {0.72, slam}, {0.86, hang}, {1, land}};
            break;
        }
        case F::AlleyOopCatch: {  // both hands up and empty, the ball caught high, straight down
            Pose reach = leap;
            reach.ball.reset(), reach.hand[0] = {-12, 108, 10}, reach.hand[1] = {12, 108, 10};
            Pose grab = peak;
            grab.hand[0] = {-7, 120, 8}, grab.hand[1] = {7, 120, 8}, grab.ball = V3{0, 127, 9};
            keys = {{0, load}, {0.22, reach}, {0.45, grab}, {0.66, slam}, {0.85, hang}, {1, land}};
            break;
        }
    }
    return keyed(keys, t);
}
// A pass from the air: gather, spring, fire the ball out at the top of
// the jump, come down and land.
Pose air_pass(double t) {
    Pose gather = crouch_hold();
    gather.hip_y = 33;
    Pose rise = hold(66);
    rise.lift = 30, rise.foot[0] = {-5, 8, -3}, rise.foot[1] = {5, 12, 4};
    Pose cock = overhead(48, 98);
    cock.hand[0].z = cock.hand[1].z = -4, cock.ball = V3{0, 103, -6};
    cock.foot[0] = {-6, 14, -6}, cock.foot[1] = {6, 18, 2};
    Pose fire = cock;
    fire.lift = 46, fire.pitch = 0.25;
    fire.hand[0] = {-5, 86, 30}, fire.hand[1] = {5, 86, 30}, fire.ball = V3{0, 88, 35};
    Pose fall = fire;
    fall.lift = 16, fall.ball.reset(), fall.hand[0] = {-14, 70, 16}, fall.hand[1] = {14, 70, 16};
    fall.foot[0] = {-6, 4, 4}, fall.foot[1] = {6, 8, -2};
    return keyed({{0, gather}, {0.25, rise}, {0.45, cock}, {0.6, fire}, {0.8, fall}, {1, guard()}}, t);
}
Pose pass(double t, bool overhead_pass) {
    Pose start = overhead_pass ? overhead(0, 96) : hold(60);
    Pose out = start;
    out.pitch = 0.2;
    out.hand[0] = {-4, overhead_pass ? 90.0 : 62.0, 30}, out.hand[1] = {4, overhead_pass ? 90.0 : 62.0, 30};
    out.ball = V3{0, overhead_pass ? 92.0 : 63.0, 35};
    out.foot[0] = {-6, 3, -6}, out.foot[1] = {6, 3, 12};
    Pose after = out;
    after.ball.reset();
    return keyed({{0, start}, {0.45, out}, {0.6, after}, {1, stand()}}, t);
}
Pose shove(double t, double reach) {
    Pose lunge = guard();
    lunge.pitch = 0.5;
    lunge.hand[0] = {-8, 64, reach}, lunge.hand[1] = {8, 64, reach};
    lunge.foot[0] = {-6, 3, -10}, lunge.foot[1] = {7, 3, 16};
    return keyed({{0, guard()}, {0.4, lunge}, {0.6, lunge}, {1, guard()}}, t);
}
// On the floor after a fall: sitting up, then on one knee.
Pose floor_sit() {
    Pose p;
    p.hip_y = 9, p.pitch = -0.45;
    p.foot[0] = {-7, 3, 34}, p.foot[1] = {7, 4, 30};
    p.hand[0] = {-15, 6, -14}, p.hand[1] = {15, 6, -14};
    return p;
}
Pose floor_kneel() {
    Pose p;
    p.hip_y = 26, p.pitch = 0.4;
    p.foot[0] = {-6, 3, 14}, p.foot[1] = {6, 3, -16};
    p.hand[0] = {-12, 30, 16}, p.hand[1] = {12, 30, 16};
    return p;
}
// Knocked over backward: the hit throws the arms up and the head back,
// the knees come up in the air, he lands on his seat and lies flat on his
// back, then sits up, kneels and rises into his stance. The ball, when he
// keeps it, stays in the right hand throughout.
Pose fall(double t) {
    auto in_hand = [](Pose p) {
        p.ball = p.hand[1] + V3{2, 1, 3};
        return p;
    };
    Pose hit = stand();
    hit.pitch = -0.35, hit.hand[0] = {-20, 80, 4}, hit.hand[1] = {20, 84, 0};
    Pose air = hit;
    air.lift = 16, air.hip_y = 40, air.pitch = -0.75;
    air.foot[0] = {-7, 16, 18}, air.foot[1] = {7, 10, 22};
    air.hand[0] = {-24, 74, -4}, air.hand[1] = {24, 78, -8};
    Pose seat;
    seat.hip_y = 10, seat.pitch = -0.9;
    seat.foot[0] = {-8, 6, 32}, seat.foot[1] = {8, 10, 30};
    seat.hand[0] = {-18, 8, -16}, seat.hand[1] = {18, 8, -16};
    Pose flat;
    flat.hip_y = 8, flat.pitch = -1.45;
    flat.foot[0] = {-9, 4, 34}, flat.foot[1] = {8, 9, 28};
    flat.hand[0] = {-28, 7, -26}, flat.hand[1] = {28, 7, -30};
    const Pose sit = floor_sit(), kneel = floor_kneel();
    return in_hand(keyed({{0, hit}, {0.14, air}, {0.24, seat}, {0.3, flat}, {0.55, flat}, {0.7, sit}, {0.85, kneel},
                          {1, guard()}}, t));
}
// Getting up, over n frames: from sitting on the floor through a kneel to
// the fourth frame, where he has sprung up tall on his toes and leans back
// off balance with an arm out, then settles into his stance. The recoil
// from the fourth frame on reads as being knocked back too.
Pose get_up(double t, int n) {
    const Pose sit = floor_sit(), kneel = floor_kneel();
    Pose tall;
    tall.hip_y = 46, tall.lift = 4, tall.lie = 0.1, tall.pitch = -0.05;
    tall.foot[0] = {-6, 5, 2}, tall.foot[1] = {6, 6, -3};
    tall.hand[0] = {-24, 84, 6}, tall.hand[1] = {4, 70, 22};
    tall.ball = V3{4, 71, 25};
    Pose settle = guard();
    settle.hand[0] = {-20, 62, 8};
    const double step = 1.0 / std::max(1, n - 1);
    return keyed({{0, sit}, {1.5 * step, kneel}, {3 * step, tall}, {4.5 * step, settle}, {1, guard()}}, t);
}
Pose jump_reach(double t, double height, bool catch_it) {
    // The hands are where a ball blocked or caught would be held.
    Pose top = overhead(height, 108);
    Pose load = crouch_hold();
    load.hand[0] = {-12, 40, 10}, load.hand[1] = {12, 40, 10}, load.ball = V3{0, 42, 12};
    Pose land = crouch_hold();
    if (!catch_it) land.hand[0].x = -16, land.hand[1].x = 16;
    return keyed({{0, load}, {0.4, top}, {0.6, top}, {1, land}}, t);
}
Pose tip_jump(double t) {
    Pose top = overhead(42, 100);
    top.hand[1] = {4, 122, 6}, top.hand[0] = {-14, 70, 0};
    top.ball.reset();
    Pose load = guard();
    load.hip_y = 33, load.hand[1] = {10, 36, 8};
    return keyed({{0, load}, {0.45, top}, {0.7, top}, {1, guard()}}, t);
}
Pose stance(double t) {
    Pose p = guard();
    p.hip_y = 36 + 2 * std::sin(2 * M_PI * t);
    p.hand[0] = {-10, 40, 12}, p.hand[1] = {10, 40, 12};  // hands on the knees
    return p;
}
Pose catch_ball(double t) {
    Pose reach = hold(64);
    reach.hand[0].z = reach.hand[1].z = 24, reach.ball = V3{0, 65, 27};
    return keyed({{0, reach}, {0.5, hold(60)}, {1, hold(58)}}, t);
}
Pose protect(double t) {
    Pose p = hold(50);
    p.hip_y = 38, p.pitch = 0.45;
    const double s = std::sin(2 * M_PI * t);
    p.twist = 0.5 * s;
    p.hand[1] = {12, 48, 4}, p.hand[0] = {-24, 62, 8 + 6 * s};
    p.ball = V3{13, 46, 6};
    return p;
}
Pose idle(double t, bool guarded) {
    Pose p = guarded ? guard() : stand();
    p.hip_y += 1.2 * std::sin(2 * M_PI * t);
    p.hand[0].y += 1.5 * std::sin(2 * M_PI * t), p.hand[1].y += 1.5 * std::sin(2 * M_PI * t);
    return p;
}
Pose hold_idle(double t) {
    Pose p = hold(58 + 2 * std::sin(2 * M_PI * t));
    return p;
}

}  // namespace

Pose frame_pose(FrameKind k, double t, int style, int count) {
    switch (k) {
        case FrameKind::Idle: return idle(t, false);
        case FrameKind::Guard: return idle(t, true);
        case FrameKind::Hold: return hold_idle(t);
        case FrameKind::Dribble: return dribble(t);
        case FrameKind::Run: return run(t, false);
        case FrameKind::DribbleRun: return run(t, true);
        case FrameKind::JumpShot: return jump_shot(t);
        case FrameKind::Layup: return layup(t);
        case FrameKind::Dunk: return dunk(t, static_cast<moves::DunkForm>(style % moves::DUNK_FORMS), style / moves::DUNK_FORMS);
        case FrameKind::Pass: return pass(t, false);
        case FrameKind::AirPass: return count == 1 ? air_pass(0.6) : air_pass(t);  // a single frame shows the throw
        case FrameKind::LobPass: return pass(t, true);
        case FrameKind::Shove: return shove(t, 30);
        case FrameKind::Push: return shove(t, 24);
        case FrameKind::Fall: return fall(t);
        case FrameKind::GetUp: return get_up(t, count);
        case FrameKind::Block: return jump_reach(t, 30, false);
        case FrameKind::Rebound: return jump_reach(t, 36, true);
        case FrameKind::TipJump: return tip_jump(t);
        case FrameKind::Stance: return stance(t);
        case FrameKind::Catch: return catch_ball(t);
        case FrameKind::Protect: return protect(t);
        case FrameKind::Spin: {
            Pose p = run(t, true);
            p.turn = -2 * M_PI * t;
            return p;
        }
    }
    return stand();
}

namespace {

struct FacingRun {
    int first, count, dir;
    FrameKind kind;
    int style = 0;
};

// The table's sets, as runs of one facing each, in frame order.
std::vector<FacingRun> frame_runs() {
    std::vector<FacingRun> r;
    auto dirs = [&](int first, std::vector<int> counts, FrameKind k, int style = 0) {
        for (int d = 0; d < 5; ++d) {
            r.push_back({first, counts[d], d, k, style});
            first += counts[d];
        }
    };
    auto five = [&](int first, int n, FrameKind k) { dirs(first, {n, n, n, n, n}, k); };
    auto one = [&](int first, int count, int dir, FrameKind k, int style = 0) { r.push_back({first, count, dir, k, style}); };
    dirs(0, {8, 10, 9, 8, 9}, FrameKind::GetUp);
    dirs(44, {23, 21, 24, 22, 22}, FrameKind::Fall);
    one(156, 15, 2, FrameKind::AirPass), one(171, 20, 3, FrameKind::AirPass), one(191, 20, 1, FrameKind::AirPass);
    five(211, 4, FrameKind::LobPass);
    one(231, 10, 0, FrameKind::JumpShot), one(241, 9, 0, FrameKind::Layup), one(250, 9, 1, FrameKind::JumpShot);
    one(259, 9, 2, FrameKind::JumpShot), one(268, 8, 3, FrameKind::JumpShot), one(276, 9, 1, FrameKind::Layup);
    one(285, 9, 2, FrameKind::Layup), one(294, 9, 4, FrameKind::JumpShot), one(303, 10, 2, FrameKind::JumpShot);
    one(313, 10, 3, FrameKind::Layup), one(323, 10, 4, FrameKind::Layup);
    // Dunks: runs for the approach facings 1, 2 and 3, eight forms; the
    // style carries the form and the run's variant.
    auto dunks = [&](int first, int last) {
        for (const moves::DunkRun& d : moves::dunk_runs())
            if (d.first >= first && d.first <= last)
                one(d.first, d.count, d.dir, FrameKind::Dunk, static_cast<int>(d.form) + moves::DUNK_FORMS * d.variant);
    };
    dunks(333, 521);
    one(522, 21, 1, FrameKind::JumpShot), one(543, 21, 2, FrameKind::JumpShot), one(564, 20, 3, FrameKind::JumpShot);
    one(584, 10, 2, FrameKind::Layup), one(594, 10, 0, FrameKind::Layup), one(604, 10, 1, FrameKind::Layup);
    one(614, 10, 2, FrameKind::JumpShot), one(624, 5, 3, FrameKind::Layup), one(629, 4, 4, FrameKind::Layup);
    one(633, 7, 4, FrameKind::Idle);
    one(640, 8, 2, FrameKind::JumpShot), one(648, 8, 2, FrameKind::Layup);
    dunks(656, 958);
    one(959, 1, 2, FrameKind::Hold);
    for (int d = 0; d < 5; ++d) one(960 + d, 1, d, FrameKind::AirPass);
    five(965, 10, FrameKind::JumpShot);
    one(1015, 9, 0, FrameKind::JumpShot), one(1024, 11, 4, FrameKind::JumpShot);
    one(1035, 1, 4, FrameKind::Hold), one(1036, 1, 4, FrameKind::Hold);
    for (int i = 0; i < 8; ++i) one(1037 + i, 1, i < 5 ? 4 - i : i - 4, FrameKind::Dribble);
    five(1045, 4, FrameKind::Idle);
    five(1065, 11, FrameKind::Run);
    one(1120, 11, 2, FrameKind::Run), one(1131, 11, 3, FrameKind::Run);
    one(1142, 11, 2, FrameKind::DribbleRun), one(1153, 11, 3, FrameKind::DribbleRun);
    five(1164, 11, FrameKind::DribbleRun);
    dirs(1219, {6, 5, 9, 9, 9}, FrameKind::Run);
    five(1257, 6, FrameKind::Pass);
    five(1287, 11, FrameKind::Pass);
    five(1342, 11, FrameKind::Shove);
    five(1397, 12, FrameKind::Push);
    one(1457, 24, 3, FrameKind::Block);
    five(1481, 4, FrameKind::Block);
    one(1501, 11, 0, FrameKind::Rebound), one(1512, 11, 2, FrameKind::Rebound), one(1523, 11, 3, FrameKind::Rebound);
    one(1534, 7, 1, FrameKind::Protect), one(1541, 6, 3, FrameKind::Protect);
    one(1547, 5, 3, FrameKind::Stance), one(1552, 7, 3, FrameKind::TipJump);
    one(1559, 5, 1, FrameKind::Stance), one(1564, 7, 1, FrameKind::TipJump);
    for (int i = 0; i < 4; ++i) one(1571 + 7 * i, 7, i % 2 ? 3 : 1, FrameKind::Stance);
    five(1599, 5, FrameKind::Catch);
    one(1624, 20, 2, FrameKind::Spin);
    five(1644, 10, FrameKind::Dribble);
    five(1694, 12, FrameKind::Dribble);
    five(1754, 4, FrameKind::Idle);
    five(1774, 4, FrameKind::Hold);
    five(1794, 6, FrameKind::Guard);
    five(1824, 4, FrameKind::Hold);
    int expect = 0;
    for (const FacingRun& x : r) {
        if (x.first != expect) throw std::runtime_error("frame runs leave a gap at " + std::to_string(expect));
        expect += x.count;
    }
    if (expect != PLAYER_FRAME_COUNT) throw std::runtime_error("frame runs do not cover the table");
    return r;
}

constexpr int kNoHead[] = {62, 63, 64, 65, 66, 413, 414, 419, 420};

int parse_int(const std::string& s) { return std::stoi(s, nullptr, 0); }

}  // namespace

std::vector<FrameArt> make_frames(const Gen& g) {
    std::vector<FrameArt> out(PLAYER_FRAME_COUNT);
    for (const FacingRun& run : frame_runs())
        for (int i = 0; i < run.count; ++i) {
            const int n = run.first + i;
            const double t = run.count > 1 ? double(i) / (run.count - (run.kind == FrameKind::Run || run.kind == FrameKind::DribbleRun ||
                                                                          run.kind == FrameKind::Dribble || run.kind == FrameKind::Spin
                                                                      ? 0 : 1))
                                           : 0.0;
            Pose pose = frame_pose(run.kind, t, run.style, run.count);
            // A fall's frames without a head image carry a head of their own.
            if (run.kind == FrameKind::Fall)
                for (int z : kNoHead) pose.head |= z == n;
            // Frames whose points are fixed: the figure is moved until its
            // neck and ball lie on them.
            const auto spec = g.spec_of("PlayerFrameTable", n);
            if (spec.anchor && spec.extra.count("neck")) {
                const auto neck = manifest_numbers(spec.extra.at("neck"));
                std::optional<std::pair<double, double>> hand;
                if (spec.extra.count("hand")) {
                    const auto h = manifest_numbers(spec.extra.at("hand"));
                    if (h.at(0) >= 0) hand = std::pair<double, double>(h[0] - spec.anchor->first, h[1] - spec.anchor->second);
                }
                pose = fit_pose(pose, run.dir, neck.at(0) - spec.anchor->first, neck.at(1) - spec.anchor->second, hand);
            }
            Drawn d = draw_figure(pose, run.dir);
            FrameArt& f = out[n];
            f.kind = run.kind;
            f.dir = run.dir;
            f.pic = d.pic;
            f.ax = d.ax, f.ay = d.ay, f.neck_x = d.neck_x, f.neck_y = d.neck_y;
            f.hand_x = d.ball_x, f.hand_y = d.ball_y;
            // The dribbling moves bounce the ball out of the hand.
            if ((n >= 1142 && n <= 1218) || (n >= 1644 && n <= 1753)) f.hand_y = -200;
            static const int hold_depth[5] = {-16, -10, -2, 10, 16}, depth[5] = {-3, -3, -1, 3, 3};
            f.ball_depth = run.kind == FrameKind::Hold ? hold_depth[run.dir] : depth[run.dir];
            f.head_depth = run.dir <= 2 ? -1 : 1;
            const bool airborne = pose.lift > 8;
            const int head_pose = run.kind == FrameKind::Fall || run.kind == FrameKind::GetUp ? 2
                                  : airborne || run.kind == FrameKind::Block || run.kind == FrameKind::Rebound ? 1 : 0;
            f.view = run.dir + 1 + 5 * head_pose;
            // A dunk turned in the air shows the head of the facing the
            // body has turned to, mirrored when that lies on the other side.
            bool head_turned = false;
            if (run.kind == FrameKind::Dunk) {
                double a = std::fmod(run.dir * 45 + pose.turn * 180 / M_PI, 360.0);
                if (a < 0) a += 360;
                head_turned = a > 180;
                if (head_turned) a = 360 - a;
                f.view = std::clamp(static_cast<int>(std::lround(a / 45)), 0, 4) + 1 + 5 * head_pose;
            }
            if (run.kind == FrameKind::TipJump && airborne && run.dir >= 3) f.view = 16;
            f.flags = 0;
            if (run.kind == FrameKind::Dunk || run.kind == FrameKind::Layup) f.flags |= FRAME_ENLARGED;
            if (n < 28 || (head_turned)) f.flags |= FRAME_HEAD_MIRROR;
            for (int z : kNoHead)
                if (z == n) f.view = 0;
            // Frames whose numbers are fixed: the figure keeps its ground
            // point on the given anchor in a picture of the given size.
            if (spec.width && spec.height && spec.anchor) {
                Canvas fixed(static_cast<int>(spec.width->lo), static_cast<int>(spec.height->lo));
                const int dx = spec.anchor->first - f.ax, dy = spec.anchor->second - f.ay;
                for (int y = 0; y < f.pic.h; ++y)
                    for (int x = 0; x < f.pic.w; ++x)
                        if (u8 v = f.pic.at(x, y)) fixed.set(x + dx, y + dy, v);
                f.pic = fixed;
                f.ax += dx, f.ay += dy, f.neck_x += dx, f.neck_y += dy;
                if (f.hand_x >= 0) f.hand_x += dx, f.hand_y += dy;
            }
            // The bump between players takes a quarter of a frame's width
            // either side of the feet, so every picture has room around
            // the figure: a body a little wider than its shoulders.
            if (!spec.width && f.pic.w < kMinWidth) {
                const int left = (kMinWidth - f.pic.w) / 2;
                Canvas wide(kMinWidth, f.pic.h);
                for (int y = 0; y < f.pic.h; ++y)
                    for (int x = 0; x < f.pic.w; ++x) wide.at(x + left, y) = f.pic.at(x, y);
                f.pic = wide;
                f.ax += left, f.neck_x += left;
                if (f.hand_x >= 0) f.hand_x += left;
            }
            auto pair = [&](const char* key, int& x, int& y) {
                if (!spec.extra.count(key)) return;
                auto v = manifest_numbers(spec.extra.at(key));
                x = static_cast<int>(v.at(0)), y = static_cast<int>(v.at(1));
            };
            pair("hand", f.hand_x, f.hand_y);
            pair("neck", f.neck_x, f.neck_y);
            if (spec.extra.count("ball_depth")) f.ball_depth = parse_int(spec.extra.at("ball_depth"));
            if (spec.extra.count("flags")) f.flags = static_cast<u16>(parse_int(spec.extra.at("flags")));
            if (spec.extra.count("head_depth")) f.head_depth = parse_int(spec.extra.at("head_depth"));
            if (spec.extra.count("view")) f.view = parse_int(spec.extra.at("view"));
            f.neck_x = std::clamp(f.neck_x, 0, f.pic.w - 1);
            f.neck_y = std::clamp(f.neck_y, -2, f.pic.h - 1);
            if (((f.pic.w + 3) & ~3) * f.pic.h > kSlotBytes) throw std::runtime_error("frame " + std::to_string(n) + " exceeds a slot buffer");
        }
    return out;
}

void build_player_frames(Gen& g) {
    const auto frames = make_frames(g);
    std::vector<u8> chunks, records(PLAYER_FRAME_COUNT * 32, 0);
    g.img.align(4);
    g.img.begin_table("PlayerFrameTable");
    for (int n = 0; n < PLAYER_FRAME_COUNT; ++n) {
        const FrameArt& f = frames[n];
        g.img.add_record("PlayerFrameTable", g.img.here());
        g.img.put_u16(static_cast<u16>(f.pic.w));
        g.img.put_u16(static_cast<u16>(f.pic.h));
        g.img.put_s16(static_cast<s16>(f.ax));
        g.img.put_s16(static_cast<s16>(f.ay));
        g.img.put_u32(static_cast<u32>(n));
        g.img.put_u16(0x7000);
        g.img.put_u32(0);
        g.img.put_s16(static_cast<s16>(f.hand_x));
        g.img.put_s16(static_cast<s16>(f.hand_y));
        g.img.put_s16(static_cast<s16>(f.ball_depth));
        g.img.put_u16(f.flags);
        g.img.put_s16(static_cast<s16>(f.neck_x));
        g.img.put_s16(static_cast<s16>(f.neck_y));
        g.img.put_s16(static_cast<s16>(f.head_depth));
        g.img.put_s16(static_cast<s16>(f.view));
        g.img.put_s16(0);
        const int stride = (f.pic.w + 3) & ~3;
        std::vector<u8> rows(std::size_t(stride) * f.pic.h, 0);
        for (int y = 0; y < f.pic.h; ++y) std::copy_n(&f.pic.px[std::size_t(y) * f.pic.w], f.pic.w, &rows[std::size_t(y) * stride]);
        P8bPicture pic;
        pic.width = f.pic.w;
        pic.height = f.pic.h;
        pic.stride = stride;
        pic.bits = p8b_bits_current_palette;
        pic.data = rows;
        pic.packing = P8bPacking::lz_hashed;
        auto chunk = p8b_build(pic);
        chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    }
    g.img.end_table("PlayerFrameTable");
    g.write_file("PlyrFrms/PFramOFS.mrg", records);
    g.write_file("PlyrFrms/PFramP8B.mrg", chunks);
    if (g.want_sheets) frame_contact_sheets(g, frames);
}
