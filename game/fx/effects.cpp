// Short-lived effects: each process creates one object, plays a frame
// list on it and deletes it. Sparks at a basket under team fire, fire
// under a player on fire who takes off (with dust on the roof-top court),
// the flames a fire ball trails. Also the end-of-period flow's wait for a
// timed scoreboard.
#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/data_files.h"

namespace {

const TableName effect_images("EffectImageTable");
const TableName spark_list_a("SparkFrameListA");
const TableName spark_list_b("SparkFrameListB");
const TableName takeoff_list("FireTakeoffFrameList");
const TableName puff_list("TakeoffPuffFrameList");
const TableName flame_lists("FlameListTable");
const TableName flame_scale("FlameScaleTable");

constexpr u32 SPARK_FLAGS = 0x9902, SPARK_MIRRORED = 0x9912, FLAME_FLAGS = 0x8902;
constexpr u32 SPARK_IMAGE = 23, TAKEOFF_IMAGE = 0, PUFF_IMAGE = 13;
constexpr u32 SPARKS = 8;
constexpr u32 SCOREBOARD_WAIT = 240;

Addr effect_image(u32 k) { return table_record(effect_images.name(), k); }

// The tail of every effect: after one tick, play the list r15 on r13 and die.
Flow play_list_and_die(Addr obj, Addr list) {
    R[13] = obj;
    R[15] = list;
    return proc_sleep(1, obj_run_frames_and_die);
}

// A player's court x and depth from his shadow, which keeps its image's
// anchor in its scaled anchor word; false when the shadow is gone.
bool shadow_point(Addr player_rec, s32& x, s32& depth) {
    const Addr shadow = player_data(player_rec).shadow_object;
    if (!object_alive(shadow, EFFECT_ID)) return false;
    const CourtPoint p = court_point_of(shadow);
    x = p.x;
    depth = p.depth;
    return true;
}

}  // namespace

// --- Waiting for a timed scoreboard (a process-stack subroutine) ------------------

Flow wait_while_scoreboard_tick();
STRETCH(wait_while_scoreboard) {
    R[25] = SCOREBOARD_WAIT;
    return proc_sleep(1, wait_while_scoreboard_tick);
}
STRETCH(wait_while_scoreboard_tick) {
    R[25] -= 1;
    if (R[25] == 0 || scoreboard_proc == 0) return proc_return();
    return proc_sleep(1, wait_while_scoreboard_tick);
}

// --- Sparks at a basket (r13 = the ball) --------------------------------------------

STRETCH(basket_spark_process) {
    const ObjectRecord& ball = obj_record(R[13]);
    const s32 vx = static_cast<s32>(random_upto(FIXED_ONE));
    const s32 vy = FIXED_ONE + static_cast<s32>(random_upto(6 * FIXED_ONE));
    const Addr list = (vy & 1) ? spark_list_b.addr() : spark_list_a.addr();
    const bool right_half = ball.x >= fx_make(COURT_CENTRE_X);
    const Addr spark = create_object({ball.x + (right_half ? 22 : 16) * FIXED_ONE, ball.y, effect_image(SPARK_IMAGE),
                                      fx_int(ball.z) + 1, right_half ? SPARK_MIRRORED : SPARK_FLAGS, EFFECT_ID, 0, vx, vy});
    if (!spark) return proc_kill_self();
    return play_list_and_die(spark, list);
}

Flow basket_sparks_next();
STRETCH(basket_sparks_process) {
    R[26] = SPARKS;
    return jump(basket_sparks_next);
}
STRETCH(basket_sparks_next) {
    if (R[26] == 0) return proc_kill_self();
    R[26] -= 1;
    spawn_process(0, basket_spark_process, R[13], R[15], R[25], R[26]);
    return proc_sleep(2, basket_sparks_next);
}

// --- Fire under a player on fire who takes off (r25 = his process) ----------------

