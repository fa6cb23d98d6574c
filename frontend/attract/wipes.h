// Screen-transition wipes: eight strips slide over the screen (a closing
// wipe, mode 0) and away again (an opening wipe, mode 3), as a WipeScript
// says. The strips are objects of ID 0x909, which the clean-up routines
// spare, so a screen is torn down and rebuilt under them.
#pragma once
#include <cstddef>

#include "runtime/scheduler.h"

#pragma pack(push, 1)
struct WipeItem {
    u32 image;         // ImageHeader
    s16 start_x, start_y, end_x, end_y;
    u16 travel;        // ticks from start to end
    s16 delay;         // starts on the tick it drops below 0
    s16 first_frame;
    u32 routine;       // wipe_anim_a, wipe_anim_b or wipe_no_anim
    u32 start_sound;   // SoundCallRecord or 0
    u32 arrival_sound;
};
struct WipeStripState {
    u32 object;        // 0: the strip could not be made
    s16 delay;
    s16 frame;
};
#pragma pack(pop)
static_assert(sizeof(WipeItem) == 30 && sizeof(WipeStripState) == 8);

inline constexpr u32 WIPE_MAX_STRIPS = 20;
inline constexpr u32 WIPE_SCRIPT_END = 4000;
inline constexpr s32 WIPE_CLOSE = 0, WIPE_OPEN = 3;

extern u32& wipe_script;
extern s32& wipe_delete_at_end;
extern s32& wipe_strip_count;
extern const Addr wipe_strip_states;  // WIPE_MAX_STRIPS WipeStripStates
extern s32& wipe_saved_play_halted;
extern s32& wipe_strips_up;           // 1 from a wipe's start until an opening wipe ends

// Sleeping subroutine: r0 = WipeScript, r29 = mode. Returns when every
// strip has arrived; r29 is not kept.
Flow wipe_run();
// Per-tick routines of the items: r13 strip, r15 its state, r25 its item.
void wipe_anim_a();
void wipe_anim_b();
void wipe_no_anim();
