#include "shell/blitter.h"

#include <cstring>
#include <vector>

u8* blit_origin = nullptr;
s32 blit_stride = 0;
s32 blit_clip_width = GAME_AREA_WIDTH;
s32 blit_clip_height = GAME_AREA_HEIGHT;
s32 game_area_x = 0;
s32 game_area_y = 0;

void blit_set_target(u8* surface, s32 pitch) {
    blit_stride = pitch;
    blit_origin = surface + static_cast<std::ptrdiff_t>(pitch) * game_area_y + 2 * game_area_x;
}

namespace {

// One axis of a draw: destination start and count, and the source position
// (16.16) of the first drawn pixel with its step per drawn pixel. 64 bits
// so that no size or scale can wrap.
struct Axis {
    s64 dst;
    s64 count;
    s64 src;
    s64 step;
};

Axis axis_unscaled(s32 pos, s32 size, bool flip) {
    if (flip) return {s64{pos} - (size - 1), size, s64{size - 1} << 16, -0x10000};
    return {pos, size, 0, 0x10000};
}

// False when the drawn size comes out 0 (checked before the division).
bool axis_scaled(s32 pos, s32 size, s32 scale, bool flip, Axis& a) {
    s64 drawn = (s64{size} * scale) >> 16;
    if (drawn <= 0) return false;
    s64 step = static_cast<s64>((u64{1} << 32) / static_cast<u64>(scale));
    if (flip) {
        // Sample the middle of each step from the right edge in.
        a = {s64{pos} - drawn + 1, drawn, (s64{size} << 16) + ((-step) >> 1), -step};
    } else {
        a = {pos, drawn, step >> 1, step};
    }
    return true;
}

bool clip_axis(Axis& a, s32 limit) {
    if (a.dst < 0) {
        a.count += a.dst;
        if (a.count <= 0) return false;
        a.src -= a.dst * a.step;
        a.dst = 0;
    }
    if (limit - a.dst <= 0) return false;
    if (a.count > limit - a.dst) a.count = limit - a.dst;
    return true;
}

void draw_copy16(const SpriteRecord& r, const Axis& ax, const Axis& ay, u8* dst) {
    s64 sy = ay.src;
    const int cols = static_cast<int>(ax.count);
    const s64 x0 = ax.src >> 16;
    for (s64 k = 0; k < ay.count; ++k, sy += ay.step, dst += blit_stride) {
        const u8* row = r.pixels + (sy >> 16) * r.stride;
        if (ax.step > 0) {
            std::memcpy(dst, row + 2 * x0, 2 * static_cast<std::size_t>(cols));
        } else {
            u16* d = reinterpret_cast<u16*>(dst);
            const u8* s = row + 2 * x0;
            for (int j = 0; j < cols; ++j, s -= 2) std::memcpy(d + j, s, 2);
        }
    }
}

// Without a branch: transparent pixels are frequent and unpredictable at
// the edges of a picture. Colour 0 is looked up but never shown.
inline void keep_or_paint(u16& d, u8 v, const u16* pal) {
    const u16 keep = static_cast<u16>((v != 0) - 1);  // 0xFFFF for index 0
    d = static_cast<u16>((pal[v] & ~keep) | (d & keep));
}

// Four pixels, the first in the low byte of q.
inline void paint4(u16* d, u32 q, const u16* pal) {
    if (q == 0) return;
    const u8 a = q & 0xFF, b = (q >> 8) & 0xFF, c = (q >> 16) & 0xFF, e = q >> 24;
    if (a && b && c && e) {
        const u64 four = u64{pal[a]} | u64{pal[b]} << 16 | u64{pal[c]} << 32 | u64{pal[e]} << 48;
        std::memcpy(d, &four, 8);
        return;
    }
    keep_or_paint(d[0], a, pal);
    keep_or_paint(d[1], b, pal);
    keep_or_paint(d[2], c, pal);
    keep_or_paint(d[3], e, pal);
}

// Paints n pixels of 8-bit source through the palette, skipping index 0.
// Eight source bytes at a time, held in a register: all transparent is
// skipped, all opaque is drawn four pixels per 64-bit store.
// fetch8(j) gives source pixels j..j+7 (pixel j in the low byte),
// fetch1(j) pixel j.
template <class Fetch8, class Fetch1>
inline void paint_row(u16* d, int n, const u16* pal, Fetch8 fetch8, Fetch1 fetch1) {
    constexpr u64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const u64 q = fetch8(j);
        if (q == 0) continue;
        if (((q - ones) & ~q & highs) == 0) {
            u64 lo = u64{pal[q & 0xFF]} | u64{pal[(q >> 8) & 0xFF]} << 16 |
                     u64{pal[(q >> 16) & 0xFF]} << 32 | u64{pal[(q >> 24) & 0xFF]} << 48;
            u64 hi = u64{pal[(q >> 32) & 0xFF]} | u64{pal[(q >> 40) & 0xFF]} << 16 |
                     u64{pal[(q >> 48) & 0xFF]} << 32 | u64{pal[q >> 56]} << 48;
            std::memcpy(d + j, &lo, 8);
            std::memcpy(d + j + 4, &hi, 8);
        } else {
            paint4(d + j, static_cast<u32>(q), pal);
            paint4(d + j + 4, static_cast<u32>(q >> 32), pal);
        }
    }
    if (j + 4 <= n) {
        paint4(d + j, u32{fetch1(j)} | u32{fetch1(j + 1)} << 8 | u32{fetch1(j + 2)} << 16 |
                          u32{fetch1(j + 3)} << 24, pal);
        j += 4;
    }
    for (; j < n; ++j) keep_or_paint(d[j], fetch1(j), pal);
}

