// A small face drawn pixel by pixel, capitals, digits, '/' and '%' in
// cells of 5 columns by 7 rows, for the figures and labels that must stay
// crisp at the game's smallest sizes: every pixel of a cell is ink or
// blank, never a shade, so a palette that recolours a glyph's shades one
// by one (the statistics page's colour cycle) cannot blur its shape.
#pragma once
#include <string>

#include "tools/contentgen/art.h"

inline constexpr int PIXEL_FACE_W = 5, PIXEL_FACE_H = 7;

bool pixel_face_has(char c);
// Whether column x, row y (from the top) of c's cell is ink.
bool pixel_face_ink(char c, int x, int y);

// Draws s with the first cell's top-left at (x, y), cells one blank column
// apart and a blank for a space: ink in value ink, and where shadow is not
// 0 a shadow one pixel down and right of the ink. Throws for a character
// the face lacks. Returns where the ink and shadow fell.
InkBox draw_pixel_text(Canvas& c, const std::string& s, int x, int y, u8 ink, u8 shadow);
