// The ball leaving a shooter's hand: the chance that the shot goes in,
// make or miss, where the ball is aimed, the flight time and the launch,
// and the bookkeeping of possession, statistics and announcer.
//   shot_release            script command without arguments, or a plain call:
//                           r28 the shooter, r13 his body; keeps r9, r11, r15, r25, r26
//   airball_sound_process   ID 0: the airball sounds when nobody touched the ball
//   shot_percent_digits     r15 chance per mille: r25, r15 := the tens and units
//                           entries of ShotPercentDigitList
//   shot_percent_process    ID 0x6000: the chance shown on the period plate for
//                           a while, with the shot-percentage power-up
#include <algorithm>
#include <cstdlib>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/announcer/announcer_state.h"
#include "game/ball/ball_process.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/rules/hud.h"
#include "game/shots/shot_tables.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/input.h"

Flow airball_sound_process();
Flow shot_percent_process();
Flow shot_percent_end();

namespace {

const TableName airball_sound_list("AirballSoundList");
const TableName shot_percent_digit_list("ShotPercentDigitList");

constexpr u32 SHOT_PERCENT_BOX = 2893;  // GlobImageTable: the 71x33 percentage plate
constexpr u32 SHOT_PERCENT_ID = 0x6000, SHOT_PERCENT_DIGIT_ID = 0x2000;
constexpr u32 SHOT_PERCENT_TICKS = 106;
constexpr s32 TENS_X = 190, UNITS_X = 196, DIGITS_Y = 13, DIGITS_DEPTH = 894;

constexpr s32 HALF_BALL_GRAVITY = 4864;
constexpr s32 RIM_TOP_Y = -136;
constexpr u32 FIRE_SHOT_SOUND = 145, HIGH_ARC_SOUND = 462, AIRBALL_SOUND = 109;
constexpr s32 RELEASE_LOCKOUT = 45, ALLEY_OOP_MATE_LOCKOUT = 106;

bool is_alley_oop_jump(s32 seq) { return seq >= 138 && seq <= 151; }

// rand_mask: mask AND a draw, as the register routine gives it.
s32 masked_draw(u32 mask) {
    const u32 r0 = R[0], r24 = R[24];
    R[0] = mask;
    rand_mask();
    const s32 v = static_cast<s32>(R[0]);
    R[0] = r0, R[24] = r24;
    return v;
}
s32 draw_upto(u32 n) { return static_cast<s32>(random_upto(n)); }

// The ball process's flag for a ball held by a player on fire; the ball
// object belongs to the ball process.
bool fire_ball(const ObjectRecord& ball) {
    return ball.owner && ball.owner != process_list_head() && ball_data(ball.owner).ball_on_fire;
}

// The chance per mille, before the move's own rules, that the shot of pp
// from distance l in direction d goes in.
s32 shot_chance(const PlayerProcess& pp, const ObjectRecord& shooter, s32 d, s32 l) {
    const s32 value = mem_cref<PlayerRosterRecord>(pp.attributes).shooting_value;
    s32 k = value;
    if (shot_points == 3) {
        if (value <= 1070) k -= 200;
        if (deep_shot) k -= 150;
    }
    if (l <= 112) k += 250;
    if (l >= 304) k -= 990;
    // Defenders close by, and those in the line of the shot: the higher a
    // defender in the line, the more he takes off.
    const int first = 2 * ((pp.player_number >> 1) ^ 1);
    const CourtPoint from = court_point_of(R[13]);
    s32 second_left = 0;
    for (int k2 = 0; k2 < 2; ++k2) {
        const Addr obj = player_objects[first + k2];
        if (!obj) continue;
        const CourtPoint to = court_point_of(obj);
        const s32 dir = geom_direction(to.x - from.x, to.depth - from.depth);
        const s32 dist = geom_distance(to.x - from.x, to.depth - from.depth);
        s32 left = dist;
        if (dist <= 50) k -= 240;
        if (dist <= 85 && direction_difference(dir, d) < 20) {
            s32 p = 4 * dist - 390;
            const s32 his_y = fx_int(obj_record(obj).y), my_y = fx_int(shooter.y);
            if (his_y < my_y) p = (p * (my_y - his_y + 8)) >> 3;
            k += p;
            left = p;
        }
        if (k2 == 1) second_left = left;
    }
    k = std::max(k - 2 * l, 50);
    if (misses_in_a_row[pp.player_number & 3] >= 3 && l <= 304) k = 990;
    k = std::max(k + 14 * pp.catchup, 50);
    if (pp.catchup <= 0 && chance_permille(55)) k = 350;
    // The last seconds of a period.
    if (game_clock <= CLOCK_0_04_0) {
        const s32 trail = pp.catchup;
        const bool late = period >= 3;
        if (trail == 0 && late) {
            k = 50;
        } else if (trail <= -5 && late) {
            k = std::max(k, second_left > 512 ? 300 : 120);
        } else if (trail > 0 && !late) {
            k = std::max(k, trail >= 6 || trail == shot_points ? 120 : 100);
        } else if (trail > 0) {
            const bool people = human_player(pp.player_number) || human_player(pp.player_number ^ 1);
            k = std::max(k, trail >= 4 ? 300 : trail == shot_points ? 800 : people ? 380 : 100);
        }
    }
    return k;
}

// The shot-percentage display: a display already running on the plate
// (its process word) shows the new chance and starts its time again;
// otherwise a new one starts. The word may outlive a display that was
// killed, so it is trusted only while it names a display still waiting.
void show_shot_percent(s32 k) {
    if (!period_panel_object) return;
    ObjectRecord& plate = obj_record(period_panel_object);
    const Addr running = plate.scale_table;
    if (process_alive(running, SHOT_PERCENT_ID, {shot_percent_end})) {
        ProcessRecord& rec = proc_record(running);
        const u32 r15 = R[15], r25 = R[25];
        R[15] = static_cast<u32>(k);
        call_routine("shot_percent_digits"_routine);
        const Addr tens = mem_u32(R[25]), units = mem_u32(R[15]);
        R[15] = r15, R[25] = r25;
        for (auto [obj, image] : {std::pair{rec.saved_r25, tens}, std::pair{rec.saved_r26, units}}) {
            if (!object_alive(obj, SHOT_PERCENT_DIGIT_ID)) continue;
            const u32 r0 = R[0], r1 = R[1], r13 = R[13];
            R[13] = obj;
            R[0] = image;
            R[1] = obj_record(obj).draw_control;
            obj_set_image_control();
            R[0] = r0, R[1] = r1, R[13] = r13;
        }
        rec.sleep = SHOT_PERCENT_TICKS;
        return;
    }
    plate.scale_table = spawn_process(SHOT_PERCENT_ID, shot_percent_process, R[13], static_cast<u32>(k));
}

enum class Decision { Roll, Bank, ForcedMiss };

struct Offset {
    s32 x = 0, y = 0, depth = 0;
};

}  // namespace

