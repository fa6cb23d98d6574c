// Glyphs from the packaged faces, with the game's own shapes for the few
// characters that misread at the game's small sizes. Every rasteriser of
// the generator (the fonts and the lettering of the art) renders through
// here, so a character looks the same in every text:
//   "!" a stroke narrowing downwards, a clear gap of at least a pixel and
//       a point apart, so it is never taken for an I;
//   Q and J stand on the baseline within the capitals' height: the tail
//       and the hook are drawn into the lower part of the letter instead
//       of below the line;
//   M, in a face squeezed so narrow that its middle strokes would run into
//       a block like N's diagonal, gets its middle point drawn as a clear V.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "runtime/types.h"

// A rendered glyph in FreeType's terms: coverage 0-255, its left edge and
// its rows above the baseline relative to the pen, and the advance in 26.6.
struct LetterBitmap {
    int left = 0, top = 0, w = 0, h = 0;
    long advance = 0;
    std::vector<u8> px;
    u8 at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// Character c of the face at its current size and transform, loaded with
// load_flags (FT_LOAD_TARGET_*, without FT_LOAD_RENDER) and rendered in
// mode. Throws when the face has no glyph for it.
LetterBitmap render_letter(FT_Face face, unsigned char c, FT_Int32 load_flags, FT_Render_Mode mode);
