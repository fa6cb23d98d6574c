// The one-shot effects of EffectImageTable (fire bursting from the floor at
// a take-off, dust puffs, sparks falling from the net, the flames a fire
// ball trails) and the crowd's camera flashes.
#include <algorithm>
#include <cmath>

#include "tools/contentgen/fx/fx_art.h"

namespace {

// The value hangs on the three inputs alone, so a picture comes out the same on each run. It is
// the low 16 bits over 65535, so both 0 and 1 can occur. The + 7 keeps the input (0, 0, 0) from
// hashing to plain 0.
double effect_noise(int a, int b, int c) {
    u32 h = static_cast<u32>(a * 73856093) ^ static_cast<u32>(b * 19349663) ^ static_cast<u32>(c * 83492791 + 7);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

// A heat of 0-1 as a pixel of a ramp 1..n (0 below the cut).
u8 heat_px(double heat, int n, double cut = 0.1) {
    // The part above the cut is stretched over the whole ramp: heat 0.55 with cut 0.1 and n 39
    // gives 0.45 / 0.9 * 39 = 19.5, so pixel 20. Heat of 1 or more is held at n.
    if (heat <= cut) return 0;
    return static_cast<u8>(1 + std::clamp(static_cast<int>((heat - cut) / (1 - cut) * n), 0, n - 1));
}

// Here n counts entry 0 as well, so a palette of 40 serves pictures drawn with n = 39. Entry 0
// stays 0 and the rest spread evenly over the stops. Needs n of at least 3 and two or more stops,
// or the divisions and the stop index fail.
std::vector<u16> heat_palette(int n, const std::vector<Rgb>& stops) {
    std::vector<u16> p(static_cast<std::size_t>(n), 0);
    for (int i = 1; i < n; ++i) {
        const double t = (i - 1) / double(n - 2) * (stops.size() - 1);
        // The last entry lands exactly on the last stop, where k + 1 would run past the end. With
        // 40 entries and 5 stops, i = 39 gives t = 4; k is held at 3 and the fraction becomes 1.
        const std::size_t k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
        p[static_cast<std::size_t>(i)] = rgb15(mix(stops[k], stops[k + 1], t - k));
    }
    return p;
}

// Fire bursting out of the floor in a ring that spreads, the flames
// standing up at once and sinking as it dies (t 0-1 through the list).
Canvas takeoff_picture(int w, int h, double t, int n, int seed) {
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h - 5.0;
    const double rx = (w / 2.0 - 3) * (0.35 + 0.65 * t), ry = std::max(2.0, rx * 0.28);
    // Flame height as a share of h - 6: 0.6 at t = 0, full at t = 0.3, then down to 0.37 at t = 1.
    const double tall = (h - 6) * (t < 0.3 ? 0.6 + t / 0.3 * 0.4 : 1.0 - (t - 0.3) * 0.9);
    const double fade = 1.0 - t * t * 0.7;
    for (int x = 0; x < w; ++x) {
        const double u = (x + 0.5 - cx) / rx;
        // Columns outside the ring are skipped, which also keeps the square roots below real and
        // the flame height above 0 for the division.
        if (std::abs(u) >= 1.0) continue;
        const double half = ry * std::sqrt(1 - u * u);
        const double top = cy - half, bottom = cy + half;
        const double flame = tall * (0.45 + 0.55 * std::abs(std::sin(u * 4.3 + seed * 0.9))) * (0.5 + 0.5 * std::sqrt(1 - u * u));
        for (int y = 0; y < h; ++y) {
            const double py = y + 0.5;
            double heat = 0;
            // Hottest at the ring's far edge, cooling to 0 at the flame's tip.
            if (py <= top && top - py < flame) heat = 1.0 - (top - py) / flame;  // the flames behind
            else if (py > top && py < bottom) heat = 0.35 + 0.35 * (1 - t);      // embers on the floor
            if (py >= bottom - 1.5 && py < bottom + 1 && std::abs(u) > 0.2) heat = std::max(heat, 0.9 * fade);  // the front rim
            // Noise comes off after the fade, so it bites harder as the fire dies: at t = 1 the
            // embers are 0.35 * 0.3 = 0.105, barely over the cut of 0.1, and nearly any noise
            // removes them.
            heat = heat * fade - 0.22 * effect_noise(x, y, seed);
            c.set(x, y, heat_px(heat, n));
        }
    }
    return c;
}

// A cloud of dust puffing up and thinning out.
Canvas puff_picture(int w, int h, double t, int n, int seed) {
    Canvas c(w, h);
    Rng r(static_cast<u64>(seed) + 11);
    struct Blob {
        double x, y, rad;
    };
    std::vector<Blob> blobs;
    // The braced list is evaluated left to right, so the draws come in the order x, y, radius.
    // Changing that order or the seed reshapes the puffs.
    for (int i = 0; i < 5; ++i) blobs.push_back({w * (0.25 + 0.5 * r.range(0, 100) / 100.0), h * (0.35 + 0.35 * r.range(0, 100) / 100.0),
                                                 std::min(w, h) * (0.22 + 0.12 * r.range(0, 100) / 100.0)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = 0;
            for (const Blob& b : blobs) {
                const double dx = (x + 0.5 - b.x) / b.rad, dy = (y + 0.5 - b.y) / b.rad;
                // The strongest blob wins rather than the sum, so overlaps don't glare: 1 at a
                // blob's centre, 0 at its edge.
                d = std::max(d, 1.0 - (dx * dx + dy * dy));
            }
            if (d <= 0) continue;
            const double light = 1.0 - (y + 0.5) / h * 0.6;
            // The noise is compared with a limit that grows with t: nothing is dropped at t = 0,
            // and roughly half the cloud at t = 1.
            if (effect_noise(x, y, seed) < t * 0.55) continue;  // thinning
            c.set(x, y, heat_px(std::min(1.0, 0.2 + d * 0.5 + light * 0.4), n, 0.0));
        }
    return c;
}

// A spark: a bright core with rays that shrink, trailing upward.
Canvas spark_picture(int w, int h, double t, int rays, int n, int seed) {
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h * 0.62, len = (std::min(w, h) / 2.0) * (1.0 - 0.6 * t);
    const double twist = seed * 0.35;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx) + twist;
            // The absolute cosine peaks `rays` times in a full turn, and the 12th power narrows
            // each peak to a thin ray. A whole number of rays makes the pattern meet where atan2
            // jumps from pi to -pi.
            const double ray = std::pow(std::abs(std::cos(a * rays / 2.0)), 12.0);
            double heat = std::max(0.0, 1.0 - d / (len * 0.35)) + ray * std::max(0.0, 1.0 - d / len);
            if (dy < 0 && std::abs(dx) < 1.2) heat = std::max(heat, 0.6 * (1.0 + dy / (h * 0.6)) * (1 - t));  // the trail
            c.set(x, y, heat_px(std::min(1.0, heat * (1.0 - 0.5 * t)), n));
        }
    return c;
}

// A flame tongue over its anchor: a broad base narrowing to a swaying tip.
Canvas flame_picture(int w, int h, double strength, double sway, int n, int seed) {
    Canvas c(w, h);
    // The tongue's widest row, 72% of the way down. The records from 47 up put their anchor on
    // this row, so change both together.
    const double base = h * 0.72;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double up = (base - (y + 0.5)) / base;  // 0 at the base, 1 at the top
            // Below the base the outline is half an ellipse that closes at the bottom edge; above
            // it the width shrinks towards the tip.
            double half = w / 2.0 * (up < 0 ? std::sqrt(std::max(0.0, 1 - (up * base / (h - base)) * (up * base / (h - base))))
                                             : std::pow(std::max(0.0, 1 - up), 0.7));
            // Both shifts are multiplied by up, so the base stays centred while the tip moves.
            const double centre = w / 2.0 + sway * up * up * w * 0.3 + std::sin(up * 5 + seed) * w * 0.06 * up;
            const double dx = std::abs(x + 0.5 - centre);
            if (half <= 0.5 || dx > half) continue;
            double heat = (1.0 - dx / half) * (up < 0 ? 1.0 : 1.0 - 0.55 * up) * strength;
            heat -= 0.25 * effect_noise(x, y, seed);
            // The added 0.15 lets a rim pixel, whose own heat is near 0, pass the cut of 0.1 only
            // where the noise is under 0.2. That makes the edge ragged.
            c.set(x, y, heat_px(std::min(1.0, heat + 0.15), n));
        }
    return c;
}

