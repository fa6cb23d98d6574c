/*
 * Places a player's ball, head and shadow around his body by turning points of the current image
 * into 16.16 offsets scaled for depth. The common measure is the court point, an object's x plus
 * its scaled anchor x; attached objects get an x and a scaled anchor that add up to the body's
 * sum. Routines take arguments and return results in the shared register array R, and code acting
 * for another player switches r13 and r28 and then puts them back. Depth must be set before a
 * point is scaled, since it selects the magnification row.
 */
#include "game/players/placement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "content/roster_records.h"
#include "content/scale_tables.h"
#include "content/table_image.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName shadow_list("ShadowList");
constexpr int SHADOW_SET = 27;  // entries per set; the second set is for small players

// The magnification row of table at the depth's row; 1:1 without a table.
ScaleRow scale_row(Addr table, s32 depth) {
    if (!table) return ScaleRow{0x100, 0x100, 0x1000, 0x1000};
    return mem_cref<ScaleRow>(table + sizeof(ScaleRow) * scale_row_of_depth(depth));
}

// Magnification 0x1000 is full size: shifted left by 4 it makes one pixel 0x10000, which is 1.0 in
// 16.16. At 0x800, pixel 10 lands at 5.0.
ScaledPoint scale_point(const ScaleRow& row, u32 flip, u16 width, s32 px, s32 py) {
    s32 x = (s32(row.x_mag) << 4) * px;
    s32 y = (s32(row.y_mag) << 4) * py;
    // Columns run from 0 to width - 1, so with width 40 an x of 10.0 mirrors to 29.0.
    if (flip & DrawControl::FLIP_X) x = ((s32(width) - 1) << 16) - x;
    return {x, y};
}

const PlayerFrameHeader& frame_of(const ObjectRecord& o) { return mem_cref<PlayerFrameHeader>(o.image); }

void set_result(ScaledPoint p) {
    R[0] = static_cast<u32>(p.x);
    R[1] = static_cast<u32>(p.y);
}

// Image, size and pixels have to change together: scaled_image_point takes the width for mirroring
// from the low half of size.
void set_image_fields(ObjectRecord& o, Addr header) {
    const auto& h = mem_cref<ImageHeaderNoPalette>(header);
    o.image = header;
    o.size = h.width | u32(h.height) << 16;
    o.pixels = h.pixels;
}

// Each live player's process data; a slot whose process is gone is skipped.
template <class F>
void for_each_player(F f) {
    for (int p = 0; p < 4; ++p)
        if (player_procs[p]) f(player_data(player_procs[p]));
}

}  // namespace

ScaledPoint scaled_image_point(Addr obj, s32 px, s32 py) {
    const ObjectRecord& o = obj_record(obj);
    return scale_point(scale_row(o.scale_table, fx_int(o.z)), o.draw_control, o.size & 0xFFFF, px, py);
}

ScaledPoint scaled_anchor_of(Addr obj) {
    const auto& h = mem_cref<ImageHeaderNoPalette>(obj_record(obj).image);
    return scaled_image_point(obj, h.anchor_x, h.anchor_y);
}

// The integer parts are added separately, so 10.75 and 5.5 give 15, not 16.
CourtPoint court_point_of(Addr obj) {
    const ObjectRecord& o = obj_record(obj);
    return {fx_int(o.x) + fx_int(o.scaled_anchor_x), fx_int(o.z)};
}

ROUTINE(scaled_image_anchor) { set_result(scaled_anchor_of(R[13])); }

ROUTINE(scaled_ball_point) {
    const PlayerFrameHeader& f = frame_of(obj_record(R[13]));
    // The marker skips the scaling so that its integer part stays -200 and can still be
    // recognised.
    if (f.ball_y == BALL_POINT_NONE) {
        set_result({scaled_image_point(R[13], f.ball_x, 0).x, fx_make(BALL_POINT_NONE)});
        return;
    }
    set_result(scaled_image_point(R[13], f.ball_x, f.ball_y));
}

ROUTINE(scaled_head_point) {
    const PlayerFrameHeader& f = frame_of(obj_record(R[13]));
    set_result(scaled_image_point(R[13], f.head_x, f.head_y));
}

