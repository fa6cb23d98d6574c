/*
 * Builds the depth scale tables from pairs of row-0 steps. scale_table_list_build first fills the
 * pairs by table number, deriving the enlarged set from the normal one, and scale_table_make then
 * expands each pair along the two depth curves. Steps shrink with depth, so magnification grows.
 */
#include "content/scale_tables.h"

#include <cmath>

namespace {

// Step relative to row 0 for rows 0-30 (rows 31-37 repeat row 30).
constexpr double depth_curve_x[31] = {
    1.00000, 0.99550, 0.99093, 0.98661, 0.98210, 0.97779, 0.97358, 0.96075,
    0.94807, 0.93614, 0.92422, 0.91278, 0.90153, 0.89054, 0.87977, 0.86937,
    0.85241, 0.83616, 0.82064, 0.80547, 0.79103, 0.77681, 0.76361, 0.75037,
    0.73774, 0.71856, 0.70031, 0.68273, 0.66605, 0.65031, 0.63520};
constexpr double depth_curve_y[31] = {
    1.00000, 0.99555, 0.99099, 0.98621, 0.98158, 0.97704, 0.97283, 0.95954,
    0.94673, 0.93435, 0.92217, 0.91026, 0.89852, 0.88730, 0.87659, 0.86568,
    0.84871, 0.83183, 0.81609, 0.80077, 0.78584, 0.77134, 0.75755, 0.74429,
    0.73154, 0.71196, 0.69333, 0.67578, 0.65878, 0.64282, 0.62794};

// x step as a multiple of the y step, by width class (1 narrowest, 4 widest).
constexpr double width_class_factor[5] = {0.9274, 1.0518, 1.0, 0.8644, 0.8224};

u16 step_word(double s) { return static_cast<u16>(std::lround(s)); }
// Step and magnification multiply to about 2^20: a step of 512, two source pixels per drawn one,
// gives 2048, or 0.5. The step must not be 0.
u16 mag_of(u16 step) { return static_cast<u16>((1u << 20) / step); }

}  // namespace

ScaleTable scale_table_make(double x_step0, double y_step0) {
    ScaleTable t{};
    for (int r = 0; r < SCALE_ROWS; ++r) {
        int g = r < 30 ? r : 30;
        ScaleRow& row = t.rows[r];
        row.x_step = step_word(x_step0 * depth_curve_x[g]);
        row.y_step = step_word(y_step0 * depth_curve_y[g]);
        row.x_mag = mag_of(row.x_step);
        row.y_mag = mag_of(row.y_step);
    }
    return t;
}

std::array<ScaleTable, SCALE_TABLE_COUNT> scale_table_list_build() {
    struct Steps { double x, y; };
    std::array<Steps, SCALE_TABLE_COUNT> s{};
    s[0] = {554.94, 544.15};  // head, normal
    s[1] = {383.04, 375.41};  // head, big
    s[2] = {292.31, 286.56};  // head, huge
    for (int h = 0; h <= 24; ++h) {
        // Height classes are evenly spaced in magnification, not in step; class 0 gives 1048576 /
        // 2226.66, about 470.92.
        double y = (1 << 20) / (2226.66 + 33.313 * h);
        for (int w = h < 24 ? 0 : 4; w < 5; ++w) s[scale_body_table(h, w)] = {y * width_class_factor[w], y};
    }
    s[124] = {766.68, 751.53};  // small players
    // Needs entries 3-124 complete, and fills 125-246. A step of 10/11 draws the picture a tenth
    // larger.
    for (int k = 3; k <= 124; ++k)
        s[k + SCALE_SET2_OFFSET] = {s[k].x * 10 / 11, s[k].y * 10 / 11};

    std::array<ScaleTable, SCALE_TABLE_COUNT> list{};
    for (int k = 0; k < SCALE_TABLE_COUNT; ++k) list[k] = scale_table_make(s[k].x, s[k].y);
    return list;
}
