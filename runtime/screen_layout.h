// Static screens built from background blocks: one object per block of the
// ScreenLayout that screen_layout names, all at integer depth 0 with the
// item's depth in the fraction word.
#pragma once
#include "content/screen_layout_records.h"
#include "runtime/types.h"

extern u32& screen_layout;  // the ScreenLayout to build

// One object per item of every list of the layout, into object_list. An
// exhausted pool leaves the remaining items unbuilt. r3 kept; r0 r1 r24 r29
// changed.
void screen_layout_build();
// Frees every object of object_list whose integer depth word is 0.
void screen_layout_clear();
