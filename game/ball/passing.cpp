// Passing: the choice of pass move and the hold on the receiver when the
// holder presses Pass (pass_start), the throw at the release frame
// (pass_release) aimed at where the receiver will be, the alley-oop pass
// from the air (pass_alley_oop_release), and the leap at a loose ball
// (player_jump_for_loose_ball) with the lock that lets one player at a
// time take it.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/ball/passing.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/players/player_tables.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"

namespace {

// Time factor of passes longer than 300, by pass rating.
constexpr s32 LongPassTimeTable[11] = {103, 101, 99, 97, 95, 93, 91, 89, 87, 85, 83};

// Where the ball meets a receiver in an alley-oop jump, from his body: y,
// x when flipped, x when not; sequences 138-151.
struct HandOffset {
    // One row per sequence in order, so sequence 140 reads the third row. A negative y lies above
    // the body's own y.
    s32 y, x_flipped, x_plain;
};
constexpr HandOffset AlleyOopHandTable[14] = {{-9, 22, -33}, {-48, -18, 3}, {-1, -5, 5},   {-37, 5, -5}, {-50, 10, -20},
                                              {-35, 5, -10}, {-50, -14, 5}, {-60, 30, -30}, {-33, 25, -25}, {-47, 25, -25},
                                              {-23, 2, -2},  {-17, -15, 15}, {-26, 5, -5},  {-34, 1, -1}};

// In 16.16 units, multiplied by the flight time to give the upward part of a throw. For 16 ticks
// it gives 77824, about 1.19 a tick.
constexpr s32 HALF_GRAVITY = 4864;
constexpr s32 AIR_PASS_LONG = 39, AIR_PASS_SHORT = 40, ALLEY_OOP_FLOOR_PASS = 136;
constexpr s32 AIR_TO_AIR_DUNK = 152;
constexpr int NO_BOUNCE_FRAME = 652;

// Sound calls.
constexpr u32 SND_PASS = 54, SND_FIRE_PASS = 56, SND_ALLEY_OOP_PASS = 144, SND_SHOOT_INSTEAD_A = 305,
              SND_SHOOT_INSTEAD_B = 284;

bool in_alley_oop_jump(const PlayerProcess& r) { return r.sequence >= 138 && r.sequence <= 151; }
bool attempt(const PlayerProcess& pp) { return pp.sequence_flags & SeqFlag::ATTEMPT; }
// A receiver held for a lead pass has a negative forced control word.
bool held_for_lead(const PlayerProcess& r) { return static_cast<s16>(r.forced_control & 0xFFFF) < 0; }

ObjectRecord& body_of(const PlayerProcess& pp) { return obj_record(player_objects[pp.player_number & 3]); }

// Directions count 128 to the full circle, so adding 64 and masking with 127 turns one round.
struct Measure {
    s32 direction, distance;
};
// From the current body (r13) to the court point (x, depth); r0, r1, r9, r11 kept.
Measure measure_to(s32 x, s32 depth) {
    // The target goes out in r9 and r11 and the answer returns in r0 and r1, so the answer must be
    // copied before the registers are put back.
    const u32 r0 = R[0], r1 = R[1], r9 = R[9], r11 = R[11];
    R[9] = static_cast<u32>(x);
    R[11] = static_cast<u32>(depth);
    geom_measure_to_point();
    const Measure m{static_cast<s32>(R[0]), static_cast<s32>(R[1])};
    R[0] = r0, R[1] = r1, R[9] = r9, R[11] = r11;
    return m;
}

// Only r0 and r11 are kept here; callers that need r9 restore it themselves.
void start_move(s32 seq, s32 facing) {
    const u32 r0 = R[0], r11 = R[11];
    start_sequence(seq, facing);
    R[0] = r0, R[11] = r11;
}

void stats_take_back(u32 counter, int p) {
    const u32 r0 = R[0], r1 = R[1];
    R[0] = counter;
    R[1] = static_cast<u32>(p);
    call_routine("game_stats_dec"_routine);
    R[0] = r0, R[1] = r1;
}

// A body's 16.16 court point, velocities and height carried n ticks ahead
// under gravity.
struct Flight {
    s32 x, depth, y, vx, vz, vy;
    explicit Flight(const ObjectRecord& b)
        : x(b.x + b.scaled_anchor_x), depth(b.z), y(b.y), vx(b.x_velocity), vz(b.z_velocity), vy(b.y_velocity) {}
    // Position moves on the old velocity before gravity is added, so two steps cover twice the
    // starting speed plus one COURT_GRAVITY.
    void step() {
        x += vx, depth += vz, y += vy;
        vy += COURT_GRAVITY;
    }
};

// Flashy passes: for the passer's octant o, the octants q (of the
// direction to the receiver, as bit masks) that give the pass as he
// stands, the second pass as he stands, and the pass at once, mirrored.
struct FlashyRow {
    int o;
    u8 standing, standing_alt, mirrored;
};
// Sets bit q for each octant listed: oct({2, 3}) is 4 + 8 = 12.
constexpr u8 oct(std::initializer_list<int> l) {
    u8 m = 0;
    for (int q : l) m = static_cast<u8>(m | (1u << q));
    return m;
}
// No row here uses standing_alt. With the passer in octant 0, a receiver in octant 2 gets the
// plain move and one in octant 6 the same move mirrored.
constexpr FlashyRow Flashy43[] = {{0, oct({2}), 0, oct({6})}, {1, oct({2, 3}), 0, 0}, {7, oct({5, 6}), 0, 0},
                                  {2, oct({4}), 0, 0},        {6, oct({4}), 0, 0},    {3, oct({5}), 0, 0},
                                  {5, oct({3}), 0, 0},        {4, oct({6}), 0, oct({2})}};
// standing: 41, standing_alt: 42, mirrored: 41.
constexpr FlashyRow Flashy41[] = {{0, oct({1, 2}), 0, oct({6, 7})},     {1, oct({1, 2}), oct({0, 7}), 0},
                                  {7, oct({6, 7}), oct({0, 1}), 0},     {2, oct({2, 3}), oct({0, 1}), 0},
                                  {6, oct({5, 6}), oct({0, 7}), 0},     {3, oct({3, 4, 5}), oct({2}), 0},
                                  {5, oct({3, 4}), oct({5, 6}), 0}};

enum class Flashy { None, Standing, Mirrored };

struct FlashyChoice {
    Flashy kind = Flashy::None;
    s32 seq = 0;
};

// The masks are tried in field order. In Flashy41, o = 1 with q = 0 misses the standing mask and
// hits the second, giving 42. A missing row, such as octant 4 in Flashy41, or a row without the
// bit gives None, and the caller goes on to another choice.
template <size_t N>
FlashyChoice pick_flashy(const FlashyRow (&rows)[N], int o, int q, s32 standing_seq, s32 alt_seq) {
    const u8 bit = static_cast<u8>(1u << q);
    for (const FlashyRow& row : rows) {
        if (row.o != o) continue;
        if (row.standing & bit) return {Flashy::Standing, standing_seq};
        if (row.standing_alt & bit) return {Flashy::Standing, alt_seq};
        if (row.mirrored & bit) return {Flashy::Mirrored, standing_seq};
        return {};
    }
    return {};
}

// The rim zone and the area behind a hoop, where nobody leaps at the ball.
bool in_rim_zone(s32 x, s32 depth, s32 depth_band, s32 from_centre) {
    // Measuring from the centre covers both ends of the court with one test.
    return std::abs(depth - HOOP_DEPTH) <= depth_band && std::abs(x - COURT_CENTRE_X) >= from_centre;
}
bool behind_hoop(s32 x, s32 depth) { return in_rim_zone(x, depth, 40, 380); }

}  // namespace

