/*
 * Keeps the state of one window at a time. Posted messages wait in a deque, while paint and timer
 * messages are not stored: take() makes them from the invalid flag and each timer's last firing.
 * Calls that act on a window first check that its id is the live one. Time comes in as an
 * argument, so the caller's clock drives the timers.
 */
#include "platform/message_queue.h"

#include <algorithm>

WindowId MessageQueue::open(WindowProc proc) {
    // Ids count up from 1, so an id kept from an earlier window fails exists().
    window_ = next_id_++;
    proc_ = std::move(proc);
    invalid_ = true;
    return window_;
}

void MessageQueue::destroy(WindowId w) {
    if (!exists(w)) return;
    // Sent while window_ and proc_ are still set, since dispatch() drops a message once either is
    // gone.
    send(Msg::destroy);
    window_ = 0;
    proc_ = nullptr;
    invalid_ = false;
    timers_.clear();
    // A quit from post_quit() carries window 0 and so survives the window.
    std::erase_if(posted_, [w](const Message& m) { return m.window == w; });
}

void MessageQueue::post(const Message& m) {
    bool any_window = m.kind == Msg::quit || m.kind == Msg::command;
    if (any_window || exists(m.window)) posted_.push_back(m);
}

void MessageQueue::post_quit(int32_t exit_code) {
    posted_.push_back({Msg::quit, 0, static_cast<uint32_t>(exit_code)});
}

void MessageQueue::drop_commands() {
    std::erase_if(posted_, [](const Message& m) { return m.kind == Msg::command; });
}

void MessageQueue::invalidate(WindowId w) {
    if (exists(w)) invalid_ = true;
}

bool MessageQueue::validate(WindowId w) {
    if (!exists(w)) return false;
    bool was = invalid_;
    invalid_ = false;
    return was;
}

bool MessageQueue::set_timer(WindowId w, uint32_t id, uint32_t period_ms, uint32_t now) {
    if (!exists(w) || period_ms == 0) return false;
    // Setting an id again replaces its timer and restarts the period.
    kill_timer(w, id);
    timers_.push_back({id, period_ms, now});
    return true;
}

void MessageQueue::kill_timer(WindowId w, uint32_t id) {
    if (!exists(w)) return;
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

bool MessageQueue::take(Message& out, bool remove, uint32_t now) {
    if (!posted_.empty()) {
        out = posted_.front();
        if (remove) posted_.pop_front();
        return true;
    }
    if (invalid_ && window_ != 0) {
        out = {Msg::paint, window_};
        return true;
    }
    for (Timer& t : timers_) {
        // Unsigned subtraction survives the clock's wrap: last 0xFFFFFFF0 and now 0x10 give 32 ms.
        if (now - t.last >= t.period) {
            out = {Msg::timer, window_, t.id};
            // Missed periods are not made up: period 10, last 0 and now 35 give one message, the
            // next due at 45.
            if (remove) t.last = now;
            return true;
        }
    }
    return false;
}

std::optional<uint32_t> MessageQueue::ms_to_next_timer(uint32_t now) const {
    std::optional<uint32_t> best;
    for (const Timer& t : timers_) {
        uint32_t gone = now - t.last;
        uint32_t left = gone >= t.period ? 0 : t.period - gone;
        if (!best || left < *best) best = left;
    }
    return best;
}

intptr_t MessageQueue::dispatch(const Message& m) {
    if (m.kind == Msg::quit || !exists(m.window) || !proc_) return 0;
    // The procedure may destroy the window, which clears proc_ under it.
    WindowProc proc = proc_;
    return proc(m);
}

intptr_t MessageQueue::send(Msg kind, uint32_t param, MinMaxInfo* minmax) {
    return dispatch({kind, window_, param, minmax});
}