// A camera flash: a white core with four long and four short rays.
Canvas flash_picture(int w, int h, int n) {
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r, d = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            // The cosine term gives the four long rays along the axes, the sine term the four
            // short ones on the diagonals at half strength.
            const double rays = std::pow(std::abs(std::cos(2 * a)), 24.0) + 0.5 * std::pow(std::abs(std::sin(2 * a)), 24.0);
            const double heat = std::max(0.0, 1.0 - d * 2.2) * 1.2 + rays * std::max(0.0, 1.0 - d);
            // For the 3 by 3 flash a cut of -1 maps even heat 0 to the middle of the ramp, so all
            // nine pixels are lit. With 0.08 its corners, at about 0.03, would drop out.
            c.set(x, y, heat_px(std::min(1.0, heat), n, w <= 3 ? -1.0 : 0.08));
        }
    return c;
}

// The effects' eleven palettes: take-off fire, dust, two spark sets and
// the trail's seven flame palettes (the three it starts in, then the ones
// its lists change to as a flame burns out).
struct EffectPalettes {
    int takeoff, dust, spark, spark_b, p44, p45, p46, p47, p49, p50, p51;
};
// Made once, at the first call; later calls return the same numbers whatever g they pass.
const EffectPalettes& effect_palettes(Gen& g) {
    static const EffectPalettes p = [&] {
        const std::vector<Rgb> fire_stops = {{110, 0, 0}, {230, 40, 0}, {255, 130, 0}, {255, 215, 50}, {255, 255, 225}};
        EffectPalettes e;
        e.takeoff = g.palette_new(heat_palette(40, fire_stops));
        e.dust = g.palette_new(heat_palette(20, {{80, 70, 62}, {150, 138, 122}, {225, 215, 200}}));
        e.spark = g.palette_new(heat_palette(24, {{200, 60, 0}, {255, 170, 20}, {255, 240, 120}, {255, 255, 255}}));
        e.spark_b = g.palette_new(heat_palette(24, {{40, 80, 200}, {140, 190, 255}, {255, 255, 255}}));
        e.p44 = g.palette_new(heat_palette(32, {{120, 0, 0}, {235, 50, 0}, {255, 150, 20}, {255, 230, 120}}));
        e.p45 = g.palette_new(heat_palette(32, {{140, 20, 0}, {250, 100, 0}, {255, 190, 40}, {255, 245, 170}}));
        e.p46 = g.palette_new(heat_palette(32, {{160, 40, 0}, {255, 140, 10}, {255, 220, 70}, {255, 255, 210}}));
        e.p47 = g.palette_new(heat_palette(32, {{220, 90, 0}, {255, 200, 40}, {255, 250, 170}, {255, 255, 255}}));
        e.p49 = g.palette_new(heat_palette(32, {{130, 25, 0}, {230, 90, 0}, {255, 160, 30}}));
        e.p50 = g.palette_new(heat_palette(32, {{100, 10, 0}, {200, 45, 0}, {245, 110, 10}}));
        e.p51 = g.palette_new(heat_palette(32, {{50, 10, 5}, {130, 25, 5}, {200, 60, 10}}));
        return e;
    }();
    return p;
}