void ball_clear_projection_offset_call() {
    const u32 r0 = R[0];
    call_routine("ball_clear_projection_offset"_routine);
    R[0] = r0;
}

// The owner test keeps one player's process from freeing a lock that another has since taken.
void catch_jump_left(Addr proc) {
    if (catch_jump_lock && catch_jump_owner == proc) catch_jump_lock = 0, catch_jump_owner = 0;
}

ROUTINE(catch_jump_unlock) {
    catch_jump_lock = 0;
    catch_jump_owner = 0;
}

// Prepares the throw but leaves the ball in the passer's hands; pass_release sends it off later.
// The refusals come first, before anything is written, so a refused press leaves the players and
// the assist untouched.
ROUTINE(pass_start) {
    const u32 r9 = R[9], r11 = R[11];
    PlayerProcess& pp = current_player();
    const int passer = pp.player_number & 3;
    const Addr receiver = pp.teammate;
    PlayerProcess& rp = player_data(receiver);
    ObjectRecord& rbody = body_of(rp);
    const int pass_rating = rating(pp, &PlayerRosterRecord::pass_rating, 10);

    if (attempt(rp)) {
        if (attempt(pp)) return;
        // An alley-oop pass needs a jumper with more than 26 ticks of rise
        // left; a refused pass leaves no pass named in flight.
        if (rp.dunk_ticks - rp.airborne <= 26) return;
    } else if (rp.airborne) {
        return;
    }

    pp.pass_octant = pp.octant;
    assist_player = passer + 1;
    assist_timer = 210;
    {
        const u32 r25 = R[25];
        R[25] = receiver;
        call_routine("show_overhead_marker"_routine);
        R[25] = r25;
    }
    // This is set while the ball is still held. The ball process looks at the holder first, so its
    // handling of a pass in flight begins only when ball_holder becomes -1.
    pass_target_proc = receiver;
    const s32 px = fx_int(rbody.x + rbody.scaled_anchor_x), pz = fx_int(rbody.z);

    bool held = false;  // the receiver keeps running (lead and alley-oop passes)
    s32 pending = 0;    // a pass move that starts at the end
    if (attempt(rp)) {
        const Measure m = measure_to(px, pz);
        pp.wanted_facing = m.direction;
        shot_distance = pp.catchup < -3 && chance_permille(100) ? 500 : 0;
        // Two players both in an attempt were refused above, so a passer who is airborne here is
        // not in an attempt of his own.
        const s32 seq = !pp.airborne ? ALLEY_OOP_FLOOR_PASS : pp.dist_teammate > 93 ? AIR_PASS_LONG : AIR_PASS_SHORT;
        start_move(seq, pp.wanted_facing);
        held = true;
    } else {
        const Measure m = measure_to(px, pz);
        const s32 dist = pp.dist_teammate;
        FlashyChoice flashy;
        const int o = pp.octant, q = octant_of(m.direction);
        if (inbound_team < 0 && !pp.airborne && dist >= 76 && dist <= 272 && chance_permille(200))
            flashy = pick_flashy(Flashy43, o, q, 43, 43);
        // Also tried when the first table was rolled but had no matching octant. During an inbound
        // it needs catchup of -7 or lower.
        if (flashy.kind == Flashy::None && !pp.airborne && dist >= 76 && dist <= 306 && pass_rating >= 5 &&
            pp.dist_opponent1 >= 102 && pp.dist_opponent2 >= 102 && (inbound_team < 0 || pp.catchup <= -7) &&
            chance_permille(350))
            flashy = pick_flashy(Flashy41, o, q, 41, 42);

        s32 seq;
        // A mirrored pass starts at once at any distance and keeps the passer's facing. The flip
        // is written after start_move so that it is the last word on the mask.
        if (flashy.kind == Flashy::Mirrored) {
            start_move(flashy.seq, pp.facing);
            pp.flip_mask = FLIP_MASK;
            seq = flashy.seq;
        } else {
            if (flashy.kind == Flashy::Standing) {
                seq = flashy.seq;
            } else {
                pp.facing = pp.wanted_facing = m.direction;
                // A lambda, so the random draw happens only on the paths that need a floor pass.
                // Up to 188 the choice is 34, beyond that 35 or 36 by rating, and a zero roll
                // replaces either with 37 or 38.
                auto floor_choice = [&] {
                    s32 s = m.distance <= 188 ? 34 : pass_rating >= 6 ? 36 : 35;
                    if (random_mask(7) == 0) s = pass_rating >= 6 ? 38 : 37;
                    return s;
                };
                if (!pp.airborne) {
                    seq = floor_choice();
                } else {
                    if (attempt(pp)) {
                        // A dunk or layup turned into a pass.
                        stats_take_back(4, passer);
                        stats_take_back(0, passer);
                    }
                    seq = dist > 93 ? AIR_PASS_LONG : dist < 93 ? AIR_PASS_SHORT : floor_choice();
                }
            }
            // Turns the receiver to face back along the pass: direction 100 becomes 164 & 127 =
            // 36.
            rp.wanted_facing = (m.direction + 64) & 127;
            // A long pass waits in pending so that the lead below can first re-aim pp.facing; a
            // short one starts with the facing it has now.
            if (dist > 170) pending = seq;
            else start_move(seq, pp.facing);
        }

        // Lead the receiver, or stop him to face the ball.
        const s32 run = rp.straight_run;
        bool lead;
        // A standing 43 leads only a receiver who has run straight for at least 10. For other
        // passes, runs of 1 to 8 depend on the opponents: with run 6, opponents at 40 and 20 and a
        // distance of 50, the last test gives a lead.
        if (seq == 43 && flashy.kind == Flashy::Standing && run < 10) lead = false;
        else if (run == 0) lead = false;
        else if (run > 8) lead = true;
        else if (rp.dist_opponent1 < 27) lead = false;
        else if (rp.dist_opponent2 >= 27) lead = true;
        else if (m.distance < 33) lead = false;
        else lead = run > 4;
        // Overrides the whole ladder above: a passer in the air never leads his receiver here.
        if (pp.airborne) lead = false;

        if (!lead) {
            // A positive word makes held_for_lead false, so pass_release aims at the spot where he
            // stands at the throw.
            rp.forced_control = 1;
        } else {
            // About 34 ticks ahead of where he runs.
            const CourtPoint at = court_point_of(player_objects[rp.player_number & 3]);
            // Shifting a 16.16 speed by 11 gives 32 ticks of travel and by 15 gives 2 more. At 1.5
            // a tick (98304) that is 48 + 3 = 51.
            const s32 tx = at.x + (rbody.x_velocity >> 11) + (rbody.x_velocity >> 15);
            const s32 tz = at.depth + (rbody.z_velocity >> 11) + (rbody.z_velocity >> 15);
            pp.facing = pp.wanted_facing = measure_to(tx, tz).direction;
            held = true;
        }
    }
    if (held) {
        // He runs on where he runs, buttons ignored, without turning.
        const s32 hold = static_cast<s32>((control_words[rp.player_number & 3] & 0xF) | 0xFFFF8000u);
        // The low four bits keep his present direction and bit 15 makes the low half negative,
        // which is the mark held_for_lead reads at the release. A control of 5 becomes 0xFFFF8005.
        rp.forced_control = hold;
        rp.wanted_facing = hold;
    }

    // Moves a receiver at the edge strictly inside the depth limits that pass_release tests,
    // keeping the fraction. Otherwise his lead would be cut short on the first step.
    if (rbody.z <= fx_make(1008)) rbody.z = fx_make(1010) | (rbody.z & 0xFFFF);
    else if (rbody.z >= fx_make(1378)) rbody.z = fx_make(1376) | (rbody.z & 0xFFFF);
    // Must follow the lead, which may have changed pp.facing.
    if (pending) start_move(pending, pp.facing);
    // A provisional lock; pass_release replaces it with one based on the flight time.
    rp.action_lock = 30;
    // Comes last because it overrides the facing set by either the turn or the hold above.
    if (rp.sequence_flags & SeqFlag::KNOCKED_DOWN) rp.wanted_facing = -1;
    R[9] = r9, R[11] = r11;
}

