// The headless backend: no display, no devices. Surfaces are memory whose
// screen picture tests can read, events and keys are scripted, the clock
// moves only when a test (or a wait) advances it, and faults can be
// injected into the display.
#pragma once

#include <map>
#include <set>

#include "platform/memory_surface.h"
#include "platform/platform_base.h"

struct HeadlessDisplayFaults {
    bool device_fails = false;
    int32_t max_back_buffers = 2;     // 0: no flip chain can be had
    int32_t desktop_bits = 16;
    PixelFormat format = kFormat565;
};

struct HeadlessMessageBox {
    std::string text, caption;
    MsgBoxButtons buttons;
};

class HeadlessPlatform : public PlatformBase {
public:
    static constexpr int32_t kDesktopWidth = 1024, kDesktopHeight = 768;

    PlatformKind kind() const override { return PlatformKind::headless; }

    WindowId create_window(const std::string& title, WindowProc proc) override;
    void show_window(WindowId w) override;
    bool window_minimised(WindowId w) const override { return window_exists(w) && minimised; }
    void set_windowed_style(WindowId w, int32_t width, int32_t height) override;
    void set_fullscreen_style(WindowId w) override;
    Rect client_work_area(WindowId) override { return work_area; }
    Rect client_rect_on_screen(WindowId w) const override;
    void show_cursor(bool shown) override { cursor_shown = shown; }

    // A slow machine: every reading of the clock moves it on by
    // read_lag_ms (0: time moves only when advanced).
    uint32_t time_ms() override {
        uint32_t t = clock;
        clock += read_lag_ms;
        return t;
    }
    void delay_ms(uint32_t ms) override { advance_ms(ms); }
    uint32_t periodic_start(uint32_t period_ms, std::function<void()> callback) override;
    void periodic_kill(uint32_t id) override;

    bool key_down(int32_t vk) override;
    int32_t joystick_count() override { return kMaxJoysticks; }
    bool joystick_caps(int32_t j, JoyCaps& out) override;
    bool joystick_position(int32_t j, JoyPosition& out) override;

    MsgBoxResult message_box(const std::string& text, const std::string& caption,
                             MsgBoxButtons buttons) override;
    void set_priority(Priority p) override { priority = p; }
    std::optional<std::vector<Drive>> drives() override { return drive_list; }
    Registry& registry() override { return registry_; }
    SystemVersion system_version() override { return version; }

    std::unique_ptr<DrawDevice> create_draw_device() override;
    int32_t desktop_bits_per_pixel() override { return faults.desktop_bits; }

    // Scripting. advance_ms moves the clock, running every periodic timer
    // that falls due on the way, on the caller's thread.
    void advance_ms(uint32_t ms);
    void post(Msg kind, uint32_t param = 0);
    // A key as the keyboard would give it: the state changes, and a key down
    // (or, with Alt held, a system key up) is posted.
    void key_event(int32_t vk, bool down);
    void set_key(int32_t vk, bool down);
    void resize_client(int32_t width, int32_t height);
    Rect client_area() const { return client_; }

    // State tests set or read.
    uint32_t clock = 0;
    uint32_t read_lag_ms = 0;
    bool minimised = false;
    bool cursor_shown = true;
    bool shown = false;
    Priority priority = Priority::normal;
    std::optional<std::vector<Drive>> drive_list = std::vector<Drive>{};
    std::optional<JoyCaps> joysticks_caps[kMaxJoysticks];
    JoyPosition joysticks_pos[kMaxJoysticks];
    // Every box is recorded and, unless turned off, written to standard
    // error as "caption: text", so a script sees why the program stopped;
    // so is every dialog, as on a display-less SDL.
    std::vector<HeadlessMessageBox> message_boxes;
    bool message_boxes_on_stderr = true;
    std::vector<MsgBoxResult> message_box_answers;   // taken from the front
    // The desktop's work area less a window's frame.
    Rect work_area{0, 0, kDesktopWidth, kDesktopHeight};
    // Every dialog shown, and the buttons pressed in them (taken from the
    // front; with none left a dialog is cancelled).
    std::vector<DialogTemplate> dialogs;
    std::vector<int32_t> dialog_answers;
    SystemVersion version{false, 4, 0};   // what system_version() answers
    HeadlessDisplayFaults faults;
    MinMaxInfo min_max;

    // What the screen shows, screen_width x screen_height, row-major: the
    // full-screen front buffer, or in the windowed mode the picture
    // stretched over the client area (stretched when first asked for, since
    // most runs never look).
    const std::vector<uint16_t>& screen();
    int32_t screen_width = 0, screen_height = 0;
    int32_t presents = 0;
    bool fullscreen_mode = false;

protected:
    void pump_events() override {}
    void block_for_events(std::optional<uint32_t> timeout_ms) override;
    void window_gone(WindowId) override {}
    int32_t dialog_open(const DialogTemplate& t) override;
    void dialog_close() override {}

private:
    struct Periodic {
        uint32_t period, next;
        std::function<void()> callback;
    };
    std::map<uint32_t, Periodic> periodic_;
    uint32_t next_periodic_ = 1;
    std::set<int32_t> keys_;
    std::vector<uint16_t> screen_;
    // The last picture presented to the window, until screen() stretches it.
    std::vector<uint16_t> window_picture_;
    int32_t window_picture_width_ = 0, window_picture_height_ = 0;
    bool window_picture_pending_ = false;
    friend class HeadlessDevice;
    Rect client_{0, 0, kDesktopWidth, kDesktopHeight};
    MemoryRegistry registry_;
};

// Installs a new headless backend as the current platform.
HeadlessPlatform& headless_install();
// The current platform, which must be the headless one.
HeadlessPlatform& headless();
