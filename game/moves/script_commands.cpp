// The small commands of the move scripts: jumps and random jumps, loops,
// velocity keeps and nudges, the jump-shot fade and drift, the branches of
// the jump, pass and shot scripts, the shouts and the spin. They run inside
// anim_step like the hooks: r28 the player, r13 his body, r12 their
// argument bytes.
#include <algorithm>

#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/players/player_tables.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

const TableName close_shot_near_piece("CloseShotNearPiece");
const TableName swipe_piece_table("SwipePieceTable");
const TableName catch_piece_table("CatchPieceTable");
const TableName long_pass_piece("LongPassPiece");
const TableName pass_piece_tables[3] = {TableName("PassPieceTableA"), TableName("PassPieceTableB"),
                                        TableName("PassPieceTableC")};
const TableName random_piece_lists[2] = {TableName("RandomPieceList7A"), TableName("RandomPieceList7B")};
const TableName shout_lists[3] = {TableName("ShoutListA"), TableName("ShoutListB"), TableName("ShoutListC")};

// The player's held stick bits (bit 0 up, 1 down, 2 left, 3 right).
u32 held_stick(const PlayerProcess& pp) {
    // The input call takes the player number and returns its answer in R0, so the caller's R0 and
    // R24 are put back afterwards.
    const u32 r0 = R[0], r24 = R[24];
    R[0] = static_cast<u32>(pp.player_number);
    input_held_stick();
    const u32 stick = R[0] & 0x0F;
    R[0] = r0, R[24] = r24;
    return stick;
}

void random_goto() {
    // The argument is one 4-byte script address. Bit 12 of the random number decides between
    // stepping over it and jumping to it.
    if (rand_advance() & (1u << 12)) R[12] += 4;
    else R[12] = mem_u32(R[12]);
}

// The ball is close and low enough to grab.
bool ball_within_reach(const PlayerProcess& pp) {
    // y grows downward, so a ball above the height limit has a smaller y and fails. The null test
    // comes first because obj_record needs an object.
    return ball_object && pp.dist_ball <= 48 && obj_record(ball_object).y >= -0x640000;
}

void branch_by_octant(const TableName& pieces) {
    const PlayerProcess& pp = current_player();
    // Out of reach, R12 stays as it is and the script goes on with its next entry.
    if (ball_within_reach(pp)) R[12] = mem_u32(pieces.addr() + 4 * (pp.octant & 7));
}

void sound_pick(int list, u32 entries) {
    // The count becomes the highest index: 8 entries give a pick from 0 to 7, so it must match the
    // list's length.
    play_sound_record(mem_u32(shout_lists[list].addr() + 4 * random_upto(entries - 1)));
}

// The x velocity for side 1 players and its opposite for side 2.
s32 toward_side(const PlayerProcess& pp, s32 v) { return player_side(pp.player_number) == 0 ? v : -v; }

}  // namespace

ROUTINE(anim_goto) { R[12] = mem_u32(R[12]); }
ROUTINE(anim_random_goto) { random_goto(); }
// A second copy of the routine that some scripts name.
ROUTINE(anim_random_goto_2) { random_goto(); }

ROUTINE(anim_loop_set) {
    // The count is the total number of showings for the frame that anim_loop_back repeats: with 3,
    // the counter allows two steps back and ends the loop on the third pass.
    current_player().script_loop_count = mem_s16(R[12]);
    R[12] += 2;
}

ROUTINE(anim_loop_back) {
    PlayerProcess& pp = current_player();
    if (--pp.script_loop_count == 0) return;
    bool again;
    // A human player repeats the frame while the shoot button is held; a computer player goes on
    // with a chance of 900 in 1000 and otherwise repeats.
    if (human_player(pp.player_number)) {
        const u32 r0 = R[0], r24 = R[24];
        R[0] = static_cast<u32>(pp.player_number);
        input_held_shoot();
        again = R[0] != 0;
        R[0] = r0, R[24] = r24;
    } else {
        again = !chance_permille(900);
    }
    // R12 is already past this command, so the step back covers its 6 bytes and the 8-byte frame
    // before it: with the frame at 100 and the command at 108, 114 - 14 = 100. The command must
    // directly follow a frame entry.
    if (again) R[12] -= REPEAT_STEP_BACK;
}

