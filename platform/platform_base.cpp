#include "platform/platform_base.h"

void PlatformBase::destroy_window(WindowId w) {
    if (!queue_.exists(w)) return;
    queue_.destroy(w);
    window_gone(w);
}

bool PlatformBase::set_timer(WindowId w, uint32_t id, uint32_t period_ms) {
    return queue_.set_timer(w, id, period_ms, time_ms());
}

bool PlatformBase::peek_message(Message& out, bool remove) {
    pump_events();
    return queue_.take(out, remove, time_ms());
}

void PlatformBase::wait_message() {
    Message m;
    for (;;) {
        pump_events();
        if (queue_.take(m, false, time_ms())) return;
        block_for_events(queue_.ms_to_next_timer(time_ms()));
    }
}

void PlatformBase::get_message(Message& out) {
    wait_message();
    queue_.take(out, true, time_ms());
}

intptr_t PlatformBase::default_proc(const Message& m) {
    switch (m.kind) {
    case Msg::close: destroy_window(m.window); return 0;
    case Msg::paint: begin_paint(m.window); return 0;
    default: return 0;
    }
}
