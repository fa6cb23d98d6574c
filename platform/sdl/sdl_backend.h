// The SDL2 backend's class, for the files of platform/sdl only.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/dialog_view.h"
#include "platform/periodic_timer.h"
#include "platform/platform_base.h"
#include "platform/registry.h"
#include "platform/sdl/sdl_x11_desktop.h"

// The virtual key of a key's place on the keyboard; 0 for keys without one.
int32_t vk_from_scancode(SDL_Scancode sc);

// While a dialog or a box is up, how long the backend sleeps between looks
// at its events: SDL's own wait wakes itself through a second X connection,
// whose wake-up can reach the view's window after it is destroyed (the X
// server's error then ends the program), so it sleeps instead.
inline constexpr uint32_t kViewWindowPollMs = 10;

// A dialog view shown in a window of its own, which its picture fills.
class ViewWindow {
public:
    // Null without a view, or when the window cannot be made.
    static std::unique_ptr<ViewWindow> open(std::unique_ptr<DialogView> view, const std::string& caption);
    ~ViewWindow();
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // False for an event of another window. For one of its own, the button
    // it chose, if it chose one; closing the window chooses the cancel.
    bool take(const SDL_Event& e, std::optional<int32_t>& chosen);
    // True once after the window or its display went away.
    bool take_lost();

private:
    ViewWindow(SDL_Window* window, std::unique_ptr<DialogView> view);
    void show();

    SDL_Window* window_;
    std::unique_ptr<DialogView> view_;
};

class SdlPlatform : public PlatformBase {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    PlatformKind kind() const override { return PlatformKind::sdl; }

    WindowId create_window(const std::string& title, WindowProc proc) override;
    void set_window_icon(WindowId w, const std::string& bmp_path) override;
    void show_window(WindowId w) override;
    bool window_minimised(WindowId w) const override;
    void set_windowed_style(WindowId w, int32_t width, int32_t height) override;
    void set_fullscreen_style(WindowId w) override;
    Rect client_work_area(WindowId w) override;
    Rect client_rect_on_screen(WindowId w) const override;
    void show_cursor(bool shown) override;

    uint32_t time_ms() override;
    void delay_ms(uint32_t ms) override;
    uint32_t periodic_start(uint32_t period_ms, std::function<void()> callback) override;
    void periodic_kill(uint32_t id) override;

    bool key_down(int32_t vk) override;
    int32_t joystick_count() override { return kMaxJoysticks; }
    bool joystick_caps(int32_t j, JoyCaps& out) override;
    bool joystick_position(int32_t j, JoyPosition& out) override;

    MsgBoxResult message_box(const std::string& text, const std::string& caption,
                             MsgBoxButtons buttons) override;
    void set_priority(Priority) override {}
    std::optional<std::vector<Drive>> drives() override;
    Registry& registry() override { return registry_; }
    SystemVersion system_version() override;

    std::unique_ptr<DrawDevice> create_draw_device() override;
    int32_t desktop_bits_per_pixel() override { return 16; }

    // For the draw device.
    bool enter_fullscreen(int32_t width, int32_t height);
    void leave_fullscreen();
    // Shows a 16-bit picture: over the logical full-screen size, or
    // stretched over the window's client area.
    bool present(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, bool full_screen);
    Rect desktop() const;
    // The desktop and its work area as the X server has them now, else as
    // SDL found them when its video started.
    X11Desktop desktop_now() const;

protected:
    void pump_events() override;
    void block_for_events(std::optional<uint32_t> timeout_ms) override;
    void window_gone(WindowId w) override;
    int32_t dialog_open(const DialogTemplate& t) override;
    void dialog_close() override;

private:
    void translate(const SDL_Event& e);
    // Takes the modal dialog's own events; false for any other.
    bool dialog_event(const SDL_Event& e);
    void sync_joysticks();
    // A line on standard error, after the program's name.
    void say(const char* what) const;
    // Starts SDL's video, if it has not started; false when it cannot.
    bool video_started();
    // Says on standard error why no window could be made, in SDL's words.
    void say_no_window() const;
    // Whether a window made now would be seen, the display asked first:
    // yes; unseen, on the display-less driver the user chose; none, no
    // display (with `say_why`, said once on standard error why); lost, the
    // display went away.
    enum class Seen : uint8_t { yes, unseen, none, lost };
    Seen windows_seen(bool say_why);
    // An accelerated renderer for window_, or SDL's software one where the
    // accelerated one would rasterise on the processor anyway.
    SDL_Renderer* create_renderer();
    // The watchdog's thread: when a marked call holds the main thread after
    // the program was asked to end (a termination signal, the game's window
    // or its display lost, or the end's save done), holds it there, saves as
    // the main thread would (platform_held_exit) and asks the display on a
    // connection of its own; ends the program unless the display answers,
    // and at the latest by kWatchdogEndsByMs (platform/end_times.h).
    void watch_held_calls();
    // The held main thread's exit code, saved first unless the end's save or
    // the watchdog's own is done: once an end.
    int held_code();
    // Says once that a window of the program or its display went away.
    void say_lost();

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t texture_w_ = 0, texture_h_ = 0;
    uint32_t texture_format_ = SDL_PIXELFORMAT_RGB565;  // the picture's, or the window's for the software renderer
    int32_t logical_w_ = 0, logical_h_ = 0;
    int32_t shown_logical_w_ = 0, shown_logical_h_ = 0;  // the renderer's logical size now
    bool focused_ = false;
    // When each key was last pressed, 0 once a read has seen it: a tap whose
    // press and release arrive in one pump of events never shows in SDL's
    // key state, yet the next read still sees the key down. Only a read
    // within kTapKeptMs: long enough for the next tick when a frame runs
    // late, short enough that keys pressed while nothing reads them (in the
    // in-game menu) do not reach the game afterwards.
    static constexpr uint32_t kTapKeptMs = 100;
    std::array<uint32_t, SDL_NUM_SCANCODES> tapped_ms_ = {};
    SDL_Joystick* joysticks_[kMaxJoysticks] = {};
    std::map<uint32_t, std::unique_ptr<PeriodicTimer>> periodic_;
    uint32_t next_periodic_ = 1;
    FileRegistry registry_;
    std::unique_ptr<ViewWindow> dialog_;
    std::atomic<bool> dialog_up_{false};
    bool no_window_said_ = false;
    std::atomic<bool> loss_said_{false};
    // The watchdog saves: a box then shows nothing.
    std::atomic<bool> ending_{false};
    std::optional<int> held_saved_code_;  // the watchdog's alone
    std::mutex watchdog_mutex_;
    std::condition_variable watchdog_wake_;
    bool watchdog_stop_ = false;
    std::thread watchdog_;
};

