#include "tools/contentgen/players/faces.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/players/colours.h"

namespace {

struct V3 {
    double x, y, z;
};

u8 ramp_index(int first, int n, double light) {
    return static_cast<u8>(first + std::clamp(static_cast<int>(light * (n - 1) + 0.5), 0, n - 1));
}

// Whether a point of the head's surface (head coordinates: x right of the
// face, y down, z out of the face) is hair.
bool is_hair(const Face& f, const V3& p) {
    switch (f.hair) {
        case 0: return p.y < -0.78;                                  // shaved: a shadow on top
        case 1: return p.y < -0.42 + 0.12 * p.z || (p.z < -0.2 && p.y < 0.25);
        case 2: return p.y < -0.38 || (p.z < -0.1 && p.y < 0.2);     // flat-top
        case 3: return p.y < -0.25 + 0.15 * p.z || (p.z < 0.1 && p.y < 0.45);
        case 4: return p.y < -0.35 || (p.z < 0.0 && p.y < 0.9);      // braids down the back
        case 5: return p.y < -0.4 + 0.1 * p.z || (p.z < 0.25 && p.y < 0.8);
        default: return false;                                       // bald
    }
}

}  // namespace

void draw_face(Canvas& c, const Face& f, double cx, double cy, double rx, double ry, double turn, double tilt) {
    const double ct = std::cos(turn), st = std::sin(turn);
    const double tl = tilt * 0.35, cl = std::cos(tl), sl = std::sin(tl);
    // view -> head coordinates: undo the tilt (about x) and the turn (about y)
    auto to_head = [&](V3 v) {
        V3 a{v.x, v.y * cl + v.z * sl, -v.y * sl + v.z * cl};
        return V3{a.x * ct - a.z * st, a.y, a.x * st + a.z * ct};
    };
    auto to_view = [&](V3 h) {
        V3 a{h.x * ct + h.z * st, h.y, -h.x * st + h.z * ct};
        return V3{a.x, a.y * cl - a.z * sl, a.y * sl + a.z * cl};
    };
    const V3 light{-0.45, -0.6, 0.66};
    // Big hair (afro, flat-top) stands out of the skull: drawn first.
    const double grow = f.hair == 3 ? 1.28 : f.hair == 2 ? 1.12 : 1.0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int cover_hair = 0, cover_skin = 0;
            double lit_hair = 0, lit_skin = 0;
            u8 feature = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const double px = x + (sx + 0.5) / 3, py = y + (sy + 0.5) / 3;
                    const double nx = (px - cx) / rx, ny = (py - cy) / ry;
                    const double d = nx * nx + ny * ny;
                    if (d <= 1.0) {
                        const V3 v{nx, ny, std::sqrt(1.0 - d)};
                        const V3 h = to_head(v);
                        const double l = std::clamp(0.25 + 0.75 * (v.x * light.x + v.y * light.y + v.z * light.z), 0.0, 1.0);
                        if (is_hair(f, h)) ++cover_hair, lit_hair += l;
                        else ++cover_skin, lit_skin += l;
                        if (f.accessory == 1 && h.y > -0.5 && h.y < -0.3) feature = ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, l);
                        if (f.accessory == 2 && h.y < -0.35 + (h.z > 0.5 ? 0.05 : 0)) feature = ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, l);
                        continue;
                    }
                    if (grow > 1.0) {
                        const double gx = nx / grow, gy = (ny + (grow - 1.0) * 0.5) / grow;
                        if (gx * gx + gy * gy <= 1.0 && gy < 0.35) {
                            ++cover_hair;
                            lit_hair += std::clamp(0.5 - 0.4 * gy - 0.3 * gx, 0.0, 1.0);
                        }
                    }
                }
            const int cover = cover_hair + cover_skin;
            if (cover < 4) continue;
            if (feature) {
                c.set(x, y, feature);
            } else if (cover_hair >= cover_skin) {
                c.set(x, y, ramp_index(HEAD_HAIR, HEAD_HAIR_N, lit_hair / cover_hair));
            } else {
                // edge pixels a shade darker so the outline reads
                const double l = lit_skin / cover_skin * (cover < 9 ? 0.7 : 1.0);
                c.set(x, y, ramp_index(HEAD_SKIN, HEAD_SKIN_N, l));
            }
        }
    // Features at fixed places on the head, drawn where they face the viewer.
    auto mark = [&](V3 h, double w, double hgt, u8 v, double min_z = 0.15) {
        const double n = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        const V3 p = to_view({h.x / n, h.y / n, h.z / n});
        if (p.z < min_z) return;
        const double sx = cx + p.x * rx, sy = cy + p.y * ry;
        const double ww = std::max(0.5, w * rx * (0.35 + 0.65 * p.z)), hh = std::max(0.5, hgt * ry);
        for (int y = static_cast<int>(std::floor(sy - hh)); y <= static_cast<int>(std::ceil(sy + hh)); ++y)
            for (int x = static_cast<int>(std::floor(sx - ww)); x <= static_cast<int>(std::ceil(sx + ww)); ++x) {
                const double dx = (x + 0.5 - sx) / ww, dy = (y + 0.5 - sy) / hh;
                if (dx * dx + dy * dy <= 1.3) c.set(x, y, v);
            }
    };
    const double eye_y = -0.02, small = rx < 14 ? 1.4 : 1.0;
    for (int side : {-1, 1}) {
        // ears at the sides, brows, eyes
        mark({side * 1.0, 0.05, -0.05}, 0.12, 0.16, ramp_index(HEAD_SKIN, HEAD_SKIN_N, 0.45), -0.6);
        mark({side * 0.36, eye_y - 0.2 - 0.04 * f.brow, 0.9}, 0.16 * small, 0.035 * small + 0.01, static_cast<u8>(HEAD_BROW));
        mark({side * 0.36, eye_y, 0.9}, 0.13 * small, 0.07 * small, static_cast<u8>(HEAD_EYE_WHITE));
        mark({side * 0.33, eye_y, 0.94}, 0.06 * small, 0.06 * small, static_cast<u8>(HEAD_PUPIL));
        if (f.accessory == 3) mark({side * 0.36, eye_y, 0.92}, 0.2, 0.12, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.8));
    }
    mark({0.0, 0.22, 1.0}, 0.09 * small, 0.1, ramp_index(HEAD_SKIN, HEAD_SKIN_N, 0.35));  // nose shadow
    mark({0.0, 0.48, 0.86}, (0.2 + 0.05 * f.jaw) * small, 0.04 * small + 0.01, static_cast<u8>(HEAD_MOUTH + 1));
    if (f.beard) {
        for (double a = -0.5; a <= 0.5; a += 0.25) mark({a, 0.72, 0.6}, 0.16, 0.08, ramp_index(HEAD_HAIR, HEAD_HAIR_N, 0.3), 0.05);
    }
    if (f.accessory == 4) mark({0.0, 0.1, 0.95}, 0.75, 0.15, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.5), 0.0);
    if (f.accessory == 5) {
        for (double a = -0.6; a <= 0.61; a += 0.3) mark({a, -1.0, 0.3}, 0.1, 0.14, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.9), -0.5);
    }
}
