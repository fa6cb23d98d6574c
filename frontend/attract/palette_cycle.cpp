// The colour cycle that pages print their brightest texts in.
#include <algorithm>

#include "frontend/attract/pages.h"
#include "runtime/registers.h"

namespace {
struct CycleState {
    u32 position;  // the next source colour, counted from the cycle's start
};

// Byte 0 is the highest: for 0x011F303F, byte 1 is 0x1F, or 31.
u32 byte_of(u32 packed, int k) { return (packed >> (8 * (3 - k))) & 0xFF; }
}  // namespace

STRETCH(palette_cycle_step) {
    const u32 first = byte_of(R[13], 0), width = byte_of(R[13], 1), base = byte_of(R[13], 2), length = byte_of(R[13], 3);
    CycleState& s = proc_data<CycleState>(R[28]);
    const u32 source_colours = mem_u16(R[25]);
    for (u32 i = 0; i < width && length; ++i) {
        // Wraps within the cycle: with base 48, length 63 and position 62, the first two colours
        // come from 62 + 48 = 110 and then 48. Colours past the source's count are left unwritten.
        const u32 from = base + (s.position + i) % length;
        if (from < source_colours && first + i < 255) set_u16(R[15] + 2 + 2 * (first + i), mem_u16(R[25] + 2 + 2 * from));
    }
    // A length of 0 must skip this, as it would divide by zero.
    if (length) s.position = (s.position + 1) % length;
    // At least one tick, so the endless loop yields.
    return proc_sleep(R[26] ? R[26] : 1, palette_cycle_step);
}

STRETCH(palette_cycle_process) {
    const u32 base = byte_of(R[13], 2);
    const u32 n = std::min<u32>(base, mem_u16(R[25]));
    set_u16(R[15], static_cast<u16>(n));
    for (u32 i = 0; i < n; ++i) set_u16(R[15] + 2 + 2 * i, mem_u16(R[25] + 2 + 2 * i));
    proc_data<CycleState>(R[28]).position = 0;
    return jump(palette_cycle_step);
}
