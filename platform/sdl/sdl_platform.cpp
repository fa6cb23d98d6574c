#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/end_state.h"
#include "platform/end_times.h"
#include "platform/message_text.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_held_calls.h"
#include "platform/sdl/sdl_x11.h"
#include "platform/sdl/sdl_x11_desktop.h"
#include "platform/vkeys.h"

std::unique_ptr<Platform> make_sdl_platform() { return std::make_unique<SdlPlatform>(); }

SdlPlatform::SdlPlatform() : registry_(user_registry_path()) {
    // Joysticks count whichever window has the focus, as keys do.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL chooses how every window's surface reaches the screen once, at the
    // first surface asked for (a box's may come before the game's window):
    // straight to the X server, not through a GL texture of its own, which
    // on a machine without a graphics driver GL draws on the processor (a
    // setting in the environment still wins).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Watching before SDL starts: its start may wait on a device too.
    watchdog_ = std::thread([this] { watch_held_calls(); });
    HeldCall call;
    SDL_Init(SDL_INIT_EVENTS);
    // No joystick support is not an error: there are simply none.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

SdlPlatform::~SdlPlatform() {
    periodic_.clear();
    {
        HeldCall call;
        for (SDL_Joystick*& j : joysticks_)
            if (j) SDL_JoystickClose(j), j = nullptr;
    }
    {
        HeldCall call;
        window_gone(queue_.window());
        if (x11_loss_seen()) {
            SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~SDL_INIT_VIDEO);
        } else {
            x11_forget_display();
            SDL_Quit();
        }
    }
    {
        std::lock_guard lock(watchdog_mutex_);
        watchdog_stop_ = true;
    }
    watchdog_wake_.notify_all();
    watchdog_.join();
}

void SdlPlatform::watch_held_calls() {
    // The display is judged once for each call that holds the main thread
    // after the end's start; the times count from the later of the two.
    const char* const late = "the display did not answer in time; ending without it";
    std::optional<int64_t> judged;  // the held call's start
    bool answered = false;
    std::unique_lock lock(watchdog_mutex_);
    const auto look = std::chrono::milliseconds(kWatchdogLookMs);
    while (!watchdog_wake_.wait_for(lock, look, [this] { return watchdog_stop_; })) {
        if (x11_game_lost()) program_end.start();
        const std::optional<int64_t> started = program_end.started_ms();
        if (!started) continue;
        // The call's start is read before the clock: it is no later than now.
        const std::optional<int64_t> since = held_call_since();
        const int64_t now = end_clock_ms();
        if (!since) continue;
        const int64_t from = std::max(*since, *started), ends_by = *started + kWatchdogEndsByMs;
        const bool lost = x11_game_lost();
        if (judged != since && !lost && now >= from + kHeldCallAskAfterMs && now < ends_by) {
            judged = since;
            if (!held_call_hold(*since)) continue;
            // The files first: the display's answer only says whether the
            // call goes on, up to the watchdog's end. The ask has its whole
            // time however long a starved machine took to save, within the
            // end's bound, so that a loaded display is not taken for a
            // stopped one, nor a stopped one for a late one.
            const int code = held_code();
            const int64_t asked_ms =
                std::clamp<int64_t>(*started + kEndBoundMs - kWatchdogLookMs - end_clock_ms(), 0, kDisplaySilentMs);
            answered = x11_display_answers_apart(static_cast<int>(asked_ms));
            // An answer after the watchdog's end leaves the call no more time.
            if (answered && end_clock_ms() < ends_by) {
                held_call_let_go();
                continue;
            }
            say(answered || asked_ms < kDisplaySilentMs ? late : "the display does not answer; ending without it");
            program_end.end_at_once(code);
        }
        // Unjudged, a call on a lost display has the grace, and none has
        // more than the watchdog's end.
        const int64_t ends_at = judged == since && answered ? ends_by : std::min(from + kHeldCallGraceMs, ends_by);
        if (now < ends_at || !held_call_hold(*since)) continue;
        const int code = held_code();
        if (lost) say_lost();
        else say(late);
        program_end.end_at_once(code);
    }
}

