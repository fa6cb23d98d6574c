// The world records: best win streak and most points, rebounds and assists
// in one game, each with its holder's name and PIN.
#include <cstring>

#include "content/table_image.h"
#include "frontend/records/record_store.h"
#include "frontend/records/team_world_records.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/records_file.h"

const Addr world_work = game_block("world_work", sizeof(WorldRecordTable));
const Addr world_stage = game_block("world_stage", sizeof(WorldRecordTable));

namespace {

// The default holders, each of their ten name and PIN bytes stored 0x40
// above the code it installs, with the starting values.
const TableName world_record_default_table("WorldRecordDefaultTable");
constexpr u8 DEFAULT_CODE_BIAS = 0x40;

// Game statistics counters the records read.
constexpr int STAT_TWO_POINTERS = 1, STAT_THREE_POINTERS = 3, STAT_OFFENSIVE_REBOUNDS = 7,
              STAT_DEFENSIVE_REBOUNDS = 8, STAT_ASSISTS = 12;

WorldRecordTable& work() { return mem_ref<WorldRecordTable>(world_work); }

void store_world() {
    work().check = 1;
    std::memcpy(mem_write_span(world_stage, sizeof(WorldRecordTable)), &work(), sizeof(WorldRecordTable));
    std::memcpy(mem_write_span(world_records_addr(), sizeof(WorldRecordTable)), mem_read_span(world_stage, sizeof(WorldRecordTable)),
                sizeof(WorldRecordTable));
}

// The table's check word is 1 whatever the entries hold; a valid table
// carries exactly that.
void load_world() {
    std::memcpy(mem_write_span(world_stage, sizeof(WorldRecordTable)), mem_read_span(world_records_addr(), sizeof(WorldRecordTable)),
                sizeof(WorldRecordTable));
    std::memcpy(&work(), mem_read_span(world_stage, sizeof(WorldRecordTable)), sizeof(WorldRecordTable));
    if (work().check != 1) {
        records_keep_damaged_copy();
        world_records_reset();
    }
}

int held_by(const PlayerRecord& r) {
    int n = 0;
    for (const WorldRecordEntry& e : work().entries)
        if (std::memcmp(e.name, r.name, 10) == 0) ++n;
    return n;
}

// Takes over entry e when value is strictly above it.
void beat(WorldRecordEntry& e, const PlayerRecord& r, s32 value) {
    const u16 v = static_cast<u16>(value);
    if (v <= e.value) return;
    std::memcpy(e.name, r.name, 6);
    std::memcpy(e.pin, r.pin, 4);
    e.value = v;
}

}  // namespace

ROUTINE(world_records_reset) {
    const Addr table = world_record_default_table.addr();
    for (u32 i = 0; i < WORLD_RECORD_COUNT; ++i) {
        WorldRecordEntry e = mem_load<WorldRecordEntry>(table + i * sizeof(WorldRecordEntry));
        for (u8& b : e.name) b = static_cast<u8>(b - DEFAULT_CODE_BIAS);
        for (u8& b : e.pin) b = static_cast<u8>(b - DEFAULT_CODE_BIAS);
        work().entries[i] = e;
    }
    store_world();
}

void world_records_load() {
    load_world();
    R[9] = world_work;
}

void world_records_count_held() {
    load_world();
    R[29] = static_cast<u32>(held_by(mem_cref<PlayerRecord>(R[2])));
}

ROUTINE(world_records_update) {
    load_world();
    for (u32 p = 0; p < 4; ++p) {
        const PlayerRecord& r = mem_cref<PlayerRecord>(in_game_record(p));
        if (!(took_part_mask & (1u << p)) || !record_has_name(r) || r.games < 0) continue;
        const s32* stats = &game_stats[16 * p];
        WorldRecordEntry* e = work().entries;
        beat(e[0], r, r.win_streak);
        beat(e[1], r, 2 * stats[STAT_TWO_POINTERS] + 3 * stats[STAT_THREE_POINTERS]);
        beat(e[2], r, stats[STAT_OFFENSIVE_REBOUNDS] + stats[STAT_DEFENSIVE_REBOUNDS]);
        beat(e[3], r, stats[STAT_ASSISTS]);
    }
    store_world();
}
