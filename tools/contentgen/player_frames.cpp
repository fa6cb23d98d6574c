// PlayerFrameTable and the two frame files: 1,844 body frames drawn as
// simple figures from one skeleton, so that each frame's size, ground
// point, hand point and neck point come from the same joints the picture
// is drawn from. Pixels index the player's 128-colour block: skin 1-20
// (the head palette's skin ramp), jersey 64-78 and shorts 79-93 (the two
// uniform palettes), shoes 94-106 (the fixed grey palette).
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "codec/p8b.h"
#include "content/image_headers.h"
#include "tools/contentgen/gen.h"

namespace {

// Stand and Turn draw the same default figure; Turn differs in make_frame, which steps its
// direction on each frame.
enum class Kind { Stand, Hold, Dribble, Run, Jump, Dunk, Down, Pass, Turn, Grab };

// One run of frames sharing a pose kind, both ends inclusive. The runs in kSets follow one another
// without gap or overlap from 0 to 1843, so a frame number has exactly one set; make_frame throws
// for a number outside them.
struct Set {
    int first, last;
    Kind kind;
    int per_dir;  // frames per direction; 0 = one view for the whole run
};
// The frame sets in table order (numbers are shared with the frame files).
const Set kSets[] = {
    {0, 43, Kind::Down, 9},      {44, 155, Kind::Down, 22},   {156, 210, Kind::Pass, 0},
    {211, 230, Kind::Grab, 4},   {231, 332, Kind::Jump, 20},  {333, 521, Kind::Dunk, 38},
    {522, 583, Kind::Jump, 21},  {584, 632, Kind::Pass, 10},  {633, 639, Kind::Stand, 0},
    {640, 647, Kind::Pass, 0},   {648, 655, Kind::Pass, 0},   {656, 958, Kind::Dunk, 61},
    {959, 959, Kind::Hold, 0},   {960, 1014, Kind::Grab, 11}, {1015, 1034, Kind::Jump, 4},
    {1035, 1044, Kind::Turn, 0}, {1045, 1064, Kind::Hold, 4}, {1065, 1141, Kind::Run, 11},
    {1142, 1218, Kind::Dribble, 11}, {1219, 1256, Kind::Pass, 8}, {1257, 1286, Kind::Grab, 6},
    {1287, 1341, Kind::Pass, 11}, {1342, 1396, Kind::Jump, 11}, {1397, 1456, Kind::Grab, 12},
    {1457, 1480, Kind::Grab, 0}, {1481, 1500, Kind::Grab, 4},  {1501, 1533, Kind::Jump, 11},
    {1534, 1546, Kind::Hold, 3}, {1547, 1570, Kind::Pass, 5},  {1571, 1598, Kind::Run, 6},
    {1599, 1623, Kind::Hold, 5}, {1624, 1643, Kind::Run, 0},   {1644, 1693, Kind::Dribble, 10},
    {1694, 1753, Kind::Dribble, 12}, {1754, 1773, Kind::Stand, 4}, {1774, 1793, Kind::Hold, 4},
    {1794, 1823, Kind::Stand, 6}, {1824, 1843, Kind::Hold, 4},
};
constexpr int kNoHead[] = {62, 63, 64, 65, 66, 413, 414, 419, 420};
// Limit on stride times height. The size clamps in render do not imply it: at the full width of
// 184 it leaves room for 120 rows, while the height clamp allows 181.
constexpr int kSlotBytes = 22080;

struct P {
    double x, y;
};

// A drawn frame with its points in picture pixels from the top left corner. (ax, ay) is the ground
// point, a hand of -1, -1 means none, and index 0 in pic is background. stride is set in
// make_frame once the width is final.
struct Frame {
    int w, h, ax, ay;
    int hand_x = -1, hand_y = -1, ball_depth = 0;
    u16 flags = 0;
    int neck_x, neck_y, head_depth, view;
    Canvas pic;
    int stride;
};

struct Pose {
    Kind kind;
    int dir;      // 0-4
    double t;     // phase 0-1 within the run
};

// Joints in figure space: ground point at (0, 0), y grows downward.
struct Skeleton {
    P neck, hip, knee[2], foot[2], shoulder[2], elbow[2], hand[2];
    bool holds = false;  // hand[1] is the hand point
};

// Builds the joints for one pose at scale s. Upright and with no lift, the hip is at y = -44 * s
// and the neck at -84 * s. hand_at, in figure space, replaces the computed target of hand[1] and
// the elbow follows it; a Down pose returns early and ignores it.
Skeleton pose_skeleton(const Pose& p, double s, std::optional<P> hand_at) {
    Skeleton k;
    const double side = p.dir == 2 ? 0.45 : (p.dir == 1 || p.dir == 3) ? 0.75 : 1.0;  // narrower in profile
    const double face = p.dir <= 1 ? -1 : p.dir >= 3 ? 1 : 0;
    double lift = 0, lean = 0, stride = 0, arm_up = 0;
    switch (p.kind) {
        case Kind::Jump: lift = 34 * std::sin(M_PI * p.t); arm_up = 1; break;
        case Kind::Dunk: lift = 48 * std::sin(M_PI * std::min(1.0, p.t * 1.2)); arm_up = 1.3; lean = 6; break;
        case Kind::Run: stride = std::sin(2 * M_PI * p.t); lean = 5; break;
        case Kind::Dribble: stride = 0.6 * std::sin(2 * M_PI * p.t); lean = 3; break;
        case Kind::Grab: lift = 14 * std::sin(M_PI * p.t); arm_up = 0.8; break;
        default: break;
    }
    const double leg = 44 * s, torso = 40 * s, upper = 17 * s, fore = 16 * s;
    const double wide = 9 * s * side;
    if (p.kind == Kind::Down) {
        // lying: the figure stretched along the floor, rising as t grows
        const double rise = p.t;
        // At t = 0 the hip is 10 * s and the neck 16 * s above the floor; towards t = 1 they
        // approach 30 * s and 68 * s. Direction plays no part, so the directions of a Down set
        // repeat the same poses.
        k.hip = {0, -10 * s - 20 * s * rise};
        k.neck = {-torso * (1 - rise * 0.5), k.hip.y - torso * rise * 0.8 - 6 * s};
        for (int i = 0; i < 2; ++i) {
            k.knee[i] = {leg * 0.5, -8 * s + i * 3};
            k.foot[i] = {leg, -4 * s + i * 3};
            k.shoulder[i] = {k.neck.x + 3 * s, k.neck.y + 4 * s};
            k.elbow[i] = {k.neck.x - 10 * s, k.neck.y + 10 * s + i * 4};
            k.hand[i] = {k.neck.x - 20 * s, k.neck.y + 14 * s + i * 4};
        }
        return k;
    }
    k.hip = {lean * 0.5 * face, -leg - lift};
    k.neck = {k.hip.x + lean * face, k.hip.y - torso};
    for (int i = 0; i < 2; ++i) {
        const double sg = i ? 1 : -1;
        const double swing = stride * 12 * s * sg;
        k.foot[i] = {k.hip.x + sg * wide * 0.8 + swing * (side < 1 ? 1 : 0.4), -lift - (lift > 0 ? 6 * s * (i ? 1 : 0.3) : 0)};
        k.knee[i] = {(k.hip.x + k.foot[i].x) / 2 + 3 * s * face + swing * 0.3, (k.hip.y + k.foot[i].y) / 2 - (lift > 0 ? 4 * s : 0)};
        k.shoulder[i] = {k.neck.x + sg * wide * 1.3, k.neck.y + 5 * s};
        const double reach = upper + fore;
        P target = arm_up > 0 ? P{k.shoulder[i].x + sg * 4 * s, k.shoulder[i].y - reach * 0.95 * arm_up}
                              : P{k.shoulder[i].x + sg * 3 * s - swing * 0.5, k.shoulder[i].y + reach * 0.9};
        // The targets chosen by kind move only hand[1], the one render reports as the hand point.
        // hand_at must come after them, since a fixed hand has to win.
        if (p.kind == Kind::Hold && i == 1) target = {k.neck.x + (face * 6 + 10 * (p.dir == 2)) * s, k.neck.y + 20 * s};
        if (p.kind == Kind::Dribble && i == 1) target = {k.neck.x + (12 + 6 * face) * s, k.neck.y + 32 * s};
        if (p.kind == Kind::Pass && i == 1) target = {k.neck.x + (18 - 8 * (1 - side)) * s * (face >= 0 ? 1 : -1), k.neck.y + 14 * s};
        if (i == 1 && hand_at) target = *hand_at;
        k.hand[i] = target;
        // elbow bends outward by the missing reach
        const double dx = target.x - k.shoulder[i].x, dy = target.y - k.shoulder[i].y;
        const double d = std::max(1.0, std::hypot(dx, dy));
        // Half the remaining side of a right triangle with the reach as hypotenuse and d as one
        // side. A hanging arm at s = 1 without swing has dx = 3 and dy = 29.7, so d is about 29.85
        // and bend about 7: the elbow shifts 4.2 outward and 2.8 down from the midpoint. A target
        // beyond reach gives no bend.
        const double bend = d < reach ? std::sqrt(std::max(0.0, (reach * reach - d * d))) * 0.5 : 0;
        k.elbow[i] = {k.shoulder[i].x + dx / 2 + sg * bend * 0.6, k.shoulder[i].y + dy / 2 + bend * 0.4};
    }
    k.holds = p.kind == Kind::Hold || p.kind == Kind::Dribble || p.kind == Kind::Pass || p.kind == Kind::Dunk ||
              p.kind == Kind::Jump || p.kind == Kind::Grab;
    return k;
}

// A thick stroke from a to b with radius r. v is the palette index of a disc's core; render uses v
// - 4 for the rim, so v must lie at least 4 above the start of its colour range.
struct Limb {
    P a, b;
    double r;
    u8 v;
};

// The order is the paint order, since later strokes overwrite earlier ones: the jersey covers the
// top of the shorts, the arms go over the jersey, and the neck comes last.
std::vector<Limb> limbs(const Skeleton& k, double s) {
    std::vector<Limb> out;
    for (int i = 0; i < 2; ++i) {
        out.push_back({k.hip, k.knee[i], 4.5 * s, 86});      // shorts over the thigh
        out.push_back({k.knee[i], k.foot[i], 3.5 * s, 12});  // shin
        out.push_back({k.foot[i], {k.foot[i].x + 4 * s, k.foot[i].y}, 3 * s, 100});  // shoe
    }
    out.push_back({k.neck, k.hip, 8 * s, 72});  // jersey
    for (int i = 0; i < 2; ++i) {
        out.push_back({k.shoulder[i], k.elbow[i], 3 * s, 14});
        out.push_back({k.elbow[i], k.hand[i], 2.6 * s, 12});
    }
    out.push_back({k.neck, {k.neck.x, k.neck.y + 3 * s}, 3.5 * s, 10});  // neck
    return out;
}

// Measures the strokes first, then draws them into a canvas whose corner is the floored top left
// of their bounds. Subtracting (ox, oy) from joints and strokes alike keeps the points tied to the
// pixels: with bounds starting at x = -17.3, ox is -18 and the ground point is at ax = 18.
Frame render(const Pose& pose, double s, std::optional<P> hand_at) {
    Skeleton k = pose_skeleton(pose, s, hand_at);
    auto ls = limbs(k, s);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& l : ls)
        for (P q : {l.a, l.b}) {
            x0 = std::min(x0, q.x - l.r), x1 = std::max(x1, q.x + l.r);
            y0 = std::min(y0, q.y - l.r), y1 = std::max(y1, q.y + l.r);
        }
    y0 = std::min(y0, k.neck.y - 2);  // the neck point stays inside the picture
    Frame f;
    const int ox = static_cast<int>(std::floor(x0)), oy = static_cast<int>(std::floor(y0));
    // The origin is already fixed, so the clamps move only the right and bottom edges and leave
    // the points where they are.
    f.w = std::clamp(static_cast<int>(std::ceil(x1)) - ox + 1, 29, 184);
    f.h = std::clamp(static_cast<int>(std::ceil(y1)) - oy + 1, 42, 181);
    f.ax = -ox;
    f.ay = -oy;
    f.neck_x = static_cast<int>(std::lround(k.neck.x)) - ox;
    f.neck_y = static_cast<int>(std::lround(k.neck.y)) - oy;
    if (k.holds) {
        f.hand_x = static_cast<int>(std::lround(k.hand[1].x)) - ox;
        f.hand_y = static_cast<int>(std::lround(k.hand[1].y)) - oy;
    }
    f.pic = Canvas(f.w, f.h);
    for (const auto& l : ls) {
        const double len = std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
        // Two discs per pixel of length leave no gaps; the minimum of one step avoids dividing by
        // zero for a stroke of no length.
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int st = 0; st <= steps; ++st) {
            const double t = double(st) / steps;
            const double cx = l.a.x + (l.b.x - l.a.x) * t - ox, cy = l.a.y + (l.b.y - l.a.y) * t - oy;
            for (int y = static_cast<int>(cy - l.r); y <= static_cast<int>(cy + l.r); ++y)
                for (int x = static_cast<int>(cx - l.r); x <= static_cast<int>(cx + l.r); ++x) {
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (d <= l.r) f.pic.set(x, y, static_cast<u8>(d > l.r * 0.6 ? l.v - 4 : l.v));
                }
        }
    }
    return f;
}

