// A demonstration match on the headless platform: four computer players on
// an arena court, every frame drawn and presented, ticks of the real main
// loop per second of this machine's time and how many times real time that
// is (the game runs 50 ticks a second). Where the processor has the wide
// palette rows, blocks of ticks alternate between them and the portable
// ones, so that both figures come from the same stretch of the same match.
// A second argument names a PNG for the last frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "shell/palette_rows.h"
#include "tests/harness/harness.h"

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
    constexpr int BLOCK = 500;
    Harness h;
    h.run_ticks(10);
    h.start_demo_match(0x5EED1234, 3, 11);
    h.run_ticks(700);  // past the tip-off
    const int presents_before = h.platform.presents;
    const bool both = PaletteRows::wide_available();
    double seconds[2] = {0, 0};
    int run[2] = {0, 0};
    for (int done = 0, block = 0; done < ticks; ++block) {
        const int n = std::min(BLOCK, ticks - done);
        const int wide = both ? block & 1 : 0;
        PaletteRows::allow_wide(wide);
        const auto start = std::chrono::steady_clock::now();
        h.run_ticks(n);
        seconds[wide] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run[wide] += n;
        done += n;
    }
    const int frames = h.platform.presents - presents_before;
    std::printf("demonstration match, headless: %d ticks (%d frames presented)\n", ticks, frames);
    const char* names[2] = {"portable rows", "wide rows"};
    double per_second[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
        if (run[w] == 0) continue;
        per_second[w] = run[w] / seconds[w];
        std::printf("  %-13s %6d ticks in %.3f s: %.0f ticks/s, %.1f times real time\n", names[w], run[w],
                    seconds[w], per_second[w], per_second[w] / 50.0);
    }
    if (both) std::printf("  wide / portable: %.2f\n", per_second[1] / per_second[0]);
    if (argc > 2 && !h.write_png(argv[2])) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return frames == ticks ? 0 : 1;
}
