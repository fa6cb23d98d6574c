/*
 * Turns platform time into a pausable count of milliseconds, and that count into whole game ticks.
 * The tick functions read time only through clock_read_ms, so ticks stop accruing while the clock
 * is paused. tick_set_rate must run before the other tick functions, which divide by or compare
 * with its period.
 */
#include "shell/clock.h"

#include "platform/platform.h"

MsClock shell_clock;
TickPacer tick_pacer;

namespace {
u32 now() { return platform().time_ms(); }

void bring_up_to_now() {
    u32 t = now();
    // Unsigned subtraction keeps the step right when the platform counter wraps past zero.
    shell_clock.elapsed += t - shell_clock.last_reading;
    shell_clock.last_reading = t;
}

// The accumulator update shared by taking and peeking.
void pacer_update() {
    u32 reading = clock_read_ms();
    tick_pacer.accumulator += static_cast<s32>(reading - tick_pacer.last_reading);
    tick_pacer.last_reading = reading;
    // A restarted clock reads lower than before, which makes the step negative; clamping avoids a
    // tick debt.
    if (tick_pacer.accumulator < 0) tick_pacer.accumulator = 0;
}
}  // namespace

void clock_reset() {
    shell_clock = MsClock{};
    shell_clock.start = shell_clock.last_reading = now();
}

void clock_start() {
    shell_clock.elapsed = 0;
    shell_clock.start = shell_clock.last_reading = now();
    shell_clock.running = 1;
    shell_clock.clock_paused = 0;
}

u32 clock_read_ms() {
    if (!shell_clock.running) return shell_clock.total;
    if (!shell_clock.clock_paused) bring_up_to_now();
    return shell_clock.elapsed;
}

void clock_pause() {
    if (!shell_clock.running || shell_clock.clock_paused) return;
    bring_up_to_now();
    shell_clock.clock_paused = 1;
}

void clock_resume() {
    if (!shell_clock.clock_paused) return;
    shell_clock.clock_paused = 0;
    // Moving last_reading to now leaves the paused time out of elapsed.
    shell_clock.start = shell_clock.last_reading = now();
}

void clock_stop() {
    if (!shell_clock.running) return;
    if (!shell_clock.clock_paused) bring_up_to_now();
    shell_clock.total += shell_clock.elapsed;
    shell_clock.running = 0;
    shell_clock.clock_paused = 0;
}

void tick_set_rate(s32 rate, s32 cap) {
    tick_pacer.rate = rate;
    // Whole milliseconds: 60 gives 16. The rate must be 1 to 1000, or a later division by period
    // fails.
    tick_pacer.period = 1000 / rate;
    tick_pacer.cap = cap;
    tick_pacer.accumulator = 0;
    tick_pacer.last_reading = clock_read_ms();
}

s32 tick_take_due() {
    pacer_update();
    TickPacer& p = tick_pacer;
    if (p.accumulator < p.period) return p.last_count = 0;
    s32 n = p.accumulator / p.period;
    if (n > p.cap) {
        p.accumulator = 0;  // a long stall: the excess time is dropped
        return p.last_count = p.cap;
    }
    // The remainder carries over: 47 ms at period 20 gives 2 ticks and leaves 7.
    p.accumulator -= n * p.period;
    return p.last_count = n;
}

s32 tick_peek_due() {
    pacer_update();
    return tick_pacer.accumulator / tick_pacer.period;
}

s32 tick_ms_to_next() {
    pacer_update();
    s32 left = tick_pacer.period - tick_pacer.accumulator;
    return left > 0 ? left : 0;
}
