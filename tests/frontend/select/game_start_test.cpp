// A Buy-In starts a game: the option menu, team select, the match-up
// screen and a match with the chosen teams and lineups.
#include <cstring>

#include "tests/frontend/printed_text.h"
#include "tests/frontend/select/select_fixture.h"

namespace {

using GameStart = SelectFlow;

// Reads up to the zero byte and drops the spaces, because the printed lines are compared without
// blanks, as in TONIGHT'SMATCHUP.
std::string without_blanks(Addr s) {
    std::string out;
    for (u8 c; (c = mem_u8(s)) != 0; ++s)
        if (c != ' ') out += static_cast<char>(c);
    return out;
}
// Each team has two string addresses of 4 bytes, so team 5's nickname is found at offset 5 * 8 + 4
// = 44.
std::string team_text(s32 team, int nickname) { return without_blanks(mem_u32(table_addr("TeamNameTable") + 8 * team + 4 * nickname)); }

TEST_F(GameStart, OnePersonPicksATeamAndLineupAndPlaysTwoComputers) {
    start_game(0);
    EXPECT_EQ(human_mask, 1u);
    EXPECT_EQ(took_part_mask, 1u);
    EXPECT_EQ(paid_quarters[0], 1);
    EXPECT_EQ(full_game_mask, 0u);
    EXPECT_TRUE(process_with_id(GAME_FLOW_ID));
    EXPECT_EQ(option_choice, 1);
    png("option_menu");
    to_team_select(0);
    EXPECT_EQ(players_choosing, 1);
    EXPECT_EQ(team_choice[0], 3);   // the wheel starts on its position 0
    EXPECT_EQ(team_choice[1], -1);  // nobody on side 2
    png("team_select");
    press(0, SW_DOWN);
    press(0, SW_DOWN);
    // The wheel's position 0 stands for team 3, and each Down moves one team on: 3, 4, 5.
    EXPECT_EQ(team_choice[0], 5);
    press(0, SW_RIGHT);
    press(0, SW_TURBO);
    press(0, SW_LEFT);
    press(0, SW_RIGHT);
    // Right and Turbo each step the lineup forward and Left steps it back: 0, 1, 2, 1, 2. The
    // lineup is kept per team, hence the index 5.
    EXPECT_EQ(lineup_side1[5], 2);
    png("team_select_chosen");
    // Pass held alone: the team-info box over the logo, gone on release.
    h.hold_switches(0, SW_PASS);
    h.run_ticks(6);
    EXPECT_GT(objects_with_id(TEAM_INFO_1_ID), 2);
    EXPECT_EQ(team_info_shown[0], 1);
    png("team_info");
    h.hold_switches(0, 0);
    h.run_ticks(4);
    EXPECT_EQ(objects_with_id(TEAM_INFO_1_ID), 0);
    EXPECT_EQ(team_info_shown[0], 0);
    press(0, SW_SHOOT);
    EXPECT_EQ(players_choosing, 0);
    // The text is read only once the match-up has put up more than ten objects with id 0x700;
    // earlier, the lines would be incomplete.
    ASSERT_TRUE(run_until([] { return powerup_entry_active != 0 && objects_with_id(0x700) > 10; }, 200));
    h.run_ticks(30);
    png("matchup");
    // The computer's team is not fixed in advance, so it is read back here. The range check must
    // stop the test on failure, since the number indexes the name and lineup tables below.
    const s32 cpu_team = team_choice[1];
    ASSERT_GE(cpu_team, 0);
    ASSERT_LT(cpu_team, 29);
    EXPECT_EQ(printed_line(0x700, 7, {6}), "TONIGHT'SMATCHUP");
    // Both teams' names stand on the same line, side 1's first, so the expected text is the two
    // joined.
    EXPECT_EQ(printed_line(0x700, 44, {4}), team_text(5, 0) + team_text(cpu_team, 0));
    EXPECT_EQ(printed_line(0x700, 59, {6}), team_text(5, 1) + team_text(cpu_team, 1));
    until_match();
    h.run_ticks(40);
    png("match");
    EXPECT_EQ(human_mask, 1u);
    EXPECT_EQ(team_choice[0], 5);
    for (int p = 0; p < 4; ++p) ASSERT_NE(player_procs[p], 0u) << p;
    // Court players 0 and 1 are side 1, 2 and 3 are side 2. Team 5 with lineup 2 reads its plates
    // at offsets 5 * 160 + 2 * 8 = 816 and 820 of the lineup table.
    EXPECT_EQ(court_player_ids[0], lineup_plate(5, 2, 0));
    EXPECT_EQ(court_player_ids[1], lineup_plate(5, 2, 1));
    EXPECT_EQ(court_player_ids[2], lineup_plate(cpu_team, lineup_side2[cpu_team], 0));
    EXPECT_EQ(court_player_ids[3], lineup_plate(cpu_team, lineup_side2[cpu_team], 1));
    EXPECT_EQ(match_display, 1u);
    EXPECT_EQ(court_shown, 1u);
    // Player 1's panel is a person's: label and turbo bar; the others' a
    // computer's label.
    EXPECT_NE(mem_u32(status_bar_record(0) + STATUS_BAR_OBJECT), 0u);
    EXPECT_EQ(mem_u32(status_bar_record(0) + STATUS_LABEL_OBJECT), 0u);
    for (int p = 1; p < 4; ++p) EXPECT_NE(mem_u32(status_bar_record(p) + STATUS_LABEL_OBJECT), 0u) << p;
}

TEST_F(GameStart, TwoPeopleOnOneSideShareItsSelector) {
    start_game(0);
    press(1, SW_BUYIN);  // joins during the pre-game screens
    // One bit for each player: 1 for the first and 2 for the second make 3.
    EXPECT_EQ(human_mask, 3u);
    EXPECT_EQ(took_part_mask, 3u);
    EXPECT_EQ(create_option_blocked, -1);  // two quarters paid: no create player
    to_team_select(0);
    EXPECT_EQ(side_controller[0], 0);
    press(1, SW_TURBO);  // the partner's Turbo turns the lineup
    // Nobody has moved the wheel, so the side is still on team 3, and one Turbo takes that team's
    // lineup from 0 to 1.
    EXPECT_EQ(lineup_side1[3], 1);
    press(1, SW_SHOOT);  // but his Shoot does not lock in
    EXPECT_EQ(players_choosing, 1);
    press(0, SW_SHOOT);
    EXPECT_EQ(players_choosing, 0);
    until_match();
    EXPECT_EQ(human_mask, 3u);
    EXPECT_EQ(team_choice[0], 3);
    EXPECT_GE(team_choice[1], 0);
    // The partner on side 1 gets the second plate of the lineup he turned to.
    EXPECT_EQ(court_player_ids[1], lineup_plate(3, 1, 1));
    EXPECT_NE(mem_u32(status_bar_record(1) + STATUS_BAR_OBJECT), 0u);
}

TEST_F(GameStart, PeopleOnOppositeSidesEachChooseAndTheMatchupNamesBoth) {
    start_game(0);
    press(2, SW_BUYIN);
    to_team_select(0);
    // This mask counts sides, not players: 1 + 2 = 3 here, while the same two people make
    // human_mask 1 + 4 = 5.
    EXPECT_EQ(players_choosing, 3);
    EXPECT_EQ(side_controller[1], 2);
    press(2, SW_DOWN);
    press(2, SW_RIGHT);
    // Side 2's wheel also starts on team 3, so a single Down gives 4.
    EXPECT_EQ(team_choice[1], 4);
    EXPECT_EQ(lineup_side2[4], 1);
    // Up from position 0 goes round to the wheel's other end, and (28 + 3) % 29 = 2.
    press(0, SW_UP);  // position 28: team 2
    EXPECT_EQ(team_choice[0], 2);
    png("team_select_two_sides");
    press(0, SW_SHOOT);
    press(2, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return powerup_entry_active != 0 && objects_with_id(0x700) > 10; }, 200));
    h.run_ticks(30);
    EXPECT_EQ(printed_line(0x700, 44, {4}), team_text(2, 0) + team_text(4, 0));
    EXPECT_EQ(printed_line(0x700, 59, {6}), team_text(2, 1) + team_text(4, 1));
    // The favourite: equal play counts name side 1's team.
    EXPECT_EQ(printed_line(0x700, 206, {10}).rfind(team_text(2, 0) + "FAVOREDBY", 0), 0u);
    until_match();
    EXPECT_EQ(human_mask, 5u);
    EXPECT_EQ(court_player_ids[2], lineup_plate(4, 1, 0));
    EXPECT_EQ(court_player_ids[3], lineup_plate(4, 1, 1));
}

