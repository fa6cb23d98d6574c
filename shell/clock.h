// The shell's pausable millisecond clock and the tick pacer that turns its
// time into game ticks (50 a second, at most 5 handed out at once).
#pragma once
#include "runtime/types.h"

struct MsClock {
    u16 running;
    u16 clock_paused;
    u32 start;
    u32 last_reading;
    u32 elapsed;  // of the current run
    u32 total;    // of earlier runs
};

struct TickPacer {
    s32 rate;
    s32 period;  // ms per tick
    s32 cap;
    u32 last_reading;
    s32 accumulator;  // ms not yet turned into ticks
    s32 last_count;
};

extern MsClock shell_clock;
extern TickPacer tick_pacer;

void clock_reset();
void clock_start();
void clock_pause();
void clock_resume();
u32 clock_read_ms();
void clock_stop();
inline bool clock_is_paused() { return shell_clock.clock_paused != 0; }

void tick_set_rate(s32 rate, s32 cap);
s32 tick_take_due();
s32 tick_peek_due();
// Milliseconds until the next whole tick falls due (0 when one is due).
s32 tick_ms_to_next();
