// The records image saved as "RECORD.bin" (the record block): 410 player
// records, 29 team records, the world-record table and the team play
// counts, each part with check words that the record routines verify when
// they use it.
#pragma once
#include "runtime/types.h"
#include "shell/records_file.h"

inline constexpr u32 PLAYER_RECORD_SIZE = 120;
inline constexpr u32 PLAYER_RECORD_SLOTS = 410;
inline constexpr u32 PLAYER_RECORD_CHECK = 116;  // offset of the check word
inline constexpr u32 TEAM_COUNT = 29;
inline constexpr u32 TEAM_RECORD_SIZE = 8;
inline constexpr u32 TEAM_RECORDS_OFFSET = PLAYER_RECORD_SLOTS * PLAYER_RECORD_SIZE + 2;
inline constexpr u32 WORLD_RECORDS_OFFSET = TEAM_RECORDS_OFFSET + TEAM_COUNT * TEAM_RECORD_SIZE + 2;
inline constexpr u32 WORLD_RECORD_SIZE = 12;
inline constexpr u32 WORLD_RECORD_COUNT = 4;
inline constexpr u32 WORLD_RECORDS_CHECK = WORLD_RECORDS_OFFSET + WORLD_RECORD_COUNT * WORLD_RECORD_SIZE;
inline constexpr u32 TEAM_PLAY_COUNTS_OFFSET = WORLD_RECORDS_CHECK + 2;
static_assert(TEAM_RECORDS_OFFSET == 49202 && WORLD_RECORDS_OFFSET == 49436 &&
              TEAM_PLAY_COUNTS_OFFSET == 49486);
static_assert(TEAM_PLAY_COUNTS_OFFSET + TEAM_COUNT * 4 == RECORD_BLOCK_SIZE);

// Registered routines, called by the shell by name when there is no
// records file; plain calls that cannot fail.
// Every player slot empty (zeros, check word 1).
void records_init();
// Every team record 0, 0, 0 with check word 1; every play count 0.
void team_records_reset();
// The four world records at their starting values, check word 1.
void world_records_reset();
