// Record banners of the select screens.
#pragma once
#include "runtime/scheduler.h"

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
