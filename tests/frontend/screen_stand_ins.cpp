/*
 * Gives the code registry small bodies for names that the record pages call. Some do nothing at
 * all; the others keep just the effect a caller can see, such as a cleared display, copied colours
 * or a team number in R2. Routines take and return values through the registers in R, while
 * stretches return the next step of their process. Each name passes through one helper, which asks
 * the registry before it adds anything, so a second call adds nothing.
 */
#include "tests/frontend/screen_stand_ins.h"

#include <algorithm>
#include <deque>

#include "content/table_image.h"
#include "frontend/records/record_tables.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

namespace {

// The page reset of the attract pages: display held, every other process
// ended, the camera home.
void stand_in_page_reset() {
    display_hold_on();
    proc_kill_all();
    match_display = 0;
    camera_x = camera_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
}

void stand_in_backdrop() {}

// r15 = RAM palette, r25 = source: its first colours copied once.
STRETCH(stand_in_palette_cycle_idle) { return proc_sleep(0x7FFF, stand_in_palette_cycle_idle); }
STRETCH(stand_in_palette_cycle) {
    // The smaller of two counts wins: bits 8 to 15 of R13 and the source's leading count. R13 =
    // 0x0A00 with a source of 16 colours copies 10.
    const u16 n = static_cast<u16>(std::min<u32>((R[13] >> 8) & 0xFF, mem_u16(R[25])));
    set_u16(R[15], n);
    for (u32 i = 0; i < n; ++i) set_u16(R[15] + 2 + 2 * i, mem_u16(R[25] + 2 + 2 * i));
    return jump(stand_in_palette_cycle_idle);
}

STRETCH(stand_in_page_button_exit) { return proc_return(); }

// The select screens' column labels.
void stand_in_label() {}

// r1 = mask: the first team whose bit is clear.
void stand_in_first_unbeaten_team() {
    u32 t = 0;
    while (t < 29 && (R[1] >> t & 1)) ++t;
    // Bits 0 to 2 set give team 3; all 29 set stop the loop at 29 and give team 0.
    R[2] = t < 29 ? t : 0;
}

void stand_in_screen_bounce() {}

void stand_in(const char* name, CodeKind kind, void (*fn)()) {
    // Static, so the registrars outlive the call; a deque never moves its elements as it grows at
    // the end.
    static std::deque<CodeRegistrar> registered;
    if (!code_known(code_ref(name), kind)) registered.emplace_back(name, kind, fn);
}

}  // namespace

void register_screen_stand_ins() {
    stand_in("page_reset", CodeKind::Routine, stand_in_page_reset);
    stand_in("frontend_backdrop", CodeKind::Routine, stand_in_backdrop);
    stand_in("palette_cycle_process", CodeKind::Stretch, reinterpret_cast<void (*)()>(&stand_in_palette_cycle));
    stand_in("page_button_exit", CodeKind::Stretch, reinterpret_cast<void (*)()>(&stand_in_page_button_exit));
    stand_in("show_stats_label", CodeKind::Routine, stand_in_label);
    stand_in("show_entry_label", CodeKind::Routine, stand_in_label);
    stand_in("first_unbeaten_team", CodeKind::Routine, stand_in_first_unbeaten_team);
    stand_in("screen_bounce", CodeKind::Routine, stand_in_screen_bounce);
}
