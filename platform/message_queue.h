// The window and message bookkeeping both backends share: which window is
// alive with its procedure, the posted messages, the invalid flag and the
// window timers. Backends feed it translated events and their clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/platform.h"

class MessageQueue {
public:
    WindowId open(WindowProc proc);
    bool exists(WindowId w) const { return w != 0 && w == window_; }
    // Sends destroy to the procedure, then forgets the window, its timers and
    // its messages. Nothing for a window that is gone.
    void destroy(WindowId w);
    WindowId window() const { return window_; }

    // A message for a window that is gone is dropped; quit and the modal
    // dialog's commands belong to no window.
    void post(const Message& m);
    void post_quit(int32_t exit_code);
    // Forgets the commands of a dialog that has gone.
    void drop_commands();
    void invalidate(WindowId w);
    bool validate(WindowId w);
    bool set_timer(WindowId w, uint32_t id, uint32_t period_ms, uint32_t now);
    void kill_timer(WindowId w, uint32_t id);

    // Posted messages first, then paint while invalid, then a due timer.
    // remove takes a posted message out and restarts a timer's period; a
    // paint stays until the window is validated.
    bool take(Message& out, bool remove, uint32_t now);
    // Milliseconds until the next timer falls due; nullopt without timers.
    std::optional<uint32_t> ms_to_next_timer(uint32_t now) const;

    // Calls the procedure; a message for a window that is gone is dropped.
    intptr_t dispatch(const Message& m);
    intptr_t send(Msg kind, uint32_t param = 0, MinMaxInfo* minmax = nullptr);

private:
    struct Timer {
        uint32_t id, period, last;
    };
    WindowId window_ = 0;
    WindowId next_id_ = 1;
    WindowProc proc_;
    std::deque<Message> posted_;
    bool invalid_ = false;
    std::vector<Timer> timers_;
};
