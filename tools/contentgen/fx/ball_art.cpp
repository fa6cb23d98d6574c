// The ball's 720 frames: three sets (normal, on fire, alternate) of eight
// spin lists by depth, each list a full turn in 30 frames. Every frame is
// a lit sphere whose seams turn about a tilted axis; the fire set wraps a
// glowing ball in flickering flames.
#include <algorithm>
#include <cmath>

#include "tools/contentgen/fx/fx_art.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Index plan of the normal and alternate frames (63 colours).
constexpr int PANEL_A = 1, PANEL_B = 25, PANEL_N = 24, SEAM = 49, SEAM_N = 6, SHINE = 55, SHINE_N = 8;
// Index plan of the fire frames (39 colours): flames, seams, glowing leather.
constexpr int HEAT = 1, HEAT_N = 24, HOT_SEAM = 25, HOT_SEAM_N = 6, GLOW = 31, GLOW_N = 8;

struct Size {
    int w, h;
};
// Sizes of the eight lists, nearest last.
constexpr Size kNormal[BALL_LISTS] = {{14, 13}, {16, 14}, {16, 15}, {18, 15}, {18, 16}, {18, 17}, {20, 17}, {20, 18}};
// The fire frames flicker between two sizes where their list allows it.
constexpr Size kFireA[BALL_LISTS] = {{14, 13}, {14, 14}, {16, 15}, {16, 16}, {18, 16}, {18, 17}, {18, 18}, {20, 19}};
constexpr Size kFireB[BALL_LISTS] = {{14, 13}, {16, 14}, {16, 15}, {16, 16}, {18, 17}, {18, 17}, {20, 18}, {20, 19}};

struct Vec {
    double x, y, z;
};
Vec rotate(Vec v, Vec axis, double a) {
    const double c = std::cos(a), s = std::sin(a), d = v.x * axis.x + v.y * axis.y + v.z * axis.z;
    const Vec cr{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return {v.x * c + cr.x * s + axis.x * d * (1 - c), v.y * c + cr.y * s + axis.y * d * (1 - c),
            v.z * c + cr.z * s + axis.z * d * (1 - c)};
}

// What the sphere shows at a point of its surface in ball coordinates.
enum class Skin { PanelA, PanelB, Seam };
// Two seams round the middle (y = 0 and z = 0) and the two curved ones
// that circle the x poles.
Skin skin_at(Vec q, double seam) {
    const double ring = std::sqrt(q.y * q.y + q.z * q.z);
    if (std::abs(q.y) < seam || std::abs(q.z) < seam || std::abs(ring - 0.72) < seam * 0.8) return Skin::Seam;
    return ((q.y > 0) != (q.z > 0)) ? Skin::PanelA : Skin::PanelB;
}

// The light on a sphere point in view space (x right, y down, z to the viewer): 0-1.
double light_at(Vec p) {
    const Vec l{-0.45, -0.55, 0.70};
    const double n = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    return std::clamp(0.18 + 0.82 * (p.x * l.x + p.y * l.y + p.z * l.z) / n, 0.0, 1.0);
}
int ramp_entry(int first, int n, double t) { return first + std::clamp(static_cast<int>(t * n), 0, n - 1); }

const Vec kAxis = [] {
    const Vec a{0.25, 1.0, 0.35};
    const double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return Vec{a.x / n, a.y / n, a.z / n};
}();

// A ball of the whole picture, turned by `turn` (a full turn is 2 pi).
Canvas ball_picture(int w, int h, double turn) {
    Canvas c(w, h);
    const double rx = w / 2.0, ry = h / 2.0, seam = 1.1 / std::min(rx, ry) * 0.6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double nx = (x + 0.5 - rx) / rx, ny = (y + 0.5 - ry) / ry, d = nx * nx + ny * ny;
            if (d > 1.0) continue;
            const Vec p{nx, ny, std::sqrt(1.0 - d)};
            const double l = light_at(p);
            const Skin s = skin_at(rotate(p, kAxis, -turn), seam);
            int v;
            if (s == Skin::Seam) v = ramp_entry(SEAM, SEAM_N, l);
            else if (l > 0.93 && d < 0.6) v = ramp_entry(SHINE, SHINE_N, (l - 0.93) / 0.07);
            else v = ramp_entry(s == Skin::PanelA ? PANEL_A : PANEL_B, PANEL_N, l * (d > 0.8 ? 0.85 : 1.0));
            c.set(x, y, static_cast<u8>(v));
        }
    return c;
}

