// Draw device and surfaces: 16-bit pictures in memory that the game locks to
// get a pointer and a row pitch. The primary surface is what the screen
// shows; with a flip chain it has back buffers and flip() brings the first
// one to the front. In the windowed mode the primary surface stands for the
// desktop, and blt_to_window stretches a picture over the window's client
// area. Surfaces belong to their device and go with it.
#pragma once

#include <cstdint>

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct PixelFormat {
    bool rgb = true;
    uint32_t bits = 16;
    uint32_t red_mask = 0xF800, green_mask = 0x07E0, blue_mask = 0x001F;
    bool operator==(const PixelFormat&) const = default;
};

inline constexpr PixelFormat kFormat565{};
inline constexpr PixelFormat kFormat555{true, 16, 0x7C00, 0x03E0, 0x001F};

struct SurfaceLock {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
    PixelFormat format;
};

enum class DdResult : uint8_t { ok, lost, failed };

class Surface {
public:
    virtual ~Surface() = default;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual DdResult lock(SurfaceLock& out) = 0;
    virtual void unlock() = 0;
    // Colour fill of r (the whole surface when null), clipped to the surface.
    virtual DdResult fill(const Rect* r, uint16_t colour) = 0;
    // Copies src_rect of src to (x, y), without colour key; src may be this
    // surface when the rectangles do not overlap.
    virtual DdResult blt_fast(int32_t x, int32_t y, Surface& src, const Rect& src_rect) = 0;
    // Stretches src_rect of src over the window's client area (the windowed
    // mode's primary surface only).
    virtual DdResult blt_to_window(Surface& src, const Rect& src_rect) = 0;
    virtual DdResult flip() = 0;
    // The first back buffer of a flip chain; null without one.
    virtual Surface* back_buffer() = 0;
    virtual bool is_lost() const = 0;
    virtual DdResult restore() = 0;
    virtual bool pixel_format(PixelFormat& out) const = 0;
    // Source colour key of off-screen surfaces: pixels of this value are
    // transparent to keyed blits.
    virtual bool colour_key(uint16_t& out) const = 0;
};

class DrawDevice {
public:
    virtual ~DrawDevice() = default;
    // Normal: the picture goes into the window. Exclusive: full screen.
    virtual bool set_cooperative_level(uint32_t window, bool exclusive) = 0;
    virtual bool set_display_mode(int32_t width, int32_t height, int32_t bits) = 0;
    virtual void restore_display_mode() = 0;
    virtual bool display_mode_format(PixelFormat& out) = 0;
    // back_buffers 0 gives a plain primary surface; null when refused.
    virtual Surface* create_primary(int32_t back_buffers) = 0;
    // A system-memory surface with source colour key 0; null when refused.
    virtual Surface* create_offscreen(int32_t width, int32_t height) = 0;
    // Releases a surface made by this device, with its back buffers.
    virtual void release(Surface* s) = 0;
};
