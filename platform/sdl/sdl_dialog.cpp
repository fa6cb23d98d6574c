// The modal dialog and the message boxes, each a dialog view in a window of
// its own: the view's picture on the window's surface, its mouse and keys
// turned into the buttons chosen. A box is in the program itself, so it ends
// with the program, and its wait watches for the program being asked to end.
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "platform/end_state.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_held_calls.h"
#include "platform/sdl/sdl_x11.h"

namespace {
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

std::unique_ptr<ViewWindow> ViewWindow::open(std::unique_ptr<DialogView> view, const std::string& caption) {
    if (!view) return nullptr;
    HeldCall call;
    // Closing the window cancels it; it does not quit the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_Window* w = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, view->width(),
                                     view->height(), SDL_WINDOW_HIDDEN);
    // A window without a surface (on a display of too few colours) would
    // stay empty.
    if (w && !SDL_GetWindowSurface(w)) {
        SDL_DestroyWindow(w);
        w = nullptr;
    }
    if (!w) return nullptr;
    // Watched once it has its surface (SDL may make the X window anew for
    // the renderer it draws the surface with), before it shows.
    x11_watch_window(w);
    std::unique_ptr<ViewWindow> shown(new ViewWindow(w, std::move(view)));
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
    shown->show();
    return shown;
}

ViewWindow::ViewWindow(SDL_Window* window, std::unique_ptr<DialogView> view)
    : window_(window), view_(std::move(view)) {}

ViewWindow::~ViewWindow() {
    // Not a lost window (see x11_window_lost).
    if (x11_window_lost(window_)) return;
    HeldCall call;
    x11_unwatch_window(window_);
    SDL_DestroyWindow(window_);
}

bool ViewWindow::take_lost() { return x11_take_window_lost(window_); }

void ViewWindow::show() {
    if (x11_window_lost(window_)) return;
    HeldCall call;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    auto& picture = view_->picture();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.data()), view_->width(),
                                                          view_->height(), 32, view_->width() * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    SDL_BlitSurface(src, nullptr, screen, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(window_);
}

bool ViewWindow::take(const SDL_Event& e, std::optional<int32_t>& chosen) {
    if (event_window(e) != SDL_GetWindowID(window_)) return false;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) chosen = view_->cancel_id();
        break;
    case SDL_KEYDOWN:
        chosen = view_->key_down(vk_from_scancode(e.key.keysym.scancode), (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) view_->mouse_down(e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) chosen = view_->mouse_up(e.button.x, e.button.y);
        break;
    default: break;
    }
    show();
    return true;
}

int32_t SdlPlatform::dialog_open(const DialogTemplate& t) {
    HeldCall call;
    const Seen seen = windows_seen(true);
    if (seen == Seen::lost) {
        if (!loss_said_.exchange(true)) say("the dialog's window or its display went away");
        return kDialogLost;
    }
    if (seen == Seen::yes) {
        std::unique_ptr<DialogView> view = DialogView::create(t);
        if (view && !(dialog_ = ViewWindow::open(std::move(view), t.caption))) say_no_window();
    }
    if (!dialog_) {
        dialog_print(t);
        return kDialogNotShown;
    }
    dialog_up_ = true;
    return 0;
}

void SdlPlatform::dialog_close() {
    dialog_.reset();
    dialog_up_ = false;
}

bool SdlPlatform::dialog_event(const SDL_Event& e) {
    std::optional<int32_t> chosen;
    if (!dialog_ || !dialog_->take(e, chosen)) return false;
    if (chosen) queue_.post({Msg::command, 0, static_cast<uint32_t>(*chosen)});
    return true;
}

MsgBoxResult SdlPlatform::message_box(const std::string& text, const std::string& caption,
                                      MsgBoxButtons buttons) {
    const bool rc = buttons == MsgBoxButtons::retry_cancel;
    const std::vector<std::string> labels =
        rc ? std::vector<std::string>{"Retry", "Cancel"} : std::vector<std::string>{"OK"};
    const auto answer = [rc](int32_t button) {
        return !rc ? MsgBoxResult::ok : button == 0 ? MsgBoxResult::retry : MsgBoxResult::cancel;
    };
    // No parent: the box must work after the game's window is gone.
    std::unique_ptr<ViewWindow> box;
    if (program_end.signal() == 0 && !ending_ && windows_seen(false) == Seen::yes)
        box = ViewWindow::open(DialogView::create_box(caption, text, labels), caption);
    // The other windows' events wait in the queue for after the box.
    std::optional<int32_t> chosen;
    bool ended = !box;
    program_end.box_waits(!ended);
    while (!chosen && !ended) {
        HeldCall call;
        SDL_Event e;
        while (!chosen && SDL_PollEvent(&e)) {
            ended |= e.type == SDL_QUIT;
            if (!box->take(e, chosen)) translate(e);
        }
        // Its own window lost ends it as closing it does; so does the game's
        // window or the display (which may have gone as the box came up,
        // leaving it unwatched): the program is ending.
        ended |= program_end.signal() != 0 || box->take_lost() || x11_display_lost() || x11_window_lost(window_);
        if (!chosen && !ended) SDL_Delay(kViewWindowPollMs);
    }
    program_end.box_waits(false);
    if (box) {
        box.reset();
        // Without a window manager the focus went with the box.
        HeldCall call;
        if (window_ && !x11_window_lost(window_) && !x11_display_lost() &&
            (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN))
            SDL_SetWindowInputFocus(window_);
    }
    if (chosen) return answer(*chosen);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return answer(static_cast<int32_t>(labels.size()) - 1);
}

SystemVersion SdlPlatform::system_version() {
    utsname u{};
    unsigned major = 0, minor = 0;
    if (::uname(&u) == 0) std::sscanf(u.release, "%u.%u", &major, &minor);
    return {false, major, minor};
}
