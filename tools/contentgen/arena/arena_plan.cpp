/*
 * Holds the arena's fixed picture numbers, timings and places as plain data. net_sequence gives
 * the playing order of net and rim pictures, while net_pose goes the other way, from a picture's
 * number to the motion it shows. Crowd places name resting pictures, and cheer_sequence unrolls
 * the plan of such a picture into timed steps. The static lists are built on first use and handed
 * out by reference; the only thing changed outside is the set of palettes in Gen.
 */
#include "tools/contentgen/arena/arena_plan.h"

#include <map>

#include "tools/contentgen/arena/paint.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"

namespace arena {

namespace {

// Image pairs net a..a+n-1 with rim r..r+n-1.
void pairs(NetSequence& s, int net, int rim, int n) {
    // Net and rim advance together: pairs(s, 2455, 2465, 9) ends with net 2463 beside rim 2473.
    for (int i = 0; i < n; ++i) s.push_back({0, net + i, rim + i});
}
void pair(NetSequence& s, int net, int rim) { s.push_back({0, net, rim}); }
void pause(NetSequence& s, int ticks) { s.push_back({ticks, 0, 0}); }

}  // namespace

int rest_net(bool rooftop) { return rooftop ? 2487 : 2393; }
int rest_rim(bool rooftop) { return rooftop ? 2497 : 2392; }

// Several entries share one motion. An entry that matches no line, such as 21, comes back empty
// just as entry 1 does.
NetSequence net_sequence(bool rooftop, int e) {
    NetSequence s;
    const int rn = rest_net(rooftop), rr = rest_rim(rooftop);
    auto rest = [&] { pair(s, rn, rr); };
    // Entry 18 matches nothing further down, so like entry 0 it is the rest pair alone.
    if (e == 0 || e == 18) rest();
    if (e == 1) return s;  // holds nothing; nobody asks for it
    // Entries 19 and 20 return before the court is looked at, so both courts get the same nets
    // over the still rim 2392.
    if (e == 19) {
        for (int n = 2541; n <= 2553; ++n) pair(s, n, 2392);
        return s;
    }
    if (e == 20) {
        for (int n : {2554, 2555, 2556, 2557, 2558, 2559, 2560, 2566, 2562, 2563, 2564, 2565, 2561}) pair(s, n, 2392);
        return s;
    }
    if (!rooftop) {
        // Thirteen steps: a wait of 4 ticks, nine pairs from 2455/2465, rest, then 2464/2474 as
        // one last swing between two rests.
        if (e == 2 || e == 3) pause(s, 4), pairs(s, 2455, 2465, 9), rest(), pair(s, 2464, 2474), rest();
        if (e == 4 || e == 5 || e == 12 || e == 13) pause(s, 3), pairs(s, 2475, 2481, 6), rest();
        if (e >= 6 && e <= 9) {
            pause(s, 1);
            const int rims[6] = {2421, 2422, 2423, 2423, 2424, 2425};
            for (int i = 0; i < 6; ++i) pair(s, 2414 + i, rims[i]);
            rest(), pair(s, 2420, 2426), rest();
        }
        if (e == 10 || e == 11) {
            pause(s, 3);
            // Eleven nets share nine rims: 2407 is held for three steps, which brings rim 2413 out
            // beside the last net, 2404.
            const int rims[11] = {2405, 2406, 2407, 2407, 2407, 2408, 2409, 2410, 2411, 2412, 2413};
            for (int i = 0; i < 11; ++i) pair(s, 2394 + i, rims[i]);
            rest();
        }
        if (e == 14) pair(s, 2427, 2437), pair(s, 2428, 2438), pair(s, 2447, 2451), rest(), pair(s, 2448, 2452), rest();
        if (e == 15) pair(s, 2449, 2453), rest(), pair(s, 2450, 2454), rest();
        if (e == 16) pair(s, 2447, 2451), rest(), pair(s, 2448, 2452), rest();
        if (e == 17) pairs(s, 2427, 2437, 9), rest(), pair(s, 2436, 2446), rest();
        return s;
    }
    if (e == 2 || e == 3 || e == 10 || e == 11) pairs(s, 2487, 2497, 9), rest(), pair(s, 2496, 2506), rest();
    if (e == 4 || e == 5 || e == 12 || e == 13) {
        // Drops the sixth and seventh pairs of the swing that entries 2 and 3 play in full,
        // leaving seven.
        for (int i = 0; i < 9; ++i)
            if (2487 + i != 2492 && 2487 + i != 2493) pair(s, 2487 + i, 2497 + i);
        rest(), pair(s, 2496, 2506), rest();
    }
    if (e >= 6 && e <= 9) pause(s, 1), pairs(s, 2507, 2514, 6), rest(), pair(s, 2513, 2520), rest();
    if (e == 14) pair(s, 2521, 2531), pair(s, 2522, 2532), rest(), pair(s, 2521, 2531), rest();
    if (e == 15) pair(s, 2521, 2531), rest(), pair(s, 2521, 2531), rest();
    if (e == 16) pair(s, 2487, 2497), pair(s, 2488, 2498), pair(s, 2489, 2499), pair(s, 2488, 2498), rest();
    if (e == 17) pairs(s, 2521, 2531, 9), rest(), pair(s, 2530, 2540), rest();
    return s;
}

// The runs cover 2392 to 2566 without gap or overlap, so the first match is the only one. When the
// result is false, p is left as it was.
bool net_pose(int n, NetPose& p) {
    struct Run {
        int first, last;
        bool rooftop, rim;
        Swing swing;
        int direction;
    };
    static const Run runs[] = {
        {2392, 2392, false, true, Swing::Rest, 1},    {2393, 2393, false, false, Swing::Rest, 1},
        {2394, 2404, false, false, Swing::Flip, 1},   {2405, 2413, false, true, Swing::Bounce, 1},
        {2414, 2420, false, false, Swing::Sway, 1},   {2421, 2426, false, true, Swing::Bounce, -1},
        {2427, 2436, false, false, Swing::Yank, 1},   {2437, 2446, false, true, Swing::Yank, 1},
        {2447, 2450, false, false, Swing::Bounce, -1}, {2451, 2454, false, true, Swing::Bounce, -1},
        {2455, 2464, false, false, Swing::Drop, 1},   {2465, 2474, false, true, Swing::Bounce, 1},
        {2475, 2480, false, false, Swing::Snap, -1},  {2481, 2486, false, true, Swing::Bounce, 1},
        {2487, 2487, true, false, Swing::Rest, 1},    {2488, 2496, true, false, Swing::Drop, 1},
        {2497, 2497, true, true, Swing::Rest, 1},     {2498, 2506, true, true, Swing::Bounce, 1},
        {2507, 2513, true, false, Swing::Sway, -1},   {2514, 2520, true, true, Swing::Bounce, -1},
        {2521, 2530, true, false, Swing::Yank, 1},    {2531, 2540, true, true, Swing::Yank, 1},
        {2541, 2553, false, false, Swing::Hang, 1},   {2554, 2566, false, false, Swing::Twist, -1},
    };
    for (const Run& r : runs)
        if (n >= r.first && n <= r.last) {
            p.rooftop = r.rooftop;
            p.is_rim = r.rim;
            p.swing = r.swing;
            p.direction = r.direction;
            // Position within the run, so net 2399 in 2394-2404 gets 5 / 10 = 0.5. A run of one
            // picture takes 0, which avoids dividing by zero.
            p.phase = r.last > r.first ? double(n - r.first) / (r.last - r.first) : 0;
            if (r.swing == Swing::Twist) {
                // Played 2554-2560, 2566, 2562-2565, then hanging at 2561.
                static const std::map<int, int> order = {{2554, 0}, {2555, 1}, {2556, 2}, {2557, 3}, {2558, 4}, {2559, 5},
                                                         {2560, 6}, {2566, 7}, {2562, 8}, {2563, 9}, {2564, 10},
                                                         {2565, 11}, {2561, 12}};
                // The playing order differs from the numbering here: 2566 comes eighth and gets 7
                // / 12, while 2561 ends the motion at 1. The map has to name each record of the
                // run, as at() throws on a missing one.
                p.phase = order.at(n) / 12.0;
            }
            return true;
        }
    return false;
}

// Nine pictures fill the 13 places: the first is used twice and the last four times. The roof-top
// numbers run downwards, from 2575 to 2567.
std::vector<int> support_frames(bool rooftop) {
    if (!rooftop) return {2383, 2383, 2384, 2385, 2386, 2387, 2388, 2389, 2390, 2391, 2391, 2391, 2391};
    return {2575, 2575, 2574, 2573, 2572, 2571, 2570, 2569, 2568, 2567, 2567, 2567, 2567};
}

// Each place gives record, x, mirrored and cheers. 16 of the 22 places cheer (4, 6 and 6 by row),
// and main_script throws if that total changes.
const std::vector<CrowdRow>& crowd_rows() {
    static const std::vector<CrowdRow> rows = {
        {-9, 250, 697, {{3244, -298, false, true}, {3237, -155, false, true}, {3244, 88, false, false},
                        {3251, 318, true, false}, {3237, 336, false, true}, {3251, 690, true, true}}},
        {-11, 240, 686, {{3279, -298, false, true}, {3265, -156, false, true}, {3258, -44, false, true},
                         {3286, 89, false, false}, {3279, 193, false, false}, {3265, 336, false, true},
                         {3272, 450, false, true}, {3286, 578, false, true}}},
        {-21, 230, 680, {{3293, -310, false, true}, {3314, -160, false, true}, {3300, -52, false, true},
                         {3307, 84, false, false}, {3314, 196, false, false}, {3293, 328, false, true},
                         {3307, 442, false, true}, {3300, 576, false, true}}},
    };
    return rows;
}

// In each plan the cheer frames start right after the resting picture, so 3244 rests and 3245-3250
// cheer.
const std::vector<CheerPlan>& cheer_plans() {
    static const std::vector<CheerPlan> plans = {
        {3244, 3245, 6, 15, false}, {3237, 3238, 6, 18, false}, {3251, 3252, 6, 18, false}, {3279, 3280, 6, 20, false},
        {3265, 3266, 6, 18, false}, {3258, 3259, 6, 16, false}, {3272, 3273, 6, 16, false}, {3286, 3287, 6, 17, false},
        {3293, 3294, 6, 16, false}, {3314, 3315, 4, 16, false}, {3300, 3301, 6, 16, false}, {3307, 3308, 6, 16, false},
        {3193, 3194, 9, 22, true},  {3203, 3204, 8, 22, true},
    };
    return plans;
}

// The pointer leads into the static list, so it stays valid and must not be freed.
const CheerPlan* cheer_plan_of(int record) {
    for (const CheerPlan& c : cheer_plans())
        if (record == c.resting || (record >= c.first_frame && record < c.first_frame + c.frames)) return &c;
    return nullptr;
}

// Up through the frames and back down, again as the steps allow, then
// the resting picture for a long hold.
CheerSequence cheer_sequence(const CheerPlan& c) {
    CheerSequence s;
    int f = 0, dir = 1;
    // One step is kept back for the resting picture. With 6 frames and 15 steps the offsets run 0
    // 1 2 3 4 5 4 3 2 1 0 1 2 3, then comes the rest.
    for (int i = 0; i + 1 < c.steps; ++i) {
        // Indoor holds run from 4 to 9 ticks. As 13 % 6 is 1, each step holds one tick longer
        // until 9 wraps to 4, and the resting number sets the start: 3244 begins 8, 9, 4, 5.
        const int hold = c.rooftop ? 5 : 4 + static_cast<int>((c.resting * 7 + i * 13) % 6);
        s.push_back({c.first_frame + f, hold});
        // Turning before the move means an end frame is shown once per pass, not twice. This needs
        // at least two frames, or the turn itself would leave the range.
        if (f + dir < 0 || f + dir >= c.frames) dir = -dir;
        f += dir;
    }
    s.push_back({c.resting, 180});
    return s;
}

// Teams 3 and 4 are swapped against the plain 333 + t.
int court_palette_of_team(int t) { return t == 3 ? 337 : t == 4 ? 336 : 333 + t; }
// Team 7 sits at 390, after the others, so later teams move down by one: team 6 has 368 and team 8
// has 369.
int team_palette_of_team(int t) { return t <= 6 ? 362 + t : t == 7 ? 390 : 361 + t; }

void arena_palettes(Gen& g) {
    const auto& teams = league_teams();
    for (int t = 0; t < LEAGUE_TEAMS; ++t) {
        if (g.palette_defined(team_palette_of_team(t))) continue;  // the select screens may have made it
        const Rgb a = teams[t].primary, b = teams[t].secondary;
        // Entry 0 stays 0. Entries 1-8 are shades of the primary colour and 9-15 of the secondary,
        // which fills the 16.
        std::vector<u16> p(16, 0);
        for (int i = 0; i < 8; ++i) p[1 + i] = rgb15(mix(darker(a, 0.35), lighter(a, 0.35), i / 7.0));
        for (int i = 0; i < 7; ++i) p[9 + i] = rgb15(mix(darker(b, 0.4), lighter(b, 0.4), i / 6.0));
        g.palette_set(team_palette_of_team(t), p);
    }
    court_palettes(g);
}

}  // namespace arena
