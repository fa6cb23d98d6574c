// What the Shoot button starts: for the holder a heave, a jump shot, a
// close shot, a hook, a turbo-tap layup or a dunk from DunkChoiceTable;
// for his team-mate the alley-oop jump that calls for the pass; for a
// player of the other side a jump to block or rebound. And the two
// flashes of a player whose alley-oop call is taken or refused.
//   player_handle_shoot_button  r28 the player, r13 his body; keeps r9, r11, r15
//   choose_dunk                 r3 = 4 x column, r5 = distance, r28 the player:
//                               r0 = 0 and r3 = the cell, or r0 = 1 for no dunk
//   pick_alley_oop_dunk         r0 := one of AlleyOopDunkList; keeps r1
//   oop_call_flash_process, call_refused_flash_process   ID 0x96; data word 1
//                               holds the caller's process, r13 his body
#include <algorithm>
#include <cstdlib>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/ball/passing.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/shots/shot_tables.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/display_list.h"
#include "shell/game_tick.h"
#include "shell/input.h"

namespace {

// Turns a press of the shoot button into a running move. The entry routine splits on possession:
// zero jumps for a defender, a negative value tests an alley-oop call, and a positive one goes by
// distance to a heave, a jump shot or the closer tests. Those tests settle facing and the
// obstruction by opponents before a move is picked, and scoring words such as shot_points are set
// before the sequence starts. The call flashes run as separate processes that find the player
// through their own data and use his flash_state to keep two flashes from overlapping.
const TableName dunk_choice_table("DunkChoiceTable");

constexpr s32 HEAVE_DISTANCE = 432, DEEP_THREE_DISTANCE = 310, CLOSE_DISTANCE = 192;
constexpr u32 CALL_FLASH_ID = 0x96;
// The price of a call for a human caller. Something must be left over, so a level of 8 is enough
// and 7 is refused.
constexpr s32 ALLEY_OOP_TURBO = 7;

// A rating of the player's attribute record. A created player's record
// comes from the records file, so it is held to 0-10 before it indexes.

// The difference of two 7-bit directions, 0-64.

struct Aim {
    s32 dir, dist;
};
// Measures from the body in r13, so r13 must still be the acting player's body when this is
// called.
Aim aim_to(s32 x, s32 depth) {
    const CourtPoint c = court_point_of(R[13]);
    return {geom_direction(x - c.x, depth - c.depth), geom_distance(x - c.x, depth - c.depth)};
}

// Sides count from 0, so the value 1 is the second side. Callers run this after start_sequence.
void mirror_on_side_2(PlayerProcess& pp) {
    if (player_side(pp.player_number) == 1) pp.flip_mask = FLIP_MASK;
}

// proc_create takes the id in r1 and the entry in r11. The registers are put back afterwards, so
// the new process is not reported to the caller.
void create_process_named(u32 id, CodeRef entry) {
    const u32 r0 = R[0], r1 = R[1], r4 = R[4], r11 = R[11];
    R[1] = id;
    R[11] = entry;
    proc_create();
    R[0] = r0, R[1] = r1, R[4] = r4, R[11] = r11;
}

// The data of a call flash: the caller's process, the colour tables it
// puts back, the flashes left.
struct CallFlash {
    // Keeps word 0 occupied so that the caller's process lands in data word 1.
    u32 unused;
    u32 caller;
    u32 body_palette, head_palette;
    s32 flashes;
};

}  // namespace

Flow oop_call_flash_process();
Flow call_refused_flash_process();

