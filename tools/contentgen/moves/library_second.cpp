// The standing, running and dribbling loops, the jump shots, the passes,
// the push and shove, the knock-downs, the ball protection, the tip-off
// stances and the spin: moves 3, 9-16, 21, 23-26, 29-58, 135 and 136,
// with the tables their commands keep.
#include <string>

#include "tools/contentgen/moves/authoring.h"

namespace moves {
namespace {

// Move 3 and the guarding runs give no piece or table of their own; where direction runs differ in
// length, as in moves 9-12, start and count come from a pair of arrays that must be changed
// together.
void standing_and_running(Library& lib) {
    each_direction(lib.sequence({3}, 0x0010), [](Script& s, int d) { back_and_forth(s, 1045 + 4 * d, 4, 5); });

    // 9-12: the guarding shuffle, restarted while the stick is held; 12
    // steps the other way.
    const int first[5] = {1219, 1225, 1230, 1239, 1248}, count[5] = {6, 5, 9, 9, 9};
    each_direction(lib.sequence({9, 10, 11}, 0x0001, "hook_idle_or_restart"),
                   [&](Script& s, int d) { s.run(first[d], first[d] + count[d] - 1, 2); });
    each_direction(lib.sequence({12}, 0x0001, "hook_idle_or_restart"),
                   [&](Script& s, int d) { s.run(first[d] + count[d] - 1, first[d], 2); });

    // 13/14 and 15/16: the running loops. Every octant has the same layout,
    // since a turn carries the position over into the new octant's script.
    // A turbo branch shows the next frame (shorter) in place of the one
    // after it.
    auto run_loop = [](Script& s, const char* branch, int a, int b, bool dribble) {
        // A loop is two halves of eleven poses, a to a + 10 and then b to b + 10. Both halves
        // issue the same commands at the same places, so the layout is the same whether or not a
        // and b differ. For the dribble, pose r comes once more with NO_BALL, which makes twelve
        // frames a half.
        for (int r : {a, b}) {
            s.cmd(branch).f(r, 3).cmd("hook_skip_frame").f(r + 1, 2).run(r + 2, r + 4, 3);
            s.cmd(branch).f(r + 5, 3).cmd("hook_skip_frame").f(r + 6, 2).run(r + 7, r + 10, 3);
            if (dribble) s.f(r, 2, NO_BALL);
        }
    };
    // Directions 2 and 3 have a second run of their own, 1087 then 1120 and 1098 then 1131. The
    // other directions name one run in both tables and show it twice.
    const int run_a[5] = {1065, 1076, 1087, 1098, 1109}, run_b[5] = {1065, 1076, 1120, 1131, 1109};
    // same_layout makes resolve stop the build if the octant scripts differ in the order of their
    // entries or in a command's name or size, so an extra frame must go into every direction at
    // once.
    each_direction(lib.sequence({13, 14}, 0x0000).same_layout(),
                   [&](Script& s, int d) { run_loop(s, "hook_turbo_branch", run_a[d], run_b[d], false); });
    const int drib_a[5] = {1164, 1175, 1142, 1153, 1208}, drib_b[5] = {1164, 1175, 1186, 1197, 1208};
    each_direction(lib.sequence({15, 16}, 0x0100).same_layout(),
                   [&](Script& s, int d) { run_loop(s, "hook_turbo_branch_alt", drib_a[d], drib_b[d], true); });
}

void loose_ball_jump(Library& lib) {
    // 21: the jump for a loose ball; while the ball is close and low the
    // player takes the catch piece of his octant.
    Sequence& q = lib.sequence({21}, 0x38C4, "hook_choose_idle_move");
    // extra sets how the landing ends: -1 leaves out 1477, while 1 or 2 add poses from 1479 on.
    // Octants 2 and 3 end with 1477 to 1480, octant 4 with 1478 alone. Octants 5 to 7 stay empty
    // here, and resolve fills them from 3, 2 and 1.
    for (auto [octs, extra] : {std::pair<std::vector<int>, int>{{0}, 0}, {{1}, 1}, {{2, 3}, 2}, {{4}, -1}}) {
        Script& s = q.octants(octs);
        s.f(1471, 2).f(1472, 2).cmd("hook_leap_to_loose_ball", {frame(1474)});
        s.f(1473, 2).cmd("anim_branch_by_octant_2").f(1474, 2).cmd("anim_branch_by_octant_2");
        s.f(1475, 2).cmd("anim_branch_by_octant_2").f(1476, 500);
        if (extra >= 0) s.f(1477, 3);
        s.f(1478, 3);
        for (int i = 0; i < extra; ++i) s.f(1479 + i, 3);
    }
    lib.piece("CatchPiece0").f(1465, 3).f(1466, 3).f(1467, 3).cmd("catch_jump_unlock");
    lib.piece("CatchPiece1").f(1468, 4).f(1469, 4).cmd("catch_jump_unlock");
    lib.piece("CatchPiece2").f(1465, 4).f(1467, 4).f(1470, 3).cmd("catch_jump_unlock");
    lib.piece("CatchPiece3").f(1468, 5).f(1470, 3).cmd("catch_jump_unlock");
    // The table runs by octant and has to mirror itself by hand, because resolve fills sequence
    // slots but not tables: entries 5, 6 and 7 repeat 3, 2 and 1.
    lib.script_table("CatchPieceTable", {"CatchPiece0", "CatchPiece1", "CatchPiece2", "CatchPiece2", "CatchPiece3",
                                         "CatchPiece2", "CatchPiece2", "CatchPiece1"});
}

void jump_shots(Library& lib) {
    // 23: the jump shot; a human holding the stick away from the basket
    // fades away in one of ten pieces (two per direction).
    const char* shout[3] = {"anim_sound_pick_a", "anim_sound_pick_b", "anim_sound_pick_c"};
    // Makes the piece and returns its name for use as a script argument. lay_out refuses a
    // repeated label, so calling this twice with the same d and k would stop the build.
    auto fade_piece = [&](int d, int k) -> std::string {
        const std::string name = "FadePiece" + std::to_string(d) + std::to_string(k);
        Script& p = lib.piece(name);
        // Directions 1-3 have runs of their own (522-583); 0 and 4 reuse the shot's.
        const int runs[3] = {522, 543, 564};
        const int b = d >= 1 && d <= 3 ? runs[d - 1] + 10 * k : 965 + 10 * d;
        // Gives 7 to 10 poses, which stays inside a run of ten: direction 2 with k 1 starts at
        // 553, gets 7 + 3 = 10 and ends at 562.
        const int n = 7 + (d + k) % 4;
        p.cmd("anim_keep_velocity").f(b, 3).f(b + 1, 3).cmd("hook_leap_or_pump_fake").cmd("anim_restore_kept_velocity");
        for (int i = 2; i < n; ++i) {
            p.f(b + i, i == 3 ? 77 : 3);
            if (i == 2) p.cmd(shout[(d + k) % 3]);
        }
        // An octant is 16 and a full turn 128, so k 1 turns the piece half round. The mask wraps
        // the sum: direction 4 with k 1 gives 64 + 64 = 128, which becomes 0.
        set_facing(p, (d * 16 + (k ? 64 : 0)) & 0x7F);
        return name;
    };
    each_direction(lib.sequence({23}, 0x2204, "hook_choose_idle_move"), [&](Script& s, int d) {
        const int b = 965 + 10 * d;
        const std::string away = fade_piece(d, 0), back = fade_piece(d, 1);
        // Both branches stand before the leap, and the fade pieces bring a wind-up and a leap
        // command of their own. Moved behind the leap, a branch would lead to a second one.
        s.f(b, 3).f(b + 1, 3).cmd("anim_jump_shot_fade", {script(away), script(back)});
        s.cmd("anim_jump_shot_drift", {script(away), script(back)}).cmd("hook_leap_or_pump_fake");
        s.f(b + 2, 3).f(b + 3, 3).f(b + 4, 77).f(b + 5, 3).f(b + 6, 77).f(b + 7, 3).f(b + 8, 3).f(b + 9, 3).f(b, 3);
    });
    each_direction(lib.sequence({24}, 0x2204, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 965 + 10 * d;
        s.f(b, 3).f(b + 1, 3).cmd("hook_leap_up").f(b + 2, 3).f(b + 3, 3).f(b + 4, 40).f(b + 5, 3).f(b + 6, 40);
        s.f(b + 7, 3).f(b + 8, 3).f(b + 9, 3);
    });

    // 25 and 26: shots from behind the basket, scripts of their own in
    // every octant; some octants go on in a shared piece.
    auto behind = [&](Script& s, int b, int n, const char* velocity, int sound_call, int facing) {
        // n counts the poses from b. Those up to b + 5 are written out, so an n below 6 would not
        // shorten the script. The release follows pose b + 4 and its 29 ticks.
        s.f(b, 3).f(b + 1, 3).cmd("hook_leap_or_pump_fake");
        play(s, sound_call);
        s.cmd(velocity).f(b + 2, 3).f(b + 3, 3).f(b + 4, 29).cmd("shot_release").f(b + 5, 50);
        for (int i = 6; i < n; ++i) s.f(b + i, 3);
        s.f(b, 3);
        set_facing(s, facing);
    };
    const char* vel[3] = {"anim_set_velocity_a", "anim_set_velocity_b", "anim_set_velocity_c"};
    // own_mirror lets octants 5 to 7 differ from 3 to 1. Without it resolve would reject octant 5,
    // whose script is not the one in octant 3.
    Sequence& q25 = lib.sequence({25}, 0x2204, "hook_choose_idle_move").own_mirror();
    for (int o = 0; o < 5; ++o) behind(q25.octants({o}), 1015, 9, vel[o % 3], 569, o * 16);
    behind(lib.piece("BehindPieceA"), 1015, 9, vel[1], 571, 96);
    q25.octants({5}).cmd("anim_goto", {script("BehindPieceA")});
    // Must follow the loop above, which fills slots 1 and 2. These are the scripts resolve would
    // choose for the two octants if they were left empty.
    q25.use({6}, *q25.slot[2]).use({7}, *q25.slot[1]);
    Sequence& q26 = lib.sequence({26}, 0x2204, "hook_choose_idle_move").own_mirror();
    for (int o = 0; o < 5; ++o) behind(q26.octants({o}), 1024, 11, vel[(o + 1) % 3], 573, o * 16);
    behind(lib.piece("BehindPieceB"), 1024, 11, vel[2], 571, 80);
    behind(lib.piece("BehindPieceC"), 1024, 10, vel[0], 572, 112);
    q26.octants({5, 7}).cmd("anim_goto", {script("BehindPieceB")});
    q26.octants({6}).cmd("anim_goto", {script("BehindPieceC")});

    // 29 and 30: jump shots near the hoop (30 from a rebound jump, already in the air).
    each_direction(lib.sequence({29}, 0x2204, "hook_choose_idle_move"), [](Script& s, int d) {
        const FrameRun& r = kJumpRuns[d];
        s.f(r.at(0), 3).f(r.at(1), 3).cmd("hook_leap_or_pump_fake").f(r.at(2), 3).f(r.at(3), 3).f(r.at(4), 29);
        s.cmd("shot_release").f(r.at(5), 50).f(r.at(6), 3).f(r.at(7), 3).f(r.at(8), 3).f(r.at(0), 3);
        set_facing(s, d * 16);
    });
    // There is no leap command and the first pose is skipped. The release comes after 2 + 2 + 3 +
    // 3 + 3 = 13 ticks of poses, where move 29 takes 3 + 3 + 3 + 3 + 29 = 41.
    each_direction(lib.sequence({30}, 0x2204, "hook_choose_idle_move"), [](Script& s, int d) {
        const FrameRun& r = kJumpRuns[d];
        s.f(r.at(1), 2).f(r.at(2), 2).f(r.at(3), 3).f(r.at(4), 3).f(r.at(5), 3).cmd("shot_release");
        s.f(r.at(6), 50).f(r.at(7), 3).f(r.at(8), 3).f(r.at(0), 3);
        set_facing(s, d * 16);
    });

    // 31-33: heaves, one view for every octant.
    Script& s31 = lib.sequence({31}, 0x2204, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
    // One script in octants 0 to 4 is enough, since resolve hands the same one to 5, 6 and 7. A
    // change here shows in all eight octants.
    play(s31, 571);
    s31.f(648, 3).f(649, 3).cmd("hook_leap_or_pump_fake").cmd("anim_halve_rise_and_push").f(650, 3).f(651, 3);
    s31.f(652, 20).cmd("shot_release").f(653, 50).f(654, 3).f(655, 3).f(648, 3);
    Script& s32 = lib.sequence({32}, 0x2204, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
    play(s32, 572);
    s32.f(648, 3).f(649, 3).cmd("hook_leap_or_pump_fake").f(650, 3).f(651, 20).cmd("shot_release");
    s32.f(653, 50).f(654, 3).f(655, 3);
    Script& s33 = lib.sequence({33}, 0x2204, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
    s33.f(640, 3).f(641, 3).cmd("hook_leap_or_pump_fake").cmd("anim_push_toward_side").f(642, 3).f(643, 50);
    s33.f(644, 3).f(645, 50).f(646, 3).f(647, 3);

    // 135: the jump shot after a quick Turbo tap, with a random piece.
    lib.piece("QuickShotPiece").f(231, 3).f(232, 3).cmd("hook_leap_or_pump_fake").run(233, 235, 3).f(236, 40).run(237, 240, 3);
    set_facing(lib.piece("QuickShotEnd").f(231, 3), 32);
    // QuickShotPiece has a leap command of its own, which suits a branch taken before the leap, as
    // anim_random_branch_7a is. QuickShotEnd has none and suits the branch after it. Keep both
    // commands on their side of the leap.
    each_direction(lib.sequence({135}, 0x2204, "hook_choose_idle_move"), [](Script& s, int d) {
        const FrameRun& r = kJumpRuns[d];
        s.f(r.at(0), 3).f(r.at(1), 3).cmd("anim_random_branch_7a").cmd("hook_leap_or_pump_fake");
        s.f(r.at(2), 3).f(r.at(3), 3).cmd("anim_random_branch_7b").f(r.at(4), 40).f(r.at(5), 3).f(r.at(6), 40);
        s.f(r.at(7), 3).f(r.at(8), 3).f(r.at(0), 3);
        set_facing(s, d * 16);
    });
    lib.script_table("RandomPieceList7A", {"", "", "QuickShotPiece", "", "", "", "QuickShotPiece"});
    lib.script_table("RandomPieceList7B", {"", "QuickShotEnd", "", "", "", "QuickShotEnd", ""});
    lib.sound_table("ShoutListA", {569, 571, -1, 318, 571, 569, -1, 569});
    lib.sound_table("ShoutListB", {569, 573, 569, -1, 570, 569, -1, 573, 569});
    lib.sound_table("ShoutListC", {571, -1, 572, 318, 571, 572, 318, -1, 571});
}

void passes(Library& lib) {
    each_direction(lib.sequence({34}, 0x2400, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 1257 + 6 * d;
        s.run(b, b + 2, 2).cmd("pass_release").f(b + 3, 2).run(b + 3, b, 2);
    });
    for (auto [seq, ticks] : {std::pair{35, 3}, std::pair{36, 2}}) {
        // Copied because C++17 does not let a lambda capture a structured binding such as ticks.
        const int t = ticks;
        each_direction(lib.sequence({seq}, 0x2400, "hook_choose_idle_move"), [t](Script& s, int d) {
            const int b = 1257 + 6 * d;
            s.run(b, b + 3, t).cmd("pass_release").run(b + 4, b + 5, t).run(b + 4, b, t);
        });
    }
    // 37 and 38: with a long pass thrown over the top now and then.
    Script& long_pass = lib.piece("LongPassPiece");
    // Made once, outside the loop, since moves 37 and 38 would otherwise both define its label. It
    // has its own release because the branch comes before the release in the octant scripts.
    long_pass.run(648, 651, 3).cmd("pass_release").f(652, 4).run(653, 655, 3).f(648, 3);
    for (int seq : {37, 38}) {
        each_direction(lib.sequence({seq}, 0x2400, "hook_choose_idle_move"), [seq](Script& s, int d) {
            const int b = 1287 + 11 * d;
            s.f(b, 2).f(b + 1, 2).cmd("anim_branch_long_pass").run(b + 2, b + 5, 2).cmd("pass_release");
            s.run(b + 6, b + 10, 2);
            if (seq == 38) s.f(b, 2);
        });
    }
    each_direction(lib.sequence({39}, 0x2404, "hook_choose_idle_move"), [](Script& s, int d) {
        s.f(960 + d, 3).cmd("anim_add_gravity").cmd("pass_release").f(960 + d, 6).f(960 + d, 20).f(960 + d, 3);
    });
    each_direction(lib.sequence({40}, 0x2404, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 965 + 10 * d;
        s.f(b + 3, 3).f(b + 4, 3).cmd("anim_add_gravity").f(b + 5, 3).cmd("pass_release");
        s.f(b + 6, 20).run(b + 7, b + 9, 3);
    });
    // 41-43: the body follows the octant the pass started in.
    struct Flashy {
        int seq, first, count, lead, pieces;
        const char *branch, *table;
    };
    for (const Flashy& p : {Flashy{41, 156, 15, 3, 4, "anim_branch_pass_octant_a", "PassPieceTableA"},
                            Flashy{42, 171, 20, 3, 4, "anim_branch_pass_octant_b", "PassPieceTableB"},
                            Flashy{43, 191, 20, 2, 5, "anim_branch_pass_octant_c", "PassPieceTableC"}}) {
        Script& s = lib.sequence({p.seq}, 0x2400, "hook_choose_idle_move").octants({0, 1, 2, 3, 4});
        s.run(p.first, p.first + p.lead - 1, 3).cmd(p.branch);
        std::vector<std::string> names;
        // Integer division drops the remainder: move 42 gives (20 - 3) / 4 = 4, so its pieces
        // cover 174 to 189 and 190 goes unused. The result must be at least 3, because with 2 the
        // second run of a piece would step backwards.
        const int per = (p.count - p.lead) / p.pieces;
        for (int k = 0; k < p.pieces; ++k) {
            const std::string name = "PassPiece" + std::to_string(p.seq) + "_" + std::to_string(k);
            Script& piece = lib.piece(name);
            const int b = p.first + p.lead + per * k;
            piece.run(b, b + 1, 3).cmd("pass_release").run(b + 2, b + per - 1, 3);
            // Repeats the last pose until the pieces of a move have equally many frames: move 41
            // goes from 3 to 6, move 42 from 4 to 6 and move 43 from 3 to 5.
            for (int i = per; i < (p.seq == 43 ? 5 : 6); ++i) piece.f(b + per - 1, 3);
            set_facing(piece, 16 * k);
            names.push_back(name);
        }
        // Octants 5 to 7 mirror 3 to 1. With four pieces octant 4 shares piece 3, since names[4]
        // would lie past the end of the vector.
        const int by_octant[8] = {0, 1, 2, 3, p.pieces == 5 ? 4 : 3, 3, 2, 1};
        std::vector<std::string> table;
        for (int o : by_octant) table.push_back(names[o]);
        lib.script_table(p.table, table);
    }
    each_direction(lib.sequence({136}, 0x2404, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 211 + 4 * d;
        s.run(b, b + 3, 3).cmd("pass_release").run(b + 3, b, 3);
    });
}

void contact(Library& lib) {
    // 44: the push; held while Pass is held.
    each_direction(lib.sequence({44}, 0x280C, "hook_choose_idle_unless_pass"), [](Script& s, int d) {
        const int b = 1397 + 12 * d;
        s.f(b, 1);
        play(s, 570);
        s.run(b + 1, b + 11, 1).cmd("hook_choose_idle_unless_pass").run(b + 10, b + 1, 1);
    });
    // 45: the turbo shove.
    each_direction(lib.sequence({45}, 0x200C, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 1342 + 11 * d;
        s.run(b, b + 3, 2).cmd("hook_shove").run(b + 4, b + 5, 3).run(b + 6, b + 10, 2);
    });

    // 46-51: knocked back, knocked down and getting up.
    const int up_first[5] = {0, 8, 18, 27, 35}, up_count[5] = {8, 10, 9, 8, 9};
    const int down_first[5] = {44, 67, 88, 112, 134}, down_count[5] = {23, 21, 24, 22, 22};
    each_direction(lib.sequence({46}, 0x602C, "hook_choose_idle_move"), [&](Script& s, int d) {
        const int b = up_first[d];
        s.f(b, 3);
        play(s, 86);
        s.f(b + 1, 3).f(b + 2, 4).f(b + 1, 3).f(b, 3);
    });
    // The body of moves 47 and 48; counted adds the stat and flag commands for 48. The shift
    // command at the first pose is paired with anim_clear_shift_once at the end, so keep the two
    // together.
    auto fall = [&](Script& s, int d, bool counted) {
        const int b = down_first[d], n = down_count[d];
        s.f(b, 2).cmd("hook_shift_once", {s16v(0), s16v(-6), s16v(0)});
        if (counted) s.cmd("hook_count_stat_13");
        s.f(b + 1, 3).f(b + 2, 3).f(b + 3, 99).cmd("hook_repeat_while_airborne");
        play(s, 86);
        if (counted) s.cmd("hook_clear_flag_bit5");
        for (int i = 4; i < n; ++i) s.f(b + i, i == 8 ? 24 : 3);
        s.cmd("anim_clear_shift_once");
    };
    each_direction(lib.sequence({47}, 0x602C, "hook_choose_idle_move"), [&](Script& s, int d) { fall(s, d, false); });
    Sequence& q48 = lib.sequence({48}, 0x702C, "hook_choose_idle_move");
    each_direction(q48, [&](Script& s, int d) { fall(s, d, true); });
    Sequence& q50 = lib.sequence({50}, 0x700C, "hook_choose_idle_move");
    // Moves 48 and 50 differ in their flags alone, so 50 points at scripts that q48 owns and that
    // are written once. The slots are dereferenced here, so q48 must be filled first.
    for (int d = 0; d < 5; ++d) q50.use({d}, *q48.slot[d]);
    Sequence& q49 = lib.sequence({49}, 0x702C, "hook_choose_idle_move");
    each_direction(q49, [&](Script& s, int d) {
        const int b = up_first[d];
        s.run(b, b + up_count[d] - 1, 3);
        play(s, 86);
    });
    Sequence& q51 = lib.sequence({51}, 0x780C, "hook_choose_idle_move");
    for (int d = 0; d < 5; ++d) q51.use({d}, *q49.slot[d]);

    // 52: picking up a low ball.
    each_direction(lib.sequence({52}, 0x280C, "hook_choose_idle_move"), [](Script& s, int d) {
        const int b = 1599 + 5 * d;
        back_and_forth(s, b, 5, 2);
        s.f(b, 2);
    });
    // 53 and 54: protecting the ball, knocking nearby opponents aside.
    Sequence& q53 = lib.sequence({53}, 0x280C, "hook_choose_idle_move");
    // Octant 7 is listed with 1 here, and 5 and 6 with 3 and 2 below, as resolve demands of a
    // sequence without own_mirror.
    Script& front = q53.octants({0, 1, 7});
    front.f(1534, 2);
    play(front, 570);
    front.run(1535, 1540, 2).cmd("hook_bump_nearby").run(1539, 1534, 2);
    Script& side = q53.octants({2, 3, 4, 5, 6});
    side.f(1541, 2);
    play(side, 570);
    side.run(1542, 1546, 2).cmd("hook_bump_nearby").run(1545, 1541, 2);
    lib.sequence({54}, 0x280C, "hook_choose_idle_move").use({0, 1, 7}, front).use({2, 3, 4, 5, 6}, side);
}

void tipoff_and_spin(Library& lib) {
    // 55-57: the stances and the jump of the first tip-off.
    Sequence& q55 = lib.sequence({55}, 0x3024);
    back_and_forth(q55.octants({0, 1, 7}), 1559, 5, 6);
    back_and_forth(q55.octants({2, 3, 4, 5, 6}), 1547, 5, 6);
    Sequence& q56 = lib.sequence({56}, 0x3024, "hook_choose_idle_move");
    for (auto [octs, b] : {std::pair<std::vector<int>, int>{{0, 1, 7}, 1564}, {{2, 3, 4, 5, 6}, 1552}}) {
        Script& s = q56.octants(octs);
        s.f(b, 10).f(b + 1, 10).f(b + 2, 8).f(b + 3, 30).f(b + 4, 20).f(b + 5, 10).f(b + 6, 8).f(b + 1, 5).f(b, 5);
    }
    Sequence& q57 = lib.sequence({57}, 0x3004, "hook_choose_idle_move");
    {
        const int poses[] = {1571, 1572, 1573, 1574, 1575, 1576, 1577, 1585, 1586, 1587, 1588, 1589, 1590, 1591};
        Script& s = q57.octants({0, 1, 7});
        for (int i = 0; i < 63; ++i) {
            // Walks the 14 poses up and down with a period of 26, so that neither end pose is
            // doubled: i 13 gives 13, i 14 gives 26 - 14 = 12, i 25 gives 1, and i 26 starts again
            // at 0.
            const int k = i % 26 < 14 ? i % 26 : 26 - i % 26;
            s.f(i == 31 ? 1758 : poses[k % 14], i % 9 == 8 ? 6 : 4);
        }
    }
    {
        const int poses[] = {1578, 1579, 1580, 1581, 1582, 1583, 1584, 1592, 1593, 1594, 1595, 1596, 1597, 1598};
        Script& s = q57.octants({2, 3, 4, 5, 6});
        for (int i = 0; i < 43; ++i) s.f(poses[i % 26 < 14 ? i % 26 : 26 - i % 26], i % 3 == 2 ? 7 : 6);
    }

    // 58: the running spin, eight scripts of its own; each octant steps its
    // own velocities through the spin and may fumble once.
    Sequence& q58 = lib.sequence({58}, 0x3804, "anim_start_run_sequence").own_mirror();
    const int steps[8][2] = {{0, 1}, {2, 2}, {3, 4}, {5, 5}, {6, 7}, {8, 8}, {9, 10}, {11, 11}};
    for (int o = 0; o < 8; ++o) {
        Script& s = q58.octants({o});
        s.cmd("anim_spin_sound");
        int velocity_frames = 0;
        for (int i = 0; i < 20; ++i) {
            if (i % 2 == 0) {
                // Ten step commands go out, one before each even i, and the first five take the
                // first number of the pair. Octant 2 uses step 3 for i 0 to 8 and step 4 from i 10
                // on.
                s.cmd("anim_spin_step_" + std::to_string(steps[o][velocity_frames < 5 ? 0 : 1]));
                ++velocity_frames;
            }
            // The first o % 6 poses last one tick less, so the spin takes 40 ticks in octants 0
            // and 6 but 35 in octant 5.
            s.f(1624 + i, i < o % 6 ? 1 : 2);
            // The counter has already been raised for this pose, so it reaches 4 at i 6, after
            // frame 1630. It is still 4 at i 7, where the parity test prevents a second command.
            if (velocity_frames == 4 && i % 2 == 0) s.cmd("anim_spin_fumble");
        }
    }
}

}  // namespace
}  // namespace moves

// The calls do not depend on one another, as pieces are found by label at layout time, but their
// order decides where scripts and headers land in the image. Run this before lay_out, which fails
// while a move number is missing.
void author_second_library(moves::Library& lib) {
    using namespace moves;
    standing_and_running(lib);
    loose_ball_jump(lib);
    jump_shots(lib);
    passes(lib);
    contact(lib);
    tipoff_and_spin(lib);
}
