// The platform layer: everything the shell needs from the machine, behind one
// interface with two backends (SDL2 for the real game, headless for tests).
//
// Vocabulary, in the terms the shell's code is written in:
// - Window: one top-level window named by a WindowId (0 = none). The shell
//   gives it a window procedure; messages (Message) wait in a queue and are
//   fetched with peek_message / get_message / wait_message, then handed to
//   dispatch(), which calls the procedure. default_proc() is what happens to
//   a message the procedure does not handle. Posted messages come first, then
//   paint (while part of the window is invalid), then timer messages.
// - Virtual key: a key's number in the old desktop's numbering (vkeys.h),
//   kept because "config.cfg" stores them; keys are read by their place on
//   the keyboard, whatever the layout.
// - Milliseconds: time_ms() is a monotonic u32 that wraps; a periodic timer
//   calls back on its own thread until killed, and kill waits for it.
// - Draw device and surfaces (surface.h): lockable 16-bit pictures; the
//   primary surface is the screen, with an optional flip chain.
// - Drives: mounted file systems; a CD-ROM is an iso9660 or udf mount.
// - Registry: named string values kept in the user's configuration folder.
// - Dialogs (dialog.h): modal, over a window's messages; a window made with
//   create_message_window never shows and only takes messages and timers.
// - Other programs (programs.h): started without a shell, their exit codes
//   asked or waited for.
// - Audio output lives beside this interface (platform/audio/) and is opened
//   for the backend that platform_kind() names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/drives.h"
#include "platform/registry.h"
#include "platform/surface.h"

using WindowId = uint32_t;

enum class Msg : uint8_t {
    activate_app,       // param: 1 activated, 0 deactivated
    paint,              // part of the window needs drawing again
    erase_background,
    close,              // the user asks to close the window
    destroy,            // sent by destroy_window before the window goes
    set_cursor,         // the pointer is over the window
    get_min_max_info,   // minmax: fill in the smallest tracking size
    key_down,           // param: virtual key (not sent while Alt is held)
    sys_key_up,         // param: virtual key released while Alt is held
    timer,              // param: timer id given to set_timer
    quit,               // param: exit code given to post_quit
    command,            // param: control id; window 0, from the modal dialog
};

struct MinMaxInfo {
    int32_t min_track_width = 0;
    int32_t min_track_height = 0;
};

struct Message {
    Msg kind;
    WindowId window = 0;
    uint32_t param = 0;
    MinMaxInfo* minmax = nullptr;
};

// Returns the message's result (0 unless the message says otherwise; for
// set_cursor, non-zero means the procedure chose the cursor itself).
using WindowProc = std::function<intptr_t(const Message&)>;

enum class MsgBoxButtons : uint8_t { ok, retry_cancel };
enum class MsgBoxResult : uint8_t { ok, retry, cancel };
enum class Priority : uint8_t { normal, high };

struct JoyCaps {
    uint32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    uint32_t buttons = 0;
    uint32_t axes = 0;
};

struct JoyPosition {
    uint32_t x = 0, y = 0;   // 0 to 65535, centre 32767
    uint32_t buttons = 0;    // bit n = button n + 1 held
};

inline constexpr int kMaxJoysticks = 16;

// The system's version as the launcher asks it; Linux is not of the NT
// family.
struct SystemVersion {
    bool nt_family = false;
    uint32_t major = 0, minor = 0;
};

enum class PlatformKind : uint8_t { sdl, headless };

class Platform {
public:
    virtual ~Platform() = default;
    virtual PlatformKind kind() const = 0;

    // Window. create_window makes a borderless window covering the screen,
    // not yet shown; 0 when no window can be made.
    virtual WindowId create_window(const std::string& title, WindowProc proc) = 0;
    // The picture (a BMP file) the window shows as the program's icon; none
    // where it cannot be read.
    virtual void set_window_icon(WindowId w, const std::string& bmp_path) = 0;
    virtual void show_window(WindowId w) = 0;
    // Sends destroy to the procedure, then removes the window. Destroying a
    // window that is gone does nothing.
    virtual void destroy_window(WindowId w) = 0;
    virtual bool window_exists(WindowId w) const = 0;
    virtual bool window_minimised(WindowId w) const = 0;
    // A resizable captioned window whose client area is width x height, kept
    // inside the desktop's work area.
    virtual void set_windowed_style(WindowId w, int32_t width, int32_t height) = 0;
    // A borderless window covering the whole screen.
    virtual void set_fullscreen_style(WindowId w) = 0;
    // The desktop's work area (the screen less its panels) less the frame a
    // captioned window adds: the largest client area a window can show.
    virtual Rect client_work_area(WindowId w) = 0;
    virtual Rect client_rect_on_screen(WindowId w) const = 0;
    virtual void invalidate(WindowId w) = 0;
    // Validates the window; true when part of it was invalid.
    virtual bool begin_paint(WindowId w) = 0;
    virtual void show_cursor(bool shown) = 0;
    virtual bool set_timer(WindowId w, uint32_t id, uint32_t period_ms) = 0;
    // A window that never appears on screen; it takes messages and timers
    // like the other, and needs no display. One window at a time, of
    // either kind.
    virtual WindowId create_message_window(WindowProc proc) = 0;
    virtual void kill_timer(WindowId w, uint32_t id) = 0;