int parse_int(const std::string& s) { return std::stoi(s, nullptr, 0); }
std::pair<int, int> parse_pair(const std::string& s) {
    auto v = manifest_numbers(s);
    return {static_cast<int>(v.at(0)), static_cast<int>(v.at(1))};
}

// Turns a frame number into a pose, renders it, then sets the depths, flags and view. Frame 241
// falls in the Jump set 231-332 with 20 frames per direction: i = 10, direction 0, t = 0.5, the
// top of the jump. Frame 251 has i = 20 and starts direction 1 at t = 0.
Frame make_frame(const Gen& g, int n) {
    const Set* set = nullptr;
    for (const auto& st : kSets)
        if (n >= st.first && n <= st.last) set = &st;
    if (!set) throw std::runtime_error("frame outside every set");
    const int i = n - set->first, len = set->last - set->first + 1;
    // The cap is needed where a set is longer than five runs: 44-155 holds 112 frames at 22 each,
    // so its last two would give direction 5. They take direction 4 and restart the phase.
    int dir = set->per_dir ? std::min(4, i / set->per_dir) : 2;
    if (set->kind == Kind::Turn) dir = i % 5;
    const int run = set->per_dir ? set->per_dir : len;
    Pose pose{set->kind, dir, double(i % run) / std::max(1, run)};

    const auto spec = g.spec_of("PlayerFrameTable", n);
    Frame f;
    // All four values must be given; if one is missing, the others are ignored and the figure gets
    // its natural size.
    if (spec.width && spec.height && spec.anchor && spec.extra.count("neck")) {
        // A frame whose numbers are fixed: scale the figure so its neck and
        // ground point land on them, then frame it at the given size.
        auto [nx, ny] = parse_pair(spec.extra.at("neck"));
        // An anchor y of 160 and a neck y of 55 are 105 pixels apart, giving s = 1.25.
        const double s = (spec.anchor->second - ny) / 84.0;
        std::optional<P> hand;
        if (spec.extra.count("hand")) {
            auto [hx, hy] = parse_pair(spec.extra.at("hand"));
            if (hx >= 0) hand = P{double(hx - spec.anchor->first), double(hy - spec.anchor->second)};
        }
        Frame nat = render(pose, s, hand);
        f = nat;
        f.w = static_cast<int>(spec.width->lo);
        f.h = static_cast<int>(spec.height->lo);
        f.ax = spec.anchor->first;
        f.ay = spec.anchor->second;
        f.pic = Canvas(f.w, f.h);
        // Shifts each drawn pixel by the difference of the two anchors, so the ground point lands
        // on the given one: with nat.ax 20 and f.ax 50, column 5 goes to 35.
        for (int y = 0; y < nat.h; ++y)
            for (int x = 0; x < nat.w; ++x)
                if (u8 v = nat.pic.at(x, y)) f.pic.set(x - nat.ax + f.ax, y - nat.ay + f.ay, v);
        f.neck_x = nx;
        f.neck_y = ny;
        f.hand_x = hand ? static_cast<int>(hand->x) + f.ax : -1;
        f.hand_y = hand ? static_cast<int>(hand->y) + f.ay : -1;
    } else {
        f = render(pose, 1.0, std::nullopt);
    }
    static const int ball_depth[5] = {-16, -10, -2, 10, 16};
    f.ball_depth = set->kind == Kind::Hold && set->first == 1824 ? ball_depth[dir] : (dir <= 1 ? -3 : dir == 2 ? -1 : 3);
    f.head_depth = dir <= 2 ? -1 : 1;
    // Views come in three groups of five: 1-5, then 6-10 for Jump and Down, then 11-15 for Dunk.
    // Direction 3 of a Jump gives 3 + 1 + 5 = 9.
    const int pose_no = set->kind == Kind::Dunk ? 2 : set->kind == Kind::Jump || set->kind == Kind::Down ? 1 : 0;
    f.view = dir + 1 + 5 * pose_no;
    if (set->kind == Kind::Dribble) f.hand_y = -200;  // the ball is bounced out of the hand
    if (set->kind == Kind::Dunk || (set->kind == Kind::Jump && n >= 276 && n <= 332)) f.flags |= 0x8000;
    if (n < 28 || (set->kind == Kind::Dunk && i % 4 == 3)) f.flags |= 0x4000;
    for (int z : kNoHead)
        if (z == n) f.view = 0;
    // These overrides must stay last: a view given in the spec has to win even over the 0 set for
    // kNoHead.
    if (spec.extra.count("ball_depth")) f.ball_depth = parse_int(spec.extra.at("ball_depth"));
    if (spec.extra.count("flags")) f.flags = static_cast<u16>(parse_int(spec.extra.at("flags")));
    if (spec.extra.count("head_depth")) f.head_depth = parse_int(spec.extra.at("head_depth"));
    if (spec.extra.count("view")) f.view = parse_int(spec.extra.at("view"));
    f.stride = (f.w + 3) & ~3;
    if (f.stride * f.h > kSlotBytes) throw std::runtime_error("frame " + std::to_string(n) + " exceeds a slot buffer");
    return f;
}

