// BallProcess: the data area of the ball process's ProcessRecord. The ball
// process keeps r13 = the ball object, r15 = its shadow and r25 = the
// image update's frame countdown across its sleeps.
#pragma once
#include <cstddef>

#include "runtime/registers.h"
#include "runtime/scheduler.h"

#pragma pack(push, 1)
struct BallProcess {
    s32 ball_anchor_x;    // anchor x of the ball's current frame
    s32 ball_anchor_y;
    u32 spin_list;        // FrameListEntry list the image update runs
    u32 spin_position;    // its next entry
    s32 ball_depth_step;  // depth step of the running list, -1 at start
    s32 rim_tick_count;   // consecutive ticks touching the rim
    s32 ball_on_fire;     // 1 while the ball belongs to a player on fire
};
#pragma pack(pop)
static_assert(offsetof(BallProcess, ball_anchor_x) == 0);
static_assert(offsetof(BallProcess, ball_anchor_y) == 4);
static_assert(offsetof(BallProcess, spin_list) == 8);
static_assert(offsetof(BallProcess, spin_position) == 12);
static_assert(offsetof(BallProcess, ball_depth_step) == 16);
static_assert(offsetof(BallProcess, rim_tick_count) == 20);
static_assert(offsetof(BallProcess, ball_on_fire) == 24);
static_assert(sizeof(BallProcess) == 28);

inline BallProcess& ball_data(Addr rec) { return proc_data<BallProcess>(rec); }
