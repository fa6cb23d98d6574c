#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell/palette_rows.h"

namespace {

constexpr u16 GUARD = 0xBEEF;

// Both ways through the palette, the wide one where this processor has it,
// against the plain rule, for rows shorter and longer than one wide step,
// at odd source and destination offsets, with guard pixels on both sides.
TEST(PaletteRows, EveryPathMatchesThePlainRule) {
    std::mt19937 rng(7);
    std::vector<u16> pal(256);
    for (auto& c : pal) c = static_cast<u16>(rng());
    std::vector<bool> paths{false};
    if (PaletteRows::wide_available()) paths.push_back(true);
    for (bool wide : paths) {
        PaletteRows::allow_wide(wide);
        const PaletteRows rows(pal.data());
        for (int n : {0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 100, 128, 200, 400}) {
            for (int transparent_share : {0, 1, 2, 4}) {  // none, all, half, a quarter
                const int off = n % 5;
                std::vector<u8> src(n + off + 3);
                for (auto& v : src) {
                    v = static_cast<u8>(rng());
                    if (transparent_share && rng() % transparent_share == 0) v = 0;
                }
                std::vector<u16> before(n + off + 2);
                for (auto& c : before) c = static_cast<u16>(rng());
                before.front() = GUARD;
                before.back() = GUARD;
                for (bool paint : {true, false}) {
                    std::vector<u16> d = before;
                    u16* row = d.data() + 1 + off;
                    const u8* s = src.data() + off;
                    if (paint)
                        rows.paint(row, s, n);
                    else
                        rows.copy(row, s, n);
                    for (int j = 0; j < n; ++j) {
                        const u16 want = paint && s[j] == 0 ? before[1 + off + j] : pal[s[j]];
                        ASSERT_EQ(row[j], want) << "wide " << wide << " paint " << paint << " n " << n << " at " << j;
                    }
                    for (int j = 0; j < 1 + off; ++j) EXPECT_EQ(d[j], before[j]);
                    EXPECT_EQ(d.back(), GUARD);
                }
            }
        }
    }
    PaletteRows::allow_wide(true);
}

}  // namespace
