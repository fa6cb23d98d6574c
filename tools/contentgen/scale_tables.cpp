// ScaleTableList: 247 tables of 38 rows (x step, y step, x magnification,
// y magnification), generated from the row-0 steps and the depth curves.
#include <cmath>

#include "tools/contentgen/gen.h"

namespace {

constexpr double kGx[31] = {1.00000, 0.99550, 0.99093, 0.98661, 0.98210, 0.97779, 0.97358, 0.96075, 0.94807, 0.93614, 0.92422,
                            0.91278, 0.90153, 0.89054, 0.87977, 0.86937, 0.85241, 0.83616, 0.82064, 0.80547, 0.79103, 0.77681,
                            0.76361, 0.75037, 0.73774, 0.71856, 0.70031, 0.68273, 0.66605, 0.65031, 0.63520};
constexpr double kGy[31] = {1.00000, 0.99555, 0.99099, 0.98621, 0.98158, 0.97704, 0.97283, 0.95954, 0.94673, 0.93435, 0.92217,
                            0.91026, 0.89852, 0.88730, 0.87659, 0.86568, 0.84871, 0.83183, 0.81609, 0.80077, 0.78584, 0.77134,
                            0.75755, 0.74429, 0.73154, 0.71196, 0.69333, 0.67578, 0.65878, 0.64282, 0.62794};
constexpr double kWidthFactor[5] = {0.9274, 1.0518, 1.0, 0.8644, 0.8224};

// Row-0 steps (x, y) of table t.
std::pair<double, double> row0(int t) {
    if (t >= 125) {
        auto [x, y] = row0(t - 122);
        return {x * 10 / 11, y * 10 / 11};
    }
    if (t == 0) return {554.94, 544.15};
    if (t == 1) return {383.04, 375.41};
    if (t == 2) return {292.31, 286.56};
    if (t == 124) return {766.68, 751.53};
    const int h = (t - 3) / 5, w = (t - 3) % 5;  // table 123: height class 24, width class 4
    const double y = 1048576.0 / (2226.66 + 33.313 * h);
    return {y * kWidthFactor[w], y};
}

}  // namespace

void build_scale_tables(Gen& g) {
    g.img.align(4);
    g.img.begin_table("ScaleTableList");
    for (int t = 0; t < 247; ++t) {
        g.img.add_record("ScaleTableList", g.img.here());
        auto [sx, sy] = row0(t);
        for (int row = 0; row < 38; ++row) {
            const int r = std::min(row, 30);
            // Nearest step, with values within 0.005 below a half rounded up
            // (the curves are given to five places; table 0's row 30 is such a
            // value). One unit either way is valid; the telling rows fix this.
            const u16 xs = static_cast<u16>(std::floor(sx * kGx[r] + 0.505)), ys = static_cast<u16>(std::floor(sy * kGy[r] + 0.505));
            g.img.put_u16(xs);
            g.img.put_u16(ys);
            g.img.put_u16(static_cast<u16>(1048576u / xs));
            g.img.put_u16(static_cast<u16>(1048576u / ys));
        }
    }
    g.img.end_table("ScaleTableList");
}
