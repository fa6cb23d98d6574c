// The end-of-game updates of the player, team and world records, and the
// records image they leave on disk.
#include "frontend/records/team_world_records.h"
#include "runtime/game_globals.h"
#include "shell/input.h"
#include "tests/frontend/records_fixture.h"

namespace {

struct EndOfGame : RecordsFixture {
    void SetUp() override {
        RecordsFixture::SetUp();
        team_choice[0] = 4;
        team_choice[1] = 9;
    }
    // Sets up a game: final scores, who took part and who is human now.
    static void game(s32 side1, s32 side2, u32 took_part, u32 humans) {
        team_scores[0] = side1;
        team_scores[1] = side2;
        took_part_mask = took_part;
        human_mask = humans;
    }
    // In-game record p as name entry leaves it: attached to its slot.
    static void enter(u32 p, const std::string& name, std::array<u8, 4> pin) {
        player(p) = named(name, pin);
        record_attach_to(in_game_record(p));
    }
    static Addr slot_of(u32 p) { return record_find_slot(in_game_record(p)); }
    static WorldRecordEntry world(u32 i) { return mem_cref<WorldRecordTable>(world_records_addr()).entries[i]; }
    // As the game's end runs the three: one update, committed.
    static void end_game() {
        RecordsUpdate update;
        records_end_of_game();
        team_records_end_of_game();
        world_records_update();
        update.commit();
    }
};

TEST_F(EndOfGame, ScoresAreLimitedAndWinnersGainWinsStreaksAndTeams) {
    enter(0, "WINNER", {1, 2, 3, 4});
    enter(1, "MATE", {1, 2, 3, 4});
    enter(2, "LOSER", {1, 2, 3, 4});
    player(0).win_streak = 63;
    player(2).win_streak = 9;
    game(90, 15, 0xF, 0xF);
    records_end_of_game();
    EXPECT_EQ(player(0).points_scored, 80);
    EXPECT_EQ(player(0).points_allowed, 20);
    EXPECT_EQ(player(2).points_scored, 20);
    EXPECT_EQ(player(2).points_allowed, 80);
    EXPECT_EQ(player(0).wins, 1);
    EXPECT_EQ(player(1).wins, 1);
    EXPECT_EQ(player(2).wins, 0);
    EXPECT_EQ(player(0).win_streak, 63);
    EXPECT_EQ(player(1).win_streak, 1);
    EXPECT_EQ(player(2).win_streak, 0);
    EXPECT_EQ(player(0).defeated_teams, 1u << 9);
    EXPECT_EQ(player(0).teams_beaten, 1);  // reloaded from its slot
    EXPECT_EQ(player(2).defeated_teams, 0u);

    // Side 1 loses 10 to 30.
    enter(0, "OTHER", {1, 2, 3, 4});
    game(10, 30, 0x1, 0x1);
    records_end_of_game();
    EXPECT_EQ(player(0).points_scored, 20);
    EXPECT_EQ(player(0).points_allowed, 30);
    EXPECT_EQ(player(0).games, 1);
    EXPECT_EQ(player(0).wins, 0);
}

TEST_F(EndOfGame, SomeTeamsCountAsBeatenOnlyWhenTheComputerPlayedThem) {
    struct Case {
        s32 lost_team;
        u32 took_part;
        u32 expected;
    } cases[] = {
        {18, 0xF, 0},         // a person played team 18: not counted
        {18, 0x3, 1u << 18},  // only the computer did
        {17, 0xF, 1u << 17},
        {-1, 0x3, 0},         // a side without a team
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost_team);
        enter(0, "WINNER", {static_cast<u8>(c.lost_team + 2), 1, 1, 1});
        team_choice[1] = c.lost_team;
        game(50, 40, c.took_part, 0x1);
        records_end_of_game();
        EXPECT_EQ(player(0).defeated_teams, c.expected);
    }
}

