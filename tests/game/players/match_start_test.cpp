#include <string>

#include "game/players/placement.h"
#include "runtime/fatal.h"
#include "tests/game/court_fixture.h"

namespace {

struct Start {
    u32 id;
    s32 facing, x, depth, frame;
};
constexpr Start kStarts[4] = {{0x1000, 0x30, 120, 1094, 1766},
                              {0x1100, 0x20, 180, 1139, 1762},
                              {0x1200, 0x70, 235, 1149, 1770},
                              {0x1300, 0x70, 280, 1189, 1770}};

using MatchStart = CourtMatch;

TEST_F(MatchStart, FourPlayersStandAtTheirStartsWithBodiesHeadsAndShadows) {
    h.run_ticks(2);
    h.start_match({});
    h.run_ticks(1);  // every player process has created its body
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        ASSERT_NE(player_procs[p], 0u);
        EXPECT_EQ(proc_record(player_procs[p]).id, kStarts[p].id);
        EXPECT_EQ(frame_of(body(p)), kStarts[p].frame);
        // The frame's anchor (the feet) lands on the start.
        const auto& f = mem_cref<PlayerFrameHeader>(body(p).image);
        EXPECT_EQ(fx_int(body(p).x) + f.image.anchor_x, 7992 + kStarts[p].x);
        EXPECT_EQ(fx_int(body(p).z), kStarts[p].depth);
        EXPECT_EQ(player(p).facing, kStarts[p].facing);
        EXPECT_EQ(obj_record(player_objects[p]).owner, player_procs[p]);
    }
    h.run_ticks(5);
    EXPECT_EQ(players_ready, 1);
    const s32 first_moves[4] = {57, 55, 55, 57};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const PlayerProcess& pp = player(p);
        EXPECT_EQ(pp.player_number, p);
        EXPECT_EQ(pp.teammate, player_procs[p ^ 1]);
        EXPECT_EQ(pp.sequence, first_moves[p]);
        EXPECT_EQ(pp.defend_hoop_x, p < 2 ? 7825 : 8559);
        EXPECT_EQ(pp.attack_hoop_x, p < 2 ? 8559 : 7825);
        ASSERT_NE(pp.head_object, 0u);
        ASSERT_NE(pp.shadow_object, 0u);
        // The head shows a loaded view of his own head list, the body his colours.
        const Addr list = mem_cref<PlayerRosterRecord>(pp.attributes).head_list;
        bool own_view = false;
        for (int v = 1; v <= 16; ++v) own_view |= mem_u32(list + 4 * v) == head(p).image;
        EXPECT_TRUE(own_view);
        EXPECT_EQ(graphics_kind(head(p).pixels), GraphicsKind::HeadView);
        EXPECT_EQ(body(p).palette, player_palette_blocks + 0x200 * p + 2);
        EXPECT_EQ(mem_u16(player_palette_blocks + 0x200 * p), 128);
    }
    png("match_start");
}

TEST_F(MatchStart, RosterAndHiddenPlayersTakeTheirRecords) {
    Harness::Match m;
    m.teams[0] = 3, m.teams[1] = 3;  // one colour group: side 1 wears its second uniform
    m.lineups[0] = 5;                // pair (1, 2)
    m.hidden[3] = 7;
    start(m);
    const Addr roster = table_addr("PlayerRosterTable");
    EXPECT_EQ(player(0).attributes, roster + 62 * (5 * 3 + 1));
    EXPECT_EQ(player(1).attributes, roster + 62 * (5 * 3 + 2));
    EXPECT_EQ(player(3).attributes, table_addr("HiddenRosterTable") + 62 * 7);
    EXPECT_EQ(court_player_ids[3], mem_u32(table_addr("HiddenNamePlateList") + 4 * 7));
    // Side 1 in the second uniform, side 2 in the first: their colours 53
    // on differ, though both play for the same team.
    const Addr a = player_palette_blocks + 2, c = player_palette_blocks + 2 * 0x200 + 2;
    const auto& r0 = mem_cref<PlayerRosterRecord>(player(0).attributes);
    EXPECT_EQ(mem_u16(a + 2 * 53), mem_u16(r0.uniform_b2 + 4));
    const auto& r2 = mem_cref<PlayerRosterRecord>(player(2).attributes);
    EXPECT_EQ(mem_u16(c + 2 * 53), mem_u16(r2.uniform_a2 + 4));
}

