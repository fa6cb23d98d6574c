// Option codes and code watchers on the match-up screen, through the
// harness into the match.
#include "tests/frontend/select/select_fixture.h"

namespace {

struct OptionCodes : SelectFlow {
    // Team select taken at once; until the match-up's watchers run.
    void to_matchup() {
        start_game(0);
        to_team_select(0);
        press(0, SW_SHOOT);
        ASSERT_TRUE(run_until([] { return process_with_id(0x162) && var<s32>("wipe_strips_up") == 0; }, 400));
        h.run_ticks(2);
    }
};

TEST_F(OptionCodes, ADialledCodeSwitchesItsOptionAndACombinationItsOwn) {
    to_matchup();
    for (int i = 0; i < 2; ++i) press(0, SW_TURBO);
    for (int i = 0; i < 8; ++i) press(0, SW_SHOOT);
    // Stick up while pressing steps down: 0 to 9, then back to 4.
    h.hold_switches(0, SW_UP);
    h.run_ticks(2);
    h.hold_switches(0, SW_UP | SW_PASS);
    h.run_ticks(2);
    h.hold_switches(0, 0);
    h.run_ticks(2);
    for (int i = 0; i < 5; ++i) press(0, SW_PASS);
    EXPECT_EQ(var<u32[4]>("option_code_words")[0], 0x284u);
    png("matchup_code");
    // Turbo and Pass together: the big head.
    press(0, SW_TURBO | SW_PASS);
    EXPECT_EQ(powerup_big_head, 1u);
    EXPECT_EQ(var<u32[4]>("option_code_words")[0], 0x385u);
    // Code 385 is no option; set it back to 284.
    h.hold_switches(0, SW_UP);
    h.run_ticks(2);
    h.hold_switches(0, SW_UP | SW_PASS | SW_TURBO);
    h.run_ticks(2);
    h.hold_switches(0, 0);
    h.run_ticks(2);
    EXPECT_EQ(var<u32[4]>("option_code_words")[0], 0x284u);
    until_match();
    EXPECT_EQ(powerup_max_speed, 0xFu);
    EXPECT_EQ(powerup_small_players, 0u);
    EXPECT_EQ(powerup_big_head, 1u);
}

TEST_F(OptionCodes, ACodeOfOneSideOnlyStaysOffWhenBothSidesHavePeople) {
    human_mask = 0xF;
    var<u32[4]>("option_code_words")[0] = 0x284;
    var<u32[4]>("option_code_words")[1] = 0x284;
    call_routine(code_ref("powerup_codes_apply"));
    EXPECT_EQ(powerup_max_speed, 0u);
    var<u32[4]>("option_code_words")[2] = 0x284;
    call_routine(code_ref("powerup_codes_apply"));
    EXPECT_EQ(powerup_max_speed, 0xFu);
    // The tournament code needs two people.
    human_mask = 1;
    var<u32[4]>("option_code_words")[0] = 0x111;
    call_routine(code_ref("powerup_codes_apply"));
    EXPECT_EQ(tournament_mode, 0u);
}

}  // namespace
