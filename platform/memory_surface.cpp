/*
 * Keeps 16-bit pictures in byte vectors and fills, copies, flips and stretches them on the CPU,
 * leaving a device subclass to show the result. The device owns the surfaces it creates and hands
 * out plain pointers, while a primary owns its back buffers. Drawing into a surface is refused
 * while it is lost or locked, and a finished change reaches the screen hook only from the primary
 * of an exclusive device. In a window the picture goes out through blt_to_window instead. A
 * primary with back buffers needs the exclusive level set first.
 */
#include "platform/memory_surface.h"

#include <algorithm>
#include <cstring>

namespace {
// Rows padded to 64 bytes, so no caller may take the pitch for width x 2.
int32_t pitch_for(int32_t width) { return (width * 2 + 63) / 64 * 64; }

// Cuts r in place to a w x h picture; false means nothing is left, which also covers a rectangle
// that came in empty or inverted.
bool clip(Rect& r, int32_t w, int32_t h) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    return r.left < r.right && r.top < r.bottom;
}
}  // namespace

// pixels_ is sized from pitch_, so pitch_ must stay declared before it in the class.
MemorySurface::MemorySurface(MemoryDevice& device, int32_t width, int32_t height, bool primary,
                             bool keyed)
    : device_(device), width_(width), height_(height), pitch_(pitch_for(width)), primary_(primary),
      keyed_(keyed), pixels_(static_cast<size_t>(pitch_) * height, 0) {}

// Back buffers are not primary, so drawing on one reports nothing until a flip brings its picture
// to the front. They share the front's size, which lets flip exchange whole pixel vectors.
void MemorySurface::add_back_buffers(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        chain_.push_back(std::make_unique<MemorySurface>(device_, width_, height_, false, false));
}

void MemorySurface::set_lost(bool lost) {
    lost_ = lost;
    for (auto& b : chain_) b->lost_ = lost;
}

void MemorySurface::changed() {
    if (primary_ && device_.exclusive()) device_.screen_changed(*this);
}

DdResult MemorySurface::lock(SurfaceLock& out) {
    if (lost_) return DdResult::lost;
    if (locked_ || lock_fails) return DdResult::failed;
    locked_ = true;
    out.bits = pixels_.data();
    out.pitch = pitch_;
    out.width = width_;
    out.height = height_;
    out.format = device_.format();
    return DdResult::ok;
}

void MemorySurface::unlock() {
    // An unlock without a lock is ignored, so it causes no screen update.
    if (!locked_) return;
    locked_ = false;
    changed();
}

uint16_t MemorySurface::pixel(int32_t x, int32_t y) const {
    uint16_t v;
    std::memcpy(&v, row(y) + x * 2, 2);
    return v;
}

DdResult MemorySurface::fill(const Rect* r, uint16_t colour) {
    if (lost_) return DdResult::lost;
    if (locked_) return DdResult::failed;
    Rect c = r ? *r : Rect{0, 0, width_, height_};
    // A rectangle wholly outside counts as drawn: ok, with no change reported.
    if (!clip(c, width_, height_)) return DdResult::ok;
    // The first row pixel by pixel, every other row copied from it whole.
    const size_t bytes = static_cast<size_t>(c.width()) * 2;
    uint8_t* first = pixels_.data() + static_cast<size_t>(c.top) * pitch_ + c.left * 2;
    for (size_t x = 0; x < bytes; x += 2) std::memcpy(first + x, &colour, 2);
    for (int32_t y = c.top + 1; y < c.bottom; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * pitch_ + c.left * 2, first, bytes);
    changed();
    return DdResult::ok;
}

DdResult MemorySurface::blt_fast(int32_t x, int32_t y, Surface& src_base, const Rect& src_rect) {
    auto& src = dynamic_cast<MemorySurface&>(src_base);
    if (lost_ || src.lost_) return DdResult::lost;
    if (locked_ || src.locked_) return DdResult::failed;
    Rect s = src_rect;
    if (!clip(s, src.width_, src.height_)) return DdResult::ok;
    // What the clip cut off the source's left and top moves the target by as much: a source left
    // of -3 becomes 0, and x 10 becomes 13.
    x += s.left - src_rect.left;
    y += s.top - src_rect.top;
    // Overhang at the target's right and bottom is trimmed (64 wide at x 600 on a 640 surface
    // copies 40), but a start left of or above the target fails.
    int32_t w = std::min(s.width(), width_ - x), h = std::min(s.height(), height_ - y);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return DdResult::failed;
    for (int32_t i = 0; i < h; ++i)
        std::memmove(pixels_.data() + static_cast<size_t>(y + i) * pitch_ + x * 2,
                     src.pixels_.data() + static_cast<size_t>(s.top + i) * src.pitch_ + s.left * 2,
                     static_cast<size_t>(w) * 2);
    changed();
    return DdResult::ok;
}

DdResult MemorySurface::blt_to_window(Surface& src_base, const Rect& src_rect) {
    auto& src = dynamic_cast<MemorySurface&>(src_base);
    if (!primary_ || device_.exclusive()) return DdResult::failed;
    if (lost_ || src.lost_) return DdResult::lost;
    if (src.locked_) return DdResult::failed;
    Rect s = src_rect;
    if (!clip(s, src.width_, src.height_)) return DdResult::failed;
    return device_.present_window(src, s);
}

