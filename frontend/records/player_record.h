// The records image saved as "RECORD.bin" and the records it holds: 410
// player records, 29 team records, the world-record table and the team
// play counts, all little-endian, each with a check word that is verified
// when the record is next loaded (never when the file is read).
#pragma once
#include <cstddef>

#include "game/player_record.h"  // PlayerRecord: one definition for the game and the store
#include "runtime/types.h"
#include "shell/records_file.h"

#pragma pack(push, 1)

// One line of the ranking summaries, rebuilt from the slots.
struct RecordSummary {
    u16 slot;
    u16 games;
    u16 wins;
    u16 percentage;      // wins x 1000 / games
    u16 teams_beaten;
    u16 win_streak;
    u16 scored_average;  // points scored x 100 / games; 500 without data
    u16 allowed_average; // 7000 without data
    u16 reserved;        // the record's reserved field
};

struct TeamRecord {
    u16 points_scored;   // sums of halved scores, 16-bit, wrapping
    u16 points_allowed;
    u16 wins;
    u16 check;           // 1 ^ the three words
};

// team_work: a team record with its two ranks.
struct TeamWork {
    u16 points_scored;
    u16 points_allowed;
    u16 wins;
    u16 offensive_rank;
    u16 defensive_rank;
    u16 check;
};

struct WorldRecordEntry {
    u8 name[6];   // the holder's name and PIN, as in a PlayerRecord
    u8 pin[4];
    u16 value;
};

struct WorldRecordTable {
    WorldRecordEntry entries[4];  // best win streak; most points, rebounds, assists in one game
    u16 check;                    // 1 in every valid table
};
#pragma pack(pop)

static_assert(sizeof(PlayerRecord) == 120);
static_assert(offsetof(PlayerRecord, wins) == 4 && offsetof(PlayerRecord, losses) == 8 &&
              offsetof(PlayerRecord, activity) == 12 && offsetof(PlayerRecord, name) == 16 &&
              offsetof(PlayerRecord, pin) == 22 && offsetof(PlayerRecord, unused) == 26 &&
              offsetof(PlayerRecord, defeated_teams) == 28 && offsetof(PlayerRecord, teams_beaten) == 32 &&
              offsetof(PlayerRecord, teams_beaten_before) == 36 && offsetof(PlayerRecord, win_streak) == 40 &&
              offsetof(PlayerRecord, rank_position) == 44 && offsetof(PlayerRecord, total_points) == 48 &&
              offsetof(PlayerRecord, height_class) == 52 && offsetof(PlayerRecord, head_number) == 84 &&
              offsetof(PlayerRecord, created) == 88 && offsetof(PlayerRecord, nickname) == 92 &&
              offsetof(PlayerRecord, points_scored) == 96 && offsetof(PlayerRecord, points_allowed) == 100 &&
              offsetof(PlayerRecord, uniform) == 104 && offsetof(PlayerRecord, reserved) == 108 &&
              offsetof(PlayerRecord, privileges) == 112 && offsetof(PlayerRecord, check) == 116);
static_assert(sizeof(RecordSummary) == 18 && offsetof(RecordSummary, scored_average) == 12 &&
              offsetof(RecordSummary, allowed_average) == 14);
static_assert(sizeof(TeamRecord) == 8 && sizeof(TeamWork) == 12);
static_assert(sizeof(WorldRecordEntry) == 12 && sizeof(WorldRecordTable) == 50);

inline constexpr u32 PLAYER_RECORD_SLOTS = 410;
inline constexpr u32 TEAM_COUNT = 29;
inline constexpr u32 WORLD_RECORD_COUNT = 4;

// Where each part sits in the records image.
inline constexpr u32 TEAM_RECORDS_OFFSET = PLAYER_RECORD_SLOTS * sizeof(PlayerRecord) + 2;
inline constexpr u32 WORLD_RECORDS_OFFSET = TEAM_RECORDS_OFFSET + TEAM_COUNT * sizeof(TeamRecord) + 2;
inline constexpr u32 TEAM_PLAY_COUNTS_OFFSET = WORLD_RECORDS_OFFSET + sizeof(WorldRecordTable);
static_assert(TEAM_RECORDS_OFFSET == 49202 && WORLD_RECORDS_OFFSET == 49436 &&
              TEAM_PLAY_COUNTS_OFFSET == 49486);
static_assert(TEAM_PLAY_COUNTS_OFFSET + TEAM_COUNT * 4 == RECORD_BLOCK_SIZE);

inline constexpr s32 RECORD_MAX_GAMES = 1023;
inline constexpr s32 RECORD_MAX_ACTIVITY = 1023;
inline constexpr s32 RECORD_NEW_ACTIVITY = 50;  // a new record's, and what each stored game adds

// Summaries of records without ranking data carry these averages.
inline constexpr u16 NO_DATA_SCORED = 500;
inline constexpr u16 NO_DATA_ALLOWED = 7000;
// A record ranks (is "eligible") from this many games on, with a name.
inline constexpr s32 RANKED_GAMES = 5;
// Rank position of a record not in the index, and of a player without one.
inline constexpr s32 RANK_ABSENT = 411;
inline constexpr s32 RANK_NEW = 410;

// Game memory of the store.
extern const Addr record_work;       // scratch: the last slot loaded by a walk
extern const Addr record_stage;      // scratch: a slot on its way in or out
extern const Addr record_summaries;  // 410 RecordSummary, entry n for slot n
extern const Addr rank_index;        // 410 u32 summary addresses, in ranking order
extern const Addr team_work;         // TeamWork
extern const Addr team_stage;        // TeamRecord
extern const Addr world_work;        // WorldRecordTable
extern const Addr world_stage;       // WorldRecordTable

inline Addr slot_addr(u32 n) { return record_block + n * static_cast<u32>(sizeof(PlayerRecord)); }
inline Addr in_game_record(u32 player) { return player_records + player * static_cast<u32>(sizeof(PlayerRecord)); }
inline Addr team_record_addr(u32 t) { return record_block + TEAM_RECORDS_OFFSET + t * static_cast<u32>(sizeof(TeamRecord)); }
inline Addr team_play_count_addr(u32 t) { return record_block + TEAM_PLAY_COUNTS_OFFSET + 4 * t; }
inline Addr world_records_addr() { return record_block + WORLD_RECORDS_OFFSET; }

// A name is set when its first letter code is above 0 (read as signed).
inline bool record_has_name(const PlayerRecord& r) { return static_cast<s8>(r.name[0]) > 0; }