ROUTINE(anim_set_contact_lockout) {
    PlayerProcess& pp = current_player();
    if (pp.possession <= 0) pp.contact_lockout = 50;
}

ROUTINE(anim_damp_velocity) {
    const PlayerProcess& pp = current_player();
    ObjectRecord& o = current_body();
    o.x_velocity >>= 1;
    // Octants 7, 0 and 1 stop depth movement outright; the other five are pushed by a fixed amount
    // toward smaller depth.
    if (pp.octant == 0 || pp.octant == 1 || pp.octant == 7) o.z_velocity = 0;
    else o.z_velocity -= 0xF000;
}

ROUTINE(anim_layup_event) {
    if (current_player().possession == 1) announce_event = 5;
}

ROUTINE(anim_wait_action_lock) {
    // Shows the preceding frame again until the lock has run out, so this command too must
    // directly follow a frame entry.
    if (current_player().action_lock > 0) R[12] -= REPEAT_STEP_BACK;
}

ROUTINE(anim_branch_by_depth) {
    if (current_body().z <= fx_make(HOOP_DEPTH)) R[12] = close_shot_near_piece.addr();
}

ROUTINE(anim_keep_quarter_velocity) {
    // The kept pair is not indexed by player, so a later keep by another player replaces it before
    // a restore. The shift rounds down: -5 becomes -2.
    kept_velocity[0] = current_body().x_velocity >> 2;
    kept_velocity[1] = current_body().z_velocity >> 2;
}
ROUTINE(anim_keep_eighth_velocity) {
    kept_velocity[0] = current_body().x_velocity >> 3;
    kept_velocity[1] = current_body().z_velocity >> 3;
}
ROUTINE(anim_keep_velocity) {
    kept_velocity[0] = current_body().x_velocity;
    kept_velocity[1] = current_body().z_velocity;
}
ROUTINE(anim_restore_kept_velocity) {
    current_body().x_velocity = kept_velocity[0];
    current_body().z_velocity = kept_velocity[1];
}

// The number in each name counts steps of 0x1000: 10 is 0xA000 and 14 is 0xE000.
ROUTINE(anim_nudge_depth_m10) { current_body().z_velocity -= 0xA000; }
ROUTINE(anim_nudge_depth_m14) { current_body().z_velocity -= 0xE000; }
ROUTINE(anim_nudge_depth_p14) { current_body().z_velocity += 0xE000; }
ROUTINE(anim_nudge_depth_p10) { current_body().z_velocity += 0xA000; }

// Takes two 4-byte script addresses, the first for side 0 fading left and the second for side 1
// fading right. The stick must match exactly, so a diagonal does not count; without a fade both
// addresses are stepped over.
ROUTINE(anim_jump_shot_fade) {
    const PlayerProcess& pp = current_player();
    if (pp.sequence == 23 && human_player(pp.player_number)) {
        const u32 stick = held_stick(pp);
        if (player_side(pp.player_number) == 0 && stick == 0x04) {
            current_body().x_velocity = -0xDE00;
            R[12] = mem_u32(R[12]);
            return;
        }
        if (player_side(pp.player_number) == 1 && stick == 0x08) {
            current_body().x_velocity = 0xDE00;
            R[12] = mem_u32(R[12] + 4);
            return;
        }
    }
    R[12] += 8;
}

