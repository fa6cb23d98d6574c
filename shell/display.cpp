/*
 * Brings up a display mode, moves the finished picture to the screen and tears the mode down
 * again. dd_set_mode leaves the device, surfaces, game area and pixel layout in shared globals
 * that dd_present and the drawing calls read. dd_shutdown must run before a different mode can be
 * set, as dd_next_mode does. In a window the picture is blitted from an off-screen surface; full
 * screen it goes through a flip chain if back buffers were granted, otherwise straight to the
 * primary surface.
 */
#include "shell/display.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
Rect game_area() {
    return {game_area_x, game_area_y, game_area_x + blit_clip_width, game_area_y + blit_clip_height};
}

// Where a full-screen mode puts the stretched picture: its first row and
// its height.
int32_t stretch_first_row() { return display_mode == 6 ? 36 : 0; }
// In mode 6 the bands are equal: 36 + 408 + 36 = 480 rows.
int32_t stretch_rows() { return display_mode == 6 ? 408 : 480; }

bool set_windowed_mode() {
    if (!dd_object->set_cooperative_level(main_window, false)) return false;
    exclusive_mode = 0;
    shell_window_windowed();
    primary_surface = dd_object->create_primary(0);
    if (!primary_surface) return false;
    dd_surface_register(&primary_surface);
    game_area_x = game_area_y = 0;
    blit_clip_width = game_width;
    blit_clip_height = game_height;
    back_buffer = nullptr;
    back_buffer_count = 0;
    draw_in_back_buffer = 0;
    drawing_surface = dd_create_offscreen(game_width, game_height);
    if (!drawing_surface) return false;
    dd_surface_register(&drawing_surface);
    return true;
}

// The cooperative level has to be exclusive before the display mode is changed. exclusive_mode is
// set in between, so that dd_shutdown restores the desktop mode even if a later step fails.
bool set_fullscreen_mode(DisplayMode mode) {
    shell_window_fullscreen();
    if (!dd_object->set_cooperative_level(main_window, true)) return false;
    exclusive_mode = 1;
    if (!dd_object->set_display_mode(screen_width, screen_height, 16)) return false;
    back_buffer_count = 2;
    // Asks for 2 back buffers, then 1, then 0; a null primary surface after the loop means even
    // the plain one was refused.
    while (!(primary_surface = dd_object->create_primary(back_buffer_count)) && back_buffer_count > 0)
        --back_buffer_count;
    if (!primary_surface) return false;
    dd_surface_register(&primary_surface);
    back_buffer = back_buffer_count > 0 ? primary_surface->back_buffer() : nullptr;
    if (!back_buffer) back_buffer_count = 0;
    game_area_x = game_area_y = 0;
    blit_clip_width = game_width;
    blit_clip_height = game_height;
    // Mode 4 needs no stretching, so the game draws straight into the back buffer, offset to (120,
    // 112): (640 - 400) / 2 and (480 - 255) / 2 rounded down. drawing_surface is not registered
    // here, because it belongs to the primary surface and must not be released separately.
    if (mode == 4 && back_buffer_count > 0) {
        drawing_surface = back_buffer;
        game_area_x = (screen_width - game_width) / 2;
        game_area_y = (screen_height - game_height) / 2;
        draw_in_back_buffer = 1;
        return true;
    }
    draw_in_back_buffer = 0;
    drawing_surface = dd_create_offscreen(game_width, game_height);
    if (!drawing_surface) return false;
    dd_surface_register(&drawing_surface);
    return true;
}

// The picture into the full-screen target surface (locked as dst): mode 4
// copies it to the centre, modes 6 and 7 stretch it.
void picture_to_screen(const SurfaceLock& src, const SurfaceLock& dst, bool spread) {
    if (display_mode == 4) {
        fb_copy_rect(src, 0, 0, dst, (screen_width - game_width) / 2, (screen_height - game_height) / 2,
                     game_width, game_height);
        return;
    }
    uint8_t* first = dst.bits + static_cast<ptrdiff_t>(stretch_first_row()) * dst.pitch;
    if (spread) fb_stretch_wide_spread(src.bits, src.pitch, first, dst.pitch, game_height, stretch_rows());
    else fb_stretch_wide(src.bits, src.pitch, first, dst.pitch, game_height, stretch_rows());
}

// With draw_in_back_buffer set the picture is already in place and only the flip remains.
// Otherwise it is copied or stretched from the drawing surface first.
int32_t present_flip_chain() {
    if (!draw_in_back_buffer) {
        SurfaceLock dst, src;
        bool dst_locked = back_buffer->lock(dst) == DdResult::ok;
        bool src_locked = dst_locked && drawing_surface->lock(src) == DdResult::ok;
        if (src_locked) picture_to_screen(src, dst, true);
        if (src_locked) drawing_surface->unlock();
        if (dst_locked) back_buffer->unlock();
        // Fills the rows the spread stretch left empty. It works on the surface rather than on a
        // lock, so it comes after the unlock.
        if (src_locked && display_mode != 4)
            stretch_fill_rows(*back_buffer, stretch_first_row(), game_height, stretch_rows());
    }
    primary_surface->flip();
    return 1;
}

