// The player-record store: check words, slots through the real file,
// finding, attaching and choosing slots, the default records.
#include <filesystem>

#include "frontend/records/rankings.h"
#include "frontend/records/record_pages.h"
#include "runtime/scheduler.h"
#include "tests/frontend/records_fixture.h"

namespace {

using RecordStore = RecordsFixture;

PlayerRecord known_record() {
    PlayerRecord r = RecordsFixture::named("ABCDEF", {7, 8, 9, 10}, 10, 4);
    r.activity = 0x32;
    r.defeated_teams = 0x05;
    r.win_streak = 3;
    r.total_points = 0x40;
    r.created = 1;
    r.points_scored = 0x100;
    return r;
}

TEST_F(RecordStore, CheckWordOfAKnownRecord) {
    // 1 ^ games 0x0A ^ wins 4 ^ losses 6 ^ activity 0x32 ^ name 0x04030201
    // ^ PIN 0x0A090807 ^ mask 5 ^ streak 3 ^ total points 0x40 ^ created 1
    // ^ points scored 0x100 ^ the u16 of name letters 5-6, 0x0605.
    constexpr u32 expected = 0x0E0A0D7F;
    PlayerRecord r = known_record();
    mem_ref<PlayerRecord>(record_work) = r;
    R[9] = record_work;
    record_check_word();
    EXPECT_EQ(R[0], expected);

    // Losses are taken as games - wins; the unstored words are not covered.
    PlayerRecord& w = mem_ref<PlayerRecord>(record_work);
    w.losses = 12345;
    w.unused = 0xBEEF;
    w.teams_beaten = 77;
    w.teams_beaten_before = -3;
    w.rank_position = 409;
    record_check_word();
    EXPECT_EQ(R[0], expected);
    w.wins = 5;
    record_check_word();
    EXPECT_NE(R[0], expected);

    // An empty record's check word is 1.
    mem_ref<PlayerRecord>(record_work) = PlayerRecord{};
    record_check_word();
    EXPECT_EQ(R[0], 1u);
}

TEST_F(RecordStore, StoredRecordLoadsBackWithUnstoredFieldsRecomputed) {
    PlayerRecord r = known_record();
    r.check = 0xDEAD;  // stale, as after any update: the store writes a fresh one
    r.rank_position = 5;
    put(100, r);
    slot(100).losses = 999;  // arbitrary losses bytes in the file
    PlayerRecord& dest = player(2);
    dest = PlayerRecord{};
    dest.teams_beaten_before = 7;
    dest.rank_position = 33;
    R[25] = slot_addr(100);
    R[9] = in_game_record(2);
    record_load();
    EXPECT_EQ(R[9], in_game_record(2));
    EXPECT_EQ(dest.games, 10);
    EXPECT_EQ(dest.wins, 4);
    EXPECT_EQ(dest.losses, 6);
    EXPECT_EQ(dest.teams_beaten, 2);
    EXPECT_EQ(dest.created, 1);
    EXPECT_EQ(dest.points_scored, 0x100);
    EXPECT_EQ(dest.teams_beaten_before, 7);  // left alone
    EXPECT_EQ(dest.rank_position, 33);
    EXPECT_EQ(get(100).games, 10);  // not reset
}

TEST_F(RecordStore, RecordsSurviveTheRealFile) {
    PlayerRecord r = known_record();
    put(409, r);
    ASSERT_TRUE(records_save());
    const auto saved = read_file(data("RECORD.bin"));
    ASSERT_EQ(saved.size(), RECORD_BLOCK_SIZE);

    game_ram_clear();
    records_load();
    EXPECT_EQ(read_file(data("RECORD.bin")), saved);
    mem_ref<PlayerRecord>(in_game_record(0)) = named("ABCDEF", {7, 8, 9, 10});
    R[9] = in_game_record(0);
    record_find();
    EXPECT_EQ(R[25], slot_addr(409));
    EXPECT_EQ(R[26], 409u);
    PlayerRecord back = get(409);
    EXPECT_EQ(back.games, 10);
    EXPECT_EQ(back.points_scored, 0x100);
    EXPECT_EQ(get(0).games, 40);  // a default record
}

TEST_F(RecordStore, ACorruptedRecordIsResetWhenNextLoadedAndOnlyIt) {
    for (u32 n = 8; n < 20; ++n) put(n, named("PLAYER", {1, 2, 3, static_cast<u8>(n % 10 + 1)}, 7, 3));
    ASSERT_TRUE(records_save());
    auto bytes = read_file(data("RECORD.bin"));
    bytes[12 * sizeof(PlayerRecord) + 4] ^= 0x10;  // one bit of slot 12's wins
    write_file(data("RECORD.bin"), bytes);

    game_ram_clear();
    records_load();
    // Read as it is: nothing is reset when the file is read.
    const u8* block = mem_read_span(record_block, RECORD_BLOCK_SIZE);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block));

    rank_index_build();  // walks every slot
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        const u8* now = mem_read_span(slot_addr(n), sizeof(PlayerRecord));
        if (n == 12) continue;
        EXPECT_TRUE(std::equal(now, now + sizeof(PlayerRecord), bytes.begin() + n * sizeof(PlayerRecord))) << n;
    }
    EXPECT_EQ(slot(12).games, 0);
    EXPECT_EQ(slot(12).check, 1u);
    EXPECT_EQ(get(13).games, 7);

    // Its player finds nothing and starts afresh; an in-game copy loaded
    // from the bad slot is not left holding the bad bytes.
    slot(11).activity ^= 1;
    mem_ref<PlayerRecord>(in_game_record(1)) = named("PLAYER", {1, 2, 3, 2});
    R[9] = in_game_record(1);
    record_find();
    EXPECT_EQ(R[25], 0u);
    slot(13).games ^= 2;
    R[25] = slot_addr(13);
    R[9] = in_game_record(1);
    record_load();
    EXPECT_EQ(player(1).games, 0);
    EXPECT_EQ(player(1).wins, 0);
}

