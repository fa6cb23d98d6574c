// What both backends share: the message queue and the window operations
// built on it. A backend supplies its events, its clock and its way of
// waiting.
#pragma once

#include "platform/message_queue.h"
#include "platform/platform.h"

class PlatformBase : public Platform {
public:
    void destroy_window(WindowId w) override;
    bool window_exists(WindowId w) const override { return queue_.exists(w); }
    void invalidate(WindowId w) override { queue_.invalidate(w); }
    bool begin_paint(WindowId w) override { return queue_.validate(w); }
    bool set_timer(WindowId w, uint32_t id, uint32_t period_ms) override;
    void kill_timer(WindowId w, uint32_t id) override { queue_.kill_timer(w, id); }
    WindowId create_message_window(WindowProc proc) override { return queue_.open(std::move(proc)); }
    void set_window_icon(WindowId, const std::string&) override {}  // a window with nothing to show it

    bool peek_message(Message& out, bool remove) override;
    void get_message(Message& out) override;
    void wait_message() override;
    intptr_t dispatch(const Message& m) override { return queue_.dispatch(m); }
    intptr_t default_proc(const Message& m) override;
    void post_quit(int32_t exit_code) override { queue_.post_quit(exit_code); }
    int32_t dialog_box(const DialogTemplate& t, DialogProc proc) override;
    void end_dialog(int32_t result) override;

protected:
    // The backend's events, then a close for the window when a termination
    // signal came.
    void take_events();
    // Moves the events that arrived into the queue, without waiting.
    virtual void pump_events() = 0;
    // Waits until an event may have arrived or timeout_ms have passed
    // (without limit when nullopt).
    virtual void block_for_events(std::optional<uint32_t> timeout_ms) = 0;
    // The backend's part of destroying a window, after destroy was sent.
    virtual void window_gone(WindowId w) = 0;
    // The backend's part of a modal dialog: putting it up (0, or
    // kDialogNotShown or kDialogLost when it cannot be shown) and taking it
    // down. Its input arrives as posted commands.
    virtual int32_t dialog_open(const DialogTemplate& t) = 0;
    virtual void dialog_close() = 0;

    MessageQueue queue_;

private:
    bool dialog_up_ = false;
    std::optional<int32_t> dialog_result_;
};

// The program's way out of a held main thread (platform_set_held_exit).
int platform_held_exit();

// Installs a backend as the current one (platform_init and tests).
Platform& platform_install(std::unique_ptr<Platform> p);
