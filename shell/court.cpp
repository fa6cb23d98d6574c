#include "shell/court.h"

#include <algorithm>

#include "runtime/memory.h"
#include "runtime/objects.h"
#include "shell/blitter.h"
#include "shell/display_list.h"
#include "shell/palette_rows.h"

s32& court_scroll_x = game_var<s32>("court_scroll_x");
s16 (&court_row_offsets)[COURT_SHIFT_ROWS] = game_var<s16[COURT_SHIFT_ROWS]>("court_row_offsets");
u32& court_palette = game_var<u32>("court_palette");
s32 court_row_step = 0;
s32 court_first_row_shift = 0;
s32 court_first_row_shift_saved = 0;
Addr court_default_palette = 0;

void court_shifts_update() {
    // The scroll stays within +-512.0, so the shift by 6 fits.
    court_row_step = static_cast<s32>(static_cast<u32>(court_scroll_x) << 6) / 12227;
    u32 acc = static_cast<u32>(court_scroll_x);
    for (int i = 0; i < COURT_SHIFT_ROWS; ++i, acc += static_cast<u32>(court_row_step))
        court_row_offsets[i] = static_cast<s16>(static_cast<s32>(acc) >> 16);
    court_first_row_shift = static_cast<s32>(static_cast<u32>(court_scroll_x) +
                                             40u * static_cast<u32>(court_row_step));
    court_first_row_shift_saved = court_first_row_shift;
}

namespace {

u16* area_row(s64 row) { return reinterpret_cast<u16*>(blit_origin + row * blit_stride); }

void fill_rows(s64 from, s64 to, u16 colour) {
    from = std::max<s64>(from, 0);
    to = std::min<s64>(to, GAME_AREA_HEIGHT);
    for (s64 r = from; r < to; ++r) std::fill_n(area_row(r), GAME_AREA_WIDTH, colour);
}

// One image row from column col on; pixels the image lacks show colour 0.
void court_row(u16* d, const u8* src, s64 col, s64 width, const PaletteRows& rows) {
    const s64 from = std::clamp<s64>(-col, 0, GAME_AREA_WIDTH);
    const s64 to = std::clamp<s64>(width - col, from, GAME_AREA_WIDTH);
    std::fill(d, d + from, u16{0});
    if (to > from) rows.copy(d + from, src + col + from, static_cast<int>(to - from));
    std::fill(d + to, d + GAME_AREA_WIDTH, u16{0});
}

}  // namespace

void court_draw() {
    const s64 top = (0x6E0000 - s64{camera_y}) >> 16;  // area row of image row 0
    fill_rows(0, std::min<s64>(top, GAME_AREA_HEIGHT), 0);
    if (top >= GAME_AREA_HEIGHT) return;

    const u16* pal = palette_host(court_palette ? court_palette : court_default_palette);
    const Bitmap& bm = court_bitmap;
    const bool drawable = pal && bm.pixels && bm.bits_per_pixel == 8;
    const PaletteRows rows(drawable ? pal : nullptr);

    s32 c = court_first_row_shift;
    s64 col = COURT_FIRST_COLUMN;
    for (int r = 0; r < COURT_IMAGE_ROWS && top + r < GAME_AREA_HEIGHT; ++r) {
        col += c >> 16;
        c = static_cast<s32>((static_cast<u32>(c) & 0xFFFF) + static_cast<u32>(court_row_step));
        if (top + r < 0) continue;  // the fraction still carries through rows above the area
        u16* d = area_row(top + r);
        if (drawable && r < bm.height)
            court_row(d, bm.pixels + s64{r} * bm.stride, col, bm.width, rows);
        else
            std::fill_n(d, GAME_AREA_WIDTH, u16{0});
    }
    court_first_row_shift = c;
    fill_rows(top + COURT_IMAGE_ROWS, GAME_AREA_HEIGHT, 0xFFFF);
}