TEST_F(MatchStart, ACreatedPlayerPlaysWithTheBlockBuiltFromHisRecord) {
    h.run_ticks(2);
    h.start_match({});
    PlayerRecord& r = player_record(2);
    r.games = 3;
    r.created = 1;
    r.height_class = 4, r.weight_class = 6, r.speed_rating = 9, r.shooting_rating = 11;
    r.dunk_rating = 7, r.third_rating = 2, r.fourth_rating = 5, r.power_rating = 8;
    r.head_number = 10, r.uniform = 5 | UNIFORM_ALTERNATE;
    h.run_ticks(6);
    const Addr block = created_attribute_blocks + 62 * 2;
    ASSERT_EQ(player(2).attributes, block);
    const auto& b = mem_cref<PlayerRosterRecord>(block);
    EXPECT_EQ(+b.speed_value, 4806);
    EXPECT_EQ(+b.shooting_value, 1201);
    EXPECT_EQ(+b.dunk_rating, 7);
    EXPECT_EQ(+b.block_rating, 5);
    EXPECT_EQ(+b.steal_rating, 2);
    EXPECT_EQ(+b.skill_base, 3);
    EXPECT_EQ(+b.pass_rating, 6);
    EXPECT_EQ(+b.power_rating, 8);
    const Addr row = mem_u32(table_addr("HeightWeightScaleTable") + 4 * 4);
    EXPECT_EQ(+b.scale_table, mem_u32(row + 4 * 3));
    EXPECT_EQ(+b.head_list, mem_u32(table_addr("CreatedHeadTable") + 4 * 10));
    // Uniform 5: his own team's colours (team 1 plays on side 2).
    const auto& team = mem_cref<PlayerRosterRecord>(mem_u32(table_addr("RosterTable") + 4 * 1));
    EXPECT_EQ(+b.uniform_a1, +team.uniform_a1);
    EXPECT_EQ(+b.uniform_b4, +team.uniform_b4);
}

TEST_F(MatchStart, AComputerSideFacingANewcomerPlaysWeaker) {
    h.run_ticks(2);
    Harness::Match m;
    m.humans = 0x1;  // player 0 is a person
    h.start_match(m);
    player_record(0).games = 3;
    player_record(0).win_streak = 0;
    h.run_ticks(6);
    EXPECT_EQ(player(1).drone_skill, 0);  // a person's team-mate
    for (int p : {2, 3}) {
        const auto& a = mem_cref<PlayerRosterRecord>(player(p).attributes);
        EXPECT_EQ(player(p).drone_skill, a.skill_base - 8) << p;
    }
}

TEST_F(MatchStart, AChampionsSideIsNamed) {
    h.run_ticks(2);
    h.start_match({});
    player_record(3).defeated_teams = ALL_TEAMS_BEATEN;
    h.run_ticks(1);
    EXPECT_EQ(champion_side, 2);
}

STRETCH(test_pool_filler) { return proc_sleep(0x7FFF, test_pool_filler); }

TEST_F(MatchStart, AFullProcessPoolLeavesPlayersUnstartedAndTheOthersPlay) {
    h.run_ticks(2);
    h.start_match({});
    // Room for the tip-off and one player process only.
    int free_records = 0;
    for (Addr r = process_free_list; r; r = proc_record(r).link) ++free_records;
    R[28] = process_list_head();
    for (int i = 0; i < free_records - 2; ++i) {
        R[1] = 0x7777;
        R[11] = ref_of(test_pool_filler);
        proc_create();
    }
    R[28] = 0;
    h.run_ticks(60);
    EXPECT_NE(player_procs[3], 0u);
    EXPECT_EQ(player_procs[2], 0u);
    EXPECT_EQ(player_procs[1], 0u);
    EXPECT_EQ(player(0).teammate, 0u);
    EXPECT_EQ(players_ready, 1);
    EXPECT_TRUE(player(0).sequence == 1 || player(0).sequence == 2 || player(0).sequence == 57);
}

// The ball, its shadow and the players' parts are what a match is played
// with: a pool without room for one of them stops the program with a
// message naming its ID, rather than the match going on at address 0.
TEST_F(MatchStart, APoolWithoutRoomForTheMatchsObjectsStopsTheProgramSayingSo) {
    struct Case {
        const char* what;
        int ticks_first;  // run with the whole pool, after the match starts
        bool ball;        // then the ball process starts
        int left;         // free records left for what comes next
        const char* id;
    };
    const Case cases[] = {
        {"a body", 0, false, 0, "0x4100"},
        {"a head", 1, false, 0, "0x2000"},  // the bodies are made in the first tick
        {"the ball", 8, true, 0, "0x8200"},
        {"its shadow", 8, true, 1, "0x2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.restart();
        h.run_ticks(2);
        h.start_match({});
        h.run_ticks(c.ticks_first);
        if (c.ball) start_ball_process();
        int free_records = 0;
        for (Addr o = object_free_list; o; o = obj_record(o).link) ++free_records;
        for (; free_records > c.left; --free_records) obj_alloc();
        std::string stopped;
        try {
            h.run_ticks(4);
        } catch (const FatalError& e) {
            stopped = e.what();
        }
        EXPECT_EQ(stopped, std::string("Out of display objects: all 450 are in use (creating ID ") + c.id + ")");
    }
}

}  // namespace
