// The record forms of the static screens: a ScreenLayout names item lists,
// each item places one background block with its own palette and depth.
#pragma once
#include "runtime/types.h"

#pragma pack(push, 1)
// One entry of a ScreenLayout; a run of them ends with a 0 list address.
struct ScreenLayout {
    u32 items;  // ScreenLayoutItem list, 0 ends the layout
    s16 dx;     // added to the x of every item of the list
    s16 dy;     // added to the y of every item of the list
};
// One block of a list; a run of them ends with a 0 block address.
struct ScreenLayoutItem {
    u32 block;    // BackgroundBlockHeader, 0 ends the list
    u32 palette;  // Palette (its count word)
    u16 x;        // screen pixels, the block's top-left corner
    u16 y;
    u16 depth;    // kept in the fraction word of the object's depth
};
#pragma pack(pop)
static_assert(sizeof(ScreenLayout) == 8);
static_assert(sizeof(ScreenLayoutItem) == 14);

// What the game carries: 15 item lists back to back, 279 items in all, and
// 18 layouts kept with the screens that use them.
inline constexpr int SCREEN_LAYOUT_ITEM_LISTS = 15;
inline constexpr int SCREEN_LAYOUT_ITEMS = 279;
inline constexpr int SCREEN_LAYOUTS = 18;
inline constexpr s16 SCREEN_LAYOUT_BOTTOM_DY = 178;  // the bottom panels' offset
