// The process data of a name-entry column (the name and PIN entry and
// create player use one layout).
#pragma once
#include <cstddef>

#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "runtime/types.h"

// Ticks a held stick waits before the cursor first repeats, then between
// repeats (the name and PIN entry and create player's name entry alike).
inline constexpr s32 ENTRY_FIRST_REPEAT = 22, ENTRY_NEXT_REPEAT = 15;

#pragma pack(push, 1)
struct NameEntryState {
    s32 cursor_cell;
    u32 entry_id;      // 0x701-0x704 for players 1-4
    s32 columns;
    s32 cell_count;
    u32 cells;         // EntryCellTable
    s32 grid_x, grid_y;
    u32 grid_list;
    s32 stage;         // 0 letters, 1 PIN, 2 done
    u32 cursor_object;
    u32 name_row[6];   // the six letter objects
    u32 pin_row[4];    // the four PIN marks
    s32 position;      // 0-5 a name letter, 6-9 a PIN digit
    s32 label_x;
    s32 player;
    s32 tick_count;
    u32 record_field;
    s32 centre_x;      // of the name and PIN rows
};
#pragma pack(pop)
static_assert(offsetof(NameEntryState, name_row) == 40 && offsetof(NameEntryState, pin_row) == 64);
static_assert(offsetof(NameEntryState, player) == 88 && offsetof(NameEntryState, record_field) == 96);
static_assert(offsetof(NameEntryState, centre_x) == 100 && sizeof(NameEntryState) == 104);

// The data of the name-entry process running now.
inline NameEntryState& entry_state() { return proc_data<NameEntryState>(R[28]); }
