// The dunks 59-122, the layups 123-134, the air pass 137 and the
// alley-oop jumps 138-152.
#include <algorithm>

#include <optional>

#include "tools/contentgen/moves/authoring.h"
#include "tools/contentgen/moves/dunk_runs.h"

namespace moves {
namespace {

// The layup frames, one run per direction.
const FrameRun kLayupRuns[5] = {{241, 9, 0}, {276, 9, 1}, {285, 9, 2}, {313, 10, 3}, {323, 10, 4}};

// The dunk runs a script shows, in turn for each approach direction; a
// dunk that asks for a form takes the next run drawn in it.
class RunPicker {
public:
    // Of the 33 runs that dunk_runs() cuts, 31 are kept: those starting at 832 and 848 overlap the
    // never-shown frames.
    RunPicker() {
        for (const DunkRun& r : dunk_runs())
            if (r.shown) runs_.push_back(r);
    }
    // The next run drawn in direction dir (the nearest of 1-3), in turn,
    // of the form asked for when there is one.
    FrameRun next(int dir, std::optional<DunkForm> form = std::nullopt) {
        // Runs are drawn only for facings 1-3, so direction 0 borrows the art of 1 and direction 4
        // that of 3. The clamp also keeps the index into cursor_ in range.
        dir = std::clamp(dir, 1, 3);
        // Pass 0 accepts only the form asked for; pass 1 accepts any form in the direction.
        // Without a form the search starts at pass 1, so the empty optional is never dereferenced.
        for (int pass = form ? 0 : 1; pass < 2; ++pass)
            for (std::size_t k = 0; k < runs_.size(); ++k) {
                // The search starts where this direction last stopped and wraps round; the cursor
                // may equal the size, which the modulo brings back to 0.
                const std::size_t i = (cursor_[dir] + k) % runs_.size();
                const DunkRun& r = runs_[i];
                if (r.dir != dir || (pass == 0 && r.form != *form)) continue;
                // A request for a form moves the same cursor, skipping the runs in between.
                // Adding, removing or reordering dunks therefore changes which frames later dunks
                // show.
                cursor_[dir] = i + 1;
                return {r.first, r.count, r.dir};
            }
        // Reached only when no run at all has the direction; it needs at least one run in the
        // list.
        return {runs_.front().first, runs_.front().count, runs_.front().dir};
    }

private:
    std::vector<DunkRun> runs_;
    std::size_t cursor_[5] = {};
};

// What dunk_call() puts in the script at the leap: Mixed and Line each emit their own hook, Sound
// plays the group's fixed sound number, None adds nothing.
enum class Call { Mixed, Line, None, Sound };
struct Shift {
    s16 dx, dy, dz;
};

// One script's worth of a dunk, for the octants it serves. The first octant decides the direction
// of the art. A group with no octants is reached only through another group's alt, which is an
// index into the same list, so inserting a group can shift it.
struct DunkGroup {
    std::vector<int> octs;
    int leap, hang, kind;  // kind 0: no comment
    Call call = Call::Mixed;
    int sound = 0;                 // Call::Sound
    std::vector<Shift> before;     // just before the release (several: spread over the flight)
    std::vector<Shift> after;      // after the release
    int facing = -1;               // -1: no facing command
    int flight = 0;                // flight frames; 0: from the leap ticks
    u16 draw = PLAIN;
    int after_sound = -1;          // a sound call after the release
    std::vector<int> continue_in;  // the octants of the script it continues in
    int continue_at = 0;           // from this frame of it (the wind-up is frame 1)
    int alt = -1;                  // index of an alternative group taken with chance 1/2
    std::optional<DunkForm> form;  // the form its frames must show; none: the next run's
};

// Octants {1, 7} of dunk 60 give "seq60.oct17". The octants are joined in the order listed, so
// continue_in must repeat the target group's list exactly for the label to match.
std::string group_name(int seq, const std::vector<int>& octs) {
    std::string n = "seq" + std::to_string(seq) + ".oct";
    for (int o : octs) n += std::to_string(o);
    return n;
}

// The comment kind goes in ahead of the call, so it is already set when the call's hook runs.
void dunk_call(Script& s, const DunkGroup& g) {
    if (g.kind) s.cmd("hook_set_dunk_comment", {s16v(g.kind)});
    if (g.call == Call::Mixed) s.cmd("hook_dunk_sound_call");
    if (g.call == Call::Line) s.cmd("hook_speech_dunk_call");
    if (g.call == Call::Sound) play(s, g.sound);
}

void shift(Script& s, Shift v) { s.cmd("hook_shift_at_hoop_depth", {s16v(v.dx), s16v(v.dy), s16v(v.dz)}); }

// One dunk script: wind-up, leap, comment and call, the flight with one
// hold, the release at the rim, the hang and the drop, the facing after.
void dunk_script(Script& s, const std::string& name, const DunkGroup& g, const FrameRun& r) {
    // The third frame from the end is the release, followed by the drop and the landing. The leap
    // command is given this same frame, so both must come from one value. A run needs at least
    // three frames.
    const int release_frame = r.at(r.count - 3);
    s.label(name + ".f1").f(r.at(0), 3).cmd("hook_dunk_leap", {frame(release_frame), s16v(g.leap)});
    dunk_call(s, g);
    // The hand passes the rim on the way down a little before the leap's
    // end: the release comes then, so that he hangs in the air, not on the floor.
    const int flight_ticks = g.leap * 9 / 10;
    // A leap of 73 gives 73 / 7 = 10 flight frames; short leaps get at least 8 and long ones at
    // most 14, unless the group sets its own number.
    const int n = g.flight ? g.flight : std::clamp(g.leap / 7, 8, 14);
    // The first frame is the wind-up and the last three are release, drop and landing, which
    // leaves count - 4 for the flight: 12 in a run of 16.
    const int span = std::max(1, r.count - 4);
    const int tick = std::clamp(flight_ticks / n, 1, 3);
    // The held frame takes up whatever the others leave, so the flight adds up to flight_ticks.
    // For leap 73: 65 ticks, nine frames of 3 and a hold of 38.
    const int hold = std::max(flight_ticks - tick * (n - 1), tick);
    // Several shifts: all but the last spread over the flight.
    const int m = static_cast<int>(g.before.size());
    // With three shifts and 13 flight frames, the first two come before i = 4 and i = 8, since 13
    // / 3 = 4 and 26 / 3 = 8; the third waits for the release.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k + 1 < m; ++k)
            if (i == (k + 1) * n / m) shift(s, g.before[k]);
        const bool is_hold = i == n / 2;
        // Labels run from .f2 because the wind-up is .f1; continue_at counts in these numbers. The
        // integer scaling repeats drawings when n is larger than span and skips some when it is
        // smaller.
        s.label(name + ".f" + std::to_string(i + 2)).f(r.at(1 + i * span / n), is_hold ? hold : tick, g.draw);
    }
    // The last shift must come before the release command, so that the player is already moved
    // when the ball leaves his hand.
    if (m) shift(s, g.before.back());
    s.cmd("hook_dunk_release", {s16v(g.hang)});
    for (const Shift& v : g.after) shift(s, v);
    if (g.after_sound >= 0) play(s, g.after_sound);
    // The release frame is held for the hang, at least 2 ticks. The 500 ticks of the drop are far
    // longer than any leap here, as in the layups, where that frame lasts until the landing.
    s.f(release_frame, std::max(g.hang, 2), g.draw).f(r.at(r.count - 2), 500, g.draw).f(r.at(r.count - 1), 3).f(r.at(0), 3);
    if (g.facing >= 0) set_facing(s, g.facing);
}

// A group that takes off on its own and then continues in another script.
void continuing_script(Script& s, int seq, const DunkGroup& g, const FrameRun& r) {
    // The group's own wind-up, leap and call are used; flight, shifts, release, hang and facing
    // all come from the script it joins. continue_at must be 2 or more, or the target's leap would
    // be given again, and no higher than the target's last flight label.
    s.f(r.at(0), 3).cmd("hook_dunk_leap", {frame(r.at(r.count - 3)), s16v(g.leap)});
    dunk_call(s, g);
    s.cmd("anim_goto", {script(group_name(seq, g.continue_in) + ".f" + std::to_string(g.continue_at))});
}

void add_dunk(Library& lib, RunPicker& runs, int seq, std::vector<DunkGroup> groups, u16 flags = 0x3006) {
    Sequence& q = lib.sequence({seq}, flags, "hook_choose_idle_move");
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const DunkGroup& g = groups[i];
        if (g.octs.empty()) continue;  // an alternative, laid out with its group
        const std::string name = group_name(seq, g.octs);
        // Each group with octants takes one run, even one that soon continues in another script,
        // so the turn of the runs depends on the number of groups as well.
        const FrameRun r = runs.next(art_direction(g.octs.front()), g.form);
        Script& s = q.octants(g.octs);
        // The random jump stands first in the group's own script; when it is not taken, play falls
        // through to the group's normal frames. The alternative is a separate piece using the same
        // run r, so its own form is not consulted.
        if (g.alt >= 0) {
            const std::string alt = name + ".alt";
            s.cmd("anim_random_goto", {script(alt)});
            DunkGroup a = groups[g.alt];
            dunk_script(lib.piece(alt), alt, a, r);
        }
        if (g.continue_at) continuing_script(s, seq, g, r);
        else dunk_script(s, name, g, r);
    }
}

