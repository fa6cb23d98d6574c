// The SDL backend's draw device: memory surfaces whose screen picture goes
// through one streaming texture of 5:6:5 pixels.
#include <cstring>

#include "platform/memory_surface.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_held_calls.h"
#include "platform/sdl/sdl_x11.h"

namespace {

// A GL renderer whose GL draws on the processor (a virtual X server, a
// machine without a graphics driver) costs far more per frame than SDL's
// own software renderer, which scales the one picture straight into the
// window's shared-memory image.
bool gl_draws_in_software(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    const char* name = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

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
    HeldCall call(WaitsOn::display_looping_on_loss);
    if (!window_ || x11_window_lost(window_) || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return false;
    logical_w_ = width;
    logical_h_ = height;
    return true;
}

void SdlPlatform::leave_fullscreen() {
    HeldCall call(WaitsOn::display_looping_on_loss);
    if (window_ && !x11_window_lost(window_)) SDL_SetWindowFullscreen(window_, 0);
    logical_w_ = logical_h_ = 0;
}

SDL_Renderer* SdlPlatform::create_renderer() {
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, 0);
    // A renderer the user named through SDL's hint is kept as it is.
    if (r && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && gl_draws_in_software(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    shown_logical_w_ = shown_logical_h_ = 0;
    // The software renderer copies a texture of the window's own format
    // straight across; any other it converts pixel by pixel on a slow path.
    texture_format_ = SDL_PIXELFORMAT_RGB565;
    SDL_RendererInfo info;
    const uint32_t window_format = SDL_GetWindowPixelFormat(window_);
    if (r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        (window_format == SDL_PIXELFORMAT_RGB888 || window_format == SDL_PIXELFORMAT_ARGB8888))
        texture_format_ = window_format;
    return r;
}

namespace {

// A 5:6:5 row widened to 8:8:8 as SDL widens it (each component's top
// bits repeated below it).
void widen_row(const uint16_t* s, uint32_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t p = s[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        d[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
}

}  // namespace

bool SdlPlatform::present(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                          bool full_screen) {
    if (!renderer_ || x11_window_lost(window_)) return false;
    HeldCall call;
    if (!texture_ || texture_w_ != width || texture_h_ != height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_STREAMING, width, height);
        texture_w_ = texture_ ? width : 0;
        texture_h_ = texture_ ? height : 0;
        if (!texture_) return false;
    }
    if (texture_format_ == SDL_PIXELFORMAT_RGB565) {
        if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0) return false;
    } else {
        void* to;
        int to_pitch;
        if (SDL_LockTexture(texture_, nullptr, &to, &to_pitch) != 0) return false;
        for (int32_t y = 0; y < height; ++y)
            widen_row(reinterpret_cast<const uint16_t*>(pixels + std::ptrdiff_t{y} * pitch),
                      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to) + std::ptrdiff_t{y} * to_pitch), width);
        SDL_UnlockTexture(texture_);
    }
    const int32_t lw = full_screen ? logical_w_ : 0, lh = full_screen ? logical_h_ : 0;
    if (lw != shown_logical_w_ || lh != shown_logical_h_) {
        SDL_RenderSetLogicalSize(renderer_, lw, lh);
        shown_logical_w_ = lw;
        shown_logical_h_ = lh;
    }
    // The picture covers the whole output unless a logical size of another
    // shape leaves bands beside it; only those need clearing.
    int out_w = 0, out_h = 0;
    if (lw > 0 && SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) == 0 &&
        int64_t{lw} * out_h != int64_t{lh} * out_w) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}
