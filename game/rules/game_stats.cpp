// The per-game statistics of the four court players, and the small match
// routines that match creation calls: the start of the per-player marker
// processes, the turbo hint, an empty clean-up.
#include "game/fx/fx_objects.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"

namespace {

constexpr u32 COUNTERS = 16;
constexpr u32 TURBO_HINT_MESSAGE = 7;
constexpr s32 TURBO_HINT_USES = 30;
constexpr u32 HINT_WAITS = 60, HINT_WAIT_TICKS = 53, HINT_LINGER = 360;
constexpr u32 UNUSED_ID = 0x78;

// r0 = counter, r1 = player.
s32& counter() {
    if (R[0] >= COUNTERS || R[1] >= 4) fatalf("game statistics counter %u of player %u does not exist", R[0], R[1]);
    return game_stats[COUNTERS * R[1] + R[0]];
}

}  // namespace

ROUTINE(game_stats_clear) {
    for (s32& c : game_stats) c = 0;
}
ROUTINE(game_stats_inc) { counter() += 1; }
ROUTINE(game_stats_dec) { counter() -= 1; }

Flow marker_process();
Flow overhead_marker_start_process();
Flow cpu_tag_process();

ROUTINE(start_marker_processes) {
    for (int p = 3; p >= 0; --p) spawn_process(MARKER_ID, marker_process, R[13], R[15], static_cast<u32>(p), R[26]);
    for (int p = 0; p < 4; ++p) {
        spawn_process(MARKER_ID, overhead_marker_start_process, R[13], R[15], status_bar_addr(p), static_cast<u32>(p));
        spawn_process(MARKER_ID, cpu_tag_process, R[13], R[15], status_bar_addr(p), static_cast<u32>(p));
    }
}

// After about a minute of play, a hint to each player who has hardly used
// his turbo. r26 = waits left.
Flow turbo_hint_wait();
Flow turbo_hint_end();
STRETCH(turbo_hint_process) {
    R[26] = HINT_WAITS;
    return proc_sleep(HINT_WAIT_TICKS, turbo_hint_wait);
}
STRETCH(turbo_hint_wait) {
    if (!play_halted) R[26] -= 1;  // a wait that ends in a halt does not count
    if (R[26] != 0) return proc_sleep(HINT_WAIT_TICKS, turbo_hint_wait);
    for (u32 p = 0; p < 4; ++p) {
        if (status_bar(static_cast<int>(p)).turbo_uses > TURBO_HINT_USES) continue;
        R[0] = TURBO_HINT_MESSAGE;
        R[1] = p;
        call_routine("show_player_message"_routine);
    }
    return proc_sleep(HINT_LINGER, turbo_hint_end);
}
STRETCH(turbo_hint_end) { return proc_kill_self(); }

ROUTINE(match_cleanup_stub) { kill_processes_of(UNUSED_ID); }
