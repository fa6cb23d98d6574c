#include "frontend/records/record_store.h"

#include <bit>
#include <cstring>

#include "content/table_image.h"
#include "frontend/records/record_pages.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"  // PROCESS_HEADER_SIZE
#include "shell/records_file.h"

const Addr record_work = game_block("record_work", sizeof(PlayerRecord));
const Addr record_stage = game_block("record_stage", sizeof(PlayerRecord));
const Addr record_summaries = game_block("record_summaries", PLAYER_RECORD_SLOTS * sizeof(RecordSummary));
const Addr rank_index = game_block("rank_index", PLAYER_RECORD_SLOTS * 4);

namespace {

const TableName default_record_table("DefaultRecordTable");

// DefaultRecordTable: 8 entries of 17 bytes.
#pragma pack(push, 1)
struct DefaultRecord {
    u8 name[6];
    u8 pin[4];
    u8 games, wins, win_streak;
    u32 defeated_teams;
};
#pragma pack(pop)
static_assert(sizeof(DefaultRecord) == 17);
constexpr u32 DEFAULT_RECORDS = 8;

PlayerRecord& rec(Addr a) { return mem_ref<PlayerRecord>(a); }

u32 slot_number(Addr slot) {
    u32 off = slot - record_block;
    if (slot < record_block || off % sizeof(PlayerRecord) || off / sizeof(PlayerRecord) >= PLAYER_RECORD_SLOTS)
        fatalf("not a player-record slot: %08X", slot);
    return off / static_cast<u32>(sizeof(PlayerRecord));
}

bool is_used(const PlayerRecord& r) { return r.games != 0 || r.created > 0; }

bool same_name_and_pin(const u8* a, const u8* b) { return std::memcmp(a, b, 10) == 0; }

u32 le32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// 1 XOR the words of every stored field, the losses taken as games - wins;
// the unstored words at 26, 32, 36 and 44 are not covered.
u32 check_word_of(const PlayerRecord& r) {
    PlayerRecord c = r;
    c.losses = c.games - c.wins;
    const u8* b = reinterpret_cast<const u8*>(&c);
    u32 w = 1;
    for (u32 off : {0u, 4u, 8u, 12u, 16u, 22u, 28u, 40u}) w ^= le32(b + off);
    for (u32 off = 48; off <= 112; off += 4) w ^= le32(b + off);
    u16 half;
    std::memcpy(&half, b + 20, 2);
    return w ^ half;
}

// The stored fields: games to PIN, the mask, the streak and offsets 48-119.
void copy_stored_fields(PlayerRecord& to, const PlayerRecord& from) {
    to.games = from.games;
    to.wins = from.wins;
    to.activity = from.activity;
    std::memcpy(to.name, from.name, 6);
    std::memcpy(to.pin, from.pin, 4);
    to.defeated_teams = from.defeated_teams;
    to.win_streak = from.win_streak;
    std::memcpy(&to.total_points, &from.total_points, sizeof(PlayerRecord) - offsetof(PlayerRecord, total_points));
}

void clear_record(Addr a) { std::memset(mem_write_span(a, sizeof(PlayerRecord)), 0, sizeof(PlayerRecord)); }

// Writes a record's stored fields into a slot, through the staging copy,
// with the check word of what is written (the source's own check word may
// be stale: every update changes fields without recomputing it).
void store_slot(Addr source, Addr slot) {
    PlayerRecord& src = rec(source);
    src.losses = src.games - src.wins;
    PlayerRecord& stage = rec(record_stage);
    std::memset(&stage, 0, sizeof stage);
    copy_stored_fields(stage, src);
    stage.losses = src.losses;
    stage.check = check_word_of(stage);
    std::memcpy(mem_write_span(slot, sizeof(PlayerRecord)), &stage, sizeof stage);
}

// Loads a slot into dest; false, with the slot emptied and dest holding an
// empty record (its unstored fields left alone), when its check word fails.
bool load_slot(Addr slot, Addr dest) {
    std::memcpy(mem_write_span(record_stage, sizeof(PlayerRecord)), mem_read_span(slot, sizeof(PlayerRecord)),
                sizeof(PlayerRecord));
    const PlayerRecord& stage = rec(record_stage);
    PlayerRecord& d = rec(dest);
    copy_stored_fields(d, stage);
    d.losses = d.games - d.wins;
    d.teams_beaten = std::popcount(d.defeated_teams & ALL_TEAMS_BEATEN);
    if (check_word_of(d) == d.check) return true;
    records_keep_damaged_copy();
    clear_record(record_work);
    store_slot(record_work, slot);
    if (dest != record_work) {
        copy_stored_fields(d, rec(record_stage));
        d.losses = 0;
        d.teams_beaten = 0;
    }
    return false;
}

// The four in-game records that have a name: their slots are never taken
// for a new record, so no player of a game evicts another.
bool attached_to_a_player(const PlayerRecord& slot_rec) {
    for (u32 p = 0; p < 4; ++p) {
        const PlayerRecord& r = rec(in_game_record(p));
        if (record_has_name(r) && same_name_and_pin(r.name, slot_rec.name)) return true;
    }
    return false;
}

Addr pick_slot() {
    Addr best = 0;
    s32 lowest = RECORD_MAX_ACTIVITY + 1;
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        load_slot(slot_addr(n), record_work);
        const PlayerRecord& w = rec(record_work);
        if (!is_used(w)) return slot_addr(n);
        if (w.activity < lowest && !attached_to_a_player(w)) {
            lowest = w.activity;
            best = slot_addr(n);
        }
    }
    return best;
}

