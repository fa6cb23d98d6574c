// The sprite blitter: draws one rectangular picture into the game area of
// the locked 16-bit drawing surface.
#pragma once
#include "runtime/types.h"

inline constexpr s32 GAME_AREA_WIDTH = 400;
inline constexpr s32 GAME_AREA_HEIGHT = 255;

enum BlitMode : u8 {
    BLIT_COPY16 = 0,    // unscaled 16-bit pixels, every pixel copied
    BLIT_PALETTE = 3,   // unscaled 8-bit through the palette, 0 transparent
    BLIT_SCALED = 6,    // scaled 8-bit through the palette, 0 transparent
};
inline constexpr u8 BLIT_FLIP_X = 1;
inline constexpr u8 BLIT_FLIP_Y = 2;

// One draw request. With a flip, x (y) names the right-most column (bottom
// row) of the drawn picture.
struct SpriteRecord {
    SpriteRecord* next = nullptr;
    SpriteRecord* previous = nullptr;
    SpriteRecord* sort_link = nullptr;
    s32 priority = 0;
    u8 mode = 0;
    u8 clip = 0;         // 0: the caller keeps the picture inside the game area
    u8 flips = 0;
    const u8* pixels = nullptr;  // row 0, column 0 of the source
    s32 stride = 0;      // bytes between source rows
    s32 y = 0;
    s32 x = 0;
    s32 height = 0;      // source rows
    s32 width = 0;       // source columns
    const u16* palette = nullptr;  // colour 0 of 256 (8-bit modes)
    s32 x_scale = 0;     // 16.16 magnification (mode 6)
    s32 y_scale = 0;
};

// The game area of the locked drawing surface.
extern u8* blit_origin;        // its top-left pixel
extern s32 blit_stride;        // bytes per surface row
extern s32 blit_clip_width;
extern s32 blit_clip_height;
extern s32 game_area_x;        // its place in the drawing surface
extern s32 game_area_y;

// After every lock of the drawing surface: its address and row pitch.
void blit_set_target(u8* surface, s32 pitch);

// Draws one record; reads only the record, its source rows and its palette.
// A mode other than 0, 3 and 6, no pixels or an empty size draw nothing.
void blit_sprite(const SpriteRecord& r);
