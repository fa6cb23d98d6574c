// Glyph pictures rasterised with FreeType from the packaged DejaVu faces,
// in the pixel form every text palette follows:
//   0 transparent, 1 shadow or outline, 2..8 the ink from its edge to full
//   coverage, 9..13 the full ink of a shaded glyph's body, 14 and 15 the
//   highlight it has near its top.
// An unshaded glyph keeps within 9 colours: the name plates' palette, which
// the letter-code names print in, has no more.
// A glyph picture is as wide as its advance and carries its own anchor: a
// letter fills the capital box exactly (anchor 0, 0), punctuation is cut to
// its ink and anchored so it sits where it belongs in the line.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/art.h"

inline constexpr int GLYPH_SHADOW = 1;
inline constexpr int GLYPH_INK = 8;        // full coverage of an unshaded glyph
inline constexpr int GLYPH_LEVELS = 16;    // pixel values a text palette covers

struct GlyphLook {
    int cap = 9;             // picture height of a capital, effects included
    int max_w = 0;           // widest capital picture; 0 = the face's own widths
    bool bold = true;
    bool condensed = true;
    int outline = 0;         // 0: a drop shadow one pixel down and right
    bool shade = false;      // brighter at the top, darker toward the baseline
    int spacing = 0;         // blank columns after the ink
};

inline u8 pixel(const Canvas& c, int x, int y) { return c.px[std::size_t(y) * c.w + x]; }

struct GlyphPic {
    Canvas pic;
    int ax = 0, ay = 0;      // anchor: the cursor lands on this pixel
};

// A string (one character, or a word picture) in a look. Letters and digits
// fill the capital box; anything else is cut to its ink. A width or height
// above zero pads (centred) or cuts the picture to that size.
GlyphPic glyph_picture(const GlyphLook& look, const std::string& text, int width = 0, int height = 0);
// Two lines, one blank row apart, centred on each other.
GlyphPic glyph_two_lines(const GlyphLook& look, const std::string& top, const std::string& bottom);

// A text palette of n colours in that form, for an ink colour.
std::vector<u16> text_palette(Rgb ink, int n = GLYPH_LEVELS);
void glyph_fonts_shutdown();
