// Court players running into each other. The bump keeps two bodies from
// passing through one another, lets a fast runner slide round a man in his
// way, gives an airborne defender his chance to block the shot he meets,
// and builds up shove while bodies lean on each other. The shove
// reaction turns the shove (from the bump or from a push in one go) into
// a stagger, a stumble or a fall, and settles whether a man with the ball
// keeps it.
#include "game/players/bumps.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/geometry.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

// Per-mille chances by the player's power rating (0-10), and the ball
// keeper's bonus by how far his side trails.
const TableName shoved_stumble_table("ShovedStumbleTable");
const TableName trailing_stumble_table("TrailingStumbleTable");
const TableName holder_stumble_table("HolderStumbleTable");
const TableName keep_ball_table("KeepBallTable");
const TableName keep_ball_catchup_table("KeepBallCatchupTable");
const TableName block_chance_table("BlockChanceTable");

constexpr s32 SEQ_BLOCK_A = 18, SEQ_BLOCK_B = 19, SEQ_JUMP_SHOT = 23;
constexpr s32 SEQ_STAGGER = 46, SEQ_STAGGER_AIR = 47, SEQ_FALL_DROP = 48, SEQ_FALL_KEEP = 50, SEQ_STUMBLE = 51;
constexpr s32 SEQ_PROTECT = 53;

constexpr s32 HALF = 0x8000;                     // 0.5 in 16.16
constexpr s32 SWAT_SPEED = 0x10000;              // the swatted ball's speed along the blocker's facing
constexpr s32 SWAT_Y_VELOCITY = static_cast<s32>(0xFFFCE200);
constexpr s32 FAR_EDGE_DEPTH = 1040;             // a holder pushed toward the far edge here loses the ball
constexpr s32 COMPUTER_BLOCK_CHANCE = 18;

s32 table_chance(const TableName& t, s32 i) {
    const s32 last = static_cast<s32>(table_record_count(t.name())) - 1;
    return mem_s32(table_record(t.name(), static_cast<u32>(std::clamp(i, 0, last))));
}

// Keeps the register-file slots a caller relies on across the calls made here.
class KeepRegisters {
public:
    explicit KeepRegisters(std::initializer_list<int> slots) : n_(0) {
        for (int s : slots) slot_[n_] = s, value_[n_++] = R[s];
    }
    ~KeepRegisters() {
        for (int i = 0; i < n_; ++i) R[slot_[i]] = value_[i];
    }

private:
    int slot_[32], n_;
    u32 value_[32];
};

// The forward vector of direction d scaled to speed (16.16): x, depth.
struct Vec {
    s32 x, depth;
};
Vec forward(s32 direction, s32 speed) {
    R[0] = static_cast<u32>(direction & 0x7F);
    call_routine("geom_direction_vector"_routine);
    const s64 depth_part = static_cast<s32>(R[0]), x_part = static_cast<s32>(R[1]);
    return {static_cast<s32>((x_part * speed) >> 12), static_cast<s32>((depth_part * speed) >> 12)};
}

// Half the width the bump gives a body: a quarter of its frame's width, a
// quarter more for an enlarged frame, half as much with small players.
s32 bump_half_width(const ObjectRecord& o) {
    const PlayerFrameHeader& f = mem_cref<PlayerFrameHeader>(o.image);
    s32 w = f.image.width;
    if (f.flags & FRAME_ENLARGED) w += w / 4;
    if (powerup_small_players) w /= 2;
    return w / 4;
}

// One velocity component of a body pressed against another's: motion
// against the other's is undone, motion along it no faster than his.
// False when he moves the same way but more slowly than the other.
bool hold_back(s32& position, s32 v, s32 w) {
    if ((v < 0 && w > 0) || (v > 0 && w < 0)) {
        position -= v;
        return true;
    }
    if (std::abs(v) >= std::abs(w)) {
        position -= v - w;
        return true;
    }
    return false;
}