// All dunks, alley-oops included, draw from one RunPicker, so the order of the calls below is part
// of the result.
void dunks(Library& lib) {
    RunPicker runs;
    const Call M = Call::Mixed, L = Call::Line, N = Call::None;
    const Shift in18{0, 0, 18}, in20{0, 0, 20}, out20{0, 0, -20};
    // The arguments of D read: octants, leap ticks, hang ticks, comment kind, call, facing. The
    // helpers after it take a group by value and return the changed copy, so they can be nested
    // round a D.
    auto D = [](std::vector<int> o, int leap, int hang, int kind, Call c, int facing) {
        DunkGroup g;
        g.octs = std::move(o);
        g.leap = leap, g.hang = hang, g.kind = kind, g.call = c, g.facing = facing;
        return g;
    };
    auto with_shift = [](DunkGroup g, Shift v) { g.before.push_back(v); return g; };
    auto after = [](DunkGroup g, Shift v) { g.after.push_back(v); return g; };
    auto cont = [](DunkGroup g, std::vector<int> in, int at) { g.continue_in = std::move(in), g.continue_at = at; return g; };
    auto snd = [](DunkGroup g, int n) { g.call = Call::Sound, g.sound = n; return g; };
    auto then_snd = [](DunkGroup g, int n) { g.after_sound = n; return g; };
    auto frames_n = [](DunkGroup g, int n) { g.flight = n; return g; };

    // Worked through: octant 0 is clamped to direction 1, whose first run is frames 333-346. Ten
    // flight frames show 334-343, the release is 344, and the drop and landing are 345 and 346.
    add_dunk(lib, runs, 59, {with_shift(D({0, 1, 7}, 73, 16, 1, M, 0), in18)});
    // Both groups leap for 36 ticks, so octant 0 joins right after the wind-up, at .f2, and skips
    // nothing of the other script.
    add_dunk(lib, runs, 60, {cont(D({0}, 36, 17, 1, L, 0), {1, 7}, 2), with_shift(D({1, 7}, 36, 17, 1, L, 0), in18)});
    add_dunk(lib, runs, 61, {cont(D({0}, 25, 8, 1, L, 0), {1, 7}, 2), with_shift(D({1, 7}, 25, 8, 1, L, 0), in18)});
    add_dunk(lib, runs, 62, {with_shift(D({1, 2, 6, 7}, 70, 9, 1, M, 0), {4, 0, 0})});
    add_dunk(lib, runs, 63, {with_shift(D({1, 2, 6, 7}, 59, 8, 1, L, 0), {4, 0, 0})});
    add_dunk(lib, runs, 64, {D({0}, 85, 15, 2, M, 16), D({1, 7}, 75, 15, 2, M, 16)});
    add_dunk(lib, runs, 65, {D({0}, 42, 15, 2, L, 16), with_shift(D({1, 7}, 75, 15, 2, M, 16), in18)});
    add_dunk(lib, runs, 66, {D({2, 3, 5, 6}, 74, 15, 3, M, 64)});
    add_dunk(lib, runs, 67, {D({2, 3, 5, 6}, 24, 9, 2, N, 64)});
    add_dunk(lib, runs, 68, {D({3, 4, 5}, 27, 13, 2, L, 96)});
    add_dunk(lib, runs, 69, {D({3, 4, 5}, 76, 8, 3, M, 96)});
    {
        DunkGroup g = D({0, 1, 7}, 95, 18, 3, M, 0);
        g.before = {{0, 0, -9}, {0, 0, -18}, {0, 0, -10}};
        add_dunk(lib, runs, 70, {g});
    }
    add_dunk(lib, runs, 71, {after(D({1, 2, 3, 5, 6, 7}, 78, 8, 2, M, 32), {-8, 0, 0})});
    add_dunk(lib, runs, 72, {after(D({1, 2, 3, 5, 6, 7}, 89, 11, 3, M, 32), {-8, 0, 0})});
    add_dunk(lib, runs, 73, {D({2, 3, 5, 6}, 87, 10, 4, M, 32)});
    add_dunk(lib, runs, 74, {D({1, 2, 3, 5, 6, 7}, 67, 8, 3, L, 32)});
    // The shorter leap joins later. The target's leap of 58 gives 52 flight ticks; entering at .f5
    // skips three frames of 3 ticks and leaves 43, close to the 45 that a leap of 50 would get.
    add_dunk(lib, runs, 75, {cont(D({0}, 50, 15, 4, L, 32), {1, 2, 6, 7}, 5), D({1, 2, 6, 7}, 58, 15, 4, L, 32)});
    add_dunk(lib, runs, 76, {cont(D({0}, 76, 13, 4, M, 32), {1, 2, 3, 5, 6, 7}, 5), D({1, 2, 3, 5, 6, 7}, 84, 13, 4, M, 32)});
    add_dunk(lib, runs, 77, {with_shift(D({2, 6}, 86, 15, 3, M, 32), in18)});
    {
        // With 48 flight frames a leap of 90 has 81 ticks to share: 47 frames of 1 tick and a hold
        // of 34.
        DunkGroup g = frames_n(with_shift(D({2, 6}, 90, 15, 4, M, 0), in18), 48);
        g.draw = FLIPPED;  // flies across the rim drawn the other way round
        g.form = DunkForm::Reverse;
        add_dunk(lib, runs, 78, {g});
    }
    add_dunk(lib, runs, 79, {D({1, 2, 3, 5, 6, 7}, 30, 15, 2, L, 0)});
    add_dunk(lib, runs, 80, {D({0}, 80, 15, 3, M, 0), D({1, 2, 6, 7}, 90, 15, 3, M, 0)});
    add_dunk(lib, runs, 81, {with_shift(D({0}, 90, 8, 4, M, 0), in18), with_shift(D({1, 2, 6, 7}, 90, 8, 4, M, 0), in18)});
    add_dunk(lib, runs, 82, {with_shift(D({1, 7}, 81, 15, 4, M, 16), in20), with_shift(D({3, 4, 5}, 76, 15, 4, M, 48), out20)});
    add_dunk(lib, runs, 83, {with_shift(D({1, 7}, 42, 15, 3, L, 16), in20), with_shift(D({3, 4, 5}, 28, 15, 3, L, 48), out20)});
    add_dunk(lib, runs, 84, {with_shift(D({0}, 85, 8, 4, M, 96), {3, 0, 0}), D({1, 2, 6, 7}, 80, 8, 4, M, 96)});
    add_dunk(lib, runs, 85, {with_shift(D({2, 3, 5, 6}, 76, 16, 4, M, 48), in18)});
    add_dunk(lib, runs, 86, {D({2, 3, 5, 6}, 85, 8, 4, M, 32)});
    {
        DunkGroup g = D({3, 5}, 65, 20, 4, L, 0);
        g.before = {in20, in20};
        add_dunk(lib, runs, 87, {g});
    }
    add_dunk(lib, runs, 88, {with_shift(D({0}, 66, 20, 3, L, 0), in20)});
    add_dunk(lib, runs, 89, {D({1, 2, 6, 7}, 80, 15, 4, M, -1)});
    // The shortest leap of the dunks: 18 flight ticks over the minimum of 8 frames, seven of 2
    // ticks and a hold of 4.
    add_dunk(lib, runs, 90, {with_shift(D({0}, 20, 15, 4, L, 0), in20)});
    // These numbers get a sequence but no scripts. The dunk choice table reads a move's header to
    // see whether it has a script, so the numbers must not simply be left out.
    for (int empty : {91, 94, 95, 96, 97}) lib.sequence({empty}, 0x3006, "hook_choose_idle_move");
    add_dunk(lib, runs, 92, {D({0}, 79, 15, 3, M, 16), with_shift(D({1, 2, 6, 7}, 81, 15, 3, M, 16), in18)});
    add_dunk(lib, runs, 93, {D({0}, 31, 15, 3, N, 16), with_shift(D({1, 2, 6, 7}, 31, 15, 3, N, 16), in18)});
    add_dunk(lib, runs, 98, {D({1, 7}, 92, 15, 4, M, 32), cont(D({3, 5}, 83, 15, 4, N, 32), {1, 7}, 10)});
    {
        // An even chance between two soundtracks for the same motion: sound 396 at the leap, or,
        // in group 1, the mixed call at the leap and sound 400 after the release.
        DunkGroup g = snd(D({2, 6}, 95, 15, 4, M, 32), 396);
        g.alt = 1;
        add_dunk(lib, runs, 99, {g, then_snd(D({}, 95, 15, 4, M, 32), 400)});
    }
    // 42 frames make the flight nearly even: 85 ticks become 41 frames of 2 and a middle frame of
    // 3, in place of one long hold.
    add_dunk(lib, runs, 100, {frames_n(snd(D({2, 6}, 95, 15, 4, M, 32), 407), 42)});
    add_dunk(lib, runs, 101, {D({0}, 79, 20, 2, M, 0), D({1, 2, 6, 7}, 79, 9, 2, M, 0)});
    add_dunk(lib, runs, 102, {D({0}, 89, 20, 2, M, 0), D({1, 2, 6, 7}, 95, 9, 2, M, 0)});
    add_dunk(lib, runs, 103, {with_shift(D({1, 2, 6, 7}, 77, 15, 4, M, 0), in18)});
    add_dunk(lib, runs, 104, {with_shift(D({1, 2, 3, 5, 6, 7}, 52, 15, 3, L, 0), {3, 0, 0})});
    add_dunk(lib, runs, 105, {D({1, 2, 6, 7}, 84, 15, 3, M, 0)});
    add_dunk(lib, runs, 106, {D({1, 7}, 70, 15, 3, N, 0), D({3, 5}, 76, 15, 3, N, 48)});
    add_dunk(lib, runs, 107, {with_shift(D({1, 2, 3, 5, 6, 7}, 77, 15, 4, M, 0), in18)});
    add_dunk(lib, runs, 108, {then_snd(D({2, 6}, 75, 15, 0, M, 32), 406)});
    add_dunk(lib, runs, 109, {then_snd(snd(D({2, 6}, 81, 15, 4, M, 32), 555), 406)});
    add_dunk(lib, runs, 110, {frames_n(then_snd(snd(D({2, 6}, 110, 15, 0, M, 32), 555), 405), 40)});
    add_dunk(lib, runs, 111, {then_snd(D({2, 6}, 24, 15, 0, N, 32), 406)});
    add_dunk(lib, runs, 112, {with_shift(D({2, 3, 4, 5, 6}, 84, 15, 3, M, 48), in18)});
    add_dunk(lib, runs, 113, {with_shift(D({2, 3, 4, 5, 6}, 90, 15, 4, M, 48), in18)});
    add_dunk(lib, runs, 114, {with_shift(D({2, 3, 5, 6}, 90, 15, 4, M, 0), in18), cont(D({4}, 90, 15, 4, M, 0), {2, 3, 5, 6}, 3)});
    add_dunk(lib, runs, 115, {with_shift(D({2, 3, 5, 6}, 90, 8, 4, M, 0), in18), cont(D({4}, 90, 8, 4, M, 0), {2, 3, 5, 6}, 3)});
    add_dunk(lib, runs, 116, {D({2, 3, 5, 6}, 73, 15, 3, M, 48)});
    add_dunk(lib, runs, 117, {with_shift(D({2, 3, 5, 6}, 73, 8, 3, M, 64), in18)});
    // Two groups join the {2, 6} script at different frames. Changing that group's leap moves the
    // timing for all three, and can change how many labels there are to join.
    add_dunk(lib, runs, 118, {cont(D({0}, 85, 15, 3, M, 32), {2, 6}, 6), cont(D({1, 7}, 89, 15, 3, M, 32), {2, 6}, 2),
                          D({2, 6}, 89, 15, 3, M, 32)});
    add_dunk(lib, runs, 119, {cont(D({0}, 73, 15, 3, M, 32), {2, 6}, 6), cont(D({1, 7}, 71, 15, 3, M, 32), {2, 6}, 3),
                          D({2, 6}, 71, 15, 3, M, 32)});
    add_dunk(lib, runs, 120, {D({4}, 65, 15, 3, L, 64)});
    add_dunk(lib, runs, 121, {with_shift(D({1, 7}, 75, 20, 3, M, 16), in18)});
    add_dunk(lib, runs, 122, {with_shift(D({0, 1, 7}, 75, 15, 4, M, 64), in18)});

    // 138-146: the alley-oop dunks, one script for all eight octants.
    const int leap[9] = {73, 70, 75, 70, 70, 70, 70, 74, 74}, hang[9] = {2, 4, 4, 3, 15, 3, 15, 15, 8};
    const int facing[9] = {0, 0, 0, 32, 48, 32, 0, 16, 96};
    for (int i = 0; i < 9; ++i) {
        // Even indexes (138, 140 and so on) play 396 and odd ones 312. The octant list starts with
        // 0, so the art is always looked up in direction 1.
        DunkGroup g = snd(D({0, 1, 2, 3, 4}, leap[i], hang[i], 5, M, facing[i]), i % 2 == 0 ? 396 : 312);
        if (138 + i == 141) g.after.push_back({-8, 0, 0});
        if (138 + i == 145) g.draw = FLIPPED;
        // In direction 1 just one run has this form, frames 928-943, so all nine dunks show it and
        // differ in timing, sound, facing, shift and flip.
        g.form = DunkForm::AlleyOopCatch;
        add_dunk(lib, runs, 138 + i, {g});
    }
    // 152: the jump that meets an air pass from a dunking team-mate.
    {
        // Arguments: octants, leap, hang, sound, facing. The comment kind is fixed at 4.
        auto G = [&](std::vector<int> o, int lp, int hg, int s, int f) {
            DunkGroup g = snd(D(std::move(o), lp, hg, 4, M, f), s);
            g.form = DunkForm::AlleyOopCatch;
            return g;
        };
        DunkGroup o0 = G({0}, 86, 20, 396, 0), o1 = with_shift(G({1, 7}, 86, 20, 312, 16), in18);
        DunkGroup o2 = G({2, 6}, 95, 15, 64, 32), o3 = G({3, 5}, 86, 15, 396, 48), o4 = G({4}, 86, 15, 312, 64);
        DunkGroup a0 = with_shift(G({}, 85, 8, 396, 96), {3, 0, 0}), a1 = with_shift(G({}, 86, 15, 312, 16), in20);
        DunkGroup a3 = with_shift(G({}, 86, 15, 396, 48), out20);
        // Indexes into the list passed on the next line, where a0, a1 and a3 stand at 5, 6 and 7;
        // keep the two lines in step.
        o0.alt = 5, o1.alt = 6, o3.alt = 7;
        add_dunk(lib, runs, 152, {o0, o1, o2, o3, o4, a0, a1, a3});
    }
}

