// The team records, the world records and the team play counts of the
// records image, and the three updates the end of every game runs, in
// this order with the display held: records_end_of_game,
// team_records_end_of_game, world_records_update, as one update of the
// image (RecordsUpdate, shell/records_file.h) that the game's end commits.
// Register-file routines; none sleeps.
#pragma once
#include "frontend/records/player_record.h"

void team_record_load();        // r0 team 0-28; team_work := its record; r9 := team_work, r2 := team_stage
void team_record_load_ranks();  // r0 team; the same with both ranks; r9 := team_work; r1 kept
void team_records_end_of_game();

void world_records_load();      // world_work := the table (defaults when bad); r9 := world_work
void world_records_count_held();  // r2 PlayerRecord; r29 := world records it holds (0-4)
void world_records_update();    // keeps r9, r11, r25 and r26

void records_end_of_game();

// Registered, so the shell can call them by name for a missing file.
void team_records_reset();      // every team record 0, 0, 0 (check 1); every play count 0
void world_records_reset();     // the four default world records, stored