void swat_or_take(PlayerProcess& pp, const ObjectRecord& me, PlayerProcess& shooter) {
    if (random_upto(15) == 0) call_routine("ball_touch_effects"_routine);
    const s32 chance = human_player(pp.player_number) ? table_chance(block_chance_table, attributes_of(pp).block_rating)
                                               : COMPUTER_BLOCK_CHANCE;
    if (!chance_permille(chance)) return;
    R[3] = R[28];  // the blocker, for his overhead marker
    call_routine("ball_block_effects"_routine);
    const bool rising = me.y_velocity < 0;
    if (pp.sequence == SEQ_BLOCK_A || pp.sequence == SEQ_BLOCK_B || chance_permille(200) || !rising) {
        call_routine("speech_block_swat"_routine);
        ObjectRecord& ball = obj_record(ball_object);
        const Vec v = forward(pp.facing, SWAT_SPEED);
        ball.x_velocity = v.x;
        ball.z_velocity = v.depth;
        ball.y_velocity = SWAT_Y_VELOCITY;
        ball_holder = last_toucher = -1;
        call_routine("ball_clear_projection_offset"_routine);
        backboard_hits = 0;
        shooter.possession = 0;
        pp.contact_lockout = shooter.contact_lockout = 15;
    } else {
        call_routine("speech_block_and_hold"_routine);
        pp.dribble_state = 0;
        backboard_hits = 0;
        ball_holder = pp.player_number;
    }
}

// The bump of the current player against opponent q.
void bump_against(PlayerProcess& pp, ObjectRecord& me, int q) {
    if (!player_procs[q] || !player_objects[q]) return;
    PlayerProcess& op = player_data(player_procs[q]);
    const ObjectRecord& them = obj_record(player_objects[q]);
    const bool small = powerup_small_players != 0;

    const CourtPoint a = court_point_of(R[13]), b = court_point_of(player_objects[q]);
    const s32 ha = bump_half_width(me), hb = bump_half_width(them);
    const s32 ddepth = b.depth - a.depth;
    const s32 overlap = std::min(a.x + ha, b.x + hb) - std::max(a.x - ha, b.x - hb);
    if (std::abs(ddepth) >= (small ? 13 : 26) || overlap <= 0 || fx_int(me.y) - fx_int(them.y) > 75) return;

    // A runner slides round the man in his way, to the side away from him.
    if (std::abs(me.x_velocity) >= HALF || std::abs(me.z_velocity) >= HALF) {
        const s32 motion = geom_direction(me.x_velocity, me.z_velocity);
        const s32 toward = geom_direction(b.x - a.x, ddepth);
        const s32 side = ((toward - motion) & 0x7F) <= 64 ? motion - 36 : motion + 44;
        const Vec slide = forward(side & 0x78, HALF);
        me.x += slide.x;
        me.z += slide.depth;
    }

    if (overlap <= (small ? 3 : 6) || std::abs(ddepth) > (small ? 10 : 20)) return;
    hold_back(me.x, me.x_velocity, them.x_velocity);
    if (!hold_back(me.z, me.z_velocity, them.z_velocity)) return;

    if (pp.possession > 0) return;
    s32 s = pp.shove;
    if (ball_holder == q && ball_object && (op.sequence_flags & SeqFlag::ATTEMPT) && !(op.sequence_flags & SeqFlag::LAYUP)) {
        s += 1;
        if (pp.airborne && fx_int(me.y) - fx_int(them.y) <= 9 && !dunk_at_rim) swat_or_take(pp, me, op);
    }
    if (op.airborne) s += 1;
    if (pp.sequence_flags & SeqFlag::STANDING) s += 1;
    pp.shove = s;
}

void start_knock_move(s32 seq) {
    R[0] = static_cast<u32>(seq);
    R[11] = static_cast<u32>(current_player().facing);
    anim_start_sequence();
}

// A stumble keeps him on his feet, at half his speed.
void stumble(ObjectRecord& o) {
    start_knock_move(SEQ_STUMBLE);
    o.x_velocity /= 2;
    o.z_velocity /= 2;
}

