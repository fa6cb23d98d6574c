// The record forms that name pictures: image headers (the forms an object
// shows are the runtime's), palettes and graphics addresses. Tables hold
// them packed, back to back.
#pragma once
#include "runtime/image_records.h"
#include "runtime/memory.h"

#pragma pack(push, 1)
struct ImageHeaderExtended : ImageHeader {
    s16 ball_x;
    s16 ball_y;
    s16 ball_depth;
    u16 flags;
};
#pragma pack(pop)
static_assert(sizeof(ImageHeaderExtended) == 26);

// A GraphicsAddress, classified in the order drawing resolves it.
enum class GraphicsKind : u8 {
    NotLoaded,    // 0xFFFFFFFF: a head view whose pixels are not loaded
    BlockOffset,  // 0x80000000-0xFFFFFFFE: counted back from the end of a pixel block
    HeadView,     // n * 65536, n = 1-3668: loaded head view n
    PlayerFrame,  // 0-1843 (below 65536): a player-frame number
};
inline constexpr u32 GRAPHICS_NOT_LOADED = 0xFFFFFFFFu;
inline constexpr int HEAD_VIEW_COUNT = 3669;
inline constexpr int PLAYER_FRAME_COUNT = 1844;

inline GraphicsKind graphics_kind(u32 g) {
    if (g == GRAPHICS_NOT_LOADED) return GraphicsKind::NotLoaded;
    if (g >= 0x80000000u) return GraphicsKind::BlockOffset;
    if (g >= 0x10000u) return GraphicsKind::HeadView;
    return GraphicsKind::PlayerFrame;
}
// Byte offset of a block picture inside a block of block_size bytes; the
// caller checks the picture's extent against the block.
inline u64 graphics_block_offset(u32 g, u32 block_size) {
    return static_cast<u64>(g) + block_size - 0x100000000ull;
}
inline u32 graphics_head_view(u32 g) { return g >> 16; }
inline u32 graphics_of_head_view(u32 n) { return n << 16; }

// Palettes: a u16 count, then that many u16 colours (0RRRRRGGGGGBBBBB as
// built, display pixels after conversion). PaletteTable: a u16 conversion
// flag (0xFFFF until converted), the palettes back to back, an end word
// 0xFFFF. A walk ends at the first count with bit 15 set.
inline constexpr int PALETTE_COUNT = 1502;
inline Addr palette_colours(Addr palette) { return palette ? palette + 2 : 0; }
inline u16 palette_count(Addr palette) { return mem_u16(palette); }
inline Addr palette_next(Addr palette) { return palette + 2 + 2u * mem_u16(palette); }
