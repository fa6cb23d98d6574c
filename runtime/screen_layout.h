// Static screens built from background blocks: one object per block of the
// ScreenLayout that screen_layout names, all at integer depth 0 with the
// item's depth in the fraction word.
#pragma once
#include "runtime/types.h"

// A ScreenLayout names item lists; each item places one background block
// with its own palette and depth.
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

extern u32& screen_layout;  // the ScreenLayout to build

// One object per item of every list of the layout, into object_list. An
// exhausted pool leaves the remaining items unbuilt. r3 kept; r0 r1 r24 r29
// changed.
void screen_layout_build();
// Frees every object of object_list whose integer depth word is 0.
void screen_layout_clear();