ROUTINE(shot_release) {
    announcer().backboard_busy = 0;
    PlayerProcess& pp = current_player();
    const int p = pp.player_number;
    if (p != ball_holder || !ball_object) return;
    const u32 r9 = R[9], r11 = R[11], r15 = R[15], r25 = R[25], r26 = R[26], r1 = R[1];
    ObjectRecord& shooter = obj_record(R[13]);
    ObjectRecord& ball = obj_record(ball_object);

    special_shot = is_alley_oop_jump(pp.sequence) ? 1 : 0;
    if (on_fire(p)) play_sound_call(FIRE_SHOT_SOUND);
    ball_follow_hand();  // the toss out of a hand without a ball point, or still in it

    const CourtPoint at = court_point_of(R[13]);
    const s32 d = geom_direction(pp.attack_hoop_x - at.x, HOOP_DEPTH - at.depth);
    const s32 l = geom_distance(pp.attack_hoop_x - at.x, HOOP_DEPTH - at.depth);

    s32 k = shot_chance(pp, shooter, d, l);
    if (fire_ball(ball)) {
        k += 750;
        if (l >= 328) k = 100;
    }
    call_routine("ball_clear_projection_offset"_routine);

    // The move's own odds. A trailing side's layups and hooks keep the
    // chance computed so far and go straight to the roll.
    const s32 seq = pp.sequence;
    const bool layup = pp.sequence_flags & SeqFlag::LAYUP;
    bool straight_roll = false;
    if (seq == 137) {
        k = 500;
    } else if (seq == 124 || seq == 125 || seq == 126 || seq == 129 || seq == 130 || seq == 131) {
        k += 760;
    } else if (seq == 29 || seq == 30 || seq == 123 || layup) {
        if (pp.catchup >= 2) {
            straight_roll = true;
        } else {
            k = 850;
            if (pp.catchup <= 0 && chance_permille(100)) k = 650;
        }
    } else if (seq == 27 || seq == 28) {
        k = 700;
        if (chance_permille(120)) k = 450;
    }

    // Every release, the shortcut too, leaves these words for this shot.
    const s32 angle = std::abs((d & 63) - 32);
    shot_distance = pp.dist_attack_hoop;
    shot_outcome = 1;
    rim_rebound_timer = 0;
    // The shortcut's odds are not the shot's own: no percentage for it.
    if (powerup_shot_percent && !straight_roll) show_shot_percent(k);
    bool flat = chance_permille(16);
    if (layup && !flat) flat = chance_permille(100);

    Offset off;
    Decision how = Decision::Roll;
    s32 bank_draw = 0;
    if (!straight_roll) {
        const bool nobody_on_fire = fire_mask == 0;
        if (angle < 24 && nobody_on_fire && l <= 100 &&
            (seq == 130 || (angle < 16 ? draw_upto(4) == 0 : draw_upto(3) == 0))) {
            how = Decision::Bank;
            bank_draw = draw_upto(999);
            flat = (bank_draw & 15) == 0;
            off.x = -10, off.y = -8;
        } else if (angle < 16 && nobody_on_fire && l > 100 && masked_draw(3) == 0) {
            how = Decision::Bank;
            bank_draw = draw_upto(999);
            off.x = -12, off.y = -10;
        } else if (k < 55 && l >= 328) {
            if (chance_permille(120)) how = Decision::ForcedMiss;
        } else if (masked_draw(l < 55 ? 127 : 31) == 0 && pp.catchup < 2 && nobody_on_fire &&
                   (pp.dist_opponent1 < 42 || pp.dist_opponent2 <= 42)) {
            how = Decision::ForcedMiss;
        }
    }

    const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
    const s32 ball_x = fx_int(ball.x) + bh.anchor_x, ball_depth = fx_int(ball.z);
    switch (how) {
        case Decision::Bank:
            if (k > bank_draw) {
                const s32 across = std::abs(ball_x - pp.attack_hoop_x);
                const s32 q = across ? ((ball_depth - HOOP_DEPTH) << 8) / across : (ball_depth - HOOP_DEPTH) << 8;
                off.depth = (2 * q) >> 8;
            } else {
                off.x -= 2 * (1 + draw_upto(3));
                off.depth = draw_upto(1) ? 8 : -8;
            }
            break;
        case Decision::ForcedMiss:
            airball_touched = -1;
            spawn_process(0, airball_sound_process, R[13]);
            shot_outcome = -1;
            off.depth = draw_upto(1) ? 20 : -20;
            break;
        case Decision::Roll: {
            const s32 r = draw_upto(999);
            k += 50;
            if (k > r) {
                off.x = draw_upto(4) - 2;
                off.depth = draw_upto(4) - 2;
            } else {
                // aimed 4 to 8 away from the centre of the hoop, in one of 32 directions
                shot_outcome = 0;
                const s32 i = masked_draw(31);
                const s32 step = masked_draw(1) == 0 ? 6 + draw_upto(2) : 4 + masked_draw(3);
                off.x = (step * MissDirectionTable[i + 8]) >> 12;
                off.depth = (step * MissDirectionTable[i]) >> 12;
            }
            off.y = -3;
            break;
        }
    }

    // The target and the flight time.
    if (pp.attack_hoop_x >= COURT_CENTRE_X) off.x = -off.x;
    const s32 dx = pp.attack_hoop_x + off.x - ball_x;
    const s32 dz = HOOP_DEPTH + off.depth - ball_depth;
    const s32 target_y = off.y + RIM_TOP_Y;
    const s32 hi = std::max(std::abs(dx), std::abs(dz)), lo = std::min(std::abs(dx), std::abs(dz));
    s32 span = hi + (lo >> 1) - ((lo >> 1) >> 2);
    if (span > 170) span = 170 + ((span - 170) >> 3);
    s32 t = (span * 110) >> 8;
    t = flat ? std::max(t - (t >> 2), 35) : std::max(t, 50);
    if (seq == 27) t += 15;
    if (seq == 28) t -= 10;
    t += 2;
    if (shot_distance <= 260 && chance_permille(10)) {
        t += 20;
        play_sound_call(HIGH_ARC_SOUND);
    }

    // The launch: straight lines in x and depth, a parabola in height that
    // meets the target after t ticks of gravity.
    s32 vx = static_cast<s32>((static_cast<s64>(dx) << 16) / t);
    const s32 vz = static_cast<s32>((static_cast<s64>(dz) << 16) / t);
    if (how == Decision::ForcedMiss) {
        airball_touched = 0;
        vx -= vx >> 2;
    }
    ball.x_velocity = vx;
    ball.z_velocity = vz;
    ball.y_velocity = -HALF_BALL_GRAVITY * t - static_cast<s32>((static_cast<s64>(ball.y) - fx_make(target_y)) / t);
    violation_delay = t + 2;

    last_possessor = last_toucher = shot_clock_holder = last_shooter = p;
    pass_target_proc = 0;
    basket_state = rim_hits = backboard_hits = 0;
    pp.possession = 0;
    pp.contact_lockout = RELEASE_LOCKOUT;
    ball_holder = -1;
    if (shot_points == 3 && pp.teammate) {
        PlayerProcess& mate = player_data(pp.teammate);
        if (!human_player(mate.player_number) && is_alley_oop_jump(mate.sequence)) mate.contact_lockout = ALLEY_OOP_MATE_LOCKOUT;
    }
    if (!layup) count_stat(shot_points == 3 ? 2 : 0, static_cast<u32>(p));
    R[0] = static_cast<u32>(p);
    call_routine("speech_shot"_routine);
    R[9] = r9, R[11] = r11, R[15] = r15, R[25] = r25, R[26] = r26, R[1] = r1;
}