// Holds -1 for an effect until effect_record has run for it, so effect_palette is of use only
// after that.
std::vector<int> effect_palette_of(59, -1);

}  // namespace

// Throws for k outside 0-58.
int effect_palette(int k) { return effect_palette_of.at(static_cast<std::size_t>(k)); }

// The number k picks the effect and its moment: each range restarts its own count i, from which
// size, time and shape follow. The n passed to a picture is one less than its palette's size,
// since entry 0 is no ramp colour.
GlobRecord effect_record(Gen& g, int k) {
    const EffectPalettes& e = effect_palettes(g);
    GlobRecord r;
    r.family = "EffectImageTable";
    r.k = k;
    if (k <= 12) {
        const int w = 30 + 5 * k, h = 18 + (5 * k) / 2;
        // centred 14 pixels left of its anchor: the burst stands under the
        // player, whose court x the creation adds 14 to
        put_picture(r, takeoff_picture(w, h, k / 12.0, 39, k), e.takeoff, w / 2 + 14, h - 1, g);
    } else if (k <= 22) {
        // Whole-number division: the height grows from 9 at i = 0 to 9 + 72 / 5 = 23 at i = 9, the
        // width from 13 to 31.
        const int i = k - 13, w = 13 + 2 * i, h = 9 + (8 * i) / 5;
        put_picture(r, puff_picture(w, h, i / 9.0, 19, k), e.dust, w / 2 + 8, h - 1, g);
    } else if (k <= 32) {
        const int i = k - 23;
        put_picture(r, spark_picture(15 - i / 4, 15 - i / 3, i / 9.0, 4, 23, i), e.spark, 7, 9, g);
    } else if (k <= 43) {
        const int i = k - 33;
        put_picture(r, spark_picture(15 - i / 4, 15 - i / 3, i / 10.0, 8, 23, i + 5), e.spark_b, 7, 9, g);
    } else if (k <= 46) {
        // the trail's young flames, in the palettes they start in
        const int i = k - 44, palettes[3] = {e.p44, e.p45, e.p46};
        put_picture(r, flame_picture(20 + 2 * i, 24 + 2 * i, 0.85, (i - 1) * 0.5, 31, k), palettes[i], 10 + i, 17 + i, g);
    } else if (k <= 53) {
        const int i = k - 47, w = 26 + 2 * i, h = 30 + 3 * i;
        const int palettes[7] = {e.p47, e.p46, e.p49, e.p50, e.p51, e.p51, e.p50};
        put_picture(r, flame_picture(w, h, 1.0 - 0.05 * i, std::sin(i * 1.3) * 0.6, 31, k), palettes[i], w / 2, static_cast<int>(h * 0.72), g);
    } else {
        // dying wisps
        const int i = k - 54, w = 30 - 4 * i, h = 36 - 5 * i;
        put_picture(r, flame_picture(w, h, 0.7 - 0.1 * i, std::cos(i * 1.1) * 0.5, 31, k), e.p51, w / 2, static_cast<int>(h * 0.72), g);
    }
    effect_palette_of[static_cast<std::size_t>(k)] = r.palette;
    return r;
}

