// Record and leader banners in the real program: which banners fall into
// which column, in what order, one at a time, landing, flashing and going.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "content/table_image.h"
#include "frontend/records/rankings.h"
#include "frontend/records/record_banners.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_store.h"
#include "frontend/records/team_world_records.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/input.h"
#include "tests/harness/harness.h"

namespace {

STRETCH(test_name_entry_idle) { return proc_sleep(0x7FFF, test_name_entry_idle); }

struct Fall {
    u32 record;  // GlobImageTable record of the banner
    int x;
};

struct Banners : ::testing::Test {
    Harness h;
    std::map<Addr, u32> banner_records;  // image -> record number, every banner picture
    std::vector<Fall> falls;
    int most_falling = 0;

    void SetUp() override {
        h.stop_processes();
        for (u32 n = 736; n <= 803; ++n) banner_records[table_record("GlobImageTable", n)] = n;
        for (u32 n = 721; n <= 724; ++n) banner_records[table_record("GlobImageTable", n)] = n;
    }
    static PlayerRecord& player(u32 p) { return mem_ref<PlayerRecord>(in_game_record(p)); }
    static void name(u32 p, const char* n, s32 games) {
        player(p) = PlayerRecord{};
        for (std::size_t i = 0; n[i]; ++i) player(p).name[i] = static_cast<u8>(n[i] - 'A' + 1);
        for (u8& b : player(p).pin) b = static_cast<u8>(p + 1);
        player(p).games = games;
    }
    // Runs, noting each banner when it first appears and how many fall at
    // once.
    void watch(int ticks, const char* png = nullptr, int png_at = 0) {
        std::map<Addr, Addr> before;  // banner objects of the last tick and their images
        for (int t = 0; t < ticks; ++t) {
            h.run_ticks(1);
            if (png && t == png_at) {
                EXPECT_TRUE(h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/" + png));
            }
            std::map<Addr, Addr> now;
            int falling = 0;
            for (Addr o = object_list; o; o = obj_record(o).link) {
                const ObjectRecord& r = obj_record(o);
                auto it = banner_records.find(r.image);
                if (it == banner_records.end()) continue;
                now[o] = r.image;
                auto b = before.find(o);
                if (b == before.end() || b->second != r.image) falls.push_back({it->second, fx_int(r.x)});
                falling += r.y_velocity != 0;
                EXPECT_LE(fx_int(r.y), 183);
            }
            before = now;
            most_falling = std::max(most_falling, falling);
        }
    }
    int banners_left() const {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += banner_records.count(obj_record(o).image) != 0;
        return n;
    }
};

TEST_F(Banners, APlayersHonoursFallIntoHisColumnOneAfterAnother) {
    // Player 2's stored record: created, ranked 3rd, on a streak, every
    // team beaten, the best defence of the store, a world record.
    name(1, "MOSS", 30);
    PlayerRecord& r = player(1);
    r.wins = 25;
    r.created = 1;
    r.win_streak = 7;
    r.defeated_teams = ALL_TEAMS_BEATEN;
    r.points_scored = 300;  // 10.00 a game: 4th of the store's scorers
    r.points_allowed = 90;  // 3.00: the fewest allowed
    R[9] = in_game_record(1);
    R[25] = slot_addr(20);
    record_store();
    rank_index_build();
    rank_sort_wins();
    record_attach_to(in_game_record(1));
    ASSERT_EQ(r.rank_position, 2);
    WorldRecordTable& w = mem_ref<WorldRecordTable>(world_records_addr());
    std::memcpy(w.entries[3].name, r.name, 10);

    R[28] = process_list_head();
    const Addr entry = proc_spawn(0, test_name_entry_idle);
    set_u32(entry + PROCESS_HEADER_SIZE + COLUMN_PLAYER, 1);
    set_u32(entry + PROCESS_HEADER_SIZE + COLUMN_RECORD, in_game_record(1));
    R[26] = entry;
    ASSERT_NE(proc_spawn(0, select_record_banners_process), 0u);
    watch(700, "record_banners.png", 30);

    // Created, top 5, streak, all beaten, best defence, top-5 scorer,
    // world record: in player 2's pictures, at his column's x.
    const std::vector<u32> expected = {741, 745, 797, 801, 765, 777, 757};
    ASSERT_EQ(falls.size(), expected.size());
    for (std::size_t i = 0; i < falls.size(); ++i) {
        EXPECT_EQ(falls[i].record, expected[i]) << i;
        EXPECT_EQ(falls[i].x, 105);
    }
    EXPECT_EQ(most_falling, 1);  // one falls at a time
    EXPECT_EQ(banners_left(), 0);
}

TEST_F(Banners, AFourGameRecordEarnsNoPointsBanners) {
    name(0, "ROOKIE", 4);
    player(0).rank_position = 11;
    player(0).points_allowed = 40;
    R[28] = process_list_head();
    const Addr entry = proc_spawn(0, test_name_entry_idle);
    set_u32(entry + PROCESS_HEADER_SIZE + COLUMN_PLAYER, 0);
    set_u32(entry + PROCESS_HEADER_SIZE + COLUMN_RECORD, in_game_record(0));
    R[26] = entry;
    proc_spawn(0, select_record_banners_process);
    watch(200);
    EXPECT_TRUE(falls.empty());
}

TEST_F(Banners, LeadersAmongThePeoplePlaying) {
    const Addr leader[4] = {table_record("LeaderBannerList", 0), table_record("LeaderBannerList", 1),
                            table_record("LeaderBannerList", 2), table_record("LeaderBannerList", 3)};
    for (int i = 0; i < 4; ++i) banner_records[mem_u32(leader[i])] = 1000 + i;
    name(0, "ANN", 10);
    name(1, "BOB", 10);
    name(2, "CAL", 10);
    name(3, "CPU", 90);  // the computer's slot never leads
    struct Stats {
        s32 rank, streak, scored, allowed;
    } stats[4] = {{3, 4, 500, 300}, {9, 4, 400, 200}, {50, 1, 600, 900}, {1, 40, 9000, 1}};
    for (u32 p = 0; p < 4; ++p) {
        player(p).rank_position = stats[p].rank;
        player(p).win_streak = stats[p].streak;
        player(p).points_scored = stats[p].scored;
        player(p).points_allowed = stats[p].allowed;
    }
    human_mask = 0x7;
    R[28] = process_list_head();
    proc_spawn(0, select_leader_banners_process);
    watch(900, "leader_banners.png", 20);
    // Ranking: ANN; streak: ANN and BOB; points: CAL; fewest allowed: BOB.
    const std::vector<std::pair<u32, int>> expected = {{1002, 13}, {1001, 13}, {1001, 105}, {1003, 207}, {1000, 105}};
    ASSERT_EQ(falls.size(), expected.size());
    for (std::size_t i = 0; i < falls.size(); ++i) {
        EXPECT_EQ(falls[i].record, expected[i].first) << i;
        EXPECT_EQ(falls[i].x, expected[i].second) << i;
    }
}

TEST_F(Banners, NoLeadersWithOneNamedRecordOrNobodyPlaying) {
    for (u32 humans : {0xFu, 0x0u}) {
        SCOPED_TRACE(humans);
        name(0, "ANN", 10);
        if (!humans) name(1, "BOB", 3);  // two named records, both the computer's
        human_mask = humans;
        R[28] = process_list_head();
        proc_spawn(0, select_leader_banners_process);
        watch(100);
        EXPECT_TRUE(falls.empty());
    }
}

}  // namespace