namespace {

// Must run in the player's own context, since r28 is stored as the caller. If no process could be
// made, the flash is dropped and the move goes on.
void start_call_flash(Flow (*entry)()) {
    const Addr rec = spawn_process(CALL_FLASH_ID, entry, R[13]);
    if (rec) proc_data<CallFlash>(rec).caller = R[28];
}

// --- The holder's shots ------------------------------------------------------------

// Two or three points by where he stands against the three-point line.
void jump_shot(PlayerProcess& pp) {
    const ObjectRecord& o = current_body();
    const s32 depth = fx_int(o.z);
    // Depths outside the line table count as three points.
    bool three = true;
    if (depth >= THREE_POINT_FIRST_DEPTH && depth < THREE_POINT_END_DEPTH) {
        // One table entry covers four units of depth: 10 past the first depth reads entry 2.
        const s32 line = ThreePointLineTable[(depth - THREE_POINT_FIRST_DEPTH) >> 2];
        // The table holds the line as a distance from the court's centre. With a line of 200 and a
        // player 170 from the centre, m is 30: a three, and deep as well. Exactly on the line, m
        // is 0 and the shot counts two.
        const s32 m = line - std::abs(court_point_of(R[13]).x - COURT_CENTRE_X);
        three = m > 0;
        if (m >= 25) deep_shot = 1;
    }
    shot_points = three ? 3 : 2;
    announce_event = !three ? 2 : pp.dist_attack_hoop > 321 ? 1 : 3;
    const u32 r24 = R[24];
    call_routine("player_behind_basket"_routine);
    // The routine answers in the condition flags, so they are read straight after the call.
    const bool behind = cond_below();
    R[24] = r24;
    s32 seq;
    if (behind) {
        seq = player_side(pp.player_number) == 0 ? 26 : 25;
    } else if (pp.shoot_release_count != 0) {
        seq = 23;
    } else {
        // Later jump shots take sequence 23 for as long as this count stays nonzero. A shot from
        // behind the basket leaves it alone.
        pp.shoot_release_count = 1;
        seq = 24;
    }
    start_sequence(seq, pp.facing);
}

void heave(PlayerProcess& pp, s32 d) {
    announce_event = 0;
    shot_points = 3;
    // With five seconds or more on the clock the move is fixed; below that the parity of the tick
    // counter picks one of two.
    const s32 seq = game_clock >= CLOCK_0_05_0 ? 33 : (tick_counter & 1) ? 31 : 32;
    pp.facing = d;
    // Replaces the hoop direction that the button routine stored here before the choice.
    pp.wanted_facing = -1;
    start_sequence(seq, pp.facing);
}

void close_shot(PlayerProcess& pp, s32 w) {
    // w is normally the facing wanted before the button was pressed; it takes the place of the
    // hoop direction stored meanwhile.
    pp.wanted_facing = w;
    shot_points = 2;
    announce_event = 4;
    start_sequence(pp.turbo_on ? 27 : 28, pp.facing);
    if (pp.octant != 2) mirror_on_side_2(pp);
}

void hook_shot(PlayerProcess& pp, s32 d) {
    pp.facing = d;
    pp.wanted_facing = -1;
    shot_points = 2;
    announce_event = 6;
    start_sequence(29, pp.facing);
}

// Whether the dunk list's move has a script for the octant it would run in.
bool has_script(s32 seq, int octant) {
    // The mask turns a column of 8 into octant 0, so directions just below a full turn find their
    // script.
    const MoveSequence& h = mem_cref<MoveSequence>(sequence_header(seq));
    return h.scripts[octant & 7] != table_addr("EmptyMoveScript");
}

void dunk(PlayerProcess& pp, s32 dist, int column) {
    s32 seq = 0;
    // Five taps or more, or a distance under 95, go on to the dunk table instead of the layup.
    if (pp.turbo_tap_count <= 4 && pp.dist_attack_hoop >= 95) {
        seq = 135;
        shot_points = 2;
        announce_event = 5;
    } else {
        R[3] = static_cast<u32>(4 * column);
        R[5] = static_cast<u32>(dist);
        call_routine("choose_dunk"_routine);
        // No dunk at this range: jump_shot sets the points and the announcer's event afresh.
        if (R[0] != 0) return jump_shot(pp);
        const Addr list = mem_u32(R[3]);
        shot_distance = 0;
        announce_event = dist <= 80 ? 7 : dist <= 120 ? 8 : 9;
        // The list opens with a 16-bit bound for the draw, and 16-bit sequences follow. A draw of
        // 3 reads at offset 8.
        seq = mem_u16(list + 2 + 2 * random_upto(mem_u16(list)));
        // An entry without a script for this approach is the ordinary shot.
        if (seq == 0 || !has_script(seq, column)) return jump_shot(pp);
        // Comes after the fallbacks, so a press that ends as a jump shot raises no cheer from
        // here.
        create_process_named(CROWD_CHEER_ID, "crowd_cheer_process"_stretch);
        shot_points = 2;
    }
    start_sequence(seq, pp.facing);
    mirror_on_side_2(pp);
}

// --- The team-mate's call for an alley-oop pass ----------------------------------------

s32 alley_oop_jump(const PlayerProcess& pp, int octant) {
    const bool strong = rating(pp, &PlayerRosterRecord::dunk_rating, 10) >= 4;
    switch (octant) {
        case 0: return strong ? 145 : 147;
        case 4: return strong ? 146 : 151;
        case 1: case 7: return strong ? 144 : 148;
        case 3: case 5: return strong ? 142 : 150;
        default: break;
    }
    // Only octants 2 and 6 get this far; a strong dunker draws his move from the list.
    if (!strong) return 149;
    R[0] = 0;
    call_routine("pick_alley_oop_dunk"_routine);
    return static_cast<s32>(R[0]);
}

void refuse_call(const PlayerProcess& pp) {
    // A flash already running has changed the palettes. A second one would save those colours as
    // the player's own and put them back at its end.
    if (pp.flash_state == 0) start_call_flash(call_refused_flash_process);
}

void alley_oop_call(PlayerProcess& pp) {
    const PlayerProcess& holder = player_data(pp.teammate);
    // With the holder already in his attempt, the caller jumps at once, without turbo cost or
    // distance limit.
    if (holder.sequence_flags & SeqFlag::ATTEMPT) {
        start_call_flash(oop_call_flash_process);
        shot_points = 2;
        start_sequence(152, pp.facing);
        mirror_on_side_2(pp);
        return;
    }
    if (holder.dist_attack_hoop >= 375) return;
    const int p = pp.player_number;
    if (human_player(p)) {
        // A level of 10 leaves 3 and the call goes ahead; a refused call costs nothing.
        const s32 left = turbo_level(p) - ALLEY_OOP_TURBO;
        if (left <= 0) return refuse_call(pp);
        set_turbo_level(p, left);
    } else if (human_player(holder.player_number) && team_fire_count < 3) {
        // This limit binds a computer caller whose holder is human, and only while team_fire_count
        // is below 3.
        if (cpu_oop_call_used) return;
        cpu_oop_call_used = 1;
        if (pp.alley_oop_baskets >= 3) return;
    }
    start_call_flash(oop_call_flash_process);
    start_sequence(alley_oop_jump(pp, pp.octant), pp.facing);
    mirror_on_side_2(pp);
}

// --- The choice between shot, drive and call ----------------------------------------

// Whether an opponent stands in the way of the drive toward direction d
// over distance l.
bool drive_blocked(const PlayerProcess& pp, bool caller, s32 d, s32 l) {
    // Gives the first player number of the other side: 2 for side 0, 0 for side 1.
    const int first = 2 * (1 - player_side(pp.player_number));
    for (int k = 0; k < 2; ++k) {
        const int o = first + k;
        const Addr rec = player_procs[o];
        // Ratings fill entries 0 to 10, so entry 11 is kept for a player on fire. A missing
        // opponent reads entry 0.
        const int i = on_fire(o) ? 11 : rec ? rating(player_data(rec), &PlayerRosterRecord::block_rating, 10) : 0;
        s32 reach = BlockReachTable[i];
        const s32 angle = BlockAngleTable[i];
        // A caller is easier to block than a holder. A reach of 40 becomes 60 for a human; for the
        // computer it becomes 55 + 27 = 82, and a straight run of 5 or less is blocked outright.
        if (caller) {
            if (human_player(pp.player_number)) reach += reach / 2;
            else if (pp.straight_run <= 5) return true;
            else reach = (reach + 15) + (reach + 15) / 2;
        }
        const s32 dist = k == 0 ? pp.dist_opponent1 : pp.dist_opponent2;
        const s32 dir = k == 0 ? pp.dir_opponent1 : pp.dir_opponent2;
        // An opponent blocks only if he is no farther than the hoop, within his reach, and inside
        // his angle of the drive direction.
        if (dist <= l && dist <= reach && direction_difference(dir, d) < angle) return true;
    }
    return false;
}

bool drive_conditions(const PlayerProcess& pp, s32 d, s32 l) {
    const ObjectRecord& o = current_body();
    // A drive needs a facing within 24 of the hoop direction, turbo above 3, a hoop nearer than
    // 165, a depth inside the band and at least one whole unit of speed along x or depth.
    return direction_difference(pp.facing, d) <= 24 && turbo_level(pp.player_number) > 3 && l < 165 &&
           o.z > fx_make(1034) && o.z < fx_make(1350) &&
           (fx_int(std::abs(o.x_velocity)) != 0 || fx_int(std::abs(o.z_velocity)) != 0);
}

void general_test(PlayerProcess& pp, s32 d, s32 l, s32 w) {
    const bool holder = pp.possession > 0;
    const int q = octant_of(d);
    // Octants 0 and 4 run along the depth axis and never count as behind, for either side.
    const bool hoop_behind = player_side(pp.player_number) == 0 ? q >= 5 : (q >= 1 && q <= 3);
    // A holder still gets a shot off; a caller only gets his former wanted facing back.
    auto give_up = [&] {
        if (holder) jump_shot(pp);
        else pp.wanted_facing = w;
    };
    if (hoop_behind) return give_up();
    // This close, a holder skips drive_conditions, so he needs neither turbo nor speed.
    if (holder && l <= 42) {
        // close enough to go straight to the defenders
    } else if (!holder && l <= 65) {
        pp.wanted_facing = w;
        return;
    } else if (!drive_conditions(pp, d, l)) {
        return give_up();
    }
    // A successful draw skips the opponents altogether; a caller never gets it.
    const bool powers_through = holder && chance_permille(PowerDunkChanceTable[rating(pp, &PlayerRosterRecord::power_rating, 10)]);
    if (!powers_through && drive_blocked(pp, !holder, d, l)) {
        if (!holder) {
            pp.wanted_facing = w;
            if (human_player(pp.player_number)) refuse_call(pp);
            return;
        }
        rand_step();
        // A blocked holder takes the jump shot on an odd word. On an even one he hooks from 38 to
        // 153 away and otherwise still takes the jump shot.
        if (random_word & 1) return jump_shot(pp);
        if (pp.dist_attack_hoop >= 38 && pp.dist_attack_hoop <= 153) return hook_shot(pp, d);
        return jump_shot(pp);
    }
    pp.facing = d;
    pp.wanted_facing = -1;
    // Rounds to the nearest eighth of a turn: 60 gives 4. Directions from 120 up give 8, which
    // choose_dunk caps and has_script wraps to 0.
    const int column = (d + 8) >> 4;
    if (holder) dunk(pp, l, column);
    else alley_oop_call(pp);
}

// The tests for a close shot of a holder within 192 of the hoop.
void close_tests(PlayerProcess& pp, s32 d, s32 l, s32 w) {
    const ObjectRecord& o = current_body();
    const s32 depth = fx_int(o.z), x = fx_int(o.x);
    // One is the negative of the other. At 100 beyond the hoop's depth f is -100 and b is 100,
    // which selects test A.
    const s32 f = HOOP_DEPTH - depth, b = depth - HOOP_DEPTH;
    const bool side1 = player_side(pp.player_number) == 0;
    // Mirrors x for the second side, so one sign serves both.
    const s32 past_centre = side1 ? x - COURT_CENTRE_X : COURT_CENTRE_X - x;
    enum { A, B, GENERAL } test;
    if (f > 110) test = GENERAL;
    else if (f > 70) test = A;
    else test = b < 70 ? B : b <= 152 ? A : GENERAL;
    if (test == GENERAL) return general_test(pp, d, l, w);
    // Failing here is not final: the tests below run for A as well as B.
    if (test == A && (pp.octant == 2 || pp.octant == 6) && past_centre >= (side1 ? 272 : 320) && pp.straight_run >= 5)
        return close_shot(pp, w);
    // test B
    if (depth <= HOOP_DEPTH && (pp.octant == 1 || pp.octant == 7)) {
        // The changed w also reaches general_test if no close shot follows.
        if (pp.octant == 7 && side1) w = 16;
        if (pp.dist_attack_hoop < 96 && past_centre <= 320 && pp.straight_run >= 5) return close_shot(pp, w);
    }
    // test E
    const int q = octant_of(pp.dir_attack_hoop);
    const bool attacked_side = side1 ? q <= 3 : q >= 5;
    if ((pp.octant == 0 || pp.octant == 4) && q != 0 && q != 4 && attacked_side && pp.dist_attack_hoop >= 64 &&
        depth >= 1096 && depth <= 1192)
        return close_shot(pp, w);
    general_test(pp, d, l, w);
}

// --- A jump of the other side's player ---------------------------------------------------

void defender_jump(PlayerProcess& pp) {
    if (pp.action_lock > 0 || pp.offscreen) return;
    ObjectRecord& o = current_body();
    const ObjectRecord* ball = ball_object ? &obj_record(ball_object) : nullptr;
    auto face_ball = [&] {
        if (ball) pp.wanted_facing = aim_to(fx_int(ball->x) + 6, fx_int(ball->z)).dir;
    };
    // A negative ball_holder means that nobody has the ball.
    const PlayerProcess* holder = ball_holder >= 0 && player_procs[ball_holder & 3] ? &player_data(player_procs[ball_holder & 3]) : nullptr;
    s32 seq;
    if (holder && !(holder->sequence_flags & SeqFlag::JUMP_SHOT)) {
        o.x_velocity >>= 2;
        o.y_velocity >>= 1;
        face_ball();
        seq = holder->sequence_flags & SeqFlag::ATTEMPT ? DefenderJumpList[random_upto(7)] : 17;
    } else if (last_shooter >= 0 && (last_shooter >> 1) == player_side(pp.player_number)) {
        seq = 20;
    } else if (!ball || fx_int(ball->y) >= -40) {
        // Height grows toward negative y, so this branch is a low ball, or none at all.
        face_ball();
        seq = pp.dist_ball <= 36 ? 52 : 17;
    } else {
        s32 x = ball->x + ball->scaled_anchor_x, z = ball->z;
        // A loose ball is led by 20 ticks: at 2 units a tick the aim moves 40.
        if (ball_holder < 0) x += 20 * ball->x_velocity, z += 20 * ball->z_velocity;
        const Aim a = aim_to(fx_int(x), fx_int(z));
        pp.wanted_facing = a.dir;
        if (a.dist >= 120) seq = 17;
        else if (ball_holder < 0 && violation_delay <= 0) seq = 20;
        else if (chance_permille(650)) seq = 18;
        else seq = rating(pp, &PlayerRosterRecord::block_rating, 10) < 5 ? 18 : 20;
    }
    start_sequence(seq, pp.facing);
}

}  // namespace

