#include <algorithm>
#include <iterator>

#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_tables.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"
#include "shell/sound_calls.h"

namespace {

constexpr u32 CYCLE_SOURCE = 1464;
constexpr u32 CYCLE_BYTES = 0x011F303F;  // colours 1-31 of 48 run over a cycle of 63
constexpr u32 CYCLE_TICKS = 2;

struct SavedRegisters {
    u32 r[32];
    SavedRegisters() { std::copy(std::begin(R.r), std::end(R.r), r); }
    void restore() const { std::copy(std::begin(r), std::end(r), R.r); }
};

}  // namespace

void play_sound_entry(u32 n) {
    const u32 r0 = R[0];
    R[0] = table_record(sound_call_table.name(), n);
    snd_call();
    R[0] = r0;
}

Addr new_object(Addr image, s32 x, s32 y, s32 depth, u32 flags, u32 id, Addr palette) {
    if (!object_free_list) return 0;
    const SavedRegisters keep;
    R[0] = static_cast<u32>(fx_make(x));
    R[1] = static_cast<u32>(fx_make(y));
    R[2] = image;
    R[3] = static_cast<u32>(depth);
    R[4] = palette;
    R[5] = flags;
    R[7] = id;
    R[9] = R[11] = 0;
    if (palette) obj_create_pal();
    else obj_create();
    const Addr obj = R[0];
    keep.restore();
    return obj;
}

void delete_objects(u32 id) {
    const u32 r0 = R[0];
    R[0] = id;
    obj_delete_class();
    R[0] = r0;
}

Addr start_process(u32 id, StretchFn entry, u32 r13, u32 r15, u32 r25, u32 r26) {
    const SavedRegisters keep;
    R[13] = r13;
    R[15] = r15;
    R[25] = r25;
    R[26] = r26;
    const Addr rec = proc_spawn(id, entry);
    keep.restore();
    return rec;
}

ROUTINE(page_reset) {
    display_hold_on();
    proc_kill_all();
    match_display = 0;
    camera_x = camera_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
}

STRETCH(page_button_exit) {
    play_sound_entry(EXIT_SOUND);
    R[0] = 1;
    return proc_return();
}

bool any_button_held() {
    const u32 r0 = R[0], r24 = R[24];
    input_held_buttons_any();
    const bool held = R[0] != 0;
    R[0] = r0;
    R[24] = r24;
    return held;
}

bool buyin_newly_pressed() {
    const u32 r0 = R[0], r24 = R[24];
    input_pressed_buyin_active();
    const bool pressed = R[0] != 0;
    R[0] = r0;
    R[24] = r24;
    return pressed;
}

STRETCH(button_wait_tick) {
    if (any_button_held()) {
        R[0] = 1;
        return proc_return();
    }
    if (R[26] == 0 || --R[26] == 0) {
        R[0] = 0;
        return proc_return();
    }
    return proc_sleep(1, button_wait_tick);
}

STRETCH(button_wait) {
    if (R[26] == 0) {
        R[0] = 0;
        return proc_return();
    }
    return proc_sleep(1, button_wait_tick);
}

STRETCH(page_poll_done) { return R[0] ? jump(page_button_exit) : proc_return(); }
STRETCH(page_poll) { return call(button_wait, page_poll_done); }

void page_heading(Addr heading, Addr style) {
    R[0] = 1;
    frontend_backdrop();
    load_style(style);
    print_text(heading, Justify::centre);
}

void start_colour_cycle() {
    start_process(PAGE_COMPANION_ID, palette_cycle_process, CYCLE_BYTES, cycle_palette,
                  palette_entry(CYCLE_SOURCE), CYCLE_TICKS);
}