TEST_F(RecordStore, FindMatchesNameAndPinExactly) {
    put(300, named("ACE", {1, 2, 3, 4}, 3, 1));
    put(301, named("ACE Z", {1, 2, 3, 4}, 4, 1));
    put(409, named("ACE", {4, 3, 2, 1}, 5, 1));
    struct Case {
        const char* name;
        std::array<u8, 4> pin;
        Addr slot;
    } cases[] = {
        {"ACE", {1, 2, 3, 4}, slot_addr(300)},
        {"ACE", {4, 3, 2, 1}, slot_addr(409)},  // the last slot
        {"ACE Z", {1, 2, 3, 4}, slot_addr(301)},
        {"ACE  Z", {1, 2, 3, 4}, 0},  // another blank letter: another player
        {"ACE", {1, 2, 3, 5}, 0},
        {"ACEZ", {1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mem_ref<PlayerRecord>(in_game_record(3)) = named(c.name, c.pin);
        R[9] = in_game_record(3);
        record_find();
        EXPECT_EQ(R[25], c.slot);
    }
}

TEST_F(RecordStore, DefaultRecordsAreInstalledAndNobodyCanAttachToThem) {
    for (u32 n = 0; n < 8; ++n) {
        PlayerRecord d = get(n);
        SCOPED_TRACE(n);
        EXPECT_GE(d.games, 5);
        EXPECT_LE(d.wins, d.games);
        EXPECT_TRUE(record_has_name(d));
        EXPECT_EQ(d.activity, 1023);
        EXPECT_EQ(d.points_scored, 150);
        EXPECT_EQ(d.points_allowed, 350);
        EXPECT_EQ(d.created, 0);
        // Name entry writes PIN codes 1-11 (the digits and the blank key).
        for (u8 b : d.pin) EXPECT_TRUE(b == 0 || b > 12) << int(b);
    }
    EXPECT_EQ(get(8).games, 0);
}

TEST_F(RecordStore, AttachLoadsTheRecordWithItsRankOrOpensANewOne) {
    put(40, named("KIRA", {2, 2, 2, 2}, 30, 29));
    rank_index_build();
    rank_sort_wins();

    // The attaching process holds the record's address in its data.
    const Addr proc = game_block("test_attaching_process", sizeof(ProcessRecord));
    R[28] = proc;
    set_u32(proc + PROCESS_HEADER_SIZE + COLUMN_RECORD, in_game_record(1));
    player(1) = named("KIRA", {2, 2, 2, 2});
    record_attach();
    EXPECT_EQ(R[25], slot_addr(40));
    EXPECT_EQ(player(1).games, 30);
    EXPECT_EQ(player(1).rank_position, 2);  // behind the default record with 31 wins

    player(1) = named("NOBODY", {2, 2, 2, 2}, 12, 7);
    player(1).points_scored = 500;
    record_attach();
    EXPECT_EQ(R[25], 0u);
    EXPECT_EQ(player(1).games, 0);
    EXPECT_EQ(player(1).points_scored, 0);
    EXPECT_EQ(player(1).name[0], 14);
    EXPECT_EQ(player(1).pin[3], 2);
    EXPECT_EQ(player(1).rank_position, 410);
}

TEST_F(RecordStore, PickSlotTakesTheFirstEmptyThenTheLeastActive) {
    R[25] = 1;
    record_pick_slot();
    EXPECT_EQ(R[25], slot_addr(8));

    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        PlayerRecord r = named("FULL", {1, static_cast<u8>(n / 100 + 1), static_cast<u8>(n / 10 % 10 + 1),
                                        static_cast<u8>(n % 10 + 1)}, 6, 2);
        r.activity = n == 200 || n == 300 ? 3 : 500;
        put(n, r);
    }
    record_pick_slot();
    EXPECT_EQ(R[25], slot_addr(200));  // the earlier of two equal

    // A slot attached to a player of this game is never taken.
    player(2) = get(200);
    record_pick_slot();
    EXPECT_EQ(R[25], slot_addr(300));

    // None below 1024 (new created players): no slot, nothing to write.
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        PlayerRecord r = get(n);
        r.activity = 1024;
        put(n, r);
    }
    record_pick_slot();
    EXPECT_EQ(R[25], 0u);
    const auto before = std::vector<u8>(mem_read_span(record_block, RECORD_BLOCK_SIZE),
                                        mem_read_span(record_block, RECORD_BLOCK_SIZE) + RECORD_BLOCK_SIZE);
    R[9] = in_game_record(0);
    record_store();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), mem_read_span(record_block, RECORD_BLOCK_SIZE)));
}

