// The picture records an object shows: image headers and background blocks.
// Tables hold them packed, back to back.
#pragma once
#include "runtime/types.h"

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
struct BackgroundBlockHeader {
    u16 width;
    u16 height;
    u32 pixels;    // GraphicsAddress
};
#pragma pack(pop)
static_assert(sizeof(ImageHeaderNoPalette) == 14);
static_assert(sizeof(ImageHeader) == 18);
static_assert(sizeof(BackgroundBlockHeader) == 8);

// Control word fields.
inline constexpr u16 CONTROL_FIELD_MASK = 0x0F80;  // bits 7-11, replaced by obj_set_image
inline constexpr u16 CONTROL_DEPTH_MASK = 0x7000;  // bits 12-14, kept by obj_set_image
