// The hoops: each is a small set of points in court space that the loose
// ball's centre is measured against every tick. Rim points bounce it (or,
// after three ticks on the rim, shake it off); an arming ring and a scoring
// ring below it tell a ball falling through; a closed set plugs the hoop
// for most ticks of a long shot. A basket scores for the side attacking
// that hoop, keeps the hot streaks and plays the net, sounds and fire.
// Also the backboard, and the direction vectors other code uses.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "content/table_image.h"
#include "game/arena/arena.h"
#include "game/ball/ball.h"
#include "game/ball/ball_process.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/data_files.h"
#include "shell/game_tick.h"

namespace {

const TableName cosine_table("CosineTable");
const TableName shake_directions("ShakeDirectionTable");
const TableName rim_sounds("RimSoundList");
const TableName swish_sounds("SwishSoundList");
const TableName shot_swish_sounds("ShotSwishSoundList");

constexpr s32 RIM_REACH = 4, RIM_TOUCH = 5;   // per axis, and of the three together
constexpr s32 ABOVE_THE_RIM = -108;           // a ball centre lower than this meets nothing
constexpr s32 LONG_SHOT = 372, VERY_LONG_SHOT = 497;
constexpr s32 RIM_WATCH_ID = 0x2600;
constexpr u32 SOUND_RIM_ROOFTOP = 46, SOUND_BACKBOARD = 26, SOUND_BACKBOARD_ROOFTOP = 31;
constexpr u32 SOUND_SWISH_ROOFTOP = 45, SOUND_FIRE_SWISH = 57;
constexpr u32 NET_ANIMATION_RIM = 15, NET_ANIMATION_RIM_LONG = 14, NET_ANIMATION_DUNK = 17;
constexpr u32 HANGING_NET_A = 2553, HANGING_NET_B = 2561;  // GlobImageTable
constexpr s32 MAX_RIM_SPEED = 0x18000, MAX_RISE = -0x44000, MAX_FALL = 0x30000;
constexpr s32 SHAKE_RISE = 0x10A00, SHAKE_HIGH = -122;
constexpr s32 BASKET_DROP = 0x14000;

// The backboard: its plane 371 pixels from the centre line (in sixteenths), its reach.
constexpr s32 BOARD_DISTANCE = 0x1730, BOARD_DEPTH_REACH = 28, BOARD_CENTRE_Y = -145, BOARD_HEIGHT_REACH = 25;

constexpr s32 HOOP_CODE_LEFT = 0, HOOP_CODE_RIGHT = 4;

// A routine of another part, with the registers this code keeps restored.
void call_keeping_most_registers(CodeRef routine) {
    const KeptRegisters kept({2, 3, 5, 7, 9, 11, 13, 15, 25, 26, 28});
    call_routine(routine);
}
void call_with(CodeRef routine, u32 r0, u32 r1 = 0) {
    const u32 k0 = R[0], k1 = R[1];
    R[0] = r0, R[1] = r1;
    call_keeping_most_registers(routine);
    R[0] = k0, R[1] = k1;
}
void play_listed(const TableName& list, u32 n) { play_sound_record(mem_u32(table_record(list.name(), n))); }
Addr sound_call(u32 n) { return table_record_count("SoundCallTable") ? table_record("SoundCallTable", n) : 0; }

// max + mid/2 + min/4 of three absolute differences, each at most RIM_REACH.
bool within_touch(s32 dx, s32 dy, s32 dz) {
    s32 a = std::abs(dx), b = std::abs(dy), c = std::abs(dz);
    if (a > RIM_REACH || b > RIM_REACH || c > RIM_REACH) return false;
    if (a < b) std::swap(a, b);
    if (b < c) std::swap(b, c);
    if (a < b) std::swap(a, b);
    return a + (b >> 1) + (c >> 2) <= RIM_TOUCH;
}

// --- Made basket ---------------------------------------------------------------------

// The hot-streak count after a basket of player p at hoop code s.
void keep_streaks(s32 p, PlayerProcess& q, s32 s) {
    misses_in_a_row[p] = 0;
    const bool alley_oop_jump = q.sequence >= 138 && q.sequence <= 151;
    const bool alley_oop = alley_oop_jump || special_shot || q.sequence == 152;
    if (alley_oop_jump || special_shot) q.alley_oop_baskets += 1;
    enum { NOTHING, SIDE_CHANGE, PERSONAL } next = NOTHING;
    if (alley_oop) {
        if (team_fire_count >= 3 && s == team_streak_hoop) {
            streak_count = 1;
        } else {
            const s32 n = team_fire_count + 1;
            if (s != team_streak_hoop) {
                team_fire_count = 1;
                next = SIDE_CHANGE;
            } else if (n < 3) {
                team_fire_count = n;
                next = PERSONAL;
            } else {
                team_fire_count = n;
                spawn_process(0x95, "team_fire_process"_stretch, R[13], static_cast<u32>(team_streak_hoop));
                fire_mask = 0;
                streak_count = 1;
            }
        }
    } else if (static_cast<u32>(team_fire_count) >= 3) {
        streak_count = 1;  // while a side is on fire only its count runs
    } else if (s != team_streak_hoop) {
        team_fire_count = 0;
        next = SIDE_CHANGE;
    } else {
        next = PERSONAL;
    }
    if (next == SIDE_CHANGE) {
        team_streak_hoop = s;
        if (streak_count >= 3) fire_mask = 0;
        streak_count = 1;
    } else if (next == PERSONAL) {
        if (streak_count >= 3) {
            if (on_fire(p) && ++streak_count >= 8) {
                fire_mask = 0;
                streak_count = 1;
            }
        } else {
            streak_count = p == streak_player ? streak_count + 1 : 1;
        }
    }
    streak_player = p;
}

// The swish, the net's swing and, for a hot hand, the fire effects.
void basket_effects(const ObjectRecord& ball, s32 s, u32 flags) {
    Addr swish = 0;
    if (rooftop_court) swish = sound_call(SOUND_SWISH_ROOFTOP);
    else swish = mem_u32(table_record(swish_sounds.name(), random_upto(3)));
    u32 net = NET_ANIMATION_DUNK;
    if (!(flags & SeqFlag::ATTEMPT)) {
        spawn_process(0, "delayed_random_sound_process"_stretch, R[13], R[15], R[25], R[26]);
        swish = mem_u32(table_record(shot_swish_sounds.name(), random_upto(3) + (rooftop_court ? 4 : 0)));
        const bool far = shot_distance >= 199;
        if (std::abs(ball.x_velocity) > std::abs(ball.z_velocity)) net = far ? 6 : 8;
        else if (ball.z_velocity >= 0) net = far ? 2 : 4;
        else net = far ? 10 : 12;
    }
    const bool team_fire = s == team_streak_hoop && team_fire_count >= 3;
    if (team_fire || (streak_count >= 3 && (fire_mask == 0 || on_fire(streak_player)))) {
        swish = sound_call(SOUND_FIRE_SWISH);
        rand_step();
        net = (random_word & 1) ? 20 : 19;
        const u32 r25 = R[25];
        R[25] = 24;
        call_keeping_most_registers("screen_shake"_routine);
        R[25] = r25;
        if (team_fire_count >= 3) spawn_process(0, "basket_sparks_process"_stretch, R[13], R[15], R[25], R[26]);
    }
    call_with("start_net_animation"_routine, static_cast<u32>(s), net);
    play_sound_record(swish);
}

void made_basket(Addr ball_addr, s32 kind) {
    ObjectRecord& ball = obj_record(ball_addr);
    if (ball.y_velocity <= 0) return;  // only a falling ball goes through
    if (kind == ARMING_POINT) {
        basket_state = 1;
        return;
    }
    if (basket_state <= 0) return;
    basket_state = -1;
    hud::kill_class(RIM_WATCH_ID);
    if (shot_points == 0) return;  // a goaltending award already counted it

    const bool right = ball.x >= fx_make(COURT_CENTRE_X);
    const s32 s = right ? HOOP_CODE_RIGHT : HOOP_CODE_LEFT;
    call_with("add_team_score"_routine, addr_of(team_scores[right ? 0 : 1]), static_cast<u32>(shot_points));
    rebound_window = 0;
    call_keeping_most_registers("catchup_update"_routine);
    const s32 p = last_possessor;
    PlayerProcess* q = player_process_of(p);
    if (p >= 0 && p <= 3) count_stat(shot_points == 2 ? 1 : 3, static_cast<u32>(p));
    call_keeping_most_registers("update_score_digits"_routine);
    spawn_process(0, "show_scoreboard_after_basket"_stretch, ball_addr);
    spawn_process(0, "inbound_after_basket_process"_stretch, ball_addr, R[15], R[25], static_cast<u32>(s));
    call_with("players_set_contact_lockout"_routine, 53);
    hud::for_each_panel("show_overhead_marker_sb"_routine, 25);
    if (q) keep_streaks(p, *q, s);
    const u32 flags = q ? static_cast<u32>(q->sequence_flags) : 0;
    basket_effects(ball, s, flags);
    ball.x_velocity >>= 1;
    ball.z_velocity >>= 1;
    ball.y_velocity = BASKET_DROP;
    if (q && (flags & SeqFlag::ATTEMPT) && !(flags & SeqFlag::LAYUP)) {
        count_stat(5, static_cast<u32>(p));
        inbound_team = (p >> 1) ^ 1;
        const u32 r25 = R[25];
        R[25] = 20;
        call_keeping_most_registers("screen_shake"_routine);
        R[25] = r25;
    }
    call_keeping_most_registers("speech_basket"_routine);
}

// --- Bounce and shake-off ------------------------------------------------------------

// Mirrors (a, b) about the line across direction d: the part toward d turns
// round, the part across it stays.
void reflect(s32& a, s32& b, s32 d) {
    const DirectionVector back = direction_vector(128 - d), along = direction_vector(d);
    const int64_t ha = a >> 1, hb = b >> 1;
    const int64_t u = (ha * back.x - back.depth * hb) >> 12;
    const int64_t w = -((back.depth * ha + hb * back.x) >> 12);
    a = static_cast<s32>(2 * ((u * along.x - along.depth * w) >> 12));
    b = static_cast<s32>(2 * ((along.depth * u + w * along.x) >> 12));
}

void bounce(ObjectRecord& ball, s32 px, s32 py, s32 pz) {
    // From where the centre was a tick ago toward the touched point.
    const s32 from_x = rim_contact_centre[0] - ball.x_velocity;
    const s32 from_y = rim_contact_centre[1] - ball.y_velocity;
    const s32 from_z = rim_contact_centre[2] - ball.z_velocity;
    const s32 to_x = fx_make(px), to_y = fx_make(py), to_z = fx_make(pz);
    reflect(ball.x_velocity, ball.z_velocity, geom_direction(to_x - from_x, to_z - from_z));
    reflect(ball.x_velocity, ball.y_velocity, geom_direction(to_x - from_x, to_y - from_y));
}

void shake_off(BallProcess& bp, ObjectRecord& ball, s32 hoop_x) {
    const s32 x = fx_int(ball.x) + bp.ball_anchor_x, z = fx_int(ball.z);
    const s32 d = geom_direction(hoop_x - x, HOOP_DEPTH - z);
    const s32 r = geom_distance(hoop_x - x, HOOP_DEPTH - z);
    const u32 k = static_cast<u32>(d >> 3);
    s32 sx = mem_s32(shake_directions.addr() + 4 * (k + 4));
    s32 sz = mem_s32(shake_directions.addr() + 4 * k);
    if (r > 10) {  // off the ring: away from the centre at half strength
        sx = (-sx) >> 1;
        sz = (-sz) >> 1;
    }
    ball.x_velocity = sx * 8;
    ball.z_velocity = sz * 8;
    ball.x += ball.x_velocity;
    ball.z += ball.z_velocity;
    rand_step();
    if (random_word & 1) ball.y_velocity = ball.y < fx_make(SHAKE_HIGH) ? -SHAKE_RISE : SHAKE_RISE;
    bp.rim_tick_count = 0;
}

// --- Rim collision --------------------------------------------------------------------

// A long shot meets the plugged hoop unless a draw lets it through (more
// often in the last seconds).
Addr hoop_table(bool left) {
    bool closed = false;
    if (shot_distance >= LONG_SHOT && basket_state <= 0) {
        u32 p = shot_distance >= VERY_LONG_SHOT ? 20 : 200;
        if (game_clock <= CLOCK_0_04_0) p += 150;
        closed = !chance_permille(p);
    }
    if (closed) return table_addr(left ? "LeftHoopClosedTable" : "RightHoopClosedTable");
    return table_addr(left ? "LeftHoopOpenTable" : "RightHoopOpenTable");
}

// The shot clock stops at the first touch of the hoop. Its record is
// restarted only while it is still the shot clock's.
void stop_shot_clock() {
    const Addr rec = shot_clock_proc;
    if (!rec) return;
    shot_clock_proc = 0;
    if (!hud::process_still(rec, SHOT_CLOCK_ID)) return;
    const u32 r0 = R[0], r1 = R[1], r4 = R[4], r11 = R[11], r13 = R[13], r15 = R[15], r25 = R[25], r26 = R[26];
    const ProcessRecord& pr = proc_record(rec);
    R[0] = rec;
    R[1] = SHOT_CLOCK_ID;
    R[11] = "shot_clock_stop"_stretch;
    R[13] = pr.saved_r13, R[15] = pr.saved_r15, R[25] = pr.saved_r25, R[26] = pr.saved_r26;
    proc_restart();
    R[0] = r0, R[1] = r1, R[4] = r4, R[11] = r11, R[13] = r13, R[15] = r15, R[25] = r25, R[26] = r26;
}

bool net_hanging(bool left) {
    const Addr net = left ? left_net_object : right_net_object;
    if (!net) return true;  // no arena: nothing to swing
    const Addr image = obj_record(net).image;
    return image == table_record("GlobImageTable", HANGING_NET_A) || image == table_record("GlobImageTable", HANGING_NET_B);
}

// Moves the ball back along its path in sixteenths of a tick until its
// centre is clear of the point on the side it came from. A ball too slow
// to move a step, or one that needs more steps than a contact can take,
// stays where it got.
void step_back(ObjectRecord& ball, const HoopPoint& pt) {
    const s32 sx = ball.x_velocity >> 4, sy = ball.y_velocity >> 4, sz = ball.z_velocity >> 4;
    s32 rx = rim_contact_centre[0] - fx_make(pt.x);
    s32 ry = rim_contact_centre[1] - fx_make(pt.y);
    s32 rz = rim_contact_centre[2] - fx_make(pt.depth);
    if (sx == 0 && sy == 0 && sz == 0) return;
    for (int i = 0; i < RIM_STEP_BACK_LIMIT; ++i) {
        ball.x -= sx, ball.y -= sy, ball.z -= sz;
        rx -= sx, ry -= sy, rz -= sz;
        const bool clear = !within_touch(rx >> 16, ry >> 16, rz >> 16);
        const bool incoming_side = sy >= 0 ? (ry >> 16) < 0 : (ry >> 16) >= 0;
        if (clear && incoming_side) return;
    }
}

void limit_speed(ObjectRecord& ball) {
    const s32 vy0 = ball.y_velocity;
    while (std::max(std::abs(ball.x_velocity), std::abs(ball.z_velocity)) > MAX_RIM_SPEED) {
        ball.x_velocity >>= 1;
        ball.z_velocity >>= 1;
        ball.y_velocity += vy0 >> 8;
    }
    ball.y_velocity = std::clamp(ball.y_velocity, MAX_RISE, MAX_FALL);
}

// Touches of the rim points; true when a rim point was hit.
bool scan_points(BallProcess& bp, Addr ball_addr, s32 bx, s32 cy, bool left, s32 hoop_x) {
    ObjectRecord& ball = obj_record(ball_addr);
    for (Addr a = hoop_table(left); mem_s32(a) != 0; a += sizeof(HoopPoint)) {
        const HoopPoint pt = mem_cref<HoopPoint>(a);
        if (!within_touch(pt.x - bx, pt.y - cy, pt.depth - fx_int(ball.z))) continue;
        stop_shot_clock();
        violation_delay = 0;
        rebound_window = 210;
        shot_clock_holder = -1;
        last_shooter = -1;
        if (pt.kind <= 0) {
            made_basket(ball_addr, pt.kind);
            if (basket_state < 0) return false;
            continue;
        }
        if (rim_hits == 0) {  // the shot's first rim contact
            contact_block_timer = 12;
            rim_rebound_timer = 120;
            if (last_possessor >= 0 && last_possessor <= 3) misses_in_a_row[last_possessor] += 1;
            spawn_process(RIM_WATCH_ID, "rim_ball_watch_process"_stretch, ball_addr, R[15], R[25], static_cast<u32>(hoop_x));
        }
        rim_hits += 1;
        if (pt.kind >= 2 && !net_hanging(left))
            call_with("start_net_animation"_routine, left ? 0 : 1, shot_distance >= 333 ? NET_ANIMATION_RIM_LONG : NET_ANIMATION_RIM);
        if (rooftop_court) play_sound_call(SOUND_RIM_ROOFTOP);
        else play_listed(rim_sounds, static_cast<u32>(tick_counter) & 3);
        rim_contact_centre[0] = fx_make(bx, fx_frac(ball.x));
        rim_contact_centre[1] = fx_make(cy, fx_frac(ball.y));
        rim_contact_centre[2] = ball.z;
        step_back(ball, pt);
        if (bp.rim_tick_count >= 3) shake_off(bp, ball, hoop_x);
        else bounce(ball, pt.x, pt.y, pt.depth);
        return true;
    }
    return false;
}

// The board turns the ball back toward the court's middle, never away.
void backboard(ObjectRecord& ball, const BallProcess& bp, s32 cy) {
    if (std::abs(fx_int(ball.z) - HOOP_DEPTH) > BOARD_DEPTH_REACH) return;
    if (std::abs(cy - BOARD_CENTRE_Y) > BOARD_HEIGHT_REACH) return;
    const s32 from_centre = ball.x + fx_make(bp.ball_anchor_x) - fx_make(COURT_CENTRE_X);
    if ((std::abs(from_centre) >> 12) < BOARD_DISTANCE) return;
    last_shooter = -1;
    const s32 speed = std::abs(ball.x_velocity);
    const s32 a = speed - (speed >> 2);
    ball.x_velocity = from_centre >= 0 ? -a : a;
    ball.x += 2 * ball.x_velocity;
    if (a >= 0x1FFF) play_sound_call(rooftop_court ? SOUND_BACKBOARD_ROOFTOP : SOUND_BACKBOARD);
    spawn_process(0, "speech_backboard_process"_stretch, R[13], R[15], R[25], R[26]);
    backboard_hits += 1;
    if (backboard_hits >= 7) ball.z_velocity = fx_int(ball.z) > HOOP_DEPTH ? 2 * FIXED_ONE : -2 * FIXED_ONE;
}

}  // namespace

