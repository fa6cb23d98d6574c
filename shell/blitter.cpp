#include "shell/blitter.h"

#include <algorithm>
#include <cstring>

#include "shell/palette_rows.h"
#include "shell/picture_copies.h"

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

// Sampled rows' columns; nothing carries from one call to the next.
SampledColumns sampled_columns;

// Modes 3 and 6. Rows that step one source column at a time, either way,
// are read straight from the source (a mirrored picture leftwards), or,
// off the wide path, copied run by run from the picture's 16-bit form where
// it has one; all other rows are sampled through a column table worked
// out once per sprite.
void draw_palette(const SpriteRecord& r, const Axis& ax, const Axis& ay, u8* dst) {
    const PaletteRows rows(r.palette);
    const int cols = static_cast<int>(ax.count);
    const bool rightwards = ax.step == 0x10000, leftwards = ax.step == -0x10000;
    const s64 x0 = ax.src >> 16;
    s64 sy = ay.src;
    if ((rightwards || leftwards) && !rows.wide()) {
        if (const PictureCopy* form = picture_copy(r, leftwards)) {
            const s64 first = leftwards ? r.width - 1 - x0 : x0;  // the form's column of the first pixel
            for (s64 k = 0; k < ay.count; ++k, sy += ay.step, dst += blit_stride) {
                const s64 row = sy >> 16;
                const u16* colours = form->colours + row * r.width;
                u16* d = reinterpret_cast<u16*>(dst) - first;  // indexed by the form's columns
                for (u32 i = form->row_runs[row]; i < form->row_runs[row + 1]; ++i) {
                    const s64 from = std::max<s64>(form->runs[i].from, first);
                    const s64 to = std::min<s64>(form->runs[i].to, first + cols);
                    if (from < to) std::memcpy(d + from, colours + from, 2 * static_cast<std::size_t>(to - from));
                }
            }
            return;
        }
    }
    const RowWay way = rightwards ? RowWay::rightwards : leftwards ? RowWay::leftwards : RowWay::sampled;
    if (way == RowWay::sampled) sampled_columns.set(ax.src, ax.step, cols);
    rows.paint_rows({dst, blit_stride, r.pixels, r.stride, sy, ay.step, ay.count, x0, cols}, way, sampled_columns);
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