ROUTINE(player_handle_shoot_button) {
    const u32 r9 = R[9], r11 = R[11], r15 = R[15];
    PlayerProcess& pp = current_player();
    if (pp.possession == 0) {
        defender_jump(pp);
    } else {
        const Aim a = aim_to(pp.attack_hoop_x, HOOP_DEPTH);
        // Saved before being overwritten, because several outcomes put it back.
        const s32 w = pp.wanted_facing;
        pp.wanted_facing = a.dir;
        if (pp.possession < 0) {
            general_test(pp, a.dir, a.dist, w);
        } else {
            // jump_shot only ever raises this word, so it must be cleared for each new shot.
            deep_shot = 0;
            if (a.dist >= HEAVE_DISTANCE) {
                heave(pp, a.dir);
            } else if (a.dist >= DEEP_THREE_DISTANCE) {
                deep_shot = 1;
                jump_shot(pp);
            } else if (a.dist >= CLOSE_DISTANCE) {
                general_test(pp, a.dir, a.dist, w);
            } else {
                close_tests(pp, a.dir, a.dist, w);
            }
        }
    }
    R[9] = r9, R[11] = r11, R[15] = r15;
}

ROUTINE(choose_dunk) {
    const PlayerProcess& pp = current_player();
    const s32 dist = static_cast<s32>(R[5]);
    int row;
    if (dist <= 40) row = 0;
    else if (dist <= 70) row = 1;
    else if (!pp.turbo_on) {
        // Beyond 70 a dunk needs turbo held; with it, 90 falls in row 2 and 101 or more in row 3.
        R[0] = 1;
        return;
    } else row = dist <= 100 ? 2 : 3;
    // A player on fire uses the last group whatever his rating.
    const int group = on_fire(pp.player_number) ? DUNK_GROUPS - 1 : dunk_group_of(rating(pp, &PlayerRosterRecord::dunk_rating, 10));
    const u32 column = std::min<u32>(R[3] / 4, DUNK_COLUMNS - 1);
    // Returns the cell's address, not its content: row 2, column 3 lies two rows and 12 bytes into
    // the group's record. r3 is read for the column before it is overwritten here.
    R[3] = table_record("DunkChoiceTable", static_cast<u32>(group)) + DUNK_ROW_BYTES * row + 4 * column;
    R[0] = 0;
}

