// The bulk data the shell holds in host memory: the Glob block, the sound
// samples and the player-frame files. Game code reaches these only through
// graphics addresses and sound scripts, resolved by the shell.
#pragma once
#include <vector>

#include "runtime/types.h"

extern std::vector<u8> glob_data;   // the Glob block, glob_size + 20 bytes
extern u32 glob_size;               // bytes of the block proper
// A Glob graphics address v addresses glob_end + v + 1, i.e. byte
// v + glob_size - 2^32 of glob_data.

// The bytes of a Glob picture, or null when they are not all in the block.
inline const u8* glob_pixels(u32 ref, u64 bytes) {
    const u64 at = static_cast<u64>(ref) + glob_size - 0x100000000ull;
    if (ref < 0x80000000u || glob_size > glob_data.size() || at >= glob_size || bytes > glob_size - at) return nullptr;
    return glob_data.data() + at;
}

extern std::vector<u8> snd_data;    // "SND.bin", empty when there is none
extern std::vector<u8> frame_chunks;  // the whole "PFramP8B.mrg"
// A decoded player frame (stride x height) never exceeds one slot buffer.
inline constexpr u32 FRAME_SLOT_BYTES = 22080;

// One per player frame; the loader notes where the frame's chunk lies.
struct FrameRecord {
    u8 unused[28];
    u32 chunk;  // byte offset of the frame's chunk in frame_chunks
};
extern std::vector<FrameRecord> frame_records;  // 1,844, by frame number
