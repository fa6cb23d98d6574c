// The record forms that name pictures: image headers, palettes and
// graphics addresses. Tables hold them packed, back to back.
#pragma once
#include "runtime/memory.h"

#pragma pack(push, 1)
struct ImageHeaderNoPalette {
    u16 width;     // at least 1
    u16 height;    // at least 1
    s16 anchor_x;  // column placed at the object's x (width-1-anchor_x when mirrored)
    s16 anchor_y;  // row placed at the object's y (height-1-anchor_y when flipped)
    u32 pixels;    // GraphicsAddress of the first pixel
    u16 control;   // draw-control bits 7-14
};
struct ImageHeader : ImageHeaderNoPalette {
    u32 palette;   // address of a Palette's count word, 0 = none
};
struct ImageHeaderExtended : ImageHeader {
    s16 ball_x;
    s16 ball_y;
    s16 ball_depth;
    u16 flags;
};
struct BackgroundBlockHeader {
    u16 width;
    u16 height;
    u32 pixels;    // GraphicsAddress
};
#pragma pack(pop)
static_assert(sizeof(ImageHeaderNoPalette) == 14);
static_assert(sizeof(ImageHeader) == 18);
static_assert(sizeof(ImageHeaderExtended) == 26);
static_assert(sizeof(BackgroundBlockHeader) == 8);

// Control word fields.
inline constexpr u16 CONTROL_FIELD_MASK = 0x0F80;  // bits 7-11, replaced by obj_set_image
inline constexpr u16 CONTROL_DEPTH_MASK = 0x7000;  // bits 12-14, kept by obj_set_image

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