// release_after and the frame numbers in extra count from 1, the wind-up. An extra command needs a
// frame of 2 or more, because the loop that emits it starts there. A before of all zeros means no
// shift.
struct LayupGroup {
    std::vector<int> octs;
    int leap, release_after, frames, facing;
    std::vector<std::pair<int, std::string>> extra;  // a command after frame k
    Shift before{0, 0, 0};
    bool flip_some = false;
};

void layup_script(Script& s, const LayupGroup& g, const FrameRun& r) {
    // The leap is told the frame that will be on show at the release, frame release_after, which
    // is at(release_after - 1) counted from 0.
    s.f(r.at(0), 3).cmd("hook_dunk_leap", {frame(r.at(g.release_after - 1)), s16v(g.leap)});
    // Frames 2 .. release_after fly to the rim, one of them held; the frame
    // after the release is the drop, which lasts until the landing.
    const int flight = g.release_after - 1;
    // Leap 60 with the release after frame 18 has 17 flight frames: 54 ticks less 16 x 3 leaves a
    // hold of 6. A long flight whose remainder would fall below 3 gets 3.
    const int hold = std::max(g.leap * 9 / 10 - 3 * (flight - 1), 3);
    for (int k = 2; k <= g.frames; ++k) {
        int ticks = 3;
        if (k == 2 + flight / 2) ticks = hold;
        if (k == g.release_after + 1) ticks = g.leap > 56 ? 500 : 50;
        // at() wraps, so a layup of 24 frames goes round its run of 9 more than twice. With
        // flip_some, frames 3, 6, 9 and so on are drawn mirrored.
        s.f(r.at(k - 1), ticks, g.flip_some && k % 3 == 0 ? FLIPPED : PLAIN);
        for (const auto& [after, command] : g.extra)
            if (after == k) s.cmd(command);
        // Any extra command for this frame has already been emitted; then the shift moves the
        // player, and only then does the ball go.
        if (k == g.release_after) {
            if (g.before.dx || g.before.dy || g.before.dz) shift(s, g.before);
            s.cmd("shot_release");
        }
    }
    set_facing(s, g.facing);
}