// Works out a flight time from distance and rating, finds where the receiver will be after it, and
// sets the three ball velocities to arrive then. Possession passes to nobody until the ball is
// caught.
ROUTINE(pass_release) {
    PlayerProcess& pp = current_player();
    const int passer = pp.player_number & 3;
    // The passer may have lost the ball since pass_start; then nothing is thrown.
    if (ball_holder != passer || !ball_object) return;
    PlayerProcess& rp = player_data(pp.teammate);
    ObjectRecord& rbody = body_of(rp);
    ObjectRecord& ball = obj_record(ball_object);
    const int pass_rating = rating(pp, &PlayerRosterRecord::pass_rating, 10);

    ball_clear_projection_offset_call();
    const CourtPoint from = court_point_of(ball_object);
    const CourtPoint to = court_point_of(player_objects[rp.player_number & 3]);
    s32 dx = to.x - from.x, dz = to.depth - from.depth;
    const s32 ax = std::abs(dx), az = std::abs(dz);
    const s32 mn = std::min(ax, az), mx = std::max(ax, az);
    // Approximates the straight distance as the longer side plus three eighths of the shorter: 200
    // and 80 give 200 + 40 - 10 = 230.
    const s32 d = mx + (mn >> 1) - ((mn >> 1) >> 2);

    if (inbound_team < 0 && d >= 100) {
        const u32 r1 = R[1];
        R[1] = static_cast<u32>(passer);
        call_routine("speech_pass"_routine);
        R[1] = r1;
    }

    // The factor is in 1024ths of a tick per unit of distance. At rating 5 without turbo, a
    // distance of 400 takes 400 * 93 >> 10 = 36 ticks. The rating must lie in 0 to 10 to index the
    // table.
    s32 f = d > 300 ? LongPassTimeTable[pass_rating] : ShortPassTimeTable[pass_rating];
    turbo_pass = pp.turbo_on;
    if (pp.turbo_on) f -= TurboPassTimeCut[pass_rating];
    // The minimum of 16 also keeps the divisions below sound: even halved for a bounce pass, t is
    // at least 8.
    s32 t = std::max((d * f) >> 10, 16);

    // Where the ball meets him.
    const bool lead = held_for_lead(rp);
    s32 tx = to.x, tz = to.depth, ty = fx_int(rbody.y);
    // Other receivers are aimed at where they are now, without prediction.
    if (in_alley_oop_jump(rp) || lead) {
        if (in_alley_oop_jump(rp)) shot_points = 2, announce_event = 9;
        Flight fl(rbody);
        for (int n = 0; n < t; ++n) {
            fl.step();
            if (!in_alley_oop_jump(rp)) {
                // A lead target that would run off the court is cut short.
                const bool off_x = !(fl.x > fx_make(7812) && fl.x < fx_make(8572));
                const bool off_depth = !(fl.depth > fx_make(1008) && fl.depth < fx_make(1378));
                if (off_x || off_depth) {
                    // The cut moves the target only; t stays as it was, so the ball travels more
                    // slowly to the nearer point.
                    for (int k = off_x ? 2 : 4; k > 0; --k) fl.step();
                    break;
                }
            }
        }
        tx = fx_int(fl.x), tz = fx_int(fl.depth);
        // Flight applies gravity even to a man on the floor, so its height is used only for one in
        // the air.
        if (rp.airborne) ty = fx_int(fl.y);
        dx = tx - from.x, dz = tz - from.depth;
    }
    if (rp.airborne) {
        const s32 i = rp.sequence - 138;
        const HandOffset off = i >= 0 && i < 14 ? AlleyOopHandTable[i] : HandOffset{0, 0, 0};
        ty += off.y;
        dx += rp.flip_mask ? off.x_flipped : off.x_plain;
    }

    ball.x_velocity = static_cast<s32>((static_cast<s64>(dx) << 16) / t);
    ball.z_velocity = static_cast<s32>((static_cast<s64>(dz) << 16) / t);
    const s32 by = fx_int(ball.y);
    // Aims at three quarters of the receiver's height, with up being negative. For ty = -80 the
    // target is -60, so a ball released at -60 gives h = 0.
    s32 h = by - ty + (ty >> 2);
    // Taken before a bounce pass halves t, so the lock covers the whole flight.
    const s32 lock = lead ? t : t - 4;

    const ObjectRecord& body = obj_record(R[13]);
    const bool plain_frame = body.image != table_record("PlayerFrameTable", NO_BOUNCE_FRAME);
    if (!pp.airborne && !rp.airborne && pp.dist_teammate >= 110 && (tick_counter & 15) == 0 && plain_frame &&
        pp.sequence != 37 && pp.sequence != 43 && pp.octant != 0 && pp.octant != 1 && pp.octant != 7) {
        // A bounce pass: aimed at the floor halfway.
        h = by;
        // Only the vertical speed uses the halved time; x and z were set from the full one. With h
        // = by the target is y 0, so the ball meets the floor midway and the ball process bounces
        // it on.
        t >>= 1;
    }
    // The first term offsets gravity over the flight and the second covers the height difference.
    // A bounce from y -60 with t = 15 gives -72960 + 262144 = 189184, a downward start.
    ball.y_velocity = -HALF_GRAVITY * t - static_cast<s32>((static_cast<s64>(h) << 16) / t);

    last_possessor = last_toucher = shot_clock_holder = passer;
    ball_holder = -1;
    basket_state = loose_ticks = 0;
    pp.possession = 0;
    // The passer is locked out while the receiver's lockout is cleared, leaving the receiver free
    // to meet his own pass.
    pp.contact_lockout = 30;
    rp.contact_lockout = 0;
    // With t = 36 this is 41 for a lead and 37 otherwise.
    rp.action_lock = lock + 5;

    play_sound_call(SND_PASS);
    if (attempt(rp)) play_sound_call(SND_ALLEY_OOP_PASS);
    if (on_fire(passer)) play_sound_call(SND_FIRE_PASS);
}

