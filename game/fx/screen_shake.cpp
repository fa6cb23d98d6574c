// Camera jolts for big moments: a damped up-and-down bounce when a banner
// lands, random jolts when a dunk goes in. Every jolt is added to the
// camera for exactly one tick and taken off again, so the camera always
// comes back to where it was and whoever moves it meanwhile is undisturbed.
#include <algorithm>

#include "content/table_image.h"
#include "game/fx/fx_objects.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"

s32& bounce_active = game_var<s32>("bounce_active");
s32& bounce_offset = game_var<s32>("bounce_offset");  // 16.16, on camera_y now
s32& shake_active = game_var<s32>("shake_active");    // non-zero while a shake runs
s32& shake_amplitude = game_var<s32>("shake_amplitude");
s32& shake_steps = game_var<s32>("shake_steps");      // vertical jolts until the amplitude drops
s32& shake_dx = game_var<s32>("shake_dx");            // whole pixels
s32& shake_dy = game_var<s32>("shake_dy");

namespace {

const TableName bounce_wave("BounceWaveTable");  // 20 s32
const TableName bounce_damp("BounceDampTable");  // 64 s32

constexpr u32 BOUNCE_ID = 0x15F;
constexpr s32 WAVE_STEPS = 20, DAMP_STEPS = 64;
constexpr s32 SHAKE_START = 8;

#pragma pack(push, 1)
struct Bounce {
    s32 wave;   // index into the wave, cyclic
    s32 tick;   // 0 .. N - 1
};
struct Shake {
    s32 reload;    // the vertical jolts per amplitude step
    s32 vertical;  // the jolt on the camera now is vertical
};
#pragma pack(pop)

s32 table_word(const TableName& t, s32 i) { return mem_s32(t.addr() + 4 * static_cast<u32>(i)); }

}  // namespace

// --- Bounce: r25 = N ticks, also its strength ---------------------------------------

Flow bounce_step();
Flow bounce_settle();
STRETCH(bounce_process) {
    proc_data<Bounce>(R[28]) = {};
    return jump(bounce_step);
}
STRETCH(bounce_step) {
    Bounce& b = proc_data<Bounce>(R[28]);
    const s32 n = static_cast<s32>(R[25]);
    if (b.tick >= n) {
        bounce_active = 0;
        bounce_offset = 0;
        return proc_kill_self();
    }
    const s32 left = n - b.tick;
    // Past 64 ticks the last damping step holds.
    const s32 i = std::min(DAMP_STEPS - static_cast<s32>(static_cast<s64>(DAMP_STEPS) * left / n), DAMP_STEPS - 1);
    const s32 offset = ((table_word(bounce_damp, i) * table_word(bounce_wave, b.wave)) >> 5) * n;
    camera_y += offset;
    bounce_offset = offset;
    b.wave = (b.wave + 1) % WAVE_STEPS;
    b.tick += 1;
    return proc_sleep(1, bounce_settle);
}
STRETCH(bounce_settle) {
    camera_y -= bounce_offset;
    return jump(bounce_step);
}

ROUTINE(screen_bounce) {
    if (static_cast<s32>(R[25]) <= 0) return;
    if (bounce_active) {
        kill_processes_of(BOUNCE_ID);
        camera_y -= bounce_offset;
        bounce_offset = 0;
    }
    bounce_active = 1;
    spawn_process(BOUNCE_ID, bounce_process, R[13], R[15], R[25], R[26]);
}

// --- Shake: r25 = N vertical jolts ----------------------------------------------------

Flow shake_jolt();
Flow shake_back();
STRETCH(shake_process) { return jump(shake_jolt); }
STRETCH(shake_jolt) {
    Shake& s = proc_data<Shake>(R[28]);
    shake_dx = static_cast<s32>(rand_range(static_cast<u32>(shake_amplitude) + 1));
    shake_dy = static_cast<s32>(rand_range(static_cast<u32>(shake_dx) + 1));
    s.vertical = !random_coin();
    if (s.vertical) camera_y += fx_make(shake_dy);
    else camera_x += fx_make(shake_dx);
    return proc_sleep(1, shake_back);
}
STRETCH(shake_back) {
    Shake& s = proc_data<Shake>(R[28]);
    if (!s.vertical) {
        camera_x -= fx_make(shake_dx);  // sideways jolts are not counted
        return jump(shake_jolt);
    }
    camera_y -= fx_make(shake_dy);
    if (--shake_steps == 0) {
        shake_steps = s.reload;
        if (shake_amplitude > 1) shake_amplitude -= 1;
    }
    R[25] -= 1;
    if (R[25] != 0) return jump(shake_jolt);
    shake_active = 0;
    return proc_kill_self();
}

ROUTINE(screen_shake) {
    // A strength of 0 or less would count down through every 32-bit value.
    if (shake_active || static_cast<s32>(R[25]) <= 0) return;
    shake_active = SHAKE_START;
    shake_amplitude = SHAKE_START;
    shake_steps = static_cast<s32>(R[25]) / 8;
    const Addr rec = spawn_process(0, shake_process, R[13], R[15], R[25], R[26]);
    if (!rec) {
        shake_active = 0;
        return;
    }
    proc_data<Shake>(rec) = {shake_steps, 0};
}