void layups(Library& lib) {
    // Arguments: octants, leap ticks, the frame after which the ball is released, number of
    // frames, facing.
    auto L = [](std::vector<int> o, int leap, int rel, int n, int f) { return LayupGroup{std::move(o), leap, rel, n, f, {}, {}, false}; };
    auto layup = [&](int seq, std::vector<LayupGroup> groups) {
        Sequence& q = lib.sequence({seq}, 0xB006, "hook_choose_idle_move");
        for (const LayupGroup& g : groups) {
            // Layups have one fixed run per direction, so the first octant alone picks the art and
            // the order of the layups does not matter, unlike the dunks. The group {0, 1, 2, 6, 7}
            // shows the run of direction 0 throughout.
            const int dir = art_direction(g.octs.front());
            layup_script(q.octants(g.octs), g, kLayupRuns[dir]);
        }
    };
    LayupGroup g123 = L({0, 1, 2, 6, 7}, 60, 18, 24, 32);
    g123.extra = {{7, "anim_nudge_depth_m10"}};
    layup(123, {g123});
    LayupGroup g124 = L({1, 2, 6, 7}, 65, 18, 24, 32);
    g124.extra = {{2, "anim_nudge_depth_m14"}};
    g124.before = {0, -19, 0};
    layup(124, {g124});
    LayupGroup g125 = L({0, 1, 2, 6, 7}, 55, 9, 14, 0);
    g125.extra = {{2, "anim_nudge_depth_p14"}};
    layup(125, {g125});
    layup(126, {L({0}, 60, 20, 21, 48), L({1, 2, 6, 7}, 60, 28, 29, 48)});
    layup(127, {L({0}, 64, 20, 21, 48), L({1, 2, 6, 7}, 64, 20, 21, 48)});
    layup(128, {L({0}, 55, 17, 18, 48), L({1, 2, 6, 7}, 55, 21, 22, 48)});
    lib.sequence({129}, 0xB006, "hook_choose_idle_move");
    LayupGroup g130a = L({0}, 54, 6, 9, 0), g130b = L({1, 2, 6, 7}, 54, 7, 10, 0);
    g130a.flip_some = g130b.flip_some = true;
    g130b.extra = {{3, "anim_nudge_depth_p10"}};
    layup(130, {g130a, g130b});
    // The only layup here with a script for each of the eight octants, one group per pair of
    // mirrored octants except that 0 shares with 1 and 7.
    layup(131, {L({0, 1, 7}, 52, 5, 10, 0), L({2, 6}, 52, 6, 10, 16), L({3, 5}, 52, 4, 9, 48), L({4}, 52, 5, 10, 48)});
    LayupGroup g132a = L({0}, 58, 6, 10, 16), g132b = L({1, 2, 6, 7}, 58, 6, 10, 16);
    g132a.flip_some = g132b.flip_some = true;
    layup(132, {g132a, g132b});
    layup(133, {L({1, 2, 6, 7}, 59, 8, 11, 16)});
    layup(134, {L({1, 2, 6, 7}, 50, 4, 11, 48)});
}

