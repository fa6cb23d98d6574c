// The program's icon: an orange ball with its seams over a night-sky tile
// with a dark roof line, drawn anew at each size (sampled 4 x 4 a pixel)
// so that the seams stay a pixel wide and readable at 16 pixels. PNGs for
// the desktop's icon theme, and a 32-bit BMP for the game's window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "content/program_icon.h"
#include "tools/contentgen/gen.h"
#include "tools/png/png_write.h"

namespace {

struct Rgba {
    double r, g, b, a;
};

Rgba over(Rgba top, Rgba under) {
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mixc = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mixc(top.r, under.r), mixc(top.g, under.g), mixc(top.b, under.b), a};
}

// The colour at (x, y), both 0-1 across the icon, of `size` pixels; seam the
// width of a seam. Small icons keep only the ball's cross, which they can
// show.
Rgba icon_at(double x, double y, double seam, int size) {
    Rgba c{0, 0, 0, 0};
    // The tile: a rounded square.
    const double m = 0.03, r = 0.2;
    const double dx = std::max({m + r - x, 0.0, x - (1 - m - r)}), dy = std::max({m + r - y, 0.0, y - (1 - m - r)});
    if (dx * dx + dy * dy > r * r) return c;
    c = {24 + 50 * y, 20 + 20 * y, 70 + 50 * y, 1};
    // The roof line of a city at night.
    const int block = static_cast<int>(x * 7);
    const double roof = 0.86 - 0.05 * ((block * 5) % 3);
    if (y > roof) c = {14, 12, 34, 1};
    // The ball, lit from the top left.
    const double cx = 0.5, cy = 0.46, br = 0.33;
    const double bx = x - cx, by = y - cy, d = std::sqrt(bx * bx + by * by);
    if (d > br) return c;
    const double light = std::clamp(1.0 - 0.45 * std::hypot(bx + 0.12, by + 0.12) / br, 0.45, 1.0);
    Rgba ball{245 * light, 125 * light, 30 * light, 1};
    const double half = seam / 2;
    const bool curves = size >= 32;
    const bool on_seam = std::abs(bx) < half || std::abs(by) < half ||
                         (curves && std::abs(std::hypot(bx + 1.05 * br, by) - 0.8 * br) < half) ||
                         (curves && std::abs(std::hypot(bx - 1.05 * br, by) - 0.8 * br) < half) ||
                         (curves && d > br - seam * 0.8);
    if (on_seam) ball = {45, 22, 12, 1};
    return over(ball, c);
}

// The icon at size x size pixels, RGBA rows.
std::vector<u8> icon_pixels(int size) {
    const double seam = std::max(0.045, 1.0 / size);
    std::vector<u8> px(static_cast<std::size_t>(size) * size * 4);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = icon_at((x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size, seam, size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            u8* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            const auto channel = [&](double v) { return static_cast<u8>(std::clamp(std::lround(v), 0l, 255l)); };
            p[0] = channel(a > 0 ? r / a : 0);
            p[1] = channel(a > 0 ? g / a : 0);
            p[2] = channel(a > 0 ? b / a : 0);
            p[3] = channel(a * 255.0 / (kSamples * kSamples));
        }
    return px;
}

void put32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// A 32-bit BMP with its alpha (a version 4 header with colour masks), rows
// from the top.
std::vector<u8> bmp_of(const std::vector<u8>& rgba, int size) {
    std::vector<u8> out{'B', 'M'};
    const u32 header = 14 + 108, bytes = static_cast<u32>(rgba.size());
    put32(out, header + bytes);
    put32(out, 0);
    put32(out, header);
    for (u32 v : {108u, static_cast<u32>(size), static_cast<u32>(-size)}) put32(out, v);
    out.insert(out.end(), {1, 0, 32, 0});  // planes, bits
    for (u32 v : {3u, bytes, 2835u, 2835u, 0u, 0u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 0x73524742u})
        put32(out, v);  // bit fields, sizes, 72 dpi, colours, masks, sRGB
    out.resize(out.size() + 48, 0);  // end points and gamma, unused for sRGB
    for (std::size_t i = 0; i < rgba.size(); i += 4) out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    return out;
}

}  // namespace

void build_icon(Gen& g) {
    for (const int size : kIconSizes) {
        const std::vector<u8> px = icon_pixels(size);
        const std::filesystem::path path = std::filesystem::path(g.out_dir) / icon_png_name(size);
        std::filesystem::create_directories(path.parent_path());
        if (!png_write_rgba(path.string(), size, size, px.data())) throw std::runtime_error("cannot write " + path.string());
        if (size == kWindowIconSize) g.write_file(kWindowIconName, bmp_of(px, size));
        RgbCanvas sheet(size, size);
        for (int i = 0; i < size * size; ++i)
            sheet.px[static_cast<std::size_t>(i)] = {px[i * 4 + 0] * px[i * 4 + 3] / 255,
                                                     px[i * 4 + 1] * px[i * 4 + 3] / 255,
                                                     px[i * 4 + 2] * px[i * 4 + 3] / 255};
        g.sheet(icon_png_name(size), sheet);
    }
}