// r25 = the player's process; r26 = ticks to wait first.
Flow takeoff_puff_start();
STRETCH(takeoff_puff_process) {
    if (R[26] > 0) return proc_sleep(R[26], takeoff_puff_start);
    return jump(takeoff_puff_start);
}
STRETCH(takeoff_puff_start) {
    s32 x, depth;
    if (!shadow_point(R[25], x, depth)) return proc_kill_self();
    const s32 vx = static_cast<s32>(random_upto(2 * FIXED_ONE)) - FIXED_ONE;
    const s32 vy = -static_cast<s32>(random_upto(6 * FIXED_ONE));
    const Addr puff = create_object({fx_make(x + 8), 0, effect_image(PUFF_IMAGE), depth + 34, SPARK_FLAGS, EFFECT_ID, 0, vx, vy});
    if (!puff) return proc_kill_self();
    return play_list_and_die(puff, puff_list.addr());
}

STRETCH(fire_takeoff_process) {
    if (rooftop_court) {
        spawn_process(0, takeoff_puff_process, R[13], R[15], R[25], 2);
        spawn_process(0, takeoff_puff_process, R[13], R[15], R[25], 0);
    }
    s32 x, depth;
    if (!shadow_point(R[25], x, depth)) return proc_kill_self();
    const Addr fire = create_object({fx_make(x + 14), 0, effect_image(TAKEOFF_IMAGE), depth + 34, SPARK_FLAGS, EFFECT_ID});
    if (!fire) return proc_kill_self();
    return play_list_and_die(fire, takeoff_list.addr());
}

// --- The flames a fire ball trails (r13 = the ball) -------------------------------

// r13 = the flame, r15 = the next item of its flame list.
Flow fire_trail_next();
STRETCH(ball_fire_trail_process) {
    const ObjectRecord& ball = obj_record(R[13]);
    const u32 pick = (team_fire_count >= 3 ? 4u : 0u) + random_mask(3);
    const Addr list = mem_u32(flame_lists.addr() + 4 * pick);
    const Addr first = mem_u32(list);
    const ImageHeaderNoPalette& h = mem_cref<ImageHeaderNoPalette>(first);
    // The centre of the ball's picture, exact to half a pixel.
    const s32 cx = ball.x + static_cast<s32>((ball.size & 0xFFFF) << 15);
    const s32 cy = ball.y + static_cast<s32>((ball.size >> 16) << 15);
    const s32 depth = fx_int(ball.z) + static_cast<s32>(random_mask(3));
    const Addr flame = create_object({cx + fx_make(h.anchor_x), cy + fx_make(h.anchor_y), first, depth, FLAME_FLAGS,
                                      EFFECT_ID, 0, ball.x_velocity >> 2, ball.y_velocity >> 2});
    if (!flame) return proc_kill_self();
    ObjectRecord& f = obj_record(flame);
    f.scale_table = flame_scale.addr();
    f.z_velocity = ball.z_velocity >> 2;
    const ScaledPoint a = scaled_anchor_of(flame);
    f.x -= a.x;
    f.y -= a.y;
    if (ball.scaled_anchor_x != 0) {
        // the ball's hand offset, folded into the flame's position
        f.scaled_anchor_x = ball.scaled_anchor_x;
        R[0] = flame;
        call_routine("clear_projection_offset"_routine);
    }
    R[13] = flame;
    R[15] = list + 4;
    return jump(fire_trail_next);
}

// Items: an s16 tick word (negative: a palette follows, and its low byte is
// the count), then the next image, 0 at the end.
Flow fire_trail_change();
STRETCH(fire_trail_next) {
    ObjectRecord& f = obj_record(R[13]);
    s16 ticks = mem_s16(R[15]);
    R[15] += 2;
    if (ticks < 0) {
        f.palette = palette_colours(mem_u32(R[15]));
        R[15] += 4;
        ticks = static_cast<s16>(ticks & 0xFF);
    }
    return proc_sleep(static_cast<u32>(ticks > 0 ? ticks : 1), fire_trail_change);
}
STRETCH(fire_trail_change) {
    const Addr next = mem_u32(R[15]);
    R[15] += 4;
    if (!next) return jump(obj_delete_self_and_die);
    ObjectRecord& f = obj_record(R[13]);
    f.draw_control = (f.draw_control & 0xFFFF8003u) | mem_cref<ImageHeaderNoPalette>(next).control;
    const u32 r15 = R[15];
    R[0] = next;
    R[1] = f.draw_control & 0xFF;
    obj_set_image_scaled();
    R[15] = r15;
    obj_record(R[13]).scaled_anchor_x = 0;
    return jump(fire_trail_next);
}
