#pragma once
#include <cstdint>

#include "codec/bitmap.h"
#include "fuzz/fuzz_util.h"

// A bitmap that a reader filled is consistent, and every byte it claims is
// there to read (the address sanitizer checks the reads).
inline void check_bitmap(const Bitmap& bm) {
    if (!bm.pixels) return;
    FUZZ_CHECK(bm.width >= 1 && bm.height >= 1);
    FUZZ_CHECK(bm.stride % 4 == 0 && bm.stride >= bm.width * bm.bytes_per_pixel);
    FUZZ_CHECK(bm.bits_per_pixel == bm.bytes_per_pixel * 8);
    std::uint64_t sum = 0;
    for (std::int64_t i = 0; i < bm.byte_size(); ++i) sum += bm.pixels[i];
    FUZZ_CHECK(sum <= 255u * std::uint64_t(bm.byte_size()));
}