    // Messages.
    virtual bool peek_message(Message& out, bool remove) = 0;
    virtual void get_message(Message& out) = 0;   // waits for one
    virtual void wait_message() = 0;              // waits until one is queued
    virtual intptr_t dispatch(const Message& m) = 0;
    virtual intptr_t default_proc(const Message& m) = 0;
    virtual void post_quit(int32_t exit_code) = 0;

    // Shows the dialog until the procedure calls end_dialog, dispatching the
    // window's messages meanwhile; returns end_dialog's result. A quit ends
    // it with -1 and is posted again. When the dialog cannot be shown (no
    // display) the SDL backend writes its text on standard error and the
    // result is kDialogNotShown at once; when its window or display goes
    // away while it is up, the backend says so there and the result is
    // kDialogLost.
    virtual int32_t dialog_box(const DialogTemplate& t, DialogProc proc) = 0;
    virtual void end_dialog(int32_t result) = 0;

    // Time. A periodic timer's callback runs every period_ms, on its own
    // thread, until periodic_kill returns; 0 when no timer could be started.
    // Timers are started and killed from the main thread.
    virtual uint32_t time_ms() = 0;
    // Gives the machine back for ms milliseconds (a driven clock just moves on).
    virtual void delay_ms(uint32_t ms) = 0;
    virtual uint32_t periodic_start(uint32_t period_ms, std::function<void()> callback) = 0;
    virtual void periodic_kill(uint32_t id) = 0;

    // Input.
    virtual bool key_down(int32_t vk) = 0;
    virtual int32_t joystick_count() = 0;
    virtual bool joystick_caps(int32_t j, JoyCaps& out) = 0;
    virtual bool joystick_position(int32_t j, JoyPosition& out) = 0;

    // System. A message box waits for its answer without dispatching
    // messages. Closing it, Escape and a termination signal answer it with
    // its last button (Cancel, or OK alone); a box that is not answered by
    // a person (none could be shown, or a signal ended it) is written on
    // standard error as "caption: text".
    virtual MsgBoxResult message_box(const std::string& text, const std::string& caption,
                                     MsgBoxButtons buttons) = 0;
    virtual void set_priority(Priority p) = 0;
    // The mounted drives in mount order; nullopt when they cannot be listed.
    virtual std::optional<std::vector<Drive>> drives() = 0;
    virtual Registry& registry() = 0;
    virtual SystemVersion system_version() = 0;

    // Display. Null when no draw device can be made.
    virtual std::unique_ptr<DrawDevice> create_draw_device() = 0;
    virtual int32_t desktop_bits_per_pixel() = 0;
};

// Chooses the backend once: SKYBRAWL_PLATFORM=headless gives the headless
// one; unset or "sdl" the SDL one; any other value throws
// std::invalid_argument naming the accepted ones. Calling it again replaces
// the backend.
Platform& platform_init();
// From now on SIGTERM, SIGINT and SIGHUP post a close to the window at the
// next look at the messages (or once there is a window), as the user closing
// it does, and end a message box that is up or comes later; more of them
// while the game ends change nothing. Called first thing, before the backend
// starts (SDL sets no handler where one is set already). A signal ignored
// when the program started stays ignored.
void platform_catch_termination();
// The last of those signals that came, 0 before any.
int platform_termination_signal();
// What saves for a main thread held in a call into the display after the
// program was asked to end (a termination signal, the game's window or its
// display lost, or the end's save done): run on another thread while the
// main thread stays held, it saves what the main thread's end would save and
// gives the exit code that end would give, with which the program then ends
// unless the display answers. It may run again later in the same end.
// Without one such a program ends with 1.
void platform_set_held_exit(std::function<int()> exit_code);
// The end's save is done and `exit_code` is what the program ends with:
// from now on what is left (letting go of the devices, SDL's end) is
// bounded, and the program has ended within kEndBoundMs of its end's start
// (platform/end_times.h) whatever a device does; a box waiting for its
// answer is not cut short.
void platform_end_saved(int exit_code);
Platform& platform();
PlatformKind platform_kind();
void platform_shutdown();