int32_t present_to_primary() {
    SurfaceLock dst, src;
    if (primary_surface->lock(dst) != DdResult::ok) return 0;
    if (drawing_surface->lock(src) != DdResult::ok) {
        primary_surface->unlock();
        return 0;
    }
    // No fill pass follows here, so the stretch has to write every row itself.
    picture_to_screen(src, dst, false);
    drawing_surface->unlock();
    primary_surface->unlock();
    return 1;
}
}  // namespace

// While a device exists this only reports whether the mode is the current one. display_mode
// changes only on success, so after a failure it still names the previous mode.
int32_t dd_set_mode(DisplayMode mode) {
    if (dd_object) return mode == display_mode ? 1 : 0;
    dd_object = platform().create_draw_device();
    if (!dd_object) return 0;
    if (!dd_object->set_cooperative_level(main_window, false)) return 0;
    // The window shares the desktop's pixel format, and the shell draws 16-bit pixels. On any
    // other depth the fallback mode is used, or the call fails if the fallback is -1.
    if (mode == 0 && platform().desktop_bits_per_pixel() != 16) {
        if (fallback_display_mode == -1) return 0;
        mode = fallback_display_mode;
    }
    if (!(mode == 0 ? set_windowed_mode() : set_fullscreen_mode(mode))) return 0;
    display_mode = mode;
    dd_read_pixel_format();
    dd_clear_screen();
    return 1;
}

int32_t dd_next_mode() {
    int32_t n = 0;
    while (display_mode_list[n] != -1) ++n;
    const DisplayMode saved_fallback = fallback_display_mode;
    // Without a fallback, a refused window mode counts as a failure and the search goes on,
    // instead of quietly becoming another mode.
    fallback_display_mode = -1;
    if (display_mode_index < 0 || display_mode_index >= n || display_mode_list[display_mode_index] != display_mode) {
        display_mode_index = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (display_mode_list[i] == display_mode) {
                display_mode_index = i;
                break;
            }
        }
    }
    int32_t result = 0;
    // Starts after the current entry and wraps round, so the current mode is tried last: from mode
    // 4 the order is 6, 7, 0, 4.
    for (int32_t tries = 0; tries < n && !result; ++tries) {
        display_mode_index = (display_mode_index + 1) % n;
        dd_shutdown();
        result = dd_set_mode(display_mode_list[display_mode_index]);
    }
    fallback_display_mode = saved_fallback;
    return result;
}

void dd_shutdown() {
    if (dd_object) {
        // Surfaces are released through the device, so they go before it is reset.
        dd_surfaces_free();
        if (exclusive_mode) dd_object->restore_display_mode();
        dd_object.reset();
        exclusive_mode = 0;
    }
    // The back buffer went with the primary surface, and the drawing
    // surface may have been that back buffer: neither may outlive it.
    back_buffer = nullptr;
    back_buffer_count = 0;
    drawing_surface = nullptr;
    draw_in_back_buffer = 0;
    if (platform().window_exists(main_window) && display_mode != 0) shell_window_windowed();
}

void shell_window_windowed() {
    // The largest whole multiple of the picture that the work area holds, so
    // a large desktop shows it large with every pixel the same size.
    const Rect room = platform().client_work_area(main_window);
    // A work area of 1920 x 1040 gives min(4, 4) = 4, a 1600 x 1020 client area. The lower bound
    // of 1 covers a work area smaller than the picture.
    const int32_t k = std::max(1, std::min(room.width() / game_width, room.height() / game_height));
    platform().set_windowed_style(main_window, k * game_width, k * game_height);
}

void shell_window_fullscreen() { platform().set_fullscreen_style(main_window); }

int32_t dd_present() {
    if (!dd_check_lost() || !drawing_surface) return 0;
    if (!exclusive_mode) {
        Rect area{0, 0, game_width, game_height};
        return primary_surface->blt_to_window(*drawing_surface, area) == DdResult::ok ? 1 : 0;
    }
    return back_buffer_count > 0 ? present_flip_chain() : present_to_primary();
}

// Returns 1 when the primary surface is usable, restoring lost surfaces if it can. Failed checks
// in a row are counted only while the application is active; at the limit a mode change is
// requested if bit 1 of display_options allows it.
int32_t dd_check_lost() {
    if (!primary_surface) return 0;
    if (!primary_surface->is_lost()) {
        screen_lost_count = 0;
        return 1;
    }
    dd_surfaces_restore();
    if (!primary_surface->is_lost()) {
        dd_clear_screen();
        screen_lost_count = 0;
        return 1;
    }
    if (app_active) {
        if (++screen_lost_count >= screen_lost_limit) {
            screen_lost_count = screen_lost_limit;
            if (display_options & 2) mode_change_requested = 1;
        }
    }
    return 0;
}