// Throws to a teammate already in AIR_TO_AIR_DUNK, timed to reach him before his rise ends. If the
// time is too short or he is in another sequence, the passer shoots.
ROUTINE(pass_alley_oop_release) {
    PlayerProcess& pp = current_player();
    const int passer = pp.player_number & 3;
    PlayerProcess& rp = player_data(pp.teammate);
    const s32 rise = rp.dunk_ticks - rp.airborne;
    s32 t = 0;
    // Aims at least 10 ticks before the rise runs out: with 30 left and a draw of 4, t is 16.
    if (rp.sequence == AIR_TO_AIR_DUNK && rise >= 0) t = rise - (10 + static_cast<s32>(random_upto(10)));
    // Rejecting t below 1 also prevents a division by zero further down.
    if (t < 1 || !ball_object) {
        // Too late for the pass: he shoots it himself.
        call_routine("shot_release"_routine);
        rand_step();
        play_sound_call((random_word & 1) ? SND_SHOOT_INSTEAD_A : SND_SHOOT_INSTEAD_B);
        return;
    }
    ball_clear_projection_offset_call();
    ObjectRecord& ball = obj_record(ball_object);
    Flight fl(body_of(rp));
    for (int n = 0; n < t; ++n) fl.step();
    // Both positions are already 16.16, so unlike in pass_release no shift is needed before
    // dividing.
    ball.x_velocity = (fl.x - ball.x) / t;
    ball.z_velocity = (fl.depth - ball.z) / t;
    ball.y_velocity = -HALF_GRAVITY * t + (fl.y - ball.y) / t;

    turbo_pass = 0;
    assist_timer = 210;
    assist_player = passer + 1;
    // Ends about three ticks before the ball is due, so the receiver cannot meet it early in its
    // flight.
    rp.contact_lockout = t - 3;
    pass_target_proc = pp.teammate;
    ball_holder = -1;
    last_shooter = -1;
    last_possessor = last_toucher = shot_clock_holder = passer;
    basket_state = backboard_hits = loose_ticks = 0;
    pp.possession = 0;
    pp.contact_lockout = 30;
    shot_points = 2;
    announce_event = 9;
    if (on_fire(passer)) play_sound_call(SND_FIRE_PASS);
    else call_routine("speech_alley_oop"_routine);
}