void air_passes(Library& lib) {
    // 137: the pass out of a dunk or layup in flight.
    Sequence& q = lib.sequence({137}, 0xB006, "hook_choose_idle_move");
    each_direction(q, [&](Script& s, int d) {
        const FrameRun& r = kJumpRuns[d];
        // Direction 2 may branch to a piece that leaves out the velocity damping and ends with
        // facing 16 instead of 48. The piece is named here and laid out after the loop.
        if (d == 2) s.cmd("anim_random_goto_2", {script("AirPassNoDampPiece")});
        s.cmd("anim_damp_velocity");
        for (int i = 2; i <= (d == 2 ? 6 : 5); ++i) s.f(r.at(i), 3);
        // at() wraps here too: the run of direction 3 has 8 frames, so at(8) is its first frame
        // again, while runs of 9 or 10 have a frame of their own.
        s.cmd("pass_alley_oop_release").f(r.at(7), 500).f(r.at(8), 3).f(r.at(0), 3);
        set_facing(s, d <= 1 ? 0 : 48);
    });
    const FrameRun& r = kJumpRuns[2];
    Script& alt = lib.piece("AirPassNoDampPiece");
    for (int i = 2; i <= 6; ++i) alt.f(r.at(i), 3);
    alt.cmd("pass_alley_oop_release").f(r.at(7), 500).f(r.at(0), 3);
    set_facing(alt, 16);
}

