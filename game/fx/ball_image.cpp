// The ball's picture: once a tick of play the ball process asks for the
// spin list of the ball's depth and state (normal, on fire, alternate),
// steps the spin while the ball moves and sizes the shadow under it.
#include <algorithm>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/ball/ball.h"
#include "game/ball/ball_process.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"

namespace {

const TableName spin_table("BallSpinTable");      // normal, fire, alternate: 18 lists each
const TableName shadow_table("BallShadowTable");  // 18 shadow images

constexpr s32 STEPS = 18;
constexpr s32 FIRST_STEP_DEPTH = 968;
constexpr u32 NORMAL_SET = 0, FIRE_SET = 1, ALTERNATE_SET = 2;
constexpr u32 NORMAL_PALETTE_FRAME = 0, FIRE_PALETTE_FRAME = 240, ALTERNATE_PALETTE_FRAME = 480;
constexpr u32 RESTING_LOOK_AGAIN = 5;

// The depth step: 32 depth units a step from 968 on. A held ball may stand
// nearer than the last step's band; it keeps the last list.
s32 depth_step(s32 depth) {
    const s32 over = depth - fx_make(FIRST_STEP_DEPTH);
    return std::min(over > 0 ? over >> 21 : 0, STEPS - 1);
}

// The palette a set's first frame carries.
Addr set_palette(u32 frame) { return mem_cref<ImageHeader>(table_record(ball_images.name(), frame)).palette; }

u32 magnitude(s32 v) { return v < 0 ? 0u - static_cast<u32>(v) : static_cast<u32>(v); }

// Shows a spin-list entry on the ball, keeping its reference point
// (x + anchor x) where it was.
void show_entry(BallProcess& bp, ObjectRecord& ball, Addr entry) {
    const FrameListEntry& e = mem_cref<FrameListEntry>(entry);
    const ImageHeaderNoPalette& h = mem_cref<ImageHeaderNoPalette>(e.image);
    R[25] = static_cast<u32>(static_cast<s32>(e.ticks));
    bp.spin_position = entry + sizeof(FrameListEntry);
    ball.image = e.image;
    ball.draw_control = (h.control & 0x7F80u) | (ball.draw_control & 0x807Fu);
    ball.size = h.width | static_cast<u32>(h.height) << 16;
    ball.pixels = h.pixels;
    const s32 old_anchor = bp.ball_anchor_x;
    bp.ball_anchor_x = h.anchor_x;
    bp.ball_anchor_y = h.anchor_y;
    fx_set_int(ball.x, fx_int(ball.x) + old_anchor - bp.ball_anchor_x);
}

}  // namespace

// r13 = the ball, r15 = its shadow, r25 = the frame countdown, r28 = the
// ball process.
ROUTINE(ball_update_image) {
    BallProcess& bp = ball_data(R[28]);
    ObjectRecord& ball = obj_record(R[13]);
    const s32 s = depth_step(ball.z);
    if (s == bp.ball_depth_step) {
        R[25] -= 1;
        if (static_cast<s32>(R[25]) > 0) return;
    }
    bp.ball_depth_step = s;
    u32 set = NORMAL_SET, palette_frame = NORMAL_PALETTE_FRAME;
    if (bp.ball_on_fire) {
        set = FIRE_SET;
        if (team_fire_count >= 3) palette_frame = FIRE_PALETTE_FRAME;
    } else if (alt_ball) {
        set = ALTERNATE_SET;
        palette_frame = ALTERNATE_PALETTE_FRAME;
    }
    ball.palette = palette_colours(set_palette(palette_frame));
    const Addr list = mem_u32(spin_table.addr() + 4 * (set * STEPS + static_cast<u32>(s)));
    if (list != bp.spin_list) {
        bp.spin_list = list;
        ObjectRecord& shadow = obj_record(R[15]);
        const Addr header = mem_u32(shadow_table.addr() + 4 * static_cast<u32>(s));
        const ImageHeaderNoPalette& h = mem_cref<ImageHeaderNoPalette>(header);
        shadow.image = header;
        shadow.size = h.width | static_cast<u32>(h.height) << 16;
        shadow.pixels = h.pixels;
        fx_set_int(shadow.y, -h.anchor_y);  // its anchor on the floor
        show_entry(bp, ball, list);
        return;
    }
    // A ball at rest keeps its frame and looks again later; a fire ball
    // always spins. Height plays no part.
    if (!bp.ball_on_fire && (magnitude(ball.x_velocity) >> 2) == 0 && (magnitude(ball.z_velocity) >> 2) == 0) {
        R[25] = RESTING_LOOK_AGAIN;
        return;
    }
    Addr entry = bp.spin_position;
    if (!entry || mem_u32(entry) == 0) entry = list;
    show_entry(bp, ball, entry);
}
