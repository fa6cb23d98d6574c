// Surfaces held in memory, and the draw device that makes them; both
// backends build on these and differ only in how a picture reaches the
// screen (the two presentation hooks of MemoryDevice).
#pragma once

#include <memory>
#include <vector>

#include "platform/surface.h"

class MemoryDevice;

class MemorySurface : public Surface {
public:
    MemorySurface(MemoryDevice& device, int32_t width, int32_t height, bool primary, bool keyed);

    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    DdResult lock(SurfaceLock& out) override;
    void unlock() override;
    DdResult fill(const Rect* r, uint16_t colour) override;
    DdResult blt_fast(int32_t x, int32_t y, Surface& src, const Rect& src_rect) override;
    DdResult blt_to_window(Surface& src, const Rect& src_rect) override;
    DdResult flip() override;
    Surface* back_buffer() override;
    bool is_lost() const override { return lost_; }
    DdResult restore() override;
    bool pixel_format(PixelFormat& out) const override;
    bool colour_key(uint16_t& out) const override;

    uint16_t pixel(int32_t x, int32_t y) const;
    const uint8_t* row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    int32_t pitch() const { return pitch_; }
    bool locked() const { return locked_; }
    bool is_primary() const { return primary_; }
    void add_back_buffers(int32_t n);

    // Faults that the headless backend's tests inject; the SDL backend
    // never sets them. A lost surface stays lost while restore_failures is
    // non-zero (each failed restore counts it down; negative: for ever).
    bool lock_fails = false;
    int32_t restore_failures = 0;
    void set_lost(bool lost);

private:
    void changed();
    MemoryDevice& device_;
    int32_t width_, height_, pitch_;
    bool primary_, keyed_;
    bool locked_ = false;
    bool lost_ = false;
    std::vector<uint8_t> pixels_;
    std::vector<std::unique_ptr<MemorySurface>> chain_;   // back buffers, first attached
};

class MemoryDevice : public DrawDevice {
public:
    MemoryDevice(PixelFormat format, int32_t max_back_buffers, int32_t desktop_width,
                 int32_t desktop_height);

    bool set_cooperative_level(uint32_t window, bool exclusive) override;
    bool set_display_mode(int32_t width, int32_t height, int32_t bits) override;
    void restore_display_mode() override;
    bool display_mode_format(PixelFormat& out) override;
    Surface* create_primary(int32_t back_buffers) override;
    Surface* create_offscreen(int32_t width, int32_t height) override;
    void release(Surface* s) override;

    const PixelFormat& format() const { return format_; }
    bool exclusive() const { return exclusive_; }
    bool mode_set() const { return mode_set_; }
    MemorySurface* primary() const { return primary_; }

    // The screen shows the front buffer of the full-screen primary surface;
    // called after every change to it.
    virtual void screen_changed(MemorySurface& front) = 0;
    // Stretches src_rect of src over the window's client area.
    virtual DdResult present_window(const MemorySurface& src, const Rect& src_rect) = 0;

protected:
    PixelFormat format_;
    int32_t max_back_buffers_;
    int32_t desktop_width_, desktop_height_;
    int32_t mode_width_ = 0, mode_height_ = 0;
    bool exclusive_ = false;
    bool mode_set_ = false;
    MemorySurface* primary_ = nullptr;
    std::vector<std::unique_ptr<MemorySurface>> surfaces_;
};

// Nearest-pixel stretch of a src_width x src_height picture of 16-bit
// pixels (rows src_pitch bytes apart) into a w x h picture (row-major), the
// way the windowed mode scales the game area to the window.
void stretch_nearest(const uint8_t* src, int32_t src_pitch, int32_t src_width, int32_t src_height, int32_t w,
                     int32_t h, std::vector<uint16_t>& out);