ROUTINE(anim_jump_shot_drift) {
    PlayerProcess& pp = current_player();
    // Kept because R12 moves past both addresses at once, which lets each early return below carry
    // on with the script.
    const Addr args = R[12];
    R[12] += 8;  // unless a drift below takes one of the two scripts
    if (pp.sequence != 23 || pp.dist_attack_hoop < 25) return;
    s32 i = pp.octant;
    if (!human_player(pp.player_number)) {
        if (pp.dist_attack_hoop > 255) return;
        const s32 own = court_point_of(R[13]).x;
        // Finds the first player of the other pair: players 0 and 1 get 2, players 2 and 3 get 0.
        const int first = 2 * ((pp.player_number >> 1) ^ 1);
        auto opponent_x = [&](int k) {
            const Addr obj = player_objects[first + k];
            // An absent opponent counts as standing at the player's own x. The strict comparison
            // then leaves the octant alone, while the one that accepts equality turns it round.
            return obj ? court_point_of(obj).x : own;
        };
        auto greater = [&](s32 a, s32 b, bool or_equal) { return or_equal ? a >= b : a > b; };
        if (pp.dist_opponent1 <= 70) {
            const s32 a = pp.flip_mask ? opponent_x(0) : own, b = pp.flip_mask ? own : opponent_x(0);
            // Flipping bit 2 gives the opposite octant, 2 becoming 6. An unflipped player turns
            // when his own x is the greater, a flipped one when the opponent's is. The second
            // opponent is looked at only when the first is more than 70 away.
            if (greater(a, b, false)) i ^= 4;
        } else if (pp.dist_opponent2 <= 70) {
            const s32 a = pp.flip_mask ? opponent_x(1) : own, b = pp.flip_mask ? own : opponent_x(1);
            if (greater(a, b, true)) i ^= 4;
        } else {
            return;
        }
    } else {
        // The four stick bits index the table directly, 0 to 15, and a negative entry means no
        // drift.
        i = StickDriftTable[held_stick(pp)];
        if (i < 0) return;
        deep_shot = 1;
    }
    Addr target;
    // Drifting along the facing octant takes the first script. The opposite octant takes the
    // second, but only from a distance of 60, so between 25 and 59 just the first is open. Any
    // other direction leaves the script and the velocity unchanged.
    if (i == pp.octant) target = mem_u32(args);
    else if (i == (pp.octant ^ 4) && pp.dist_attack_hoop >= 60) target = mem_u32(args + 4);
    else return;
    current_body().x_velocity = DriftVelocityTable[i][0];
    current_body().z_velocity = DriftVelocityTable[i][1];
    R[12] = target;
}

ROUTINE(anim_branch_by_octant) { branch_by_octant(swipe_piece_table); }
ROUTINE(anim_branch_by_octant_2) { branch_by_octant(catch_piece_table); }

ROUTINE(anim_sound_pick_a) { sound_pick(0, 8); }
ROUTINE(anim_sound_pick_b) { sound_pick(1, 9); }
ROUTINE(anim_sound_pick_c) { sound_pick(2, 9); }

namespace {
void set_velocity(s32 x, s32 depth) {
    const PlayerProcess& pp = current_player();
    // The sign is turned before toward_side, so side 0 moves toward negative x and side 1 toward
    // positive x; the depth is the same for both.
    current_body().x_velocity = toward_side(pp, -x);
    current_body().z_velocity = depth;
}
}  // namespace

ROUTINE(anim_set_velocity_a) { set_velocity(0xF000, 0x13000); }
ROUTINE(anim_set_velocity_b) { set_velocity(0xF000, -0xF000); }
ROUTINE(anim_set_velocity_c) { set_velocity(0x6000, 0x25000); }

ROUTINE(anim_push_toward_side) { current_body().x_velocity = toward_side(current_player(), 0x10000); }

ROUTINE(anim_halve_rise_and_push) {
    // Division rounds toward zero, unlike the shifts used for the kept velocities.
    current_body().y_velocity /= 2;
    anim_push_toward_side();
}

ROUTINE(anim_add_gravity) {
    // Positive y is downward, so this slows a rise or speeds a fall. A velocity of exactly 0, as
    // landing leaves it, is not touched.
    if (current_body().y_velocity != 0) current_body().y_velocity += 0x30000;
}

ROUTINE(anim_branch_long_pass) {
    const PlayerProcess& pp = current_player();
    // The chance is rolled only when the teammate is at least 180 away. If a test fails, R12 is
    // unchanged and the script runs on.
    if (pp.dist_teammate >= 180 && chance_permille(600) && pp.pass_octant >= 3 && pp.pass_octant <= 5)
        R[12] = long_pass_piece.addr();
}

namespace {
void branch_pass_octant(int list) {
    // Unlike branch_by_octant this jumps every time, so entries placed after the command are not
    // reached through it.
    R[12] = mem_u32(pass_piece_tables[list].addr() + 4 * (current_player().pass_octant & 7));
}
}  // namespace
ROUTINE(anim_branch_pass_octant_a) { branch_pass_octant(0); }
ROUTINE(anim_branch_pass_octant_b) { branch_pass_octant(1); }
ROUTINE(anim_branch_pass_octant_c) { branch_pass_octant(2); }

ROUTINE(anim_clear_shift_once) { current_player().shift_done = 0; }