// Every test comes before the first change to the player or the lock, so a refused leap leaves
// both as they were.
ROUTINE(player_jump_for_loose_ball) {
    PlayerProcess& pp = current_player();
    if (catch_jump_lock || !ball_object) return;
    // Players 0 and 1 are one side, 2 and 3 the other, so halving the number compares sides. Late
    // in the clock, the side that last had the ball does not leap.
    if (game_clock < CLOCK_0_05_0 && last_possessor >= 0 && (last_possessor >> 1) == (pp.player_number >> 1)) return;
    const u32 r9 = R[9], r11 = R[11];
    const ObjectRecord& body = obj_record(R[13]);
    const ObjectRecord& ball = obj_record(ball_object);

    const CourtPoint me = court_point_of(R[13]);
    if (in_rim_zone(me.x, me.depth, 12, 359) || behind_hoop(me.x, me.depth)) return;
    const CourtPoint now = court_point_of(ball_object);
    if (in_rim_zone(now.x, now.depth, 12, 357)) return;

    // Where the ball will be in 25 ticks.
    s32 y = ball.y, vy = ball.y_velocity;
    for (int n = 0; n < 25; ++n) {
        y += vy;
        vy += COURT_GRAVITY;
    }
    // Up is negative, so the ball may be at most 140 high and must be more than 30 above the
    // body's y. For a body at -90, a ball at -130 passes and one at -110 does not.
    if (fx_int(y) < -140 || fx_int(y) + 30 >= fx_int(body.y)) return;
    // now.x already includes the ball's anchor, so only the whole-unit travel over 25 ticks is
    // added.
    const s32 px = now.x + fx_int(ball.x + 25 * ball.x_velocity) - fx_int(ball.x);
    const s32 pz = fx_int(ball.z + 25 * ball.z_velocity);
    if (in_rim_zone(px, pz, 14, 357) || behind_hoop(px, pz)) return;

    const u32 privileges = player_record(pp.player_number).privileges;
    // A set bit 15 makes the low half negative and cancels the longer reach even when its own bit
    // is set.
    const bool long_reach = static_cast<s16>(privileges & 0xFFFF) >= 0 && (privileges & PRIVILEGE_LOOSE_BALL_REACH);
    const Measure m = measure_to(px, pz);
    if (m.distance >= (long_reach ? 70 : 60)) return;

    pp.wanted_facing = m.direction;
    // The lock holds a nonzero move number, which stops other leaps, and the owner is this
    // process's record, which catch_jump_left compares before releasing it.
    catch_jump_lock = CATCH_JUMP;
    catch_jump_owner = R[28];
    start_move(CATCH_JUMP, pp.facing);
    R[9] = r9, R[11] = r11;
}
