// The modal dialog in a window of its own: the dialog view's picture on the
// window's surface, its mouse and keys turned into commands.
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_x11.h"

namespace {
// Without a display the dialog is told on standard error.
void print_dialog(const DialogTemplate& t) {
    std::vector<DialogControl> texts, buttons;
    for (const DialogControl& c : t.controls)
        (c.kind == ControlKind::static_text ? texts : buttons).push_back(c);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::fprintf(stderr, "%s: there is no display to show this dialog on.\n", t.caption.c_str());
    for (const DialogControl& c : texts) std::fprintf(stderr, "  %s\n", c.text.c_str());
    std::string row;
    for (const DialogControl& c : buttons) row += "  [" + dialog_plain_text(c.text) + "]";
    std::fprintf(stderr, "%s\n", row.c_str());
}

uint32_t event_window(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN: case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}
}  // namespace

bool SdlPlatform::dialog_open(const DialogTemplate& t) {
    if (!video_ && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) video_ = true;
    const bool display = video_ && !no_display();
    dialog_view_ = display ? DialogView::create(t) : nullptr;
    if (display && !dialog_view_) std::fprintf(stderr, "The dialog font %s cannot be loaded.\n", kDialogFontPath);
    // Closing the dialog cancels it; it does not quit the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (dialog_view_)
        dialog_window_ = SDL_CreateWindow(t.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          dialog_view_->width(), dialog_view_->height(), SDL_WINDOW_HIDDEN);
    if (!dialog_window_) {
        dialog_view_.reset();
        print_dialog(t);
        return false;
    }
    // Its surface before it shows: SDL may make the X window anew for the
    // renderer it draws the surface with, and the one watched is the one
    // shown.
    SDL_GetWindowSurface(dialog_window_);
    x11_watch_window(dialog_window_);
    SDL_ShowWindow(dialog_window_);
    SDL_RaiseWindow(dialog_window_);
    dialog_show();
    return true;
}

void SdlPlatform::dialog_close() {
    // Not a lost window (see x11_window_lost).
    if (dialog_window_ && !x11_window_lost(dialog_window_)) {
        x11_unwatch_window(dialog_window_);
        SDL_DestroyWindow(dialog_window_);
    }
    dialog_window_ = nullptr;
    dialog_view_.reset();
}

void SdlPlatform::dialog_show() {
    if (x11_window_lost(dialog_window_)) return;
    SDL_Surface* screen = SDL_GetWindowSurface(dialog_window_);
    if (!screen) return;
    auto& picture = dialog_view_->picture();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.data()), dialog_view_->width(), dialog_view_->height(), 32,
        dialog_view_->width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    SDL_BlitSurface(src, nullptr, screen, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(dialog_window_);
}

bool SdlPlatform::dialog_event(const SDL_Event& e) {
    if (!dialog_window_ || event_window(e) != SDL_GetWindowID(dialog_window_)) return false;
    std::optional<int32_t> chosen;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) chosen = dialog_view_->cancel_id();
        break;
    case SDL_KEYDOWN:
        chosen = dialog_view_->key_down(vk_from_scancode(e.key.keysym.scancode),
                                        (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) dialog_view_->mouse_down(e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) chosen = dialog_view_->mouse_up(e.button.x, e.button.y);
        break;
    default: break;
    }
    if (chosen) queue_.post({Msg::command, 0, static_cast<uint32_t>(*chosen)});
    dialog_show();
    return true;
}

SystemVersion SdlPlatform::system_version() {
    utsname u{};
    unsigned major = 0, minor = 0;
    if (::uname(&u) == 0) std::sscanf(u.release, "%u.%u", &major, &minor);
    return {false, major, minor};
}