TEST_F(EndOfGame, RecordsAreStoredAgedAndRanked) {
    put(20, named("REGLAR", {5, 5, 5, 5}, 7, 4));
    PlayerRecord busy = get(20);
    busy.activity = 1000;
    put(20, busy);
    enter(0, "REGLAR", {5, 5, 5, 5});
    enter(1, "NEWBIE", {6, 6, 6, 6});
    enter(2, "LEFT", {7, 7, 7, 7});  // took part, but no longer human at the end
    game(60, 40, 0x7, 0x3);
    records_end_of_game();

    PlayerRecord regular = get(20);
    EXPECT_EQ(regular.games, 8);
    EXPECT_EQ(regular.wins, 5);
    EXPECT_EQ(regular.activity, 1023);  // + 50, at most 1023
    EXPECT_EQ(player(0).teams_beaten_before, 0);
    EXPECT_EQ(player(0).teams_beaten, 1);
    const Addr newbie = slot_of(1);
    ASSERT_EQ(newbie, slot_addr(8));  // the first empty slot
    EXPECT_EQ(get(8).games, 1);
    EXPECT_EQ(get(8).activity, 50);
    EXPECT_EQ(slot_of(2), 0u);
    EXPECT_EQ(get(0).activity, 1022);  // every stored record ages
    // Rank positions of the wins order: 5 wins in 8 games passes the
    // default record with 5 wins in 12; a single game does not rank.
    EXPECT_EQ(player(0).rank_position, 6);
    EXPECT_GT(player(1).rank_position, 9);
}

TEST_F(EndOfGame, ANewRecordNeverEvictsAnotherPlayerOfTheGame) {
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        PlayerRecord r = named("FULL", {2, static_cast<u8>(n / 100 + 1), static_cast<u8>(n / 10 % 10 + 1),
                                        static_cast<u8>(n % 10 + 1)}, 6, 2);
        r.activity = n == 50 ? 1 : n == 60 ? 3 : 400;
        put(n, r);
    }
    player(1) = get(50);  // the least active record is player 1's
    record_attach_to(in_game_record(1));
    enter(0, "NEWBIE", {1, 1, 1, 1});
    game(50, 40, 0x3, 0x3);
    records_end_of_game();
    EXPECT_EQ(get(50).games, 7);  // player 1's record was kept and updated
    EXPECT_EQ(slot_of(0), slot_addr(60));
}

TEST_F(EndOfGame, WithNoSlotToTakeTheGameGoesOnUnrecorded) {
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        PlayerRecord r = named("MADE", {2, static_cast<u8>(n / 100 + 1), static_cast<u8>(n / 10 % 10 + 1),
                                        static_cast<u8>(n % 10 + 1)}, 0, 0);
        r.created = 1;
        r.activity = 1025;  // created players, not yet aged below 1024
        put(n, r);
    }
    enter(0, "NEWBIE", {1, 1, 1, 1});
    enter(2, "MADE", {2, 1, 1, 8});  // slot 7
    game(50, 60, 0x5, 0x5);
    end_game();
    EXPECT_EQ(slot_of(0), 0u);
    EXPECT_EQ(get(7).games, 1);
    EXPECT_EQ(get(7).wins, 1);
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n)
        EXPECT_EQ(get(n).games, n == 7 ? 1 : 0) << n;
}

TEST_F(EndOfGame, EveryGameIsSavedAtOnce) {
    enter(0, "SAVED", {3, 3, 3, 3});
    game(50, 40, 0x1, 0x1);
    end_game();
    const auto file = read_file(data("RECORD.bin"));
    ASSERT_EQ(file.size(), RECORD_BLOCK_SIZE);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), mem_read_span(record_block, RECORD_BLOCK_SIZE)));

    // A restart finds the record as it was left.
    game_ram_clear();
    records_load();
    player(3) = named("SAVED", {3, 3, 3, 3});
    const Addr slot = record_find_slot(in_game_record(3));
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(mem_cref<PlayerRecord>(slot).wins, 1);
}