ROUTINE(pick_alley_oop_dunk) { R[0] = static_cast<u32>(AlleyOopDunkList[random_upto(4)]); }

// --- The flashes of a caller ------------------------------------------------------------

namespace {

// A colour table of pure red, behind its count word.
const Addr red_flash_block = game_block("red_flash_colours", 2 + 2 * 128);
Addr red_flash_colours() {
    const Addr block = red_flash_block;
    // The count word doubles as the built mark: zero means the table has yet to be filled.
    if (mem_u16(block) == 0) {
        mem_ref<u16>(block) = 128;
        for (u32 i = 0; i < 128; ++i) mem_ref<u16>(block + 2 + 2 * i) = 0x7C00;
    }
    return block + 2;
}

// Inside these processes r28 is the flash itself; the player is reached only through the stored
// caller.
CallFlash& flash() { return proc_data<CallFlash>(R[28]); }
PlayerProcess& caller() { return player_data(flash().caller); }
ObjectRecord& caller_head() { return obj_record(caller().head_object); }

// The off-screen arrow object of the caller, 0 when none is shown.
Addr arrow_object() {
    const Addr marker = caller().offscreen_arrow;
    return marker ? proc_record(marker).saved_r13 : 0;
}

// Must run before the first draw_through, or the flash colours would be saved as the player's own.
void keep_tables() {
    flash().body_palette = current_body().palette;
    flash().head_palette = caller().head_object ? caller_head().palette : 0;
}
void draw_through(Addr colours) {
    current_body().palette = colours;
    if (caller().head_object) caller_head().palette = colours;
}
void put_tables_back() {
    current_body().palette = flash().body_palette;
    if (caller().head_object) caller_head().palette = flash().head_palette;
}
// Changes only the mode bits of the arrow's draw control, and does nothing when no arrow is shown.
void arrow_mode(u32 mode) {
    if (const Addr a = arrow_object()) {
        ObjectRecord& o = obj_record(a);
        if (mode == DrawControl::MODE_FLASH) o.spare = 0x101;
        o.draw_control = (o.draw_control & ~DrawControl::MODE_MASK) | mode;
    }
}

}  // namespace

