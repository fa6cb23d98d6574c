#include "frontend/records/record_tables.h"

#include "content/table_image.h"
#include "frontend/records/rankings.h"
#include "frontend/records/record_objects.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "text/text.h"

s32& record_table_index = game_var<s32>("record_table_index");
s32& record_rows_moving = game_var<s32>("record_rows_moving");
// Room for a palette of 255 colours after its count word.
const Addr cycle_palette = game_block("cycle_palette", 2 + 2 * 255);

namespace {

const TableName layout("RecordTablesLayout");
const TableName sorts("RankingSortList");
const TableName pages("RankingPageList");
const TableName record_table_titles("RecordTableTitleList");
const TableName subtitles("RecordTableSubtitleList");
const TableName record_table_title_style("RecordTableTitleStyle");
const TableName subtitle_style("RecordTableSubtitleStyle");
const TableName pulse_list("RecordPulseList");

constexpr u32 TABLES = 9;
constexpr u32 FIRST_ROW_ID = 0x701, LAST_ROW_ID = 0x708;
constexpr u32 PULSE_ID = 0x4401, CYCLE_ID = 0x6D;
constexpr u32 TABLE_HOLD_TICKS = 318, FLY_HOLD_TICKS = 106, RISE_WAIT_TICKS = 159;
constexpr s32 RISE_SPEED = 10, FLY_SPEED = 30, FLY_GONE_X = 460;
constexpr u32 FLY_WATCH_TICKS = 40;

// Tables 3-8 are the eight-row lists that move.
bool rows_move() { return record_table_index >= 3; }

bool button_held() {
    input_held_buttons_any();
    return R[0] != 0;
}

void kill_process_class(u32 id) {
    R[0] = id;
    proc_kill_class();
}

// Glyphs of the rows flying out that have not yet stopped.
s32& rows_flying = game_var<s32>("record_rows_flying");

}  // namespace

// The frame at the left of the tables.
void record_tables_frame() {
    make_object(glob_image(466), 7, 0, 10, CreationFlags::SCREEN, 0);
    make_object(glob_image(467), 7, 181, 12, CreationFlags::SCREEN, 0);
}

void record_tables_titles() {
    const u32 t = static_cast<u32>(record_table_index);
    load_style(record_table_title_style.addr());
    print_text(table_record(record_table_titles.name(), t), Justify::centre);
    load_style(subtitle_style.addr());
    print_text(table_record(subtitles.name(), t), Justify::centre);
}

// r25 = the row's glyph ID, r26 = its target y: the row rises 10 pixels a
// tick until its first glyph stands on the target.
STRETCH(record_row_rise_step) {
    R[0] = R[25];
    R[1] = 0;
    obj_find_masked();
    const Addr first = R[0];
    const s32 target = static_cast<s32>(R[26]);
    auto anchor_y = [](const ObjectRecord& o) { return mem_cref<ImageHeaderNoPalette>(o.image).anchor_y; };
    if (first && fx_int(obj_record(first).y) + anchor_y(obj_record(first)) > target)
        return proc_sleep(1, record_row_rise_step);
    for_each_object_with_id(R[25], [&](ObjectRecord& o) {
        o.y_velocity = 0;
        o.y = fx_make(target - anchor_y(o));
    });
    --record_rows_moving;
    return proc_kill_self();
}

STRETCH(record_row_rise_process) {
    for_each_object_with_id(R[25], [](ObjectRecord& o) { o.y_velocity = fx_make(-RISE_SPEED); });
    return jump(record_row_rise_step);
}

STRETCH(record_process_end) { return proc_kill_self(); }

// r25 = the row's glyph ID: twice through the pulse list, 2 ticks an
// entry, 85 ticks after the last. r15 = place in the list, r26 = passes left.
STRETCH(record_row_pulse_step) {
    const u32 pair = mem_u32(pulse_list.addr() + 4 * R[15]);
    if (pair == 0) {
        R[15] = 0;
        --R[26];
        return proc_sleep(85, R[26] ? record_row_pulse_step : record_process_end);
    }
    for_each_object_with_id(R[25], [pair](ObjectRecord& o) { o.scale_pair = pair; });
    ++R[15];
    return proc_sleep(2, record_row_pulse_step);
}

STRETCH(record_row_pulse_process) {
    R[15] = 0;
    R[26] = 2;
    return proc_sleep(27, record_row_pulse_step);
}

// r25 = the lowest row's glyph ID: starts a pulse for each row, bottom row
// first, 10 ticks apart.
STRETCH(record_rows_pulse_next) {
    spawn_process(PULSE_ID, "record_row_pulse_process"_stretch, R[13], R[15], R[25], R[26]);
    if (--R[25] < FIRST_ROW_ID) return proc_kill_self();
    return proc_sleep(10, record_rows_pulse_next);
}