ROUTINE(ball_follow_hand) {
    PlayerProcess& pp = current_player();
    if (!ball_object) return;
    ObjectRecord& body = obj_record(R[13]);
    ObjectRecord& ball = obj_record(ball_object);
    const auto& bh = mem_cref<ImageHeaderNoPalette>(ball.image);
    ball.z = body.z + fx_make(pp.ball_depth_offset);
    ball.x = body.x + pp.ball_point_x - fx_make(bh.anchor_x);
    // Chosen so that x plus scaled anchor x equals the body's sum: the ball counts as standing at
    // its holder's court x, however far out the hand is.
    ball.scaled_anchor_x = body.x + body.scaled_anchor_x - ball.x;
    // The hand sets x and depth every tick: motion left from a pass caught
    // straight into a dribble would carry the ball away from him.
    ball.x_velocity = ball.z_velocity = 0;
    if (pp.ball_point_y == BALL_POINT_NONE) {
        // Out of the hand: thrown toward the floor once, the harder the
        // higher it is; the ball process takes its height from there.
        if (ball_toss_flag == 0) {
            ball_toss_flag = 1;
            // Heights are negative above the floor, so an anchor 50 pixels up gives 0x16000 +
            // 0x1F400 = 0x35400, about 3.3 pixels a tick downward.
            ball.y_velocity = 0x16000 - 0xA00 * (fx_int(ball.y) + bh.anchor_y);
        }
    } else {
        ball.y = fx_make(pp.ball_point_y - bh.anchor_y + fx_int(body.y));
        ball.y_velocity = 0;
        ball_toss_flag = 0;
    }
    R[1] = static_cast<u32>(ball.y_velocity);
}

ROUTINE(player_place_shadow) {
    PlayerProcess& pp = current_player();
    if (!pp.shadow_object) return;
    const ObjectRecord& body = obj_record(R[13]);
    ObjectRecord& sh = obj_record(pp.shadow_object);
    const s32 depth = fx_int(body.z);
    // On the floor y + anchor_y is 0, so depth 1160 gives 5 + 0 + 12 = 17. With the feet 40 pixels
    // up, -40 >> 4 is -3 and the index drops to 14.
    s32 index = std::max(depth - 1000, 0) / 32 + ((fx_int(body.y) + pp.anchor_y) >> 4) + 12;
    // Clamped before the set is added, so an extreme depth or height cannot reach into the other
    // set.
    index = std::clamp(index, 0, SHADOW_SET - 1) + (powerup_small_players ? SHADOW_SET : 0);
    set_image_fields(sh, mem_u32(shadow_list.addr() + 4 * index));
    const auto& h = mem_cref<ImageHeaderNoPalette>(sh.image);
    fx_set_int(sh.z, depth - 50);
    sh.scaled_anchor_x = fx_make(h.anchor_x);
    sh.x = body.x + body.scaled_anchor_x - sh.scaled_anchor_x;
    // The shadow's anchor goes to height 0 whatever the body's height, so a jump leaves it on the
    // floor.
    sh.y = fx_make(-h.anchor_y);
}

ROUTINE(attach_head_object) {
    ObjectRecord& body = obj_record(R[13]);
    ObjectRecord& head = obj_record(R[9]);
    const PlayerFrameHeader& f = frame_of(body);
    head.z = body.z + fx_make(f.head_depth_offset);
    head.depth_adjust = -f.head_depth_offset;
    const auto& hh = mem_cref<ImageHeaderNoPalette>(head.image);
    const ScaledPoint neck = scaled_image_point(R[13], f.head_x, f.head_y);
    // The head's anchor is scaled at the body's depth, not at the head's own shifted z, so that
    // both look up the same depth row.
    const ScaledPoint anchor = scale_point(scale_row(head.scale_table, fx_int(body.z)), head.draw_control,
                                           head.size & 0xFFFF, hh.anchor_x, hh.anchor_y);
    head.y = body.y + neck.y - anchor.y;
    head.x = body.x + neck.x - anchor.x;
    head.scaled_anchor_x = body.x + body.scaled_anchor_x - head.x;
}

ROUTINE(attach_player_head) {
    const PlayerProcess& pp = current_player();
    if (!pp.head_object) return;
    R[9] = pp.head_object;
    attach_head_object();
}

ROUTINE(players_set_hold) {
    const s32 v = static_cast<s32>(R[0]);
    for_each_player([v](PlayerProcess& pp) { pp.hold = v; });
}

ROUTINE(players_set_contact_lockout) {
    const s32 v = static_cast<s32>(R[0]);
    for_each_player([v](PlayerProcess& pp) { pp.contact_lockout = v; });
}

