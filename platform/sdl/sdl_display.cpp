// The SDL backend's draw device: memory surfaces whose screen picture goes
// through one streaming texture of 5:6:5 pixels.
#include "platform/memory_surface.h"
#include "platform/sdl/sdl_backend.h"

namespace {
class SdlDevice : public MemoryDevice {
public:
    explicit SdlDevice(SdlPlatform& p)
        : MemoryDevice(kFormat565, 2, p.desktop().width(), p.desktop().height()), p_(p) {}

    bool set_display_mode(int32_t width, int32_t height, int32_t bits) override {
        return MemoryDevice::set_display_mode(width, height, bits) && p_.enter_fullscreen(width, height);
    }
    void restore_display_mode() override {
        if (mode_set()) p_.leave_fullscreen();
        MemoryDevice::restore_display_mode();
    }
    ~SdlDevice() override { restore_display_mode(); }

    void screen_changed(MemorySurface& front) override {
        p_.present(front.row(0), front.pitch(), front.width(), front.height(), true);
    }
    DdResult present_window(const MemorySurface& src, const Rect& r) override {
        const uint8_t* start = src.row(r.top) + r.left * 2;
        return p_.present(start, src.pitch(), r.width(), r.height(), false) ? DdResult::ok
                                                                              : DdResult::failed;
    }

private:
    SdlPlatform& p_;
};
}  // namespace

std::unique_ptr<DrawDevice> SdlPlatform::create_draw_device() {
    if (!renderer_) return nullptr;
    return std::make_unique<SdlDevice>(*this);
}

bool SdlPlatform::enter_fullscreen(int32_t width, int32_t height) {
    if (!window_ || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    logical_w_ = width;
    logical_h_ = height;
    return true;
}

void SdlPlatform::leave_fullscreen() {
    if (window_) SDL_SetWindowFullscreen(window_, 0);
    logical_w_ = logical_h_ = 0;
}

bool SdlPlatform::present(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                          bool full_screen) {
    if (!renderer_) return false;
    if (!texture_ || texture_w_ != width || texture_h_ != height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        texture_w_ = texture_ ? width : 0;
        texture_h_ = texture_ ? height : 0;
        if (!texture_) return false;
    }
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0) return false;
    if (full_screen && logical_w_ > 0) SDL_RenderSetLogicalSize(renderer_, logical_w_, logical_h_);
    else SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}
