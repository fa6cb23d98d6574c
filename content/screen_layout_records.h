// The record forms of the static screens are the layout builder's
// (runtime/screen_layout.h); the generator lays out this many of them.
#pragma once
#include "runtime/screen_layout.h"

// What the game carries: 15 item lists back to back, 279 items in all, and
// 18 layouts kept with the screens that use them.
inline constexpr int SCREEN_LAYOUT_ITEM_LISTS = 15;
inline constexpr int SCREEN_LAYOUT_ITEMS = 279;
inline constexpr int SCREEN_LAYOUTS = 18;
inline constexpr s16 SCREEN_LAYOUT_BOTTOM_DY = 178;  // the bottom panels' offset