DirectionVector direction_vector(s32 direction) {
    const u32 i = static_cast<u32>(direction) & 0x7F;
    return {mem_s32(cosine_table.addr() + 4 * i), mem_s32(cosine_table.addr() + 4 * (i + 32))};
}

ROUTINE(geom_direction_vector) {
    const DirectionVector v = direction_vector(static_cast<s32>(R[0]));
    R[0] = static_cast<u32>(v.depth);
    R[1] = static_cast<u32>(v.x);
}

ROUTINE(ball_rim_collision) {
    const Addr ball_addr = R[13];
    BallProcess& bp = ball_data(R[28]);
    ObjectRecord& ball = obj_record(ball_addr);
    const s32 bx = static_cast<s32>(R[9]);
    const s32 cy = fx_int(ball.y) + static_cast<s32>((ball.size >> 16) >> 1);
    if (cy >= ABOVE_THE_RIM) return;
    const bool left = bx < COURT_CENTRE_X;
    const s32 hoop_x = left ? LEFT_HOOP_X : RIGHT_HOOP_X;
    if (basket_state < 0) {
        // Through the net after a basket: damped toward the hoop's centre.
        ball.z_velocity >>= 1;
        ball.y_velocity -= ball.y_velocity >> 2;
        const s32 w = ball.x_velocity - (bx - hoop_x) * 4096;
        ball.x_velocity = w - (w >> 2);
    } else {
        const bool hit = scan_points(bp, ball_addr, bx, cy, left, hoop_x);
        bp.rim_tick_count = hit ? bp.rim_tick_count + 1 : 0;
        if (hit) limit_speed(ball);
    }
    backboard(ball, bp, cy);
    R[13] = ball_addr;
}

ROUTINE(ball_bounce_off_rim) {
    bounce(obj_record(R[13]), static_cast<s32>(R[2]), static_cast<s32>(R[3]), static_cast<s32>(R[5]));
}

ROUTINE(ball_shake_off_rim) { shake_off(ball_data(R[28]), obj_record(R[13]), static_cast<s32>(R[10])); }

ROUTINE(ball_made_basket) { made_basket(R[13], static_cast<s32>(R[26])); }
