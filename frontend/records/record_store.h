// The player-record store: loading and storing slots with their check
// words, finding a record by name and PIN, attaching an in-game record to
// its slot, choosing a slot for a new record, the default records, the
// ranking summaries and the rank counts, the created players' bonus.
// Register-file routines; none sleeps but the bonus award. A slot is named by its address (r25), an in-game or scratch
// record by its address (r9).
#pragma once
#include "frontend/records/player_record.h"
#include "runtime/scheduler.h"

void record_check_word();     // r9 record; r0 := its check word
void record_load();           // r25 slot, r9 destination (kept); a bad slot is emptied
void record_load_to_work();   // r25 slot, into record_work
void record_store();          // r9 record, r25 slot (0: nothing stored)
void record_find();           // r9 record with name and PIN; r25 := used slot or 0, r26 := slot number
void record_attach();         // the current process's record (its column's record field); r25 := its slot or 0
void record_pick_slot();      // r25 := slot for a new record, 0 when none can be taken
void records_count_teams();   // r1 mask; r0 := teams beaten (bits 0-28)
void rank_index_build();      // all summaries and the index in slot order
void rank_find_record();      // r5 slot number; r2 := rank position (411 absent), r15 := index entry or 0
void rank_compute_offensive();  // r0 scored average x 100; r0 := offensive rank
void rank_compute_defensive();  // r0 allowed average x 100; r0 := defensive rank

// Registered, so the shell can call it by name for a missing file.
void records_init();          // every slot empty, then the 8 default records

// Sleeping subroutine of the end-of-game statistics page, before the
// records are updated: a created player whose side won earns 2 total
// points every third win, shown for a while.
Flow records_award_bonus_points();

// Used by the other record routines.
const PlayerRecord& record_load_slot(u32 n);  // slot n through record_work, verified
Addr record_find_slot(Addr record);    // the used slot with the record's name and PIN, or 0
Addr record_attach_to(Addr record);    // record_attach for a given record; its slot or 0
bool summary_has_data(const RecordSummary& s);  // ranks: 5 or more games and a name
RecordSummary& summary_at_place(u32 place);     // 1-based place in the index
