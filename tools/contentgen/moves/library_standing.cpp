// The standing and dribbling loops, the jumps for the ball and the close
// shots: moves 1, 2, 4-8, 17-20, 22, 27 and 28.
#include "tools/contentgen/moves/authoring.h"

namespace moves {
namespace {

void standing(Library& lib) {
    // 1: idle, guarded; 2: idle.
    each_direction(lib.sequence({1}, 0x0010), [](Script& s, int d) { back_and_forth(s, 1794 + 6 * d, 6, 5); });
    each_direction(lib.sequence({2}, 0x0010), [](Script& s, int d) { back_and_forth(s, 1754 + 4 * d, 4, 5); });
    // 4 and 5: holding the ball; direction 2 of 4 shows 959 for its third pose.
    each_direction(lib.sequence({4}, 0x0018), [](Script& s, int d) {
        const int b = 1774 + 4 * d, third = d == 2 ? 959 : b + 2;
        s.f(b, 5).f(b + 1, 5).f(third, 5).f(b + 3, 5).f(third, 5).f(b + 1, 5);
    });
    each_direction(lib.sequence({5}, 0x0018), [](Script& s, int d) { back_and_forth(s, 1824 + 4 * d, 4, 5); });
    // 6-8: dribbling in place. The second entry shows the first pose again
    // with no ball point: the ball leaves the hand for the floor.
    each_direction(lib.sequence({6}, 0x0110), [](Script& s, int d) {
        const int b = 1644 + 10 * d;
        s.f(b, 1).f(b, 2, NO_BALL).run(b + 1, b + 9, 3);
    });
    each_direction(lib.sequence({7}, 0x0110), [](Script& s, int d) {
        const int b = 1694 + 12 * d;
        s.f(b, 1).f(b, 1, NO_BALL).run(b + 1, b + 11, 2);
    });
    each_direction(lib.sequence({8}, 0x0110), [](Script& s, int d) {
        const int b = d <= 1 ? 1694 : 1694 + 12 * d;  // 0 and 1 share 7's first run
        s.f(b, 1).f(b, 2, NO_BALL).run(b + 1, b + 11, d == 2 ? 4 : 3);
    });
}

void jumps(Library& lib) {
    // 17: a defender's jump: wind-up, leap at the hand frame, the wind-up in
    // reverse as he comes down.
    const int hand17[5] = {1484, 1488, 1492, 1496, 1497};
    each_direction(lib.sequence({17}, 0x20C4, "hook_choose_idle_move"), [&](Script& s, int d) {
        const int b = 1481 + 4 * d;
        s.f(b, 2).f(b + 1, 2).cmd("hook_leap_to_block", {frame(hand17[d])});
        s.f(b + 2, 3).f(b + 3, 99).f(b + 2, 3).f(b + 1, 2).f(b, 2);
    });

    // 18 and 19: the jump at a high ball, reaching while Shoot is held.
    // Runs: 1501 direction 0, 1512 directions 1-2, 1523 directions 3-4.
    for (int seq : {18, 19}) {
        Sequence& q = lib.sequence({seq}, 0x20C4, "hook_choose_idle_move");
        const int down18[6] = {2, 2, 2, 2, 2, 2}, down19[6] = {2, 1, 2, 1, 2, 1};
        const int* down = seq == 18 ? down18 : down19;
        for (auto [octs, r] : {std::pair<std::vector<int>, int>{{0}, 1501}, {{1, 2}, 1512}, {{3, 4}, 1523}}) {
            Script& s = q.octants(octs);
            const bool low = octs.front() == 3;
            s.f(r, 2).cmd("hook_leap_to_block", {frame(r + 6)}).cmd("anim_loop_set", {s16v(25)});
            if (low) s.f(r + 1, 3);
            s.f(r + 2, 6).f(r + 3, 1).cmd("anim_loop_back");
            play(s, 67);
            for (int i = 0, n = low ? 5 : 6; i < n; ++i) s.f(r + 4 + i, down[i]);
            s.cmd("anim_set_contact_lockout").f(r + 10, 77).f(r + 1, 3).f(r, 3);
        }
    }

    // 20: the jump with a swipe at a close low ball. The frames of 20-22
    // are one view for every direction.
    Script& s20 = lib.sequence({20}, 0x28C4, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
    s20.f(1457, 2).f(1458, 2).cmd("anim_branch_by_octant").cmd("hook_leap_to_block", {frame(1461)});
    s20.f(1459, 3).f(1460, 3).f(1461, 27).f(1462, 500).f(1463, 3).f(1464, 3);
    lib.piece("SwipePiece0").f(1465, 5).f(1466, 3).f(1467, 3);
    lib.piece("SwipePiece1").f(1468, 5).f(1469, 3).f(1470, 3);
    lib.piece("SwipePiece2").f(1465, 5).f(1467, 3);
    lib.piece("SwipePiece3").f(1468, 5).f(1470, 3);
    lib.script_table("SwipePieceTable", {"SwipePiece0", "SwipePiece1", "SwipePiece2", "SwipePiece2", "SwipePiece3",
                                         "SwipePiece2", "SwipePiece2", "SwipePiece1"});

    // 22: the rebound grab: the top of 17's jump, then 20's landing.
    each_direction(lib.sequence({22}, 0x20C4, "hook_choose_idle_move"), [](Script& s, int d) {
        s.f(1484 + 4 * d, 1).f(1462, 99).f(1463, 3).f(1464, 3).f(1457, 3);
    });
}

void close_shots(Library& lib) {
    // 27 and 28: one header; which number was started only changes the
    // flight time of the release.
    Sequence& q = lib.sequence({27, 28}, 0x2204, "hook_choose_idle_move");
    Script& o0 = q.octants({0});
    o0.f(594, 3).f(595, 3).cmd("hook_leap_or_pump_fake").run(596, 598, 3).cmd("shot_release");
    o0.f(599, 50).run(600, 603, 3);
    set_facing(o0, 32);
    Script& o1 = q.octants({1, 7});
    o1.cmd("anim_keep_eighth_velocity").f(604, 3).f(605, 3).cmd("hook_leap_or_pump_fake");
    o1.cmd("anim_restore_kept_velocity").f(606, 3).f(607, 3).f(608, 29).cmd("shot_release");
    o1.f(609, 50).run(610, 613, 3).f(604, 3);
    set_facing(o1, 48);
    Script& o2 = q.octants({2, 6});
    o2.cmd("anim_branch_by_depth").cmd("anim_keep_quarter_velocity").f(584, 3).f(585, 3);
    o2.cmd("hook_leap_or_pump_fake").cmd("anim_restore_kept_velocity").f(586, 3).f(587, 29).cmd("shot_release");
    o2.f(588, 50).run(589, 593, 3);
    set_facing(o2, 0);
    // Taken from octants 2 and 6 at the hoop's depth or nearer the far side.
    Script& near = lib.piece("CloseShotNearPiece");
    near.cmd("anim_keep_quarter_velocity").f(614, 3).f(615, 3).cmd("hook_leap_or_pump_fake");
    near.cmd("anim_restore_kept_velocity").f(616, 3).f(617, 3).f(618, 29).cmd("shot_release");
    near.f(619, 50).run(620, 623, 3);
    set_facing(near, 64);
    Script& o3 = q.octants({3, 5});
    o3.f(624, 3).f(625, 3).cmd("hook_leap_or_pump_fake").f(626, 3).f(627, 3).f(628, 3).cmd("shot_release");
    o3.f(624, 50).run(625, 628, 3);
    set_facing(o3, 48);
    Script& o4 = q.octants({4});
    o4.f(629, 3).f(630, 3).cmd("hook_leap_or_pump_fake").f(631, 3).f(632, 3).f(631, 3).cmd("shot_release");
    o4.f(630, 50).f(629, 3).f(630, 3).f(631, 3).f(632, 3);
    set_facing(o4, 48);
}

}  // namespace
}  // namespace moves

void author_standing_and_jumps(moves::Library& lib) {
    using namespace moves;
    standing(lib);
    jumps(lib);
    close_shots(lib);
}
