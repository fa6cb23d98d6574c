// The computer's choice of opponent, the team-info box and the team
// wheel's numbers, called as the screens call them.
#include <cstring>

#include "frontend/records/record_store.h"
#include "frontend/select/select_screens.h"
#include "runtime/registers.h"
#include "tests/frontend/select/select_fixture.h"

namespace {

struct SelectRules : SelectFlow {
    void SetUp() override {
        SelectFlow::SetUp();
        // The tests call the screens' routines directly rather than from a running process, so R28
        // is set by hand.
        R[28] = process_list_head();
        for (int p = 0; p < 4; ++p) {
            // A record without a name has every beaten bit set, so a result would change if such a
            // record were wrongly counted.
            std::memset(&player_record(p), 0xFF, sizeof(PlayerRecord));
            std::memset(player_record(p).name, 0, 6);
            hidden_char_index[p] = -1;
        }
        for (int t = 0; t < 29; ++t) lineup_side1[t] = lineup_side2[t] = 0;
    }
    // Bit t of beaten stands for team t. The name is two letters long, counted from A = 1, and
    // fields not set here keep the 0xFF filling.
    static void name(int p, u8 first_letter, u32 beaten) {
        PlayerRecord& r = player_record(p);
        r.games = 3;
        r.name[0] = first_letter;
        r.name[1] = 1;
        r.defeated_teams = beaten;
    }
};

TEST_F(SelectRules, TheComputerOffersTheFirstTeamNotBeatenByEveryNamedPerson) {
    struct Case {
        u32 humans, beaten0, beaten1;
        bool named1;
        s32 team;
    };
    // Only teams in both named players' masks are passed over. In the third case the masks share
    // just team 27, so 19 is next; the first case has 19 beaten too and reaches 25. Player 2's
    // name stays once given, so the cases without it come first.
    const Case cases[] = {
        {1, (1u << 27) | (1u << 19), 0, false, 25},  // the third of the order
        {1, 0, 0, false, 27},
        {3, (1u << 27) | (1u << 19), 1u << 27, true, 19},  // a team counts as beaten only by both
        {3, (1u << 27), 0x1FFFFFFF, true, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        human_mask = c.humans;
        name(0, 7, c.beaten0);
        if (c.named1) name(1, 8, c.beaten1);
        team_choice[0] = 4;
        team_choice[1] = -1;
        choose_cpu_opponent();
        EXPECT_EQ(team_choice[1], c.team);
        EXPECT_GE(lineup_side2[c.team], 0);
        // A team's 160 bytes of lineups hold 20 entries of 8 bytes, numbered 0 to 19.
        EXPECT_LE(lineup_side2[c.team], 19);
        EXPECT_EQ(hidden_char_index[3], -1);
    }
}

TEST_F(SelectRules, AllTeamsBeatenBringsARandomTeamWithTheLettersLineupAndAHiddenCharacter) {
    human_mask = 4;  // player 3 alone, on side 2
    const struct {
        u8 letter;
        s32 lineup;
    } cases[] = {{22, 3}, {1, 1}, {2, 0}, {29, 0}};  // 29, the blank, is past the list
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        // 0x1FFFFFFF sets bits 0 to 28, one for each of the 29 teams.
        name(2, c.letter, 0x1FFFFFFF);
        team_choice[0] = -1;
        team_choice[1] = 6;
        hidden_char_index[1] = -1;
        // 7 is none of the expected lineups, so a lineup that was never written shows up as a
        // failure.
        for (int t = 0; t < 29; ++t) lineup_side1[t] = 7;
        choose_cpu_opponent();
        ASSERT_GE(team_choice[0], 0);
        ASSERT_LE(team_choice[0], 28);
        EXPECT_EQ(lineup_side1[team_choice[0]], c.lineup);
        EXPECT_GE(hidden_char_index[1], 0);
        EXPECT_LE(hidden_char_index[1], 56);
    }
    // Nobody of the side has a name: the lineup and the slot stay.
    std::memset(player_record(2).name, 0, 6);
    team_choice[0] = -1;
    hidden_char_index[1] = -1;
    choose_cpu_opponent();
    EXPECT_EQ(lineup_side1[team_choice[0]], 7);
    EXPECT_EQ(hidden_char_index[1], -1);
}

TEST_F(SelectRules, TheTeamInfoBoxShowsOnlyForTheTwentyNineTeams) {
    set_u32(team_play_count_addr(28), 0);
    select_show_team_info(28, 0);
    EXPECT_GT(objects_with_id(TEAM_INFO_1_ID), 2);
    const int before = objects_with_id(TEAM_INFO_1_ID + 1);
    // 29 is the first number past the last team. These calls use the other side, whose objects
    // have their own id, so the box already shown does not affect the count.
    for (s32 team : {29, 40, -1}) select_show_team_info(team, 1);
    EXPECT_EQ(objects_with_id(TEAM_INFO_1_ID + 1), before);
}

TEST_F(SelectRules, EqualPlayCountsShareARankAndTheNextSkips) {
    const u32 counts[4] = {5, 9, 9, 2};
    for (u32 t = 0; t < 29; ++t) set_u32(team_play_count_addr(t), t < 4 ? counts[t] : 0);
    // Counts 5, 9, 9, 2 for teams 0 to 3 must come out as teams 1, 2, 0, 3, with the unplayed
    // teams after them.
    call_routine(code_ref("rank_sort_team_plays"));
    EXPECT_EQ(team_play_rank_teams[0], 1);  // equal counts: the lower team first
    EXPECT_EQ(team_play_rank_teams[1], 2);
    EXPECT_EQ(team_play_rank_teams[2], 0);
    EXPECT_EQ(team_play_rank_teams[3], 3);
    EXPECT_EQ(team_play_rank_counts[4], 0u);
}

TEST_F(SelectRules, TheWheelWindowNeverWraps) {
    for (s32 position = 0; position <= 28; ++position) {
        SCOPED_TRACE(position);
        // Positions 0 to 25 give teams 3 to 28, and 26 to 28 give 0 to 2. The argument itself runs
        // on from 7 to 35 without being reduced.
        EXPECT_EQ(wheel_team(position + 7), (position + 3) % 29);
    }
}

}  // namespace
