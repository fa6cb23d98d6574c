// 16-bit forms of the opaque 8-bit pictures that never change while the
// program runs (those of the Glob block without index 0). Much of a match
// frame is such pieces through the same palettes every frame (the crowd,
// the boards): drawn from their form, a row is a straight copy instead of
// a palette lookup per pixel. The pixels come out the same either way.
#pragma once
#include <cstddef>

#include "runtime/types.h"
#include "shell/blitter.h"

struct PieceForm {
    const u16* colours;  // width x height, columns in drawn order (mirrored when asked for)
};

// The form of an 8-bit record's whole picture through its palette, its
// columns reversed when mirrored; null for pictures with transparent
// pixels and for those it does not keep. Valid until the next call.
const PieceForm* piece_form(const SpriteRecord& r, bool mirrored);

// Forgets every form (the Glob block is loaded afresh).
void piece_cache_clear();

// For tests: the bytes the forms hold now.
std::size_t piece_cache_bytes();
