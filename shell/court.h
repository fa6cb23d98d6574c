// The court background: the 8-bit court image drawn row by row under the
// sprites, each row shifted for the court's perspective as it scrolls.
#pragma once
#include "codec/bitmap.h"
#include "runtime/types.h"

inline constexpr int COURT_SHIFT_ROWS = 184;   // perspective rows 0-183
inline constexpr int COURT_IMAGE_ROWS = 144;   // image rows drawn at most
inline constexpr int COURT_FIRST_ROW = 40;     // perspective row of image row 0
inline constexpr int COURT_FIRST_COLUMN = 681; // image column at shift 0

extern s32& court_scroll_x;                        // 16.16, set by the game
extern s16 (&court_row_offsets)[COURT_SHIFT_ROWS]; // integer shift per row, read by the game
extern u32& court_palette;                         // colour table; 0 = the default court palette
extern s32 court_row_step;                         // 16.16 shift added per row
extern s32 court_first_row_shift;                  // 16.16; court_draw consumes it
extern s32 court_first_row_shift_saved;            // for a second court_draw (the menu)
extern Addr court_default_palette;                 // colour table of palette 333
// The court image in 8 bits per pixel; court_image_load fills it.
extern Bitmap court_bitmap;  // loaded by court_image_load (data_files)

// The row shifts for the current court_scroll_x (once per built frame).
void court_shifts_update();

// Paints the 255 rows of the game area through blit_origin and
// blit_stride: black above the court, the court image rows, white below.
// Rows that the camera moves off the area are not drawn; image pixels
// missing from court_bitmap, or all of them without a bitmap or palette,
// show colour 0.
void court_draw();