STRETCH(record_rows_pulse_starter) { return proc_sleep(10, record_rows_pulse_next); }

// Sleeping subroutine: r25 = first glyph ID, r26 = last. The rows fly out
// to the right one after another, 5 ticks apart; each glyph stops once it
// is past the screen's edge, for at most 40 ticks. The first ID waits on
// the process stack.
STRETCH(record_rows_fly_watch) {
    const u32 first = ps_pop();
    ps_push(first);
    for (u32 id = first; id <= R[26]; ++id)
        for_each_object_with_id(id, [](ObjectRecord& o) {
            if (o.x_velocity != 0 && fx_int(o.x) >= FLY_GONE_X) {
                o.x_velocity = 0;
                --rows_flying;
            }
        });
    if (rows_flying <= 0 || R[15]-- == 0) {
        ps_pop();
        return proc_return();
    }
    return proc_sleep(1, record_rows_fly_watch);
}

STRETCH(record_rows_fly_launch) {
    for_each_object_with_id(R[25], [](ObjectRecord& o) {
        o.x_velocity = fx_make(FLY_SPEED);
        o.y_velocity = 0;
        ++rows_flying;
    });
    if (R[25]++ < R[26]) return proc_sleep(5, record_rows_fly_launch);
    R[15] = FLY_WATCH_TICKS;
    return jump(record_rows_fly_watch);
}

STRETCH(record_rows_fly_out) {
    ps_push(R[25]);
    rows_flying = 0;
    return jump(record_rows_fly_launch);
}

// The sequence. r15 counts the ticks of its waits.
Flow record_tables_next();

STRETCH(record_tables_fly_hold) {
    if (button_held()) return jump(record_tables_next);
    if (R[15]-- == 0) {
        R[25] = FIRST_ROW_ID;
        R[26] = LAST_ROW_ID;
        return call(record_rows_fly_out, record_tables_next);
    }
    return proc_sleep(1, record_tables_fly_hold);
}

STRETCH(record_tables_hold) {
    if (button_held()) {
        kill_process_class(PULSE_ID);
        return jump_ref("page_button_exit"_stretch);
    }
    if (R[15]-- == 0) {
        kill_process_class(PULSE_ID);
        if (!rows_move()) return jump(record_tables_next);
        R[15] = FLY_HOLD_TICKS;
        return jump(record_tables_fly_hold);
    }
    return proc_sleep(1, record_tables_hold);
}

STRETCH(record_tables_hold_start) {
    R[15] = TABLE_HOLD_TICKS;
    return proc_sleep(25, record_tables_hold);
}

STRETCH(record_tables_wait_rows) {
    if (record_rows_moving == 0 || R[15]-- == 0) {
        spawn_process(PULSE_ID, "record_rows_pulse_starter"_stretch, R[13], R[15], LAST_ROW_ID, R[26]);
        return jump(record_tables_hold_start);
    }
    return proc_sleep(1, record_tables_wait_rows);
}

STRETCH(record_tables_printed) {
    if (record_table_index == 0) {
        display_enabled = 1;
        display_hold_off();
    }
    if (!rows_move()) return jump(record_tables_hold_start);
    R[15] = RISE_WAIT_TICKS;
    return jump(record_tables_wait_rows);
}

STRETCH(record_tables_show) {
    for (u32 id = TEXT_GLYPH_ID; id <= LAST_ROW_ID; ++id) delete_objects_with_id(id);
    record_tables_titles();
    const u32 t = static_cast<u32>(record_table_index);
    if (const CodeRef sort = mem_u32(table_record(sorts.name(), t))) call_routine(sort);
    return call_ref(mem_u32(table_record(pages.name(), t)), "record_tables_printed"_stretch);
}

STRETCH(record_tables_next) {
    if (++record_table_index < static_cast<s32>(TABLES)) return jump(record_tables_show);
    kill_process_class(CYCLE_ID);
    return proc_return();
}

STRETCH(record_tables_start) {
    screen_layout = layout.addr();
    screen_layout_build();
    R[0] = 1;
    call_routine("frontend_backdrop"_routine);
    record_tables_frame();
    // Colours 1-31 of 48 from PaletteTable entry 1464 cycle over 63 steps,
    // one every 2 ticks.
    spawn_process(CYCLE_ID, "palette_cycle_process"_stretch, 0x011F303F, cycle_palette,
                  palette_entry(1464), 2);
    record_table_index = 0;
    return jump(record_tables_show);
}

STRETCH(attract_record_tables) {
    rank_index_build();
    call_routine("page_reset"_routine);
    return proc_sleep(2, record_tables_start);
}