void alley_oop_layups(Library& lib) {
    const int leap[5] = {64, 76, 76, 76, 65}, facing[5] = {0, 16, 16, 48, 48}, hold[5] = {38, 40, 43, 41, 39};
    for (int i = 0; i < 5; ++i) {
        Script& s = lib.sequence({147 + i}, 0xB006, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
        // The index is the move's place in 147-151, not the player's octant: 147 shows layup run 0
        // in every octant it serves, 151 run 4.
        const FrameRun& r = kLayupRuns[i];
        // at(6) is the last frame shown before shot_release below; if the frames are rearranged,
        // both must change together.
        s.f(r.at(0), 3).cmd("hook_dunk_leap", {frame(r.at(6)), s16v(leap[i])});
        play(s, i % 2 == 0 ? 312 : 396);
        s.f(r.at(1), 3).f(r.at(2), 3).f(r.at(3), hold[i]);
        // Held while the pass is on its way.
        s.f(r.at(3), 1).cmd("anim_wait_action_lock");
        s.f(r.at(4), 3).f(r.at(5), 3).f(r.at(6), 3).cmd("anim_layup_event").cmd("shot_release");
        s.f(r.at(7), 500).f(r.at(8), 3).f(r.at(0), 3);
        set_facing(s, facing[i]);
    }
}

}  // namespace
}  // namespace moves

// Only the dunks depend on their internal order; the other three groups of moves use fixed runs
// and share nothing but the library they add to.
void author_shots_and_dunks(moves::Library& lib) {
    using namespace moves;
    dunks(lib);
    layups(lib);
    air_passes(lib);
    alley_oop_layups(lib);
}
