// The attract sequence from boot, twice in one program: the same frames and
// the same game memory at the same ticks, into the first demonstration
// game. Game code sees only random_seed and the tick count.
#include <cstdint>
#include <cstdio>

#include "runtime/memory.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

u64 fnv1a(const void* data, std::size_t n, u64 h = 0xcbf29ce484222325ull) {
    const u8* p = static_cast<const u8*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

struct Sample {
    int tick;
    u64 frame, memory;
    bool operator==(const Sample&) const = default;
};

constexpr int kEvery = 10;
constexpr int kIntoDemo = 1500;

// From boot until kIntoDemo ticks into the first demonstration, or `ticks`
// when given.
std::vector<Sample> attract_samples(int ticks, int* demo_at) {
    Harness h;
    std::vector<Sample> out;
    int end = ticks > 0 ? ticks : 20000;
    for (int t = 1; t <= end; ++t) {
        h.run_ticks(1);
        if (ticks == 0 && *demo_at < 0 && attract_page() == DEMO_1) *demo_at = t, end = t + kIntoDemo;
        if (t % kEvery) continue;
        const std::vector<u16> f = h.frame();
        // Game memory, both its persistent region and game_ram, every 5th sample.
        const u64 m = t % (5 * kEvery) ? 0 : fnv1a(mem_read_span(PERSIST_BASE, GAME_RAM_END - PERSIST_BASE),
                                                 GAME_RAM_END - PERSIST_BASE);
        out.push_back({t, fnv1a(f.data(), f.size() * sizeof(u16)), m});
    }
    return out;
}

TEST(Determinism, TheAttractSequenceFromBootGivesTheSameFramesTwice) {
    int demo_at = -1, unused = 0;
    const std::vector<Sample> first = attract_samples(0, &demo_at);
    ASSERT_GT(demo_at, 0) << "no demonstration game";
    std::printf("demonstration from tick %d\n", demo_at);
    const std::vector<Sample> second = attract_samples(first.back().tick, &unused);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].frame, second[i].frame) << "frames differ at tick " << first[i].tick;
        ASSERT_EQ(first[i].memory, second[i].memory) << "game memory differs at tick " << first[i].tick;
    }
    // The frames change as the pages go by: the runs compared pictures.
    std::vector<u64> frames;
    for (const Sample& s : first) frames.push_back(s.frame);
    std::sort(frames.begin(), frames.end());
    EXPECT_GT(std::unique(frames.begin(), frames.end()) - frames.begin(), 100);
}

}  // namespace
