// Ranking orders and rank counts over the summaries of the slots.
#include "frontend/records/rankings.h"
#include "tests/frontend/records_fixture.h"

namespace {

struct Rankings : RecordsFixture {
    void SetUp() override {
        RecordsFixture::SetUp();
        empty_every_slot();
    }
    // A ranked record: games, wins and point sums.
    static void put_ranked(u32 n, s32 games, s32 wins, s32 scored = 0, s32 allowed = 0) {
        PlayerRecord r = named("RANKED", {1, static_cast<u8>(n / 100 + 1), static_cast<u8>(n / 10 % 10 + 1),
                                          static_cast<u8>(n % 10 + 1)}, games, wins);
        r.points_scored = scored;
        r.points_allowed = allowed;
        put(n, r);
    }
    static std::vector<u16> top_slots(u32 count) {
        std::vector<u16> v;
        for (u32 place = 1; place <= count; ++place) v.push_back(summary_at_place(place).slot);
        return v;
    }
    static u32 rank(void (*compute)(), u32 average) {
        R[0] = average;
        compute();
        return R[0];
    }
};

TEST_F(Rankings, EqualRecordsKeepThePreviousOrder) {
    put_ranked(30, 600, 1);  // 1 win, 1 per mille: equal to slot 31 on wins,
    put_ranked(31, 900, 1);  // percentage and teams, but with more games
    put_ranked(12, 40, 20);
    put_ranked(9, 40, 10);
    rank_index_build();
    rank_sort_games();
    EXPECT_EQ(top_slots(4), (std::vector<u16>{31, 30, 12, 9}));
    rank_sort_wins();
    EXPECT_EQ(top_slots(4), (std::vector<u16>{12, 9, 31, 30}));

    R[5] = 30;
    rank_find_record();
    EXPECT_EQ(R[2], 4u);
    EXPECT_EQ(mem_u32(R[15]), record_summaries + 30 * sizeof(RecordSummary));
    R[5] = 410;
    rank_find_record();
    EXPECT_EQ(R[2], 411u);
    EXPECT_EQ(R[15], 0u);
}

TEST_F(Rankings, EveryRankedRecordCountsIncludingTheLastPlace) {
    // Averages x 100: slot 409 (the last place of the index) is the best
    // defender; slot 5 scores exactly 70.00, the value that also marks a
    // record without data.
    put_ranked(0, 10, 5, 300, 400);   // 30.00 / 40.00
    put_ranked(5, 10, 5, 700, 500);   // 70.00 / 50.00
    put_ranked(409, 10, 5, 200, 250); // 20.00 / 25.00
    PlayerRecord few = named("FEW", {1, 1, 1, 1}, 4, 4);  // 4 games: no data
    few.points_scored = 400;
    put(200, few);
    rank_index_build();

    EXPECT_EQ(rank(rank_compute_defensive, 4000), 2u);  // only slot 409 allowed fewer
    EXPECT_EQ(rank(rank_compute_defensive, 2500), 1u);
    EXPECT_EQ(rank(rank_compute_defensive, 8000), 4u);  // records without data (7000) never count
    EXPECT_EQ(rank(rank_compute_offensive, 7000), 1u);
    EXPECT_EQ(rank(rank_compute_offensive, 3000), 2u);  // behind 70.00 only
    EXPECT_EQ(rank(rank_compute_offensive, 2000), 3u);
    EXPECT_EQ(rank(rank_compute_offensive, 100), 3u);   // records without data (500) never count
    put_ranked(100, 10, 5, 300, 900);
    rank_index_build();
    EXPECT_EQ(rank(rank_compute_offensive, 3000), 3u);  // two on 30.00 both take the lower place
}

TEST_F(Rankings, ThreeRecordsTiedAtTheTopEachScoreThird) {
    put_ranked(0, 10, 5, 600, 400);
    put_ranked(7, 10, 5, 600, 400);
    put_ranked(300, 10, 5, 600, 400);
    put_ranked(301, 10, 5, 200, 400);
    rank_index_build();
    rank_sort_scored();
    EXPECT_EQ(rank(rank_compute_offensive, 6000), 3u);
    EXPECT_EQ(rank(rank_compute_offensive, 2000), 4u);
    // The defensive rank keeps the better place for ties.
    EXPECT_EQ(rank(rank_compute_defensive, 4000), 1u);
}

TEST_F(Rankings, AverageOrdersPutRecordsWithDataFirstWhereverTheySit) {
    put_ranked(0, 10, 5, 300, 400);
    // slots 1-299 are empty (0 games): they hold no record back
    put_ranked(300, 10, 6, 300, 7500);  // 75.00 allowed, beyond the no-data mark
    put_ranked(301, 10, 5, 250, 200);
    put_ranked(409, 10, 9, 300, 400);   // ties slot 0 on the average, more wins
    rank_index_build();
    rank_sort_allowed();
    EXPECT_EQ(top_slots(4), (std::vector<u16>{301, 409, 0, 300}));
    rank_sort_scored();
    EXPECT_EQ(top_slots(4), (std::vector<u16>{409, 300, 0, 301}));
}

TEST_F(Rankings, OverallStreakAndTeamsOrders) {
    // 4 x percentage + wins + streak + teams: a 4020, b 3851, c 4012.
    PlayerRecord a = named("AAA", {1, 1, 1, 1}, 10, 10);
    a.win_streak = 10;
    PlayerRecord b = named("BBB", {1, 1, 1, 1}, 20, 19);
    b.win_streak = 3;
    b.defeated_teams = ALL_TEAMS_BEATEN;
    PlayerRecord c = named("CCC", {1, 1, 1, 1}, 12, 12);
    put(0, a);
    put(1, b);
    put(2, c);
    rank_index_build();
    rank_sort_overall();
    EXPECT_EQ(top_slots(3), (std::vector<u16>{0, 2, 1}));
    rank_sort_streak();
    EXPECT_EQ(top_slots(3), (std::vector<u16>{0, 1, 2}));
    rank_sort_teams();
    EXPECT_EQ(top_slots(3), (std::vector<u16>{1, 2, 0}));
}

}  // namespace
