#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell/palette_rows.h"

namespace {

constexpr u16 ROW_GUARD = 0xBEEF;

// Every path this processor has, painting, painting leftwards and copying,
// against the plain rule, for rows shorter and longer than one vector step,
// at odd source and destination offsets, with guard pixels on both sides.
TEST(PaletteRows, EveryPathMatchesThePlainRule) {
    std::mt19937 rng(7);
    std::vector<u16> pal(256);
    for (auto& c : pal) c = static_cast<u16>(rng());
    for (RowPath path : {RowPath::portable, RowPath::avx2, RowPath::wide}) {
        if (path > PaletteRows::best_path()) continue;
        PaletteRows::use_path(path);
        const PaletteRows rows(pal.data());
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 63, 64, 65, 100, 128, 200, 400}) {
            for (int transparent_share : {0, 1, 2, 4}) {  // none, all, half, a quarter
                const int off = n % 5;
                std::vector<u8> src(n + off + 3);
                for (auto& v : src) {
                    v = static_cast<u8>(rng());
                    if (transparent_share && rng() % transparent_share == 0) v = 0;
                }
                std::vector<u16> before(n + off + 2);
                for (auto& c : before) c = static_cast<u16>(rng());
                before.front() = ROW_GUARD;
                before.back() = ROW_GUARD;
                enum Way { PAINT, LEFTWARDS, COPY };
                for (Way way : {PAINT, LEFTWARDS, COPY}) {
                    std::vector<u16> d = before;
                    u16* row = d.data() + 1 + off;
                    const u8* s = src.data() + off;
                    auto at = [&](int j) { return way == LEFTWARDS ? s[n - 1 - j] : s[j]; };
                    if (way == PAINT)
                        rows.paint(row, s, n);
                    else if (way == LEFTWARDS)
                        rows.paint_reversed(row, s + n - 1, n);
                    else
                        rows.copy(row, s, n);
                    for (int j = 0; j < n; ++j) {
                        const u16 want = way != COPY && at(j) == 0 ? before[1 + off + j] : pal[at(j)];
                        ASSERT_EQ(row[j], want) << "path " << int(path) << " way " << way << " n " << n
                                                << " at " << j;
                    }
                    for (int j = 0; j < 1 + off; ++j) EXPECT_EQ(d[j], before[j]);
                    EXPECT_EQ(d.back(), ROW_GUARD);
                }
            }
        }
    }
    PaletteRows::use_path(RowPath::wide);
}

// Sampled rows on every path against picking one by one: magnified and
// shrunk either way, so that 64 drawn pixels span a few source columns,
// up to 128, or more than 128 (picked one by one on the wide path too).
TEST(PaletteRows, SampledRowsOnEveryPathMatchPickingOneByOne) {
    std::mt19937 rng(11);
    std::vector<u16> pal(256);
    for (auto& c : pal) c = static_cast<u16>(rng());
    std::vector<u8> src(1000);
    for (auto& v : src) v = static_cast<u8>(rng() % 3 ? rng() : 0);
    for (RowPath path : {RowPath::portable, RowPath::avx2, RowPath::wide}) {
        if (path > PaletteRows::best_path()) continue;
        PaletteRows::use_path(path);
        const PaletteRows rows(pal.data());
        for (s64 step : {0x4000, 0xB000, 0x10000, 0x18000, 0x20000, 0x21000, 0x40000, -0x8000, -0x1C000, -0x30000}) {
            const int n = 100 + static_cast<int>(rng() % 100);
            const s64 first = step > 0 ? static_cast<s64>(rng() % 64) << 16 : (s64{999} << 16) - static_cast<s64>(rng() % 64);
            SampledColumns c;
            c.set(first, step, n);
            std::vector<u16> d(n + 2, ROW_GUARD), before = d;
            for (int j = 1; j <= n; ++j) before[j] = d[j] = static_cast<u16>(rng());
            rows.paint_sampled(d.data() + 1, src.data(), c, n);
            for (int j = 0; j < n; ++j) {
                const u8 v = src[static_cast<std::size_t>((first + j * step) >> 16)];
                ASSERT_EQ(d[1 + j], v ? pal[v] : before[1 + j]) << "path " << int(path) << " step " << step << " at " << j;
            }
            EXPECT_EQ(d.front(), ROW_GUARD);
            EXPECT_EQ(d.back(), ROW_GUARD);
        }
    }
    PaletteRows::use_path(RowPath::wide);
}

}  // namespace