Flow oop_call_flash_lit();
Flow oop_call_flash_dark();
Flow oop_call_flash_start();
Flow oop_call_flash_begin();

STRETCH(oop_call_flash_process) { return proc_sleep(3, oop_call_flash_start); }
STRETCH(oop_call_flash_start) {
    // Polls every 3 ticks until an earlier flash has released the player's palettes.
    if (caller().flash_state != 0) return proc_sleep(3, oop_call_flash_start);
    return proc_sleep(4, oop_call_flash_begin);
}
STRETCH(oop_call_flash_begin) {
    // The jump had these ticks to leave the floor; a caller still on it gets no flash, and
    // flash_state stays untouched.
    if (caller().airborne == 0) return proc_kill_self();
    caller().flash_state = 1;
    keep_tables();
    flash().flashes = 3;
    return jump(oop_call_flash_lit);
}
STRETCH(oop_call_flash_lit) {
    // Tested before the decrement, so a count of 3 lights three times and the fourth visit ends.
    // The dark step has restored the colours by then, so flash_state can be released.
    if (flash().flashes-- <= 0) {
        caller().flash_state = 0;
        return proc_kill_self();
    }
    arrow_mode(DrawControl::MODE_FLASH);
    draw_through(flash_palette);
    return proc_sleep(3, oop_call_flash_dark);
}
STRETCH(oop_call_flash_dark) {
    // Undoes the arrow's flash mode and the palettes together, before the lit step can end the
    // process.
    arrow_mode(DrawControl::MODE_PALETTE);
    put_tables_back();
    return proc_sleep(3, oop_call_flash_lit);
}

Flow call_refused_flash_lit();
Flow call_refused_flash_dark();

STRETCH(call_refused_flash_process) {
    // The reverse of the accepted call's test: a refused caller flashes only while on the floor.
    if (caller().airborne != 0) return proc_kill_self();
    caller().flash_state = 2;
    keep_tables();
    flash().flashes = 2;
    return jump(call_refused_flash_lit);
}
STRETCH(call_refused_flash_lit) {
    // Two red phases of 3 ticks, each followed by a dark one, then the state is released for the
    // next flash.
    if (flash().flashes-- <= 0) {
        caller().flash_state = 0;
        return proc_kill_self();
    }
    draw_through(red_flash_colours());
    return proc_sleep(3, call_refused_flash_dark);
}
STRETCH(call_refused_flash_dark) {
    put_tables_back();
    return proc_sleep(3, call_refused_flash_lit);
}