RecordSummary& summary(u32 n) { return mem_ref<RecordSummary>(record_summaries + n * sizeof(RecordSummary)); }

void build_summary(u32 n) {
    load_slot(slot_addr(n), record_work);
    const PlayerRecord& w = rec(record_work);
    RecordSummary s{};
    s.slot = static_cast<u16>(n);
    s.games = static_cast<u16>(w.games);
    s.scored_average = NO_DATA_SCORED;
    s.allowed_average = NO_DATA_ALLOWED;
    if (w.games >= RANKED_GAMES && record_has_name(w)) {
        const s64 games = w.games;
        if (w.wins != 0) {
            s.wins = static_cast<u16>(w.wins);
            s.percentage = static_cast<u16>(s64{w.wins} * 1000 / games);
            s.teams_beaten = static_cast<u16>(w.teams_beaten);
            s.win_streak = static_cast<u16>(w.win_streak);
        }
        s.scored_average = static_cast<u16>(s64{w.points_scored} * 100 / games);
        s.allowed_average = static_cast<u16>(s64{w.points_allowed} * 100 / games);
        s.reserved = static_cast<u16>(w.reserved);
    }
    summary(n) = s;
}

// 1-based place of a slot's summary in the index; 411 when absent.
// An index not built since the records were loaded holds no entries.
const RecordSummary* index_entry(u32 place) {
    const Addr ref = mem_u32(rank_index + 4 * (place - 1));
    return ref ? &mem_cref<RecordSummary>(ref) : nullptr;
}

u32 rank_place_of(u16 slot) {
    for (u32 place = 1; place <= PLAYER_RECORD_SLOTS; ++place) {
        const RecordSummary* s = index_entry(place);
        if (s && s->slot == slot) return place;
    }
    return RANK_ABSENT;
}

// Entries with data whose average passes the test.
template <class Better>
u32 count_better(Better better) {
    u32 n = 0;
    for (u32 place = 1; place <= PLAYER_RECORD_SLOTS; ++place) {
        const RecordSummary* s = index_entry(place);
        if (s && summary_has_data(*s) && better(*s)) ++n;
    }
    return n;
}

}  // namespace

bool summary_has_data(const RecordSummary& s) {
    return s.games >= RANKED_GAMES && s.slot < PLAYER_RECORD_SLOTS && static_cast<s8>(mem_u8(slot_addr(s.slot) + 16)) > 0;
}

