#include "platform/sdl/sdl_held_calls.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {
enum CallState { OUTSIDE, INSIDE, TAKEN };
std::atomic<int> state{OUTSIDE};
std::atomic<uint64_t> entered_ms{0};
std::atomic<bool> parks{false};
std::atomic<const char*> waits_on_now{""};
int depth = 0;  // main thread only

[[noreturn]] void hold_for_good() {
    for (;;) ::pause();
}
}  // namespace

uint64_t held_clock_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

HeldCall::HeldCall(bool parks_on_loss, const char* waits_on) : parked_before_(parks.load()) {
    if (depth++ == 0) {
        entered_ms = held_clock_ms();
        waits_on_now = waits_on;
        state = INSIDE;
    }
    if (parks_on_loss) parks = true;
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

const char* held_call_waits_on() { return waits_on_now; }

bool held_call_take() {
    int inside = INSIDE;
    return state.compare_exchange_strong(inside, TAKEN);
}

void held_call_park_on_loss() {
    if (parks && state != OUTSIDE) hold_for_good();
}
