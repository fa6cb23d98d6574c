// A created player: made on the create-player screen and saved; in the
// next game his name and PIN bring him back, he takes the court as he was
// made, and the game lands in his record.
#include "content/roster_records.h"
#include "game/players/player_process.h"
#include "tests/scenarios/scenario.h"

namespace {

TEST_F(CreatedScenario, ACreatedPlayerIsSavedAndPlaysInTheNextGame) {
    create_new("ZED", "1234");
    choose_step(1);  // the head two to the right
    press(0, SW_RIGHT);
    press(0, SW_RIGHT);
    leave_step();
    choose_step(7);  // save and exit
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 100));
    h.run_ticks(40);
    ASSERT_NE(create_record_slot, 0u);
    const PlayerRecord made = mem_cref<PlayerRecord>(create_record_slot);
    EXPECT_EQ(made.created, 1);
    const s32 head = made.head_number;
    png("created_saved");
    // Creating him was what the quarter bought: back to the attract sequence.
    ASSERT_TRUE(run_until([] { return game_phase == 1; }, 1000));
    h.run_ticks(100);
    EXPECT_EQ(human_mask, 0u);

    // The next game: his name and PIN on the entry find his record.
    start_game(0);
    ASSERT_EQ(option_choice, 1);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0 && !wipe_up(); }, 400));
    h.run_ticks(4);
    type_name_and_pin("ZED", "1234");
    EXPECT_EQ(player_record(0).created, 1);
    EXPECT_EQ(player_record(0).games, made.games);
    EXPECT_EQ(player_record(0).head_number, head);
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID) && var<s32>("name_entry_open") == 0; }, 600));
    press(0, SW_SHOOT);
    until_match();
    h.run_ticks(60);
    png("created_next_game");
    // On court he is the player he made: his head among the created ones.
    const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(proc_data<PlayerProcess>(player_procs[0]).attributes);
    EXPECT_EQ(+a.head_list, mem_u32(table_addr("CreatedHeadTable") + 4 * static_cast<u32>(head)));
    const GameLog game = play_game("created", 1, SW_LEFT);
    ASSERT_TRUE(game.back_to_attract);
    EXPECT_GE(game.periods, 4);
    const PlayerRecord r = saved_record("ZED", "1234");
    EXPECT_EQ(r.games, made.games + 1);
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(r.head_number, head);
}

}  // namespace
