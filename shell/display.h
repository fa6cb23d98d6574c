// Display modes and presentation: puts the 400 x 255 game area on the screen
// in one of four modes, cycles between them, survives lost surfaces and reads
// the display's pixel layout for the rest of the shell.
//
// Modes: 0 a window (the picture stretched over its client area); 4 full
// screen 640 x 480 with the picture unscaled at (120, 112); 6 full screen
// stretched to 640 x 408 between black bands; 7 stretched to 640 x 480.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "codec/bitmap.h"
#include "platform/platform.h"
#include "shell/session_state.h"
#include "shell/blitter.h"

using DisplayMode = int32_t;

// The modes a user can have, in Alt+Enter order, ended by -1.
inline constexpr DisplayMode DisplayModeList[] = {0, 4, 6, 7, -1};

// main_window, app_active and mode_change_requested: shell/session_state.h.

inline DisplayMode display_mode = -1;
inline DisplayMode start_display_mode = 0;
inline DisplayMode fallback_display_mode = 7;
inline const DisplayMode* display_mode_list = DisplayModeList;
inline int32_t display_mode_index = -1;
inline int32_t screen_lost_count = 0;
inline int32_t screen_lost_limit = 30;
// Bit 0: Alt+Enter may request a mode change; bit 1: a lost screen may.
inline int32_t display_options = 15;
inline int32_t game_width = 400, game_height = 255;
inline int32_t screen_width = 640, screen_height = 480;

inline std::unique_ptr<DrawDevice> dd_object;
inline Surface* primary_surface = nullptr;
inline Surface* back_buffer = nullptr;
inline int32_t back_buffer_count = 0;
inline Surface* drawing_surface = nullptr;
inline int32_t draw_in_back_buffer = 0;
inline int32_t exclusive_mode = 0;
// The variables holding the surfaces that dd_shutdown releases.
inline std::vector<Surface**> surface_registry;

// The game area inside the drawing surface, for the blitter.
// (blit_clip_width/height and game_area_x/y are the blitter's.)

// The display's 16-bit pixel layout: an 8-bit channel c becomes
// (c >> loss) << shift (red_shift... red_loss..., codec/bitmap.h);
// (pixel & half_colour_mask) >> 1 is half brightness.
inline int32_t pixel_format_kind = 0;   // 1 = 5:5:5, 2 = 5:6:5, 0 = other
inline uint32_t half_colour_mask = 0xF7DE;

int32_t dd_set_mode(DisplayMode mode);
int32_t dd_next_mode();
void dd_shutdown();
int32_t dd_present();
int32_t dd_check_lost();
void dd_fill_game_area(uint16_t colour);
void dd_read_pixel_format();
void dd_clear_screen();
// An off-screen system-memory surface with source colour key 0; null when
// refused.
Surface* dd_create_offscreen(int32_t width, int32_t height);
// A surface holding a 16-bit bitmap's pixels; null on failure.
Surface* dd_surface_from_bitmap(const Bitmap& bm);
void dd_surface_register(Surface** holder);
void dd_surfaces_release();
void dd_surfaces_free();
void dd_surfaces_restore();
void shell_window_windowed();
void shell_window_fullscreen();

// Row primitives on locked surfaces.
void fb_copy_rect(const SurfaceLock& src, int32_t src_x, int32_t src_y, const SurfaceLock& dst,
                  int32_t dst_x, int32_t dst_y, int32_t width, int32_t height);
// Both stretch 400-pixel rows to 640 (five pixels p0-p4 become p0 p1 p1 p2
// p2 p3 p4 p4). fb_stretch_wide writes every destination row; the spread
// form writes each source row once and leaves the rows that repeat one
// empty, for stretch_fill_rows to copy down inside the surface.
void fb_stretch_wide(const uint8_t* src, int32_t src_pitch, uint8_t* dst, int32_t dst_pitch,
                     int32_t src_rows, int32_t dst_rows);
void fb_stretch_wide_spread(const uint8_t* src, int32_t src_pitch, uint8_t* dst, int32_t dst_pitch,
                            int32_t src_rows, int32_t dst_rows);
void stretch_fill_rows(Surface& surface, int32_t first_row, int32_t src_rows, int32_t dst_rows);
