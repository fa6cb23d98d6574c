/*
 * Copies and enlarges 16-bit pixel rows. Both stretch functions widen a row from 400 to 640 pixels
 * through stretch_row and place rows by a running integer sum. One repeats source rows; the other
 * draws each once and leaves gaps, which stretch_fill_rows closes when given the same row counts.
 */
#include <cstring>

#include "shell/display.h"

namespace {
constexpr int32_t kSourceWidth = 400;

// Five pixels become eight by doubling the second, third and fifth. The 80 groups read 800 bytes
// and write 1280.
void stretch_row(const uint8_t* src_row, uint8_t* dst_row) {
    uint16_t p[5];
    for (int32_t g = 0; g < kSourceWidth / 5; ++g) {
        std::memcpy(p, src_row + g * 10, 10);
        const uint16_t out[8] = {p[0], p[1], p[1], p[2], p[2], p[3], p[4], p[4]};
        std::memcpy(dst_row + g * 16, out, 16);
    }
}
}  // namespace

// Nothing is clipped, and memcpy forbids overlapping rows. Pitches count bytes, x positions
// two-byte pixels.
void fb_copy_rect(const SurfaceLock& src, int32_t src_x, int32_t src_y, const SurfaceLock& dst,
                  int32_t dst_x, int32_t dst_y, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(dst.bits + static_cast<ptrdiff_t>(dst_y + y) * dst.pitch + dst_x * 2,
                    src.bits + static_cast<ptrdiff_t>(src_y + y) * src.pitch + src_x * 2,
                    static_cast<size_t>(width) * 2);
}

void fb_stretch_wide(const uint8_t* src, int32_t src_pitch, uint8_t* dst, int32_t dst_pitch,
                     int32_t src_rows, int32_t dst_rows) {
    int32_t a = dst_rows / 2;
    int32_t s = 0;
    for (int32_t j = 0; j < dst_rows; ++j) {
        stretch_row(src + static_cast<ptrdiff_t>(s) * src_pitch, dst + static_cast<ptrdiff_t>(j) * dst_pitch);
        // With 3 rows into 4, a starts at 2 and source rows 0, 1, 2, 2 are drawn.
        a -= src_rows;
        if (a <= 0) {
            a += dst_rows;
            ++s;
        }
    }
}

void fb_stretch_wide_spread(const uint8_t* src, int32_t src_pitch, uint8_t* dst, int32_t dst_pitch,
                            int32_t src_rows, int32_t dst_rows) {
    int32_t b = src_rows + (dst_rows - src_rows) / 2;
    int32_t j = 0;
    for (int32_t s = 0; s < src_rows; ++s) {
        stretch_row(src + static_cast<ptrdiff_t>(s) * src_pitch, dst + static_cast<ptrdiff_t>(j) * dst_pitch);
        // With 3 rows into 4, b starts at 3 and the rows land on 0, 1 and 3.
        b -= src_rows;
        if (b > 0) {
            b -= src_rows;
            j += 2;
        } else {
            j += 1;
        }
        b += dst_rows;
    }
}

void stretch_fill_rows(Surface& surface, int32_t first_row, int32_t src_rows, int32_t dst_rows) {
    // Starts as b does above, so the same gaps are found: 3 into 4 copies row 1 to row 2.
    int32_t e = src_rows + (dst_rows - src_rows) / 2;
    const int32_t width = surface.width();
    for (int32_t r = first_row; r < first_row + dst_rows - 1; ++r) {
        e -= src_rows;
        if (e > 0) surface.blt_fast(0, r + 1, surface, Rect{0, r, width, r + 1});
        else e += dst_rows;
    }
}
