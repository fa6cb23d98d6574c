// A demonstration match drawn once on each palette-row path the processor
// has (portable, AVX2, wide): every presented frame the same, bit for bit.
// SKYBRAWL_ROW_PATH_TICKS sets how many ticks are compared (a longer run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/palette_rows.h"
#include "tests/harness/harness.h"

namespace {

// 64-bit words at a time: the frames are large and the test runs in the
// sanitised build too.
u64 frame_hash(const std::vector<u16>& f) {
    u64 h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i + 4 <= f.size(); i += 4) {
        u64 w;
        std::memcpy(&w, f.data() + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return h;
}

std::vector<u64> match_frames(RowPath path, int ticks) {
    PaletteRows::use_path(path);
    Harness h;
    h.run_ticks(10);
    h.start_demo_match(0x5EED1234, 3, 11);
    std::vector<u64> hashes;
    int presents = h.platform.presents;
    for (int t = 0; t < ticks; ++t) {
        h.run_ticks(1);
        if (h.platform.presents == presents) continue;
        presents = h.platform.presents;
        hashes.push_back(frame_hash(h.frame()));
    }
    return hashes;
}

TEST(RowPaths, EveryPathDrawsTheSameDemonstrationFrames) {
    const char* env = std::getenv("SKYBRAWL_ROW_PATH_TICKS");
    const int ticks = env ? std::atoi(env) : 600;  // the line-up and the players taking their places
    const std::vector<u64> portable = match_frames(RowPath::portable, ticks);
    ASSERT_GT(portable.size(), static_cast<std::size_t>(ticks) / 2);
    for (RowPath path : {RowPath::avx2, RowPath::wide}) {
        if (path > PaletteRows::best_path()) continue;
        const std::vector<u64> other = match_frames(path, ticks);
        ASSERT_EQ(other.size(), portable.size()) << "path " << int(path);
        for (std::size_t i = 0; i < portable.size(); ++i)
            ASSERT_EQ(other[i], portable[i]) << "path " << int(path) << " differs at frame " << i;
    }
    PaletteRows::use_path(RowPath::wide);
}

}  // namespace