TEST_F(RecordStore, SummariesShowOnlyRankedRecords) {
    empty_every_slot();
    PlayerRecord four = named("FOUR", {1, 1, 1, 1}, 4, 4);
    four.points_scored = 200;
    put(0, four);
    PlayerRecord five = named("FIVE", {1, 1, 1, 1}, 5, 5);
    five.points_scored = 353;
    five.points_allowed = 100;
    five.defeated_teams = 0xFFFFFFFF;
    five.win_streak = 5;
    five.reserved = 9;
    put(1, five);
    put(2, named("", {1, 1, 1, 1}, 9, 9));  // no name
    PlayerRecord lost = named("LOST", {1, 1, 1, 1}, 6, 0);
    lost.defeated_teams = 1;
    lost.win_streak = 2;
    put(3, lost);
    rank_index_build();
    const auto& s = [](u32 n) { return mem_cref<RecordSummary>(record_summaries + n * sizeof(RecordSummary)); };
    for (u32 n : {0u, 2u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s(n).wins, 0);
        EXPECT_EQ(s(n).scored_average, 500);
        EXPECT_EQ(s(n).allowed_average, 7000);
        EXPECT_NE(s(n).games, 0);
    }
    EXPECT_EQ(s(1).percentage, 1000);
    EXPECT_EQ(s(1).teams_beaten, 29);
    EXPECT_EQ(s(1).scored_average, 7060);
    EXPECT_EQ(s(1).allowed_average, 2000);
    EXPECT_EQ(s(1).reserved, 9);
    EXPECT_EQ(s(3).teams_beaten, 0);  // no wins: nothing but the averages
    EXPECT_EQ(s(3).win_streak, 0);
    EXPECT_EQ(s(3).allowed_average, 0);
    EXPECT_EQ(mem_u32(rank_index + 4 * 3), record_summaries + 3 * sizeof(RecordSummary));

    R[1] = 0xFFFFFFFF;
    records_count_teams();
    EXPECT_EQ(R[0], 29u);
}

}  // namespace
