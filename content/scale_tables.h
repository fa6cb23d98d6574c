// Depth scale tables: for each band of court depth, how much a court
// object's picture is magnified. ScaleTableList holds 247 of them back to
// back; the content generator lays them out from scale_table_list_build.
#pragma once
#include <array>

#include "runtime/types.h"

#pragma pack(push, 1)
struct ScaleRow {
    u16 x_step;  // 8.8 source pixels per drawn pixel
    u16 y_step;
    u16 x_mag;   // 4.12 drawn size / source size
    u16 y_mag;
};
struct ScaleTable {
    ScaleRow rows[38];
};
#pragma pack(pop)
static_assert(sizeof(ScaleRow) == 8);
static_assert(sizeof(ScaleTable) == 304);

inline constexpr int SCALE_ROWS = 38;
inline constexpr int SCALE_TABLE_COUNT = 247;
inline constexpr int SCALE_SET2_OFFSET = 122;  // enlarged table = table + 122

// Body table of height class h (0-23) and width class w (0-4); height
// class 24 has one table, 123, of width class 4.
constexpr int scale_body_table(int h, int w) { return h < 24 ? 3 + 5 * h + w : 123; }

// The row an object at this projection depth reads. Depths from 1502 up
// would run past the 38 rows; they read the last one.
constexpr int scale_row_of_depth(s32 depth) {
    if (depth < 894) return 0;
    s32 row = (depth - 894) >> 4;
    return row > SCALE_ROWS - 1 ? SCALE_ROWS - 1 : row;
}

// One table from its row-0 steps (real numbers, 8.8 units).
ScaleTable scale_table_make(double x_step0, double y_step0);
// All 247 tables, numbered as ScaleTableList.
std::array<ScaleTable, SCALE_TABLE_COUNT> scale_table_list_build();