// The body colours for the contact sheet: a sample player block.
std::vector<u16> sample_body_colours() {
    std::vector<u16> c = multi_ramp_palette(128, {{{90, 50, 30}, {250, 200, 160}}}, 20);
    for (int i = 64; i < 79; ++i) c[i] = rgb15(mix({10, 30, 120}, {90, 150, 255}, (i - 64) / 14.0));
    for (int i = 79; i < 94; ++i) c[i] = rgb15(mix({10, 10, 60}, {60, 60, 160}, (i - 79) / 14.0));
    for (int i = 94; i < 107; ++i) c[i] = rgb15(mix({240, 240, 240}, {0, 0, 0}, (i - 94) / 12.0));
    return c;
}

}  // namespace

// Makes each frame once and writes it twice: its numbers as a record in PlayerFrameTable, its
// pixels as a packed chunk appended in frame order. An oversized frame throws inside make_frame,
// before either output file is written.
void build_player_frames(Gen& g) {
    std::vector<u8> chunks, records(PLAYER_FRAME_COUNT * 32, 0);
    const auto body = sample_body_colours();
    g.img.align(4);
    g.img.begin_table("PlayerFrameTable");
    for (int n = 0; n < PLAYER_FRAME_COUNT; ++n) {
        Frame f = make_frame(g, n);
        g.img.add_record("PlayerFrameTable", g.img.here());
        g.img.put_u16(static_cast<u16>(f.w));
        g.img.put_u16(static_cast<u16>(f.h));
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

        std::vector<u8> rows(std::size_t(f.stride) * f.h, 0);
        for (int y = 0; y < f.h; ++y) std::copy_n(&f.pic.px[std::size_t(y) * f.w], f.w, &rows[std::size_t(y) * f.stride]);
        P8bPicture pic;
        pic.width = f.w;
        pic.height = f.h;
        pic.stride = f.stride;
        pic.bits = p8b_bits_current_palette;
        pic.data = rows;
        pic.packing = P8bPacking::lz_hashed;
        auto chunk = p8b_build(pic);
        chunks.insert(chunks.end(), chunk.begin(), chunk.end());
        if (n % 5 == 0 || n >= 1794) g.sheet("Frame " + std::to_string(n), f.w, f.h, f.pic.px.data(), body);
    }
    g.img.end_table("PlayerFrameTable");
    g.write_file("PlyrFrms/PFramOFS.mrg", records);
    g.write_file("PlyrFrms/PFramP8B.mrg", chunks);
}