ROUTINE(players_set_field) {
    const u32 offset = R[1];
    // The fields are all 32 bits wide, so a multiple of 4 below the record size is the start of
    // one; 148, for instance, is hold.
    if (offset % 4 || offset >= sizeof(PlayerProcess))
        fatalf("players_set_field: 0x%X is no PlayerProcess field", offset);
    const u32 v = R[0];
    for_each_player([&](PlayerProcess& pp) { std::memcpy(reinterpret_cast<u8*>(&pp) + offset, &v, 4); });
}

ROUTINE(player_place_at) {
    const int p = static_cast<int>(R[0]) & 3;
    const Addr rec = player_procs[p], body_obj = player_objects[p];
    if (!rec || !body_obj) return;  // that player never started
    const u32 caller = R[28], caller_body = R[13], caller_r25 = R[25];
    R[28] = rec;
    R[13] = body_obj;
    ObjectRecord& body = obj_record(body_obj);
    body.z = static_cast<s32>(R[5]);
    const ScaledPoint a = scaled_anchor_of(body_obj);
    body.scaled_anchor_x = a.x;
    // Cancels the scaled anchor, which puts the feet at height 0.
    body.y = -a.y;
    body.x = static_cast<s32>(R[7]) - a.x;
    R[0] = 1;
    anim_start_sequence();
    body.x_velocity = body.y_velocity = body.z_velocity = 0;
    PlayerProcess& pp = player_data(rec);
    pp.airborne = pp.dribble_state = pp.offscreen_boost = pp.drone_command = pp.rim_hang = 0;
    pp.forced_control = pp.contact_lockout = pp.dunk_ticks = pp.action_lock = pp.possession = pp.shove = 0;
    // Direction 0 is a real facing, so "none" has to be -1.
    pp.wanted_facing = -1;
    proc_record(rec).saved_r25 = 1;
    R[28] = caller;
    R[13] = caller_body;
    R[25] = caller_r25;
}

namespace {
// Head and shadow back on player p's body after code outside his own loop
// moved it, so that the frame drawn next does not show them apart.
void rejoin_head_and_shadow(int p) {
    // The two routines find their player through r13 and r28, and attach_player_head overwrites
    // r9, so all three are saved for the caller.
    if (!player_procs[p] || !player_objects[p]) return;
    const u32 r9 = R[9], r13 = R[13], r28 = R[28];
    R[28] = player_procs[p];
    R[13] = player_objects[p];
    attach_player_head();
    player_place_shadow();
    R[9] = r9, R[13] = r13, R[28] = r28;
}

// Returns 0 once he is within 10 pixels on both axes, or when he has no body; otherwise the stick
// bits stored as his control word. From court x 300 toward 320 at the right depth that is 0x08.
u16 steer(int p, s32 tx, s32 tdepth) {
    const Addr body_obj = player_objects[p];
    if (!body_obj) return 0;
    ObjectRecord& body = obj_record(body_obj);
    const CourtPoint c = court_point_of(body_obj);
    u16 word = 0;
    if (std::abs(c.x - tx) > 10) word |= c.x < tx ? 0x08 : 0x04;
    if (std::abs(c.depth - tdepth) > 10) word |= c.depth < tdepth ? 0x02 : 0x01;
    control_words[p] = word;
    if (word == 0) {
        // body.x is not the court x, so it is shifted by the remaining error: body x 270 with
        // court x 307 and target 310 gives 273.
        fx_set_int(body.x, fx_int(body.x) + tx - c.x);
        body.z = fx_make(tdepth);
        body.x_velocity >>= 1;
        body.z_velocity >>= 1;
        rejoin_head_and_shadow(p);
    }
    return word;
}
}  // namespace

ROUTINE(player_steer_to) {
    R[0] = steer(static_cast<int>(R[2]) & 3, static_cast<s32>(R[0]), static_cast<s32>(R[1]));
    cond_set_value(R[0]);
}

ROUTINE(inbound_steer_others) {
    const s32 sign = R[26] == 0 ? -1 : 1;
    const s32 x1 = COURT_CENTRE_X + sign * 230, x2 = COURT_CENTRE_X + sign * 345;
    const int first = static_cast<int>(R[15]) & 3;
    // These two flank the third player, 60 to either side of him in depth. The OR is zero only
    // when none of the three still has to walk.
    u32 word = steer(first, x1, 1094);
    word |= steer((first + 1) & 3, x1, 1214);
    word |= steer(static_cast<int>(R[25]) & 3, x2, 1154);
    R[0] = word;
    cond_set_value(word);
}
