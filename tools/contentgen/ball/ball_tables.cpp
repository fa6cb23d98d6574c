// The ball's constant tables: the hoops as points in court space (open and
// closed, left and mirrored right), the rim and swish sound lists, the
// shake-off and cosine tables, and the side owning each fire mask.
#include <cmath>
#include <vector>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/ball/ball_tables.h"

namespace {

struct HoopPoint {
    s32 x, y, depth, kind;  // kind: 1 back rim, 2-4 sides and front, -1 arming, -2 scoring
};

// The left hoop, centre (7825, 1144), the ring at height -128.
const std::vector<HoopPoint> left_ring = {
    {7833, -128, 1144, 4}, {7831, -128, 1138, 3}, {7831, -128, 1150, 3}, {7828, -128, 1136, 1},
    {7828, -128, 1152, 1}, {7825, -128, 1135, 2}, {7825, -128, 1153, 2}, {7822, -128, 1136, 1},
    {7822, -128, 1152, 1}, {7819, -128, 1138, 1}, {7819, -128, 1150, 1}, {7817, -128, 1144, 1},
};
const std::vector<HoopPoint> left_inner = {
    {7825, -128, 1144, -1}, {7825, -125, 1144, -1}, {7826, -122, 1144, -2}, {7825, -122, 1143, -2},
    {7825, -122, 1145, -2}, {7824, -122, 1144, -2}, {7828, -120, 1144, -2}, {7825, -120, 1141, -2},
    {7825, -120, 1147, -2}, {7822, -120, 1144, -2},
};
// Fills the ring of a hoop that long shots meet.
const std::vector<HoopPoint> left_plug = {
    {7829, -128, 1144, 3}, {7825, -128, 1140, 2}, {7825, -128, 1144, 2}, {7825, -128, 1148, 2}, {7821, -128, 1144, 1},
};

void hoop_table(ImageBuilder& img, const char* name, const std::vector<HoopPoint>& points, bool mirrored) {
    img.begin_table(name);
    for (const HoopPoint& p : points) {
        img.add_record(name, img.here());
        img.put_u32(static_cast<u32>(mirrored ? 16384 - p.x : p.x));
        img.put_u32(static_cast<u32>(p.y));
        img.put_u32(static_cast<u32>(p.depth));
        img.put_u32(static_cast<u32>(p.kind));
    }
    img.put_u32(0);  // where the next x would be
    img.end_table(name);
}

s32 round_cos(double scale, int i, int steps) {
    return static_cast<s32>(std::lround(scale * std::cos(2.0 * M_PI * i / steps)));
}

}  // namespace

void build_ball_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);

    std::vector<HoopPoint> open = left_ring, closed = left_ring;
    open.insert(open.end(), left_inner.begin(), left_inner.end());
    closed.insert(closed.end(), left_plug.begin(), left_plug.end());
    hoop_table(img, "LeftHoopOpenTable", open, false);
    hoop_table(img, "RightHoopOpenTable", open, true);
    hoop_table(img, "LeftHoopClosedTable", closed, false);
    hoop_table(img, "RightHoopClosedTable", closed, true);
    sound_ref_table(img, "RimSoundList", {27, 30, 28, 29});

    // Direction k of 16: entry k the depth part, entry k + 4 the x part, at 16384.
    std::vector<s32> shake;
    for (int i = 0; i < 20; ++i) shake.push_back(round_cos(-16384.0, i % 16, 16));
    shake[13] = -6269;
    word_table(img, "ShakeDirectionTable", shake);

    // -4096 cos, 4.12; the last 32 repeat the first so that d + 32 reads the sine.
    std::vector<s32> cosine;
    for (int i = 0; i < 160; ++i) cosine.push_back(round_cos(-4096.0, i % 128, 128));
    for (auto [i, v] : std::vector<std::pair<int, s32>>{
             {20, -2275}, {44, 2275}, {84, 2275}, {97, -200}, {107, -2105}, {108, -2275}, {111, -2750}, {148, -2275}})
        cosine[static_cast<std::size_t>(i)] = v;
    word_table(img, "CosineTable", cosine);

    sound_ref_table(img, "SwishSoundList", {21, 23, 22, 20});
    sound_ref_table(img, "ShotSwishSoundList", {33, 34, 32, 33, 47, 49, 48, 47, 49});

    // The side a fire mask belongs to: one or both of side 1's players, or of side 2's.
    img.begin_table("FireMaskSideTable");
    for (int m = 0; m < 16; ++m) {
        const bool side1 = m == 1 || m == 2 || m == 3, side2 = m == 4 || m == 8 || m == 12;
        img.put_u8(static_cast<u8>(side1 ? 0 : side2 ? 1 : 0xFF));
    }
    img.end_table("FireMaskSideTable");
}
