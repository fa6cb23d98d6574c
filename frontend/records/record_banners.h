// Record banners of the select screens.
#pragma once
#include "runtime/scheduler.h"

#pragma pack(push, 1)
// FullGameBannerData, one per player column.
struct BannerColumn {
    u32 drop_sound;     // SoundCallRecord
    u32 landing_sound;
    u32 flash_list;     // Palettes, ended by -1
    u32 palette;        // the column's own
    s16 x;
    s16 unused;
};
#pragma pack(pop)
static_assert(sizeof(BannerColumn) == 20);

// The banner column of player c (0-3); the pre-game flow's full-game
// banner drops there too.
const BannerColumn& banner_column_of(u32 c);

// Process (ID 0) of the team-select screen: the leaders of the people
// playing in best ranking, longest win streak, most points scored and
// fewest points allowed; ties all get the banner.
Flow select_leader_banners_process();
// Process (ID 0) started by a name entry once its record is attached,
// with r26 = that name-entry process: the honours of the record.
Flow select_record_banners_process();
// Sleeping subroutine: r15 = banner image, dropped into the column of the
// process's column word; r13 kept.
Flow select_drop_banner();
