#include "frontend/records.h"

#include <cstring>

#include "runtime/coderef.h"
#include "runtime/memory.h"

// The 8 default player records and the world-record holders' names are
// installed by the player-record store once it exists; until then every
// slot starts empty and the world records have no holders.

namespace {
// Starting values of the best win streak and the most points, rebounds and
// assists in one game.
constexpr u16 WORLD_RECORD_START[WORLD_RECORD_COUNT] = {2, 10, 3, 4};
}  // namespace

ROUTINE(records_init) {
    u8* slots = mem_write_span(record_block, PLAYER_RECORD_SLOTS * PLAYER_RECORD_SIZE);
    std::memset(slots, 0, PLAYER_RECORD_SLOTS * PLAYER_RECORD_SIZE);
    for (u32 s = 0; s < PLAYER_RECORD_SLOTS; ++s)
        set_u32(record_block + s * PLAYER_RECORD_SIZE + PLAYER_RECORD_CHECK, 1);
}

ROUTINE(team_records_reset) {
    for (u32 t = 0; t < TEAM_COUNT; ++t) {
        Addr r = record_block + TEAM_RECORDS_OFFSET + t * TEAM_RECORD_SIZE;
        set_u16(r, 0);
        set_u16(r + 2, 0);
        set_u16(r + 4, 0);
        set_u16(r + 6, 1);
        set_s32(record_block + TEAM_PLAY_COUNTS_OFFSET + 4 * t, 0);
    }
}

ROUTINE(world_records_reset) {
    for (u32 e = 0; e < WORLD_RECORD_COUNT; ++e) {
        Addr r = record_block + WORLD_RECORDS_OFFSET + e * WORLD_RECORD_SIZE;
        std::memset(mem_write_span(r, 10), 0, 10);
        set_u16(r + 10, WORLD_RECORD_START[e]);
    }
    set_u16(record_block + WORLD_RECORDS_CHECK, 1);
}