TEST_F(GameStart, APlayerWhoJoinsDuringTeamSelectChoosesHisSide) {
    start_game(0);
    to_team_select(0);
    press(3, SW_BUYIN);
    // The joining player opens side 2's choice, which adds bit 1 to the 1 already there. His own
    // bit in human_mask is 8, hence the 9 below.
    ASSERT_TRUE(run_until([] { return players_choosing == 3; }, 20));
    EXPECT_EQ(human_mask, 9u);
    EXPECT_EQ(team_choice[1], 3);
    EXPECT_EQ(side_controller[1], 3);
    EXPECT_EQ(objects_with_id(WHEEL_2_ID), 7);
    press(0, SW_SHOOT);  // side 1 is done; the screen waits for him
    h.run_ticks(100);
    EXPECT_EQ(game_phase, 2);
    // Only side 2's bit is left after side 1's Shoot, and the phase must not move on while it is
    // set.
    EXPECT_EQ(players_choosing, 2);
    png("team_select_joined");
    press(3, SW_DOWN);
    press(3, SW_SHOOT);
    until_match();
    EXPECT_EQ(team_choice[1], 4);
    EXPECT_EQ(human_mask, 9u);
}

TEST_F(GameStart, APersonArrivingInTheLastTicksIsNotWaitedFor) {
    start_game(0);
    to_team_select(0);
    press(0, SW_SHOOT);
    h.run_ticks(5);
    press(3, SW_BUYIN);
    // Player 4 never presses Shoot, so the match can start within the wait's 1500 ticks only if
    // the screen ends without his choice. He still counts as a person afterwards.
    until_match();
    EXPECT_EQ(human_mask, 9u);
    EXPECT_EQ(team_choice[1], 3);  // what his wheel showed
}