double ball_hash01(int a, int b, int c) {
    u32 h = static_cast<u32>(a * 73856093) ^ static_cast<u32>(b * 19349663) ^ static_cast<u32>(c * 83492791);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

// A ball in flames: a glowing ball low in the picture, flame tongues
// licking up and back around it, flickering from frame to frame.
Canvas fire_picture(int w, int h, double turn, int frame) {
    Canvas c(w, h);
    const double r = std::min(w, h) / 2.0 - 2.0, cx = w / 2.0, cy = h - r - 1.0;
    const double seam = 0.7 / r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r, d = dx * dx + dy * dy;
            if (d <= 1.0) {
                const Vec p{dx, dy, std::sqrt(1.0 - d)};
                const double l = light_at(p);
                const Skin s = skin_at(rotate(p, kAxis, -turn), seam);
                c.set(x, y, static_cast<u8>(s == Skin::Seam ? ramp_entry(HOT_SEAM, HOT_SEAM_N, l) : ramp_entry(GLOW, GLOW_N, l)));
                continue;
            }
            // Flames: tongues that reach furthest straight up and lick
            // about from frame to frame; between them the flame is short.
            const double dist = std::sqrt(d) - 1.0;
            const double up = std::max(0.0, -dy / std::sqrt(d));
            const double tongue = 0.5 + 0.5 * std::sin(dx * 4.5 + frame * 1.7);
            const double reach = 0.16 + 0.42 * up * (0.35 + 0.65 * tongue);
            const double heat = 1.0 - dist / reach - 0.2 * ball_hash01(x, y, frame);
            if (heat <= 0.12) continue;
            c.set(x, y, static_cast<u8>(ramp_entry(HEAT, HEAT_N, std::min(1.0, heat))));
        }
    return c;
}

std::vector<u16> ball_palette(Rgb a_lo, Rgb a_hi, Rgb b_lo, Rgb b_hi, Rgb seam_lo, Rgb seam_hi) {
    std::vector<u16> p(63, 0);
    for (int i = 0; i < PANEL_N; ++i) {
        p[PANEL_A + i] = rgb15(mix(a_lo, a_hi, i / double(PANEL_N - 1)));
        p[PANEL_B + i] = rgb15(mix(b_lo, b_hi, i / double(PANEL_N - 1)));
    }
    for (int i = 0; i < SEAM_N; ++i) p[SEAM + i] = rgb15(mix(seam_lo, seam_hi, i / double(SEAM_N - 1)));
    for (int i = 0; i < SHINE_N; ++i) p[SHINE + i] = rgb15(mix(a_hi, {255, 248, 235}, (i + 1) / double(SHINE_N)));
    return p;
}

std::vector<u16> fire_palette() {
    std::vector<u16> p(39, 0);
    for (int i = 0; i < HEAT_N; ++i) {
        const double t = i / double(HEAT_N - 1);
        const Rgb c = t < 0.4 ? mix({150, 10, 0}, {255, 90, 0}, t / 0.4)
                    : t < 0.8 ? mix({255, 90, 0}, {255, 210, 40}, (t - 0.4) / 0.4)
                              : mix({255, 210, 40}, {255, 255, 220}, (t - 0.8) / 0.2);
        p[HEAT + i] = rgb15(c);
    }
    for (int i = 0; i < HOT_SEAM_N; ++i) p[HOT_SEAM + i] = rgb15(mix({90, 20, 0}, {170, 60, 0}, i / double(HOT_SEAM_N - 1)));
    for (int i = 0; i < GLOW_N; ++i) p[GLOW + i] = rgb15(mix({230, 110, 10}, {255, 240, 150}, i / double(GLOW_N - 1)));
    return p;
}

}  // namespace

int ball_list_of_step(int s) {
    static const int lists[BALL_STEPS] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7};
    return lists[std::clamp(s, 0, BALL_STEPS - 1)];
}
int ball_shadow_of_step(int s) {
    static const int shadows[BALL_LISTS] = {23, 22, 18, 21, 21, 20, 19, 19};
    return shadows[ball_list_of_step(s)];
}

