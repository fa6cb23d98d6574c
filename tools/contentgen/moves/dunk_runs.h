// The dunk frames as runs of one dunk each: the body frames draw them and
// the dunk scripts show them, so both take the runs from here.
#pragma once
#include <algorithm>
#include <vector>

namespace moves {

// The forms a dunk run is drawn in.
enum class DunkForm { TwoHands, OneHand, Tomahawk, Windmill, Reverse, Spin, DoublePump, AlleyOopCatch };
inline constexpr int DUNK_FORMS = 8;

struct DunkRun {
    int first, count, dir;  // dir: the approach facing, 1-3
    DunkForm form;
    int variant;  // the run's own number, for its own take of the form
    bool shown;   // runs over the never-shown frames 836-854 are drawn but not played
};

// 333-521 cut into runs of 14 frames and 656-958 into runs of 16; the
// facings 1, 2 and 3 and the eight forms take turns.
inline std::vector<DunkRun> dunk_runs() {
    std::vector<DunkRun> runs;
    int k = 0;
    auto cut = [&](int first, int last, int len, int seed) {
        for (int i = 0, f = first; f <= last; f += len, ++i, ++k) {
            const int n = std::min(len, last - f + 1);
            runs.push_back({f, n, 1 + (i + seed) % 3, static_cast<DunkForm>(k % DUNK_FORMS), k, f + n <= 836 || f > 854});
        }
    };
    cut(333, 521, 14, 0);
    cut(656, 958, 16, 1);
    return runs;
}

}  // namespace moves