int SdlPlatform::held_code() {
    if (const std::optional<int> saved = program_end.saved_code()) return *saved;
    // A call held again after the display answered is not saved again: the
    // end's times leave room for one save.
    if (held_saved_code_) return *held_saved_code_;
    // A box the save would show is told on standard error: the main thread
    // is held in SDL.
    ending_ = true;
    held_saved_code_ = platform_held_exit();
    ending_ = false;
    return *held_saved_code_;
}

void SdlPlatform::say_lost() {
    if (loss_said_.exchange(true)) return;
    say(dialog_up_ ? "the dialog's window or its display went away"
                   : "the window or its display went away; ending as when the window is closed");
}

WindowId SdlPlatform::create_window(const std::string& title, WindowProc proc) {
    HeldCall call;
    switch (windows_seen(true)) {
    case Seen::lost: say("no window can be opened: a window of the program or its display went away"); return 0;
    case Seen::none: return 0;
    case Seen::yes:
    case Seen::unseen: break;
    }
    Rect d = desktop();
    window_ = SDL_CreateWindow(title.c_str(), d.left, d.top, d.width(), d.height(),
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = create_renderer();
    if (!renderer_) {
        say_no_window();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        return 0;
    }
    // Watched once it has its renderer: SDL makes the X window anew for a
    // GL one.
    x11_watch_window(window_, true);
    return queue_.open(std::move(proc));
}

void SdlPlatform::set_window_icon(WindowId w, const std::string& bmp_path) {
    if (!window_ || !queue_.exists(w) || bmp_path.empty()) return;
    HeldCall call;
    if (SDL_Surface* icon = SDL_LoadBMP(bmp_path.c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

bool SdlPlatform::video_started() {
    HeldCall call;
    if (!video_ && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) video_ = true;
    return video_;
}

void SdlPlatform::say(const char* what) const {
    std::fprintf(stderr, "%s: %s\n", shown_text(program_invocation_short_name).c_str(), what);
}

void SdlPlatform::say_no_window() const {
    // SDL tells only that its X11 driver is not available, or finds no way
    // to draw on the display; what is wrong with it is asked of the display.
    const char* driver = video_ ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string why = driver && SDL_strcasecmp(driver, "x11") == 0 ? x11_display_check().problem : "";
    say(("no window can be opened: " + shown_text(SDL_GetError()) + (why.empty() ? "" : " (" + why + ")")).c_str());
}

namespace {
// libwayland writes on standard error why it cannot connect, as SDL tries
// it: without a socket named by a full path, the runtime folder must be
// named by one.
bool wayland_unreachable() {
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return !(socket && *socket) && !(name && name[0] == '/') && !(runtime && runtime[0] == '/');
}
}  // namespace

SdlPlatform::Seen SdlPlatform::windows_seen(bool say_why) {
    HeldCall call;
    // A display that went away is not asked again by SDL: it may be gone.
    if (!x11_display_answers()) return Seen::lost;
    // Without a display SDL falls back to a driver that draws nowhere.
    // Whoever names the driver means it; an empty name names none, and SDL
    // too then tries them all.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = named && *named;
    const bool x11_alone = !chosen && wayland_unreachable();
    std::string why;
    X11Display x11;
    if (x11_alone && !video_ && !(x11 = x11_display_check()).opens) {
        // Nothing SDL could try would open; it is not tried, so that no
        // library says so before the game does.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        why = x11.problem + (runtime && *runtime ? ", and XDG_RUNTIME_DIR, where a Wayland display would be, is not a "
                                                   "full path"
                                                 : ", and XDG_RUNTIME_DIR, where a Wayland display would be, is not set");
    } else {
        // Nor does libwayland, which SDL would try after an X display that
        // answered here fails it (a server still coming up).
        if (x11_alone) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (!video_started()) {
            if (say_why && !no_window_said_) say_no_window();
            no_window_said_ |= say_why;
            return Seen::none;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view in_use = driver ? driver : "";
        if (in_use != "offscreen" && in_use != "dummy") return Seen::yes;
        if (chosen) return Seen::unseen;
        // A display that opens but cannot be used says why.
        x11 = x11_display_check();
        why = x11.opens && !x11.problem.empty() ? x11.problem : "DISPLAY and WAYLAND_DISPLAY name none that opens";
    }
    if (say_why && !no_window_said_)
        say(("no display found (" + why + "); to run without a display, set SKYBRAWL_PLATFORM=headless").c_str());
    no_window_said_ |= say_why;
    return Seen::none;
}

void SdlPlatform::window_gone(WindowId) {
    HeldCall call;
    // Not a lost window (see x11_window_lost).
    if (window_ && !x11_window_lost(window_)) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        x11_unwatch_window(window_);
        SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    texture_w_ = texture_h_ = 0;
}

void SdlPlatform::show_window(WindowId w) {
    if (!window_exists(w)) return;
    HeldCall call;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

bool SdlPlatform::window_minimised(WindowId w) const {
    return window_exists(w) && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

X11Desktop SdlPlatform::desktop_now() const {
    HeldCall call;
    X11Desktop d{{0, 0, 640, 480}, {0, 0, 640, 480}};
    if (video_ && !x11_desktop_now(window_, d)) {
        SDL_GetDisplayBounds(0, &d.monitor);
        SDL_GetDisplayUsableBounds(0, &d.work);
    }
    return d;
}

Rect SdlPlatform::desktop() const {
    const SDL_Rect r = desktop_now().monitor;
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

void SdlPlatform::set_windowed_style(WindowId w, int32_t width, int32_t height) {
    // A lost window is not asked again: SDL would loop on its requests.
    if (!window_exists(w) || x11_window_lost(window_)) return;
    HeldCall call(WaitsOn::display_looping_on_loss);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    MinMaxInfo mm;
    queue_.send(Msg::get_min_max_info, 0, &mm);
    if (mm.min_track_width > 0 && mm.min_track_height > 0)
        SDL_SetWindowMinimumSize(window_, mm.min_track_width, mm.min_track_height);
    SDL_SetWindowSize(window_, width, height);
    // Keep the window, frame included, inside the work area as far as it
    // fits there, its top-left corner first.
    const SDL_Rect work = desktop_now().work;
    int top = 0, left = 0, bottom = 0, right = 0, x = 0, y = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_SetWindowPosition(window_, std::max(std::min(x, work.x + work.w - right - width), work.x + left),
                          std::max(std::min(y, work.y + work.h - bottom - height), work.y + top));
}

Rect SdlPlatform::client_work_area(WindowId w) {
    HeldCall call;
    const SDL_Rect work = desktop_now().work;
    // The frame as far as the window manager has told it.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_exists(w) && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    return {work.x + left, work.y + top, work.x + work.w - right, work.y + work.h - bottom};
}

void SdlPlatform::set_fullscreen_style(WindowId w) {
    // A lost window is not asked again: SDL would loop on its requests.
    if (!window_exists(w) || x11_window_lost(window_)) return;
    HeldCall call(WaitsOn::display_looping_on_loss);
    Rect d = desktop();
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, d.left, d.top);
    SDL_SetWindowSize(window_, d.width(), d.height());
}

Rect SdlPlatform::client_rect_on_screen(WindowId w) const {
    if (!window_exists(w)) return {};
    int x = 0, y = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &cw, &ch);
    return {x, y, x + cw, y + ch};
}

void SdlPlatform::show_cursor(bool shown) {
    HeldCall call;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

uint32_t SdlPlatform::time_ms() { return static_cast<uint32_t>(SDL_GetTicks64()); }
void SdlPlatform::delay_ms(uint32_t ms) { SDL_Delay(ms); }

uint32_t SdlPlatform::periodic_start(uint32_t period_ms, std::function<void()> callback) {
    if (period_ms == 0 || !callback) return 0;
    std::unique_ptr<PeriodicTimer> timer;
    try {
        timer = std::make_unique<PeriodicTimer>(period_ms, std::move(callback));
    } catch (const std::system_error&) {
        return 0;  // no thread could be had: short of memory, the caller goes without
    }
    uint32_t id = next_periodic_++;
    periodic_[id] = std::move(timer);
    return id;
}

void SdlPlatform::periodic_kill(uint32_t id) { periodic_.erase(id); }

bool SdlPlatform::key_down(int32_t vk) {
    int n = 0;
    const Uint8* state = SDL_GetKeyboardState(&n);
    const uint32_t now = SDL_GetTicks();
    bool down = false;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const bool tapped = tapped_ms_[sc] != 0 && now - tapped_ms_[sc] < kTapKeptMs;
        if (!tapped && !(sc < n && state[sc])) continue;
        int32_t k = vk_from_scancode(static_cast<SDL_Scancode>(sc));
        if (k == 0 || (k != vk && vk::neutral(k) != vk)) continue;
        tapped_ms_[sc] = 0;
        down = true;
    }
    return down;
}

void SdlPlatform::sync_joysticks() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    HeldCall call;
    for (SDL_Joystick*& j : joysticks_)
        if (j && !SDL_JoystickGetAttached(j)) SDL_JoystickClose(j), j = nullptr;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = false;
        for (SDL_Joystick* j : joysticks_) open |= j && SDL_JoystickInstanceID(j) == id;
        if (open) continue;
        for (SDL_Joystick*& j : joysticks_) {
            if (!j) {
                j = SDL_JoystickOpen(i);
                break;
            }
        }
    }
}

bool SdlPlatform::joystick_caps(int32_t j, JoyCaps& out) {
    sync_joysticks();
    if (j < 0 || j >= kMaxJoysticks || !joysticks_[j]) return false;
    out = {0, 65535, 0, 65535,
           static_cast<uint32_t>(std::clamp(SDL_JoystickNumButtons(joysticks_[j]), 0, 32)),
           static_cast<uint32_t>(std::max(SDL_JoystickNumAxes(joysticks_[j]), 0))};
    return true;
}

bool SdlPlatform::joystick_position(int32_t j, JoyPosition& out) {
    if (j < 0 || j >= kMaxJoysticks || !joysticks_[j] || !SDL_JoystickGetAttached(joysticks_[j]))
        return false;
    SDL_Joystick* js = joysticks_[j];
    auto axis = [js](int a) -> uint32_t {
        if (a >= SDL_JoystickNumAxes(js)) return 32767;
        return static_cast<uint32_t>(SDL_JoystickGetAxis(js, a) + 32768);
    };
    out.x = axis(0);
    out.y = axis(1);
    out.buttons = 0;
    for (int b = 0, n = std::min(SDL_JoystickNumButtons(js), 32); b < n; ++b)
        if (SDL_JoystickGetButton(js, b)) out.buttons |= 1u << b;
    return true;
}

std::optional<std::vector<Drive>> SdlPlatform::drives() {
    std::ifstream in("/proc/self/mounts");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return drives_from_mounts(text.str());
}

void SdlPlatform::pump_events() {
    HeldCall call;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
    sync_joysticks();
    // A lost window ends what it showed: the game's window as its closing
    // does, a dialog as lost.
    if (x11_take_window_lost(window_)) {
        say_lost();
        if (WindowId w = queue_.window()) queue_.post({Msg::close, w});
    }
    if (dialog_ && dialog_->take_lost()) {
        say_lost();
        end_dialog(kDialogLost);
    }
}

void SdlPlatform::block_for_events(std::optional<uint32_t> timeout_ms) {
    HeldCall call;
    if (dialog_) return SDL_Delay(std::min(timeout_ms.value_or(kViewWindowPollMs), kViewWindowPollMs));
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(timeout_ms.value_or(kTerminationCheckMs), kTerminationCheckMs)));
}

void SdlPlatform::translate(const SDL_Event& e) {
    if (dialog_event(e)) return;
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode < SDL_NUM_SCANCODES)
        tapped_ms_[e.key.keysym.scancode] = std::max<uint32_t>(SDL_GetTicks(), 1);
    WindowId w = queue_.window();
    if (w == 0) return;
    switch (e.type) {
    case SDL_QUIT:
        queue_.post({Msg::close, w});
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (focused != focused_) queue_.post({Msg::activate_app, w, focused ? 1u : 0u});
            focused_ = focused;
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            queue_.post({Msg::erase_background, w});
            queue_.invalidate(w);
            break;
        case SDL_WINDOWEVENT_ENTER: queue_.post({Msg::set_cursor, w}); break;
        case SDL_WINDOWEVENT_CLOSE: queue_.post({Msg::close, w}); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t k = vk_from_scancode(e.key.keysym.scancode);
        if (k == 0) break;
        int32_t n = vk::neutral(k);
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || n == vk::menu;
        if (e.type == SDL_KEYDOWN && !alt) queue_.post({Msg::key_down, w, static_cast<uint32_t>(n)});
        if (e.type == SDL_KEYUP && alt) queue_.post({Msg::sys_key_up, w, static_cast<uint32_t>(n)});
        break;
    }
    default: break;
    }
}
