// A player's record on screen: the three statistics pages and the list of
// beaten teams in his column of the name-entry and create-player screens,
// and his card on the post-game record cards page.
#pragma once
#include "runtime/scheduler.h"

// The fields of the process whose column shows a record (the name-entry
// state; create player uses the same layout), as offsets in its data.
inline constexpr u32 COLUMN_TEXT_ID = 4;    // glyph object ID of the column's texts
inline constexpr u32 COLUMN_PLAYER = 88;    // player 0-3, whose buttons turn the pages
inline constexpr u32 COLUMN_RECORD = 96;    // the player's in-game PlayerRecord
inline constexpr u32 COLUMN_CENTRE_X = 100;

// Sleeping subroutine: the pages of the current process's record, each
// turned by a button of its player or after a while.
Flow record_stats_pages();
void record_page_setup();       // font 3, label palette, the column's text ID and centre
void record_print_team_list();  // r0 = teams beaten, r1 = the record: beaten or still to beat
void record_card_print();       // r25 = player 0-3