void light_shove(PlayerProcess& pp) {
    if (pp.airborne) {
        if (pp.sequence != SEQ_STAGGER_AIR) start_knock_move(SEQ_STAGGER_AIR);
        pp.shove = 0;
        return;
    }
    if (pp.sequence == SEQ_STAGGER) return;
    if (pp.sequence == SEQ_STAGGER_AIR) {
        pp.shove = 0;
        return;
    }
    if (random_upto(3) == 0) {
        start_knock_move(SEQ_STAGGER);
        pp.shove = 0;
    }
}

// A holder knocked over keeps the ball or loses it.
void holder_knocked(PlayerProcess& pp, ObjectRecord& o, s32 power, bool matched) {
    if (fx_int(o.z) <= FAR_EDGE_DEPTH && o.z_velocity < 0) return start_knock_move(SEQ_FALL_DROP);
    bool keep;
    if (protect_timer > 0) {
        keep = true;
    } else if (champion_side && (pp.player_number >> 1) + 1 != champion_side) {
        keep = chance_permille(900);
    } else {
        s32 c = pp.sequence == SEQ_PROTECT ? 500 : matched ? 200 : table_chance(keep_ball_table, power);
        if (pp.catchup > 0) c += table_chance(keep_ball_catchup_table, std::min(pp.catchup, 15));
        keep = chance_permille(static_cast<u32>(c));
    }
    const bool attempt = pp.sequence_flags & SeqFlag::ATTEMPT;
    if (keep) {
        pp.dribble_state = 0;
        call_routine("speech_knockdown"_routine);
        if (attempt) return start_knock_move(SEQ_FALL_KEEP);
        const s32 c = pp.catchup > 0 || pp.sequence == SEQ_JUMP_SHOT
                          ? (matched ? 250 : table_chance(trailing_stumble_table, power))
                          : 50;
        return chance_permille(static_cast<u32>(c)) ? stumble(o) : start_knock_move(SEQ_FALL_KEEP);
    }
    call_routine("speech_knockdown"_routine);
    if (attempt || matched) return start_knock_move(SEQ_FALL_DROP);
    const s32 c = table_chance(pp.catchup > 0 ? trailing_stumble_table : holder_stumble_table, power);
    return chance_permille(static_cast<u32>(c)) ? stumble(o) : start_knock_move(SEQ_FALL_DROP);
}

void hard_shove(PlayerProcess& pp, ObjectRecord& o) {
    if (pp.sequence >= SEQ_FALL_DROP && pp.sequence <= SEQ_STUMBLE) return;
    const s32 power = attributes_of(pp).power_rating;
    const bool matched = std::abs(power - shover_power) <= 1;
    if (pp.possession > 0) return holder_knocked(pp, o, power, matched);
    if (!matched && chance_permille(static_cast<u32>(table_chance(shoved_stumble_table, power)))) return stumble(o);
    start_knock_move(SEQ_FALL_DROP);
}

}  // namespace

ROUTINE(player_bump) {
    const KeepRegisters keep({0, 1, 2, 3, 5, 7, 9, 11, 13, 15, 25, 26, 28});
    PlayerProcess& pp = current_player();
    ObjectRecord& me = obj_record(R[13]);
    for (int k = 0; k < 2; ++k) bump_against(pp, me, opponent(pp.player_number & 3, k));
}

ROUTINE(player_shove_reaction) {
    // r25 is left as a started move sets it: the frame step reads the new
    // script at once.
    const KeepRegisters keep({2, 3, 5, 7, 9, 11, 13, 15, 26, 28});
    PlayerProcess& pp = current_player();
    if (pp.shove <= 0) return;
    const s32 v = --pp.shove;
    if (v <= 15) return;
    if (v <= 30) return light_shove(pp);
    hard_shove(pp, obj_record(R[13]));
    pp.shove = 0;
}
