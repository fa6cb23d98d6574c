#include "shell/court.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// Off the wide path the court rows are copied from a 16-bit form of the
// image, coloured through the court palette as the rows are drawn: the
// same rows through the same palette frame after frame, and a straight
// copy costs far less than a lookup per pixel. Each row keeps the 8-bit
// pixels its colours came from and the columns coloured so far; a drawn
// stretch whose pixels or palette differ is coloured afresh, so a court
// loaded again or painted over never shows stale colours.
struct CourtForm {
    s64 width = 0, rows = 0;
    u16 palette[256] = {};
    std::vector<u8> source;     // rows x width, the pixels coloured
    std::vector<u16> colours;   // rows x width
    std::vector<s64> from, to;  // per row, the columns coloured

    // Ready for the image's size and the palette; forgets every row when either changed.
    void match(s64 w, s64 h, const u16* pal) {
        if (w == width && h == rows && std::memcmp(palette, pal, sizeof palette) == 0) return;
        width = w;
        rows = h;
        std::memcpy(palette, pal, sizeof palette);
        source.assign(static_cast<std::size_t>(w * h), 0);
        colours.assign(static_cast<std::size_t>(w * h), 0);
        from.assign(static_cast<std::size_t>(h), 0);
        to.assign(static_cast<std::size_t>(h), 0);
    }
    // Columns [a, b) of row r in 16 bits, from the image row src.
    const u16* row(s64 r, const u8* src, s64 a, s64 b, const PaletteRows& rows) {
        u8* kept = source.data() + r * width;
        u16* c = colours.data() + r * width;
        s64 &lo = from[r], &hi = to[r];
        auto colour = [&](s64 x, s64 y) {
            if (x >= y) return;
            std::memcpy(kept + x, src + x, static_cast<std::size_t>(y - x));
            rows.copy(c + x, src + x, static_cast<int>(y - x));
        };
        const s64 x = std::max(a, lo), y = std::min(b, hi);  // the stretch already coloured
        if (x < y && std::memcmp(kept + x, src + x, static_cast<std::size_t>(y - x)) == 0) {
            colour(a, x);  // extend it on either side
            colour(y, b);
            lo = std::min(a, lo);
            hi = std::max(b, hi);
        } else {
            colour(a, b);
            lo = a;
            hi = b;
        }
        return c;
    }
};
CourtForm court_form;

// One image row from column col on; pixels the image lacks show colour 0.
void court_row(u16* d, const u8* src, s64 r, s64 col, s64 width, const PaletteRows& rows) {
    const s64 from = std::clamp<s64>(-col, 0, GAME_AREA_WIDTH);
    const s64 to = std::clamp<s64>(width - col, from, GAME_AREA_WIDTH);
    std::fill(d, d + from, u16{0});
    if (to > from && rows.wide()) {
        rows.copy(d + from, src + col + from, static_cast<int>(to - from));
    } else if (to > from) {
        const u16* c = court_form.row(r, src, col + from, col + to, rows);
        std::memcpy(d + from, c + col + from, 2 * static_cast<std::size_t>(to - from));
    }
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
    if (drawable && !rows.wide()) court_form.match(bm.width, std::min(bm.height, COURT_IMAGE_ROWS), pal);

    s32 c = court_first_row_shift;
    s64 col = COURT_FIRST_COLUMN;
    for (int r = 0; r < COURT_IMAGE_ROWS && top + r < GAME_AREA_HEIGHT; ++r) {
        col += c >> 16;
        c = static_cast<s32>((static_cast<u32>(c) & 0xFFFF) + static_cast<u32>(court_row_step));
        if (top + r < 0) continue;  // the fraction still carries through rows above the area
        u16* d = area_row(top + r);
        if (drawable && r < bm.height)
            court_row(d, bm.pixels + s64{r} * bm.stride, r, col, bm.width, rows);
        else
            std::fill_n(d, GAME_AREA_WIDTH, u16{0});
    }
    court_first_row_shift = c;
    fill_rows(top + COURT_IMAGE_ROWS, GAME_AREA_HEIGHT, 0xFFFF);
}
