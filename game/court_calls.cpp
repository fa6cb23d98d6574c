/*
 * Wraps random draws, sounds, statistics and the turbo level in typed functions, loading the
 * shared registers R where the called routine takes its arguments there.
 */
#include "game/court_calls.h"

#include "content/table_image.h"
#include "game/court_state.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/sound_calls.h"

// With c = 0 it never succeeds; with 1000 or more it always does.
bool chance_permille(u32 c) { return c > rand_range(1000); }
u32 random_upto(u32 n) { return rand_range(n + 1); }
// The + 1 makes hi reachable: for lo -2 and hi 2 the draw is 0-4, giving -2 to 2.
s32 random_fixed(s32 lo, s32 hi) { return lo + static_cast<s32>(rand_range(static_cast<u32>(hi - lo) + 1)); }

void play_sound_record(Addr record) {
    if (!record) return;
    // The record is passed in r0, so the caller's own r0 is kept and put back.
    const u32 r0 = R[0];
    R[0] = record;
    snd_call();
    R[0] = r0;
}

void play_sound_call(u32 n) {
    if (table_record_count("SoundCallTable") == 0) return;
    play_sound_record(table_record("SoundCallTable", n));
}

void count_stat(u32 counter, u32 player) {
    R[0] = counter;
    R[1] = player;
    call_routine("game_stats_inc"_routine);
}

s32& turbo_level(int p) {
    return mem_ref<s32>(status_panels + (p & 3) * STATUS_BAR_RECORD_SIZE + STATUS_TURBO_LEVEL);
}

void set_turbo_level(int p, s32 level) {
    turbo_level(p) = level;
    show_turbo_level(status_bar(p));
}
