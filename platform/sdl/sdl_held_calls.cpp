#include "platform/sdl/sdl_held_calls.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {
enum CallState { OUTSIDE, INSIDE, TAKEN };
std::atomic<int> state{OUTSIDE};
std::atomic<uint64_t> entered_ms{0};
std::atomic<bool> parks{false};
std::atomic<WaitsOn> waits_on_now{WaitsOn::display};
int depth = 0;  // main thread only

[[noreturn]] void hold_for_good() {
    for (;;) ::pause();
}
}  // namespace

HeldOptions held_options(HeldSite site) {
    switch (site) {
    case HeldSite::set_windowed_style:
    case HeldSite::set_fullscreen_style:
    case HeldSite::enter_fullscreen:
    case HeldSite::leave_fullscreen: return {.parks_on_loss = true};
    case HeldSite::periodic_timers: return {.waits_on = WaitsOn::sound_device};  // the music's thread
    default: return {};
    }
}

uint64_t held_clock_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

HeldCall::HeldCall(HeldSite site) : parked_before_(parks.load()) {
    const HeldOptions options = held_options(site);
    if (depth++ == 0) {
        entered_ms = held_clock_ms();
        waits_on_now = options.waits_on;
        state = INSIDE;
    }
    if (options.parks_on_loss) parks = true;
}

HeldCall::~HeldCall() {
    parks = parked_before_;
    if (--depth != 0) return;
    int inside = INSIDE;
    if (!state.compare_exchange_strong(inside, OUTSIDE)) hold_for_good();
}

std::optional<uint64_t> held_call_since() {
    if (state != INSIDE) return std::nullopt;
    return entered_ms.load();
}

WaitsOn held_call_waits_on() { return waits_on_now; }

bool held_call_take(uint64_t since) {
    int inside = INSIDE;
    return entered_ms == since && state.compare_exchange_strong(inside, TAKEN);
}

void held_call_park_on_loss() {
    if (parks && state != OUTSIDE) hold_for_good();
}
