#include "tools/contentgen/players/faces.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/players/colours.h"

// A head is drawn for the court, where it stands 16 to 24 pixels high: a
// few bold shapes read there and fine detail does not. So the hair is a
// mass of its own that stands out of the skull in the style's silhouette,
// the face has a dark brow line, dark eyes and a mouth, the jaw narrows to
// the chin, and the whole head gets a dark outline.
namespace {

struct HeadPoint {
    double x, y, z;
};

u8 ramp_index(int first, int n, double light) {
    return static_cast<u8>(first + std::clamp(static_cast<int>(light * (n - 1) + 0.5), 0, n - 1));
}

// Whether a point of the skull's surface (head coordinates: x to the
// face's right, y down, z out of the face) is covered by hair.
bool hair_on_skull(const Face& f, const HeadPoint& p) {
    switch (f.hair) {
        // behind the temples the hair comes down to the ears, at the back to the nape
        case 0: return p.y < -0.5 + 0.12 * p.z || (p.z < 0.2 && p.y < 0.05 - 0.15 * p.z);  // shaved close
        case 1: return p.y < -0.42 + 0.14 * p.z || (p.z < 0.3 && p.y < 0.1 - 0.2 * p.z);
        case 2: return p.y < -0.4 + 0.1 * p.z || (p.z < 0.3 && p.y < 0.05 - 0.2 * p.z);
        case 3: return p.y < -0.3 + 0.12 * p.z || (p.z < 0.2 && p.y < 0.45);
        case 4: return p.y < -0.36 + 0.1 * p.z || (p.z < 0.0 && p.y < 0.7);
        case 5: return p.y < -0.45 + 0.2 * p.z - 0.1 * p.x || (p.z < 0.35 && p.y < 0.9);
        default: return false;
    }
}

// The hair's own mass around the skull, in view coordinates relative to
// the skull's radii: a shell that the style shapes. Returns the shell's
// outward normal in head coordinates when (nx, ny) falls in it.
struct Shell {
    double grow_x, grow_y, up;  // radii factors and how far the shell's centre sits above the skull's
    double flat_top;            // ny above which the shell is cut flat (0 none)
    double hang;                // how far below the skull's centre it reaches at the back and sides
};
Shell shell_of(int hair) {
    switch (hair) {
        case 1: return {1.07, 1.08, 0.05, 0, 0.1};
        case 2: return {1.05, 1.35, 0.38, -1.22, 0.0};   // flat-top: tall and cut square
        case 3: return {1.38, 1.34, 0.22, 0, 0.3};       // afro: big and round
        case 4: return {1.06, 1.07, 0.04, 0, 0.9};       // braids down the back
        case 5: return {1.14, 1.12, 0.02, 0, 1.15};      // long, over the ears to the neck
        default: return {1.0, 1.0, 0, 0, 0};
    }
}

}  // namespace

