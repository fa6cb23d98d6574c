// The title page on the headless platform: ticks of the real main loop (each
// with its frame presented) per second of this machine's time, and how many
// times real time that is.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/harness/harness.h"

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
    Harness h;
    h.run_ticks(100);  // past the start of the page
    const auto start = std::chrono::steady_clock::now();
    h.run_ticks(ticks);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double per_second = ticks / s;
    std::printf("title page, headless: %d ticks in %.3f s: %.0f ticks/s, %.1f times real time\n", ticks, s,
                per_second, per_second / 50.0);
    return 0;
}