TEST_F(GameStart, TheCountdownsEndTakeTeamSelectAndTheWheelsTeams) {
    start_game(0);
    // The menu's countdown: 265 ticks before the 10, then 975.
    h.run_ticks(265 + 975 - 20);
    // The 1220 ticks just run are 20 short of the countdown's two parts, so no side is choosing a
    // team yet.
    EXPECT_EQ(players_choosing, 0);
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID); }, 200));
    // No stick was moved: the menu began on choice 1, and the time running out turned it to 2.
    EXPECT_EQ(option_choice, 2);
    EXPECT_EQ(select_time_up, 0);  // team select counts again
    press(0, SW_DOWN);
    press(0, SW_RIGHT);
    png("team_select_counting");
    h.run_ticks(1484 + 975 - 40);
    // After 2419 of 2459 ticks the choice must still be open; the next wait then allows 60 ticks
    // for it to close. Together they catch a countdown that ends too early or too late.
    EXPECT_EQ(players_choosing, 1);
    ASSERT_TRUE(run_until([] { return players_choosing == 0; }, 60));
    EXPECT_EQ(select_time_up, 1);
    until_match();
    // Down and Right set team 4 and lineup 1, and both hold although Shoot was never pressed.
    EXPECT_EQ(team_choice[0], 4);
    EXPECT_EQ(court_player_ids[0], lineup_plate(4, 1, 0));
}

TEST_F(GameStart, AScreenThatEndsTakesItsWaitingWheelWithIt) {
    start_game(0);
    to_team_select(0);
    EXPECT_TRUE(process_with_id(TEAM_SELECTOR_2_ID));  // side 2's wheel waits for a person
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return powerup_entry_active != 0; }, 200));
    EXPECT_FALSE(process_with_id(TEAM_SELECTOR_1_ID));
    EXPECT_FALSE(process_with_id(TEAM_SELECTOR_2_ID));
}

}  // namespace