TEST_F(EndOfGame, WorldRecordsGoOnlyToStrictlyBetterValues) {
    enter(0, "FIRST", {1, 1, 1, 1});
    enter(1, "NAMELESS", {1, 1, 1, 1});
    player(1).name[0] = 0;
    enter(2, "SECOND", {1, 1, 1, 1});
    enter(3, "OUT", {1, 1, 1, 1});
    auto stat = [](u32 p, int c) -> s32& { return game_stats[16 * p + c]; };
    stat(0, 1) = 6;   // 12 points: above 10
    stat(2, 1) = 3;   // 6 + 6 = 12 points: equal, the first holder stays
    stat(2, 3) = 2;
    stat(0, 7) = 2;   // 3 rebounds: equal to the default, not taken
    stat(0, 8) = 1;
    stat(2, 12) = 5;  // 5 assists
    stat(1, 12) = 50; // no name
    stat(3, 12) = 60; // did not take part
    player(0).win_streak = 2;
    game(50, 40, 0x7, 0x7);
    world_records_update();
    EXPECT_EQ(world(0).value, 2);
    EXPECT_EQ(world(0).name[0], 12);  // still the default holder
    EXPECT_EQ(world(1).value, 12);
    EXPECT_EQ(world(1).name[0], 6);   // "F"IRST
    EXPECT_EQ(world(2).value, 3);
    EXPECT_EQ(world(3).value, 5);
    EXPECT_EQ(world(3).name[0], 19);  // "S"ECOND

    R[2] = in_game_record(0);
    world_records_count_held();
    EXPECT_EQ(R[29], 1u);
    R[2] = in_game_record(2);
    world_records_count_held();
    EXPECT_EQ(R[29], 1u);
}

TEST_F(EndOfGame, WorldTableIsValidExactlyWhenItsCheckWordIsOne) {
    WorldRecordTable& t = mem_ref<WorldRecordTable>(world_records_addr());
    for (u32 i = 0; i < 4; ++i) t.entries[i] = {{9, 9, 9, 9, 9, 9}, {1, 2, 3, 4}, static_cast<u16>(100 + i)};
    t.check = 1;
    world_records_load();
    EXPECT_EQ(R[9], world_work);
    EXPECT_EQ(mem_cref<WorldRecordTable>(world_work).entries[3].value, 103);
    t.check = 0;
    world_records_load();
    const u16 defaults[4] = {2, 10, 3, 4};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(world(i).value, defaults[i]);
        // Default holders have letters for names and a PIN no keypad writes.
        EXPECT_GE(world(i).name[0], 1);
        EXPECT_LE(world(i).name[0], 26);
        for (u8 b : world(i).pin) EXPECT_TRUE(b == 0 || b > 12);
    }
    EXPECT_EQ(t.check, 1);
}

TEST_F(EndOfGame, TeamRecordsKeepHalfTheScoresOfTeamsPeoplePlayed) {
    game(61, 40, 0x2, 0x2);
    team_records_end_of_game();
    auto team = [](u32 t) { return mem_cref<TeamRecord>(team_record_addr(t)); };
    EXPECT_EQ(team(4).points_scored, 30);
    EXPECT_EQ(team(4).points_allowed, 20);
    EXPECT_EQ(team(4).wins, 1);
    EXPECT_EQ(team(4).check, 1 ^ 30 ^ 20 ^ 1);
    EXPECT_EQ(mem_s32(team_play_count_addr(4)), 1);
    EXPECT_EQ(team(9).points_scored, 0);  // only the computer played it
    EXPECT_EQ(mem_s32(team_play_count_addr(9)), 0);

    // Ranks count every other team with a larger sum, team 0 included.
    mem_ref<TeamRecord>(team_record_addr(0)) = {100, 5, 0, static_cast<u16>(1 ^ 100 ^ 5)};
    R[0] = 4;
    R[1] = 0x1234;
    team_record_load_ranks();
    const TeamWork& w = mem_cref<TeamWork>(team_work);
    EXPECT_EQ(w.offensive_rank, 2);
    EXPECT_EQ(w.defensive_rank, 1);
    EXPECT_EQ(R[1], 0x1234u);

    // One bad team record resets them all, play counts too.
    mem_ref<TeamRecord>(team_record_addr(20)).wins ^= 1;
    R[0] = 20;
    team_record_load();
    EXPECT_EQ(team(4).points_scored, 0);
    EXPECT_EQ(team(0).points_scored, 0);
    EXPECT_EQ(mem_s32(team_play_count_addr(4)), 0);
    EXPECT_EQ(team(20).check, 1);
}

}  // namespace