void draw_effect_art(Gen& g, std::vector<GlobRecord>& recs) {
    using namespace fx_records;
    // The flashes are drawn even when no sheets are wanted, since their records are filled here;
    // the early return must stay below them.
    const int flash = overlay_palette_number(g);
    static const int sizes[7][4] = {{3, 3, 1, 1},     {9, 9, 4, 4},     {20, 19, 10, 9}, {35, 37, 17, 18},
                                    {22, 23, 11, 11}, {50, 44, 24, 22}, {61, 51, 30, 25}};
    for (int i = 0; i < 7; ++i) {
        GlobRecord& r = recs.at(static_cast<std::size_t>(CAMERA_FLASH_FIRST + i));
        Canvas pic = flash_picture(sizes[i][0], sizes[i][1], OVERLAY_FLASH_N);
        // Moves the ramp 1..n to start at OVERLAY_FLASH in the overlay palette: pixel 1 becomes
        // OVERLAY_FLASH itself. Pixel 0 must stay 0.
        for (u8& v : pic.px)
            if (v) v = static_cast<u8>(v + OVERLAY_FLASH - 1);
        put_picture(r, pic, flash, sizes[i][2], sizes[i][3], g);
    }

    if (!g.want_sheets) return;
    const EffectPalettes& e = effect_palettes(g);
    // Reads pictures already in recs, so the effect records must be in place first. It keeps
    // pointers into recs, which must not be resized meanwhile.
    auto strip = [&](const char* name, int first, int last, int palette, int scale) {
        std::vector<const Canvas*> pics;
        for (int k = first; k <= last; ++k) pics.push_back(&recs.at(static_cast<std::size_t>(EFFECT_FIRST + k)).pic);
        fx_sheet(g, name, pics, g.palette(palette), scale);
    };
    strip("Fx fire take-off", 0, 12, e.takeoff, 2);
    strip("Fx take-off puffs", 13, 22, e.dust, 4);
    strip("Fx sparks A", 23, 32, e.spark, 4);
    // Works because both spark palettes have 24 entries, so a pixel means the same step of heat in
    // either.
    strip("Fx sparks B, drawn in A's palette", 33, 43, e.spark, 4);
    // One palette for the whole strip, though the records use seven; all of those have 32 entries.
    strip("Fx trail flames", 44, 58, e.p46, 3);
    std::vector<const Canvas*> pics;
    for (int i = 0; i < 7; ++i) pics.push_back(&recs.at(static_cast<std::size_t>(CAMERA_FLASH_FIRST + i)).pic);
    fx_sheet(g, "Fx camera flashes", pics, g.palette(flash), 3);
}
