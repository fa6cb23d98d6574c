// A demonstration match on the headless platform: four computer players on
// an arena court, every frame drawn and presented, ticks of the real main
// loop per second of this machine's time and how many times real time that
// is (the game runs 50 ticks a second). Blocks of ticks take turns among
// the palette-row paths the processor has (portable, AVX2, wide), so that
// every figure comes from the same stretch of the same match. Besides the
// wall-clock figure, one from the processor time the program used, which a
// machine shared with other work disturbs far less.
// A second argument names a PNG for the last frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/palette_rows.h"
#include "tests/harness/harness.h"

namespace {
double cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
    constexpr int BLOCK = 500;
    Harness h;
    h.run_ticks(10);
    h.start_demo_match(0x5EED1234, 3, 11);
    h.run_ticks(700);  // past the tip-off
    const int presents_before = h.platform.presents;
    const int paths = static_cast<int>(PaletteRows::best_path()) + 1;
    double seconds[3] = {0, 0, 0}, cpu[3] = {0, 0, 0};
    int run[3] = {0, 0, 0};
    for (int done = 0, block = 0; done < ticks; ++block) {
        const int n = std::min(BLOCK, ticks - done);
        const int path = block % paths;
        PaletteRows::use_path(static_cast<RowPath>(path));
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_seconds();
        h.run_ticks(n);
        seconds[path] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu[path] += cpu_seconds() - cpu_start;
        run[path] += n;
        done += n;
    }
    const int frames = h.platform.presents - presents_before;
    std::printf("demonstration match, headless: %d ticks (%d frames presented)\n", ticks, frames);
    const char* names[3] = {"portable rows", "AVX2 rows", "wide rows"};
    double per_second[3] = {0, 0, 0};
    for (int p = 0; p < paths; ++p) {
        if (run[p] == 0) continue;
        per_second[p] = run[p] / seconds[p];
        std::printf("  %-13s %6d ticks in %.3f s: %.0f ticks/s, %.1f times real time (%.1f by processor time)\n",
                    names[p], run[p], seconds[p], per_second[p], per_second[p] / 50.0, run[p] / cpu[p] / 50.0);
    }
    for (int p = 1; p < paths; ++p)
        if (per_second[0] > 0) std::printf("  %s / portable: %.2f\n", names[p], per_second[p] / per_second[0]);
    if (argc > 2 && !h.write_png(argv[2])) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return frames == ticks ? 0 : 1;
}