void draw_face(Canvas& c, const Face& f, double cx, double cy, double rx, double ry, double turn, double tilt) {
    const double ct = std::cos(turn), st = std::sin(turn);
    const double tl = tilt * 0.35, cl = std::cos(tl), sl = std::sin(tl);
    // view -> head coordinates: undo the tilt (about x) and the turn (about y)
    auto to_head = [&](HeadPoint v) {
        HeadPoint a{v.x, v.y * cl + v.z * sl, -v.y * sl + v.z * cl};
        return HeadPoint{a.x * ct - a.z * st, a.y, a.x * st + a.z * ct};
    };
    auto to_view = [&](HeadPoint h) {
        HeadPoint a{h.x * ct + h.z * st, h.y, -h.x * st + h.z * ct};
        return HeadPoint{a.x, a.y * cl - a.z * sl, a.y * sl + a.z * cl};
    };
    const HeadPoint light{-0.45, -0.6, 0.66};
    auto lit = [&](const HeadPoint& v) { return std::clamp(0.22 + 0.78 * (v.x * light.x + v.y * light.y + v.z * light.z), 0.0, 1.0); };
    const Shell shell = shell_of(f.hair);
    const bool has_shell = shell.grow_x > 1.0;
    // The jaw narrows the lower half of the head toward the chin.
    const double chin = 0.2 - 0.06 * f.jaw;
    auto in_skull = [&](double nx, double ny, HeadPoint& v) {
        const double squeeze = ny > 0 ? 1.0 - chin * ny * ny : 1.0;
        const double sx = nx / squeeze, d = sx * sx + ny * ny;
        if (d > 1.0) return false;
        v = {sx, ny, std::sqrt(1.0 - d)};
        return true;
    };
    // What covers one sample: 0 nothing, 1 skin, 2 hair; with its light.
    auto sample = [&](double px, double py, double& l, u8& accent) {
        const double nx = (px - cx) / rx, ny = (py - cy) / ry;
        HeadPoint v;
        accent = 0;
        if (in_skull(nx, ny, v)) {
            const HeadPoint h = to_head(v);
            l = lit(v);
            if (f.accessory == 1 && h.y > -0.52 && h.y < -0.3) accent = ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, l);
            if (f.accessory == 2 && h.y < -0.32 + (h.z > 0.4 ? 0.06 : 0)) accent = ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, l);
            if (hair_on_skull(f, h)) return 2;
            // hair standing in front of the face's edge (long hair, afro) still covers it
            if (has_shell && shell.hang > 0.8 && std::fabs(h.x) > 0.7 && h.z < 0.5 && h.y < shell.hang) return 2;
            return 1;
        }
        if (!has_shell) return 0;
        // The shell: outside the skull, where the style's mass is.
        const double gx = nx / shell.grow_x, gy = (ny + shell.up) / shell.grow_y;
        if (shell.flat_top && ny < shell.flat_top) return 0;
        if (gx * gx + gy * gy > 1.0) return 0;
        const HeadPoint sv{gx, gy, std::sqrt(std::max(0.0, 1.0 - gx * gx - gy * gy))};
        const HeadPoint h = to_head(sv);
        // in front of the face the shell is open, below the hang line it ends
        if (ny > shell.hang) return 0;
        if (h.z > 0.35 && ny > -0.55) return 0;
        l = lit(sv);
        if (shell.flat_top && ny < shell.flat_top + 0.18) l = std::min(1.0, l + 0.25);  // the flat top catches the light
        return 2;
    };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int cover_hair = 0, cover_skin = 0;
            double lit_hair = 0, lit_skin = 0;
            u8 accent = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    double l = 0;
                    u8 a = 0;
                    const int what = sample(x + (sx + 0.5) / 3, y + (sy + 0.5) / 3, l, a);
                    if (a) accent = a;
                    if (what == 2) ++cover_hair, lit_hair += l;
                    if (what == 1) ++cover_skin, lit_skin += l;
                }
            const int cover = cover_hair + cover_skin;
            if (cover < 4) continue;
            if (accent) {
                c.set(x, y, accent);
            } else if (cover_hair >= cover_skin) {
                double l = lit_hair / cover_hair;
                if (f.hair == 4) l *= (static_cast<int>(std::floor((x - cx) * 3.0 / rx + 8)) % 2) ? 1.0 : 0.55;  // rows of braids
                c.set(x, y, ramp_index(HEAD_HAIR, HEAD_HAIR_N, l));
            } else {
                c.set(x, y, ramp_index(HEAD_SKIN, HEAD_SKIN_N, lit_skin / cover_skin));
            }
        }
    // Features at fixed places on the head, drawn where they face the viewer.
    auto is_hair_px = [](u8 v) { return v >= HEAD_HAIR && v < HEAD_HAIR + HEAD_HAIR_N; };
    auto mark = [&](HeadPoint h, double w, double hgt, u8 v, double min_z = 0.15, bool under_hair = false) {
        const double n = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        const HeadPoint p = to_view({h.x / n, h.y / n, h.z / n});
        if (p.z < min_z) return;
        const double squeeze = p.y > 0 ? 1.0 - chin * p.y * p.y : 1.0;
        const double sx = cx + p.x * squeeze * rx, sy = cy + p.y * ry;
        const double ww = std::max(0.55, w * rx * (0.35 + 0.65 * p.z)), hh = std::max(0.55, hgt * ry);
        for (int y = static_cast<int>(std::floor(sy - hh)); y <= static_cast<int>(std::ceil(sy + hh)); ++y)
            for (int x = static_cast<int>(std::floor(sx - ww)); x <= static_cast<int>(std::ceil(sx + ww)); ++x) {
                const double dx = (x + 0.5 - sx) / ww, dy = (y + 0.5 - sy) / hh;
                if (dx * dx + dy * dy <= 1.3 && x >= 0 && y >= 0 && x < c.w && y < c.h && c.at(x, y) && !(under_hair && is_hair_px(c.at(x, y))))
                    c.set(x, y, v);
            }
    };
    // Small heads get their features drawn larger, so they still show.
    const double big = std::clamp(16.0 / rx, 1.0, 1.6);
    const double eye_y = 0.0;
    for (int side : {-1, 1}) {
        mark({side * 1.0, 0.08, -0.05}, 0.13, 0.17, ramp_index(HEAD_SKIN, HEAD_SKIN_N, 0.4), -0.65, true);  // ears, where the hair leaves them
        mark({side * 0.34, eye_y - 0.2 - 0.03 * f.brow, 0.92}, 0.2 * big, 0.045 * big + 0.01, static_cast<u8>(HEAD_BROW));
        mark({side * 0.34, eye_y, 0.92}, 0.14 * big, 0.075 * big, static_cast<u8>(HEAD_EYE_WHITE));
        mark({side * 0.31, eye_y + 0.01, 0.95}, 0.075 * big, 0.07 * big, static_cast<u8>(HEAD_PUPIL));
        if (f.accessory == 3) mark({side * 0.34, eye_y, 0.92}, 0.22, 0.13, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.85));
    }
    mark({0.08, 0.25, 1.0}, 0.08 * big, 0.1, ramp_index(HEAD_SKIN, HEAD_SKIN_N, 0.3));  // the nose's shadow side
    mark({-0.04, 0.2, 1.0}, 0.05 * big, 0.07, ramp_index(HEAD_SKIN, HEAD_SKIN_N, 0.95));  // and its lit ridge
    mark({0.0, 0.5, 0.86}, (0.22 + 0.04 * f.jaw) * big, 0.04 * big + 0.012, static_cast<u8>(HEAD_MOUTH));
    if (f.beard) {
        for (double a = -0.55; a <= 0.56; a += 0.22) mark({a, 0.74 - 0.25 * std::fabs(a), 0.6}, 0.15, 0.1, ramp_index(HEAD_HAIR, HEAD_HAIR_N, 0.3), 0.05);
        mark({0.0, 0.42, 0.9}, 0.26 * big, 0.05, ramp_index(HEAD_HAIR, HEAD_HAIR_N, 0.35));  // moustache
    }
    if (f.accessory == 4) mark({0.0, 0.1, 0.95}, 0.75, 0.15, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.5), 0.0);
    if (f.accessory == 5) {
        for (double a = -0.6; a <= 0.61; a += 0.3) mark({a, -1.0, 0.3}, 0.1, 0.14, ramp_index(HEAD_ACCENT, HEAD_ACCENT_N, 0.9), -0.5);
    }
    // The outline: every edge pixel takes the darkest shade of its ramp.
    Canvas edge = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const u8 v = c.at(x, y);
            if (!v) continue;
            bool open = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                open |= nx < 0 || ny < 0 || nx >= c.w || ny >= c.h || !c.at(nx, ny);
            }
            if (!open) continue;
            const bool hair = v >= HEAD_HAIR && v < HEAD_HAIR + HEAD_HAIR_N;
            const bool accent = v >= HEAD_ACCENT && v < HEAD_ACCENT + HEAD_ACCENT_N;
            edge.at(x, y) = static_cast<u8>(hair ? HEAD_HAIR : accent ? HEAD_ACCENT + 1 : HEAD_SKIN + 1);
        }
    c = edge;
}