// Column table scratch; nothing carries from one call to the next.
std::vector<s32> column_scratch;

// Modes 3 and 6. Rows that step one source column at a time to the right
// read the source straight; all others sample through a column table
// worked out once per sprite.
void draw_palette(const SpriteRecord& r, const Axis& ax, const Axis& ay, u8* dst) {
    const u16* pal = r.palette;
    const int cols = static_cast<int>(ax.count);
    const bool direct = ax.step == 0x10000;
    if (!direct) {
        column_scratch.resize(cols);
        s64 sx = ax.src;
        for (int j = 0; j < cols; ++j, sx += ax.step) column_scratch[j] = static_cast<s32>(sx >> 16);
    }
    const s32* col = column_scratch.data();
    const s64 x0 = ax.src >> 16;
    s64 sy = ay.src;
    for (s64 k = 0; k < ay.count; ++k, sy += ay.step, dst += blit_stride) {
        const u8* s = r.pixels + (sy >> 16) * r.stride;
        u16* d = reinterpret_cast<u16*>(dst);
        if (direct) {
            const u8* row = s + x0;
            paint_row(
                d, cols, pal,
                [row](int j) {
                    u64 q;
                    std::memcpy(&q, row + j, 8);
                    return q;
                },
                [row](int j) { return row[j]; });
        } else {
            paint_row(
                d, cols, pal,
                [s, col](int j) {
                    const s32* c = col + j;
                    return u64{s[c[0]]} | u64{s[c[1]]} << 8 | u64{s[c[2]]} << 16 | u64{s[c[3]]} << 24 |
                           u64{s[c[4]]} << 32 | u64{s[c[5]]} << 40 | u64{s[c[6]]} << 48 |
                           u64{s[c[7]]} << 56;
                },
                [s, col](int j) { return s[col[j]]; });
        }
    }
}

}  // namespace

void blit_sprite(const SpriteRecord& r) {
    if (!r.pixels || r.width <= 0 || r.height <= 0) return;
    const bool fx = r.flips & BLIT_FLIP_X, fy = r.flips & BLIT_FLIP_Y;
    Axis ax, ay;
    switch (r.mode) {
    case BLIT_COPY16:
    case BLIT_PALETTE:
        ax = axis_unscaled(r.x, r.width, fx);
        ay = axis_unscaled(r.y, r.height, fy);
        break;
    case BLIT_SCALED:
        if (!axis_scaled(r.x, r.width, r.x_scale, fx, ax)) return;
        if (!axis_scaled(r.y, r.height, r.y_scale, fy, ay)) return;
        break;
    default:
        return;
    }
    if (r.clip && (!clip_axis(ay, blit_clip_height) || !clip_axis(ax, blit_clip_width))) return;

    u8* dst = blit_origin + ay.dst * blit_stride + 2 * ax.dst;
    switch (r.mode) {
    case BLIT_COPY16: draw_copy16(r, ax, ay, dst); break;
    default: draw_palette(r, ax, ay, dst); break;
    }
}