STRETCH(airball_sound_end) {
    if (airball_touched == 0) {
        play_sound_call(AIRBALL_SOUND);
        play_sound_record(mem_u32(airball_sound_list.addr() + 4 * random_upto(4)));
    }
    return proc_kill_self();
}
STRETCH(airball_sound_process) { return proc_sleep(80, airball_sound_end); }

ROUTINE(shot_percent_digits) {
    const u32 p = std::min(R[15] / 10, 99u);
    R[25] = shot_percent_digit_list.addr() + 4 * (p / 10);
    R[15] = shot_percent_digit_list.addr() + 4 * (p % 10);
}

// r15 = the chance. The digits are kept in r25 (tens) and r26 (units),
// where a later shot finds them.
STRETCH(shot_percent_process) {
    call_routine("shot_percent_digits"_routine);
    auto digit = [](Addr entry, s32 x) {
        ObjectSpec o;
        o.x = fx_make(x), o.y = fx_make(DIGITS_Y);
        o.image = mem_u32(entry);
        o.depth = DIGITS_DEPTH;
        o.flags = CreationFlags::SCREEN_LAYOUT;
        o.id = SHOT_PERCENT_DIGIT_ID;
        return create_object(o);
    };
    const Addr tens = digit(R[25], TENS_X), units = digit(R[15], UNITS_X);
    R[25] = tens, R[26] = units;
    if (period_panel_object)
        obj_record(period_panel_object).pixels = mem_cref<ImageHeaderNoPalette>(table_record("GlobImageTable", SHOT_PERCENT_BOX)).pixels;
    return proc_sleep(SHOT_PERCENT_TICKS, shot_percent_end);
}
STRETCH(shot_percent_end) {
    if (period_panel_object) {
        ObjectRecord& plate = obj_record(period_panel_object);
        plate.pixels = mem_cref<ImageHeaderNoPalette>(plate.image).pixels;
        if (plate.scale_table == R[28]) plate.scale_table = 0;
    }
    for (Addr obj : {R[25], R[26]})
        if (object_alive(obj, SHOT_PERCENT_DIGIT_ID)) delete_object(obj);
    return proc_kill_self();
}