DdResult MemorySurface::flip() {
    if (lost_) return DdResult::lost;
    if (chain_.empty() || locked_) return DdResult::failed;
    // The front takes the first back buffer's picture, each back buffer the
    // next one's, and the last back buffer the old front.
    std::vector<uint8_t> old_front = std::move(pixels_);
    // Only the vectors' storage moves, no pixels are copied. With one back buffer the loop does
    // nothing and the two pictures simply change places.
    pixels_ = std::move(chain_.front()->pixels_);
    for (size_t i = 0; i + 1 < chain_.size(); ++i) chain_[i]->pixels_ = std::move(chain_[i + 1]->pixels_);
    chain_.back()->pixels_ = std::move(old_front);
    changed();
    return DdResult::ok;
}

Surface* MemorySurface::back_buffer() { return chain_.empty() ? nullptr : chain_.front().get(); }

DdResult MemorySurface::restore() {
    if (!lost_) return DdResult::ok;
    // With restore_failures at 2, two calls fail and the third restores; a negative count is never
    // changed, so it fails each time.
    if (restore_failures != 0) {
        if (restore_failures > 0) --restore_failures;
        return DdResult::failed;
    }
    set_lost(false);
    return DdResult::ok;
}

bool MemorySurface::pixel_format(PixelFormat& out) const {
    out = device_.format();
    return true;
}

bool MemorySurface::colour_key(uint16_t& out) const {
    out = 0;
    return keyed_;
}

MemoryDevice::MemoryDevice(PixelFormat format, int32_t max_back_buffers, int32_t desktop_width,
                           int32_t desktop_height)
    : format_(format), max_back_buffers_(max_back_buffers), desktop_width_(desktop_width),
      desktop_height_(desktop_height) {}

bool MemoryDevice::set_cooperative_level(uint32_t window, bool exclusive) {
    if (window == 0) return false;
    exclusive_ = exclusive;
    return true;
}

bool MemoryDevice::set_display_mode(int32_t width, int32_t height, int32_t bits) {
    if (!exclusive_ || bits != 16 || width <= 0 || height <= 0) return false;
    mode_width_ = width;
    mode_height_ = height;
    mode_set_ = true;
    return true;
}

void MemoryDevice::restore_display_mode() { mode_set_ = false; }

bool MemoryDevice::display_mode_format(PixelFormat& out) {
    out = format_;
    return true;
}

Surface* MemoryDevice::create_primary(int32_t back_buffers) {
    // One primary at a time: the old one must be released before another can be made.
    if (primary_ || back_buffers < 0 || back_buffers > max_back_buffers_) return nullptr;
    if (back_buffers > 0 && !exclusive_) return nullptr;   // flip chains are full-screen only
    // The size is settled here; a later mode change does not resize an existing primary.
    int32_t w = mode_set_ ? mode_width_ : desktop_width_;
    int32_t h = mode_set_ ? mode_height_ : desktop_height_;
    auto s = std::make_unique<MemorySurface>(*this, w, h, true, false);
    s->add_back_buffers(back_buffers);
    primary_ = s.get();
    surfaces_.push_back(std::move(s));
    return primary_;
}

Surface* MemoryDevice::create_offscreen(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    surfaces_.push_back(std::make_unique<MemorySurface>(*this, width, height, false, true));
    return surfaces_.back().get();
}

void MemoryDevice::release(Surface* s) {
    // Cleared before the surface is destroyed, so primary_ never dangles. Back buffers go with
    // their primary; they are not in surfaces_ themselves.
    if (s == primary_) primary_ = nullptr;
    std::erase_if(surfaces_, [s](const auto& p) { return p.get() == s; });
}

void stretch_nearest(const uint8_t* src, int32_t src_pitch, int32_t src_width, int32_t src_height, int32_t w,
                     int32_t h, std::vector<uint16_t>& out) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    out.resize(static_cast<size_t>(w) * h);
    if (w == 0 || h == 0 || src_width <= 0 || src_height <= 0) return;
    // Source column of every destination column, stepped without division:
    // column x shows floor(x * src_width / w).
    std::vector<int32_t> column(static_cast<size_t>(w));
    // acc carries the remainder of x * src_width / w. For 2 columns stretched to 5 it runs 0, 2,
    // 4, 1, 3, giving source columns 0, 0, 0, 1, 1.
    for (int32_t x = 0, sx = 0, acc = 0; x < w; ++x) {
        column[x] = sx;
        for (acc += src_width; acc >= w; acc -= w) ++sx;
    }
    // No source row is -1, so the first row is never copied from a row before it.
    int32_t last_sy = -1;
    for (int32_t y = 0, sy = 0, acc = 0; y < h; ++y) {
        uint16_t* row = out.data() + static_cast<size_t>(y) * w;
        const uint8_t* from = src + static_cast<ptrdiff_t>(sy) * src_pitch;
        if (sy == last_sy) {
            std::memcpy(row, row - w, static_cast<size_t>(w) * 2);  // a repeated source row
        } else if (src_width == w) {
            // At equal widths column[x] is x, so the row can be copied whole.
            std::memcpy(row, from, static_cast<size_t>(w) * 2);
        } else {
            for (int32_t x = 0; x < w; ++x) std::memcpy(row + x, from + column[x] * 2, 2);
        }
        last_sy = sy;
        for (acc += src_height; acc >= h; acc -= h) ++sy;
    }
}
