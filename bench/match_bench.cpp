// A demonstration match on the headless platform: four computer players on
// an arena court, every frame drawn and presented, ticks of the real main
// loop per second of this machine's time and how many times real time that
// is (the game runs 50 ticks a second). A second argument names a PNG for
// the last frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/harness/harness.h"

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
    Harness h;
    h.run_ticks(10);
    h.start_demo_match(0x5EED1234, 3, 11);
    h.run_ticks(700);  // past the tip-off
    const int presents_before = h.platform.presents;
    const auto start = std::chrono::steady_clock::now();
    h.run_ticks(ticks);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int frames = h.platform.presents - presents_before;
    const double per_second = ticks / s;
    std::printf("demonstration match, headless: %d ticks (%d frames presented) in %.3f s: %.0f ticks/s, "
                "%.1f times real time\n",
                ticks, frames, s, per_second, per_second / 50.0);
    if (argc > 2 && !h.write_png(argv[2])) std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return frames == ticks ? 0 : 1;
}