std::vector<int> ball_list_frames(int set, int l) {
    std::vector<int> f;
    if (set == 0 && (l == 0 || l == 5)) {
        // the two frames that carry the set's palette start their lists
        f.push_back(l == 0 ? 0 : 1);
        const int first = l == 0 ? 2 : 151;
        for (int i = 0; i < BALL_LIST_FRAMES - 1; ++i) f.push_back(first + i);
        return f;
    }
    // normal lists 1-4 start one on, past frame 1
    const int first = 240 * set + BALL_LIST_FRAMES * l + (set == 0 && l >= 1 && l <= 4 ? 1 : 0);
    for (int i = 0; i < BALL_LIST_FRAMES; ++i) f.push_back(first + i);
    return f;
}

namespace {
// Where each frame stands: its set, list and place in the list; and the
// three palettes, made with the first frame.
struct BallPlan {
    int palettes[3];
    int set[720], list[720], place[720];
};
const BallPlan& ball_plan(Gen& g) {
    static BallPlan plan = [&] {
        BallPlan p{};
        p.palettes[0] = g.palette_new(ball_palette({55, 18, 4}, {255, 138, 52}, {48, 15, 3}, {240, 124, 44}, {12, 6, 3}, {60, 34, 20}));
        p.palettes[1] = g.palette_new(fire_palette());
        p.palettes[2] = g.palette_new(ball_palette({8, 18, 80}, {90, 165, 255}, {80, 8, 12}, {255, 95, 85}, {150, 150, 165}, {255, 255, 255}));
        for (int set = 0; set < 3; ++set)
            for (int l = 0; l < BALL_LISTS; ++l) {
                const std::vector<int> frames = ball_list_frames(set, l);
                for (int i = 0; i < BALL_LIST_FRAMES; ++i) {
                    const int k = frames[static_cast<std::size_t>(i)];
                    p.set[k] = set, p.list[k] = l, p.place[k] = i;
                }
            }
        return p;
    }();
    return plan;
}
}  // namespace

GlobRecord ball_record(Gen& g, int k) {
    const BallPlan& plan = ball_plan(g);
    const int set = plan.set[k], l = plan.list[k], i = plan.place[k];
    GlobRecord r;
    r.family = "BallImageTable";
    r.k = k;
    const Size sz = set == 1 ? (i % 2 ? kFireB[l] : kFireA[l]) : kNormal[l];
    const double turn = 2 * kPi * i / BALL_LIST_FRAMES;
    r.w = sz.w;
    r.h = sz.h;
    // the anchor on the ball's lowest row: it lies on the floor at y 0
    r.ax = sz.w / 2;
    r.ay = sz.h - 1;
    r.pic = set == 1 ? fire_picture(sz.w, sz.h, turn, i) : ball_picture(sz.w, sz.h, turn);
    // The first frame of each set carries its palette (and frame 1, which
    // starts the normal set's step-10 list); the rest are shown on a ball
    // that has it.
    const bool carries = k == 0 || k == 1 || k == 240 || k == 480;
    r.form = carries ? Form::Header : Form::NoPalette;
    r.palette = carries ? plan.palettes[set] : -1;
    r.control = depth_code(g.palette_count(plan.palettes[set]));
    return r;
}

void draw_ball_art(Gen& g, std::vector<GlobRecord>& recs) {
    if (!g.want_sheets) return;
    using namespace fx_records;
    const BallPlan& plan = ball_plan(g);
    static const char* names[3] = {"Fx ball spin, normal", "Fx ball spin, fire", "Fx ball spin, alternate"};
    for (int set = 0; set < 3; ++set) {
        // the nearest list, a third of a turn
        std::vector<const Canvas*> pics;
        for (int k : ball_list_frames(set, BALL_LISTS - 1))
            if (pics.size() < 10) pics.push_back(&recs.at(static_cast<std::size_t>(BALL_FIRST + k)).pic);
        fx_sheet(g, names[set], pics, g.palette(plan.palettes[set]), 4);
        // A single player's fire shows the fire frames in the normal palette.
        if (set == 1) fx_sheet(g, "Fx ball spin, fire in the normal palette", pics, g.palette(plan.palettes[0]), 4);
    }
}
