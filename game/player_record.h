// PlayerRecord: a person's 120-byte record, the form of the 410 slots of
// the record block saved as "RECORD.bin", of the four in-game copies
// player_records (one per court player) and of the record store's work
// records. One definition for the on-court game and the front end.
#pragma once
#include <cstddef>

#include "runtime/memory.h"

#pragma pack(push, 1)
struct PlayerRecord {
    s32 games;              // 1-1023 in a used record; negative: no record
    s32 wins;
    s32 losses;             // games - wins, recomputed by every load and store
    s32 activity;
    u8 name[6];             // letter codes
    u8 pin[4];
    u16 unused;
    u32 defeated_teams;     // bit t: team t beaten; 0x1FFFFFFF all 29
    s32 teams_beaten;
    s32 teams_beaten_before;
    s32 win_streak;
    s32 rank_position;
    s32 total_points;
    // The created player's part (offsets 52-115).
    s32 height_class;       // 0-10
    s32 weight_class;       // 0-10, even
    s32 speed_rating;
    s32 power_rating;
    s32 shooting_rating;
    s32 dunk_rating;
    s32 third_rating;
    s32 fourth_rating;
    s32 head_number;        // 0-52
    s32 created;            // above 0: a created player
    s32 nickname;
    s32 points_scored;
    s32 points_allowed;
    u32 uniform;            // uniform choice; bit 6 the alternate set
    u32 reserved;
    u32 privileges;         // privilege bits of a created player
    u32 check;
};
#pragma pack(pop)
static_assert(sizeof(PlayerRecord) == 120);
static_assert(offsetof(PlayerRecord, name) == 16 && offsetof(PlayerRecord, pin) == 22);
static_assert(offsetof(PlayerRecord, defeated_teams) == 28 && offsetof(PlayerRecord, teams_beaten) == 32);
static_assert(offsetof(PlayerRecord, win_streak) == 40 && offsetof(PlayerRecord, total_points) == 48);
static_assert(offsetof(PlayerRecord, height_class) == 52 && offsetof(PlayerRecord, head_number) == 84);
static_assert(offsetof(PlayerRecord, created) == 88 && offsetof(PlayerRecord, uniform) == 104);
static_assert(offsetof(PlayerRecord, privileges) == 112 && offsetof(PlayerRecord, check) == 116);

inline constexpr u32 ALL_TEAMS_BEATEN = 0x1FFFFFFF;
inline constexpr u32 UNIFORM_ALTERNATE = 0x40;
// Privilege bits of a created player.
inline constexpr u32 PRIVILEGE_BIG_HEAD = 1u << 2;
inline constexpr u32 PRIVILEGE_MATE_BIG_HEAD = 1u << 4;  // big head for his computer team-mate
inline constexpr u32 PRIVILEGE_LOOSE_BALL_REACH = 1u << 5;
inline constexpr u32 PRIVILEGE_STRONG_MATE = 1u << 6;    // stronger computer team-mate

// The four in-game copies, player 0 first (player_record_ptrs points at them).
extern const Addr player_records;
inline PlayerRecord& player_record(int p) { return mem_ref<PlayerRecord>(player_records + (p & 3) * sizeof(PlayerRecord)); }