void dd_fill_game_area(uint16_t colour) {
    if (!drawing_surface) return;
    Rect area = game_area();
    drawing_surface->fill(&area, colour);
}

void dd_clear_screen() {
    if (!exclusive_mode || !primary_surface) return;
    Rect whole{0, 0, screen_width, screen_height};
    primary_surface->fill(&whole, 0);
    // Each flip brings another buffer of the chain to the back, so the loop clears them in turn.
    for (int32_t i = 0; i < back_buffer_count && back_buffer; ++i) {
        back_buffer->fill(&whole, 0);
        primary_surface->flip();
    }
}

// Starts from 5:6:5 and replaces it only when the primary surface, or failing that the device,
// reports a usable RGB format.
void dd_read_pixel_format() {
    red_shift = 11, green_shift = 5, blue_shift = 0;
    red_loss = 3, green_loss = 2, blue_loss = 3;
    half_colour_mask = 0xF7DE;

    PixelFormat f;
    bool got = false;
    SurfaceLock lock;
    if (primary_surface && primary_surface->lock(lock) == DdResult::ok) {
        f = lock.format;
        primary_surface->unlock();
        got = true;
    }
    if (!got && dd_object) got = dd_object->display_mode_format(f);
    const uint32_t masks[3] = {f.red_mask & 0xFFFF, f.green_mask & 0xFFFF, f.blue_mask & 0xFFFF};
    // A channel without bits has no lowest bit to find: keep the defaults.
    if (!got || !f.rgb || !masks[0] || !masks[1] || !masks[2]) return;

    int32_t shift[3], loss[3];
    for (int i = 0; i < 3; ++i) {
        shift[i] = std::countr_zero(masks[i]);
        // A 5:6:5 green mask of 0x07E0 has its lowest bit at 5 and 6 bits set: shift 5, loss 2.
        loss[i] = 8 - std::popcount(masks[i]);
    }
    red_shift = shift[0], green_shift = shift[1], blue_shift = shift[2];
    red_loss = loss[0], green_loss = loss[1], blue_loss = loss[2];
    // Clears each channel's lowest bit, so that halving a pixel cannot carry it into the channel
    // below. For 5:6:5 that is ~(0x0800 + 0x0020 + 0x0001), or 0xF7DE.
    half_colour_mask = ~((1u << red_shift) + (1u << green_shift) + (1u << blue_shift)) & 0xFFFF;
    auto is = [&](int rl, int gl, int bl, int rs, int gs, int bs) {
        return red_loss == rl && green_loss == gl && blue_loss == bl && red_shift == rs &&
               green_shift == gs && blue_shift == bs;
    };
    pixel_format_kind = is(3, 3, 3, 10, 5, 0) ? 1 : is(3, 2, 3, 11, 5, 0) ? 2 : 0;
}

// Stores the variable's address, not the surface, so the variable must stay in place until
// dd_surfaces_free.
void dd_surface_register(Surface** holder) { surface_registry.push_back(holder); }

void dd_surfaces_release() {
    for (Surface** holder : surface_registry) {
        if (*holder && dd_object) dd_object->release(*holder);
        *holder = nullptr;
    }
}

// Also forgets the holders; dd_surfaces_release alone keeps them registered with null surfaces.
void dd_surfaces_free() {
    dd_surfaces_release();
    surface_registry.clear();
}

// Goes in registration order and stops at the first surface that cannot be restored.
void dd_surfaces_restore() {
    for (Surface** holder : surface_registry)
        if (*holder && (*holder)->is_lost() && (*holder)->restore() != DdResult::ok) return;
}

Surface* dd_create_offscreen(int32_t width, int32_t height) {
    // System memory, source colour key 0: keyed blits leave pixels of 0 out.
    return dd_object ? dd_object->create_offscreen(width, height) : nullptr;
}

// Pixels are copied unconverted, so they must already be in the display's layout. The surface is
// not registered here; that is left to the caller.
Surface* dd_surface_from_bitmap(const Bitmap& bm) {
    if (!bm.pixels || bm.bytes_per_pixel != 2) return nullptr;
    Surface* s = dd_create_offscreen(bm.width, bm.height);
    if (!s) return nullptr;
    SurfaceLock lock;
    if (s->lock(lock) != DdResult::ok || !lock.bits) {
        dd_object->release(s);
        return nullptr;
    }
    // Copies row by row, since the surface's pitch and the bitmap's stride may differ.
    for (int32_t y = 0; y < bm.height; ++y)
        std::memcpy(lock.bits + static_cast<std::ptrdiff_t>(lock.pitch) * y,
                    bm.pixels + static_cast<std::ptrdiff_t>(bm.stride) * y, static_cast<std::size_t>(bm.width) * 2);
    s->unlock();
    return s;
}