RecordSummary& summary_at_place(u32 place) {
    if (place < 1 || place > PLAYER_RECORD_SLOTS) fatalf("rank place %u out of range", place);
    return mem_ref<RecordSummary>(mem_u32(rank_index + 4 * (place - 1)));
}

const PlayerRecord& record_load_slot(u32 n) {
    load_slot(slot_addr(n), record_work);
    return rec(record_work);
}

Addr record_find_slot(Addr record) {
    const PlayerRecord& r = rec(record);
    u8 key[10];
    std::memcpy(key, r.name, 10);
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        load_slot(slot_addr(n), record_work);
        const PlayerRecord& w = rec(record_work);
        if (is_used(w) && same_name_and_pin(w.name, key)) return slot_addr(n);
    }
    return 0;
}

Addr record_attach_to(Addr record) {
    Addr slot = record_find_slot(record);
    PlayerRecord& r = rec(record);
    if (slot) {
        load_slot(slot, record);
        r.rank_position = static_cast<s32>(rank_place_of(static_cast<u16>(slot_number(slot))));
        return slot;
    }
    u8 keep[12];  // name, PIN and the unused word
    std::memcpy(keep, r.name, 12);
    const u32 check = r.check;
    clear_record(record);
    std::memcpy(r.name, keep, 12);
    r.check = check;
    r.rank_position = RANK_NEW;
    return 0;
}

void record_check_word() { R[0] = check_word_of(rec(R[9])); }

void record_load() {
    slot_number(R[25]);
    load_slot(R[25], R[9]);
}

void record_load_to_work() {
    slot_number(R[25]);
    load_slot(R[25], record_work);
}

void record_store() {
    if (R[25] == 0) return;  // no slot could be had: the game goes on without a record
    slot_number(R[25]);
    store_slot(R[9], R[25]);
}

void record_find() {
    R[25] = record_find_slot(R[9]);
    if (R[25]) R[26] = slot_number(R[25]);
}

void record_attach() {
    const Addr record = mem_u32(R[28] + PROCESS_HEADER_SIZE + COLUMN_RECORD);
    R[25] = record_attach_to(record);
}

void record_pick_slot() { R[25] = pick_slot(); }

void records_count_teams() { R[0] = static_cast<u32>(std::popcount(R[1] & ALL_TEAMS_BEATEN)); }

ROUTINE(records_init) {
    clear_record(record_work);
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) store_slot(record_work, slot_addr(n));
    const Addr table = default_record_table.addr();
    for (u32 n = 0; n < DEFAULT_RECORDS; ++n) {
        DefaultRecord d = mem_load<DefaultRecord>(table + n * sizeof(DefaultRecord));
        clear_record(record_work);
        PlayerRecord& w = rec(record_work);
        std::memcpy(w.name, d.name, 6);
        std::memcpy(w.pin, d.pin, 4);
        w.games = d.games;
        w.wins = d.wins;
        w.win_streak = d.win_streak;
        w.defeated_teams = d.defeated_teams;
        w.activity = RECORD_MAX_ACTIVITY;
        w.points_scored = 150;
        w.points_allowed = 350;
        store_slot(record_work, slot_addr(n));
    }
}

void rank_index_build() {
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        build_summary(n);
        set_u32(rank_index + 4 * n, record_summaries + n * static_cast<u32>(sizeof(RecordSummary)));
    }
}

void rank_find_record() {
    const u32 place = rank_place_of(static_cast<u16>(R[5]));
    R[2] = place;
    R[15] = place == RANK_ABSENT ? 0 : rank_index + 4 * (place - 1);
}

// The number of records with data that score v or more a game: the best
// scorer is 1, and records tied on an average all take the lowest of their
// places. Records without data never count.
void rank_compute_offensive() {
    const u16 v = static_cast<u16>(R[0]);
    R[0] = count_better([v](const RecordSummary& s) { return s.scored_average >= v; });
}

// One place for every record with data and a better average: ties share
// the better place, and records without data never count.
void rank_compute_defensive() {
    const u16 v = static_cast<u16>(R[0]);
    R[0] = 1 + count_better([v](const RecordSummary& s) { return s.allowed_average < v; });
}
