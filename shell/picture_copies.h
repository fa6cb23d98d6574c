// 16-bit forms of the 8-bit pictures that never change while the program
// runs (those of the Glob block). Most of a match frame is the same
// pictures through the same palettes every frame (the crowd, the boards,
// the panels): drawn from its form, a row is a few straight copies of its
// runs of opaque pixels instead of a palette lookup per pixel. The pixels
// come out the same either way.
#pragma once
#include <cstddef>

#include "runtime/types.h"
#include "shell/blitter.h"

// Columns [from, to) of a row, none of them index 0.
struct CopyRun {
    s32 from, to;
};

struct PictureCopy {
    const u16* colours;   // width x height, columns in drawn order (mirrored when asked for)
    const CopyRun* runs;  // each row's runs from left to right
    const u32* row_runs;   // row y's runs are runs[row_runs[y]] .. runs[row_runs[y + 1] - 1]
};

// The form of an 8-bit record's whole picture through its palette, its
// columns reversed when mirrored; null for pictures it does not keep (not
// in the Glob block, broken into many short runs, or with no memory left
// to make the form). Valid until the next call.
const PictureCopy* picture_copy(const SpriteRecord& r, bool mirrored);

// Forgets every form (the Glob block is loaded afresh).
void picture_copies_clear();

// For tests: the bytes the forms hold now.
std::size_t picture_copies_bytes();