// The end of the running spin: back into the dribbling run.
ROUTINE(anim_start_run_sequence) {
    PlayerProcess& pp = current_player();
    // Must come before start_sequence, which raises the state to 1 for a dribbling move only from
    // 0.
    pp.dribble_state = 0;
    R[12] = start_sequence(15, pp.facing);
}

ROUTINE(anim_spin_sound) {
    const PlayerProcess& pp = current_player();
    play_sound_call(62);
    // One roll in two ends here with just the first sound. Otherwise a second one follows, chosen
    // by distance from the hoop and, at 193 or less, by another roll.
    if (random_upto(1)) return;
    if (pp.dist_attack_hoop > 193) play_sound_call(283);
    else play_sound_call(random_upto(1) ? 424 : 423);
}

ROUTINE(anim_spin_fumble) {
    PlayerProcess& pp = current_player();
    // The catch-up value must be -5 or lower, the chance of 5 in 1000 must hit, and the player
    // must have the ball.
    if (pp.catchup > -5 || !chance_permille(5) || !ball_object || pp.possession <= 0) return;
    pp.contact_lockout = 15;
    pp.possession = 0;
    const u32 r13 = R[13];
    // The routine is called with the ball in R13, so the player's body is put back afterwards.
    R[13] = ball_object;
    call_routine("ball_knock_loose"_routine);
    R[13] = r13;
    play_sound_call(78);
    ObjectRecord& ball = obj_record(ball_object);
    // Set after the routine so that these values are the ones that stand. Each axis is rolled
    // separately and is positive in both cases.
    ball.x_velocity = random_upto(1) ? 0x18000 : 0x8000;
    ball.z_velocity = random_upto(1) ? 0x18000 : 0x8000;
}

namespace {
// The spin steps: (x, depth) velocities; a signed x turns round on the
// right half of the court.
struct SpinStep {
    s32 x, depth;
    bool by_half;
};
// The index is the number in the command's name. The four steps with x of 0x24000 either way are
// the ones that turn round by court half.
constexpr SpinStep kSpinSteps[12] = {
    {0x24000, -0x50000, true},  {-0x24000, -0x50000, true}, {0x40D00, -0x43300, false}, {0x52000, 0x22000, false},
    {0x52000, -0x22000, false}, {0x40D00, 0x43300, false},  {0x24000, 0x50000, true},   {-0x24000, 0x50000, true},
    {-0x40D00, 0x43300, false}, {-0x52000, 0x22000, false}, {-0x52000, -0x22000, false}, {-0x40D00, -0x43300, false}};

void spin_step(int n) {
    const SpinStep& s = kSpinSteps[n];
    ObjectRecord& o = current_body();
    const CourtPoint c = court_point_of(R[13]);
    // Each axis is set only inside its own open range, x from 7813 to 8571 and depth from 1009 to
    // 1377; outside it the old velocity on that axis stays. Step 0 gives x 0x24000 left of the
    // centre and -0x24000 from the centre on.
    if (c.x > 7812 && c.x < 8572) o.x_velocity = s.by_half && c.x >= COURT_CENTRE_X ? -s.x : s.x;
    if (c.depth > 1008 && c.depth < 1378) o.z_velocity = s.depth;
}
}  // namespace

ROUTINE(anim_spin_step_0) { spin_step(0); }
ROUTINE(anim_spin_step_1) { spin_step(1); }
ROUTINE(anim_spin_step_2) { spin_step(2); }
ROUTINE(anim_spin_step_3) { spin_step(3); }
ROUTINE(anim_spin_step_4) { spin_step(4); }
ROUTINE(anim_spin_step_5) { spin_step(5); }
ROUTINE(anim_spin_step_6) { spin_step(6); }
ROUTINE(anim_spin_step_7) { spin_step(7); }
ROUTINE(anim_spin_step_8) { spin_step(8); }
ROUTINE(anim_spin_step_9) { spin_step(9); }
ROUTINE(anim_spin_step_10) { spin_step(10); }
ROUTINE(anim_spin_step_11) { spin_step(11); }

namespace {
void random_branch(int list) {
    const Addr to = mem_u32(random_piece_lists[list].addr() + 4 * random_upto(6));
    // A null entry in the list means no branch, and the script carries on with the entry after the
    // command.
    if (to) R[12] = to;
}
}  // namespace
ROUTINE(anim_random_branch_7a) { random_branch(0); }
ROUTINE(anim_random_branch_7b) { random_branch(1); }
