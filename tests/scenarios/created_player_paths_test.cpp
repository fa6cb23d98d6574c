// A created player must come back on every way a person may go from
// creating him to playing him: keys pressed (and ignored) while a screen's
// opening wipe still moves, another seat than player 1's, the program
// closed and started again in between, a record store already full, a
// privilege chosen, the name changed before saving. Each path creates KAY
// / 1234 (or renames him), logs in with the name last shown, and checks the
// slot plays him: his record found, his head on court, his name on the
// welcome box.
#include <cstring>

#include "content/roster_records.h"
#include "game/players/player_process.h"
#include "tests/frontend/printed_text.h"
#include "tests/scenarios/scenario.h"

namespace {

struct Path {
    const char* name;
    int creator = 0, player = 0;  // the seats that create and log in
    bool early = false;           // keys tapped while the opening wipes still move
    bool restart = false;         // the program closed and started between the two
    bool full_store = false;      // every slot of the store held beforehand
    bool privilege = false;       // the badge privilege checked
    bool rename = false;          // the name changed to KIM before saving
};

const Path kPaths[] = {
    {"Plain"},
    {"KeysDuringTheWipes", 0, 0, true},
    {"SecondSeatCreatesAndPlays", 1, 1},
    {"FourthSeatCreatesFirstPlays", 3, 0},
    {"ProgramRestartedBetween", 0, 0, false, true},
    {"StoreAlreadyFull", 0, 0, false, false, true},
    {"PrivilegeChosen", 0, 0, false, false, false, true},
    {"NameChanged", 0, 0, false, false, false, false, true},
    {"EverythingAtOnce", 2, 1, true, true, true, true, true},
};

struct CreatedPaths : CreatedScenario, ::testing::WithParamInterface<Path> {
    static PlayerRecord keyed(const std::string& name, const std::string& pin) {
        PlayerRecord r{};
        for (std::size_t i = 0; i < name.size(); ++i) r.name[i] = static_cast<u8>(name[i] - 'A' + 1);
        for (std::size_t i = 0; i < pin.size(); ++i) r.pin[i] = static_cast<u8>(pin[i] - '0' + 1);
        return r;
    }
    // The stored record of that name and PIN; created < 0 when none.
    static PlayerRecord stored(const std::string& name, const std::string& pin) {
        mem_ref<PlayerRecord>(record_stage) = keyed(name, pin);
        const Addr slot = record_find_slot(record_stage);
        if (!slot) {
            PlayerRecord none{};
            none.created = -1;
            return none;
        }
        return record_load_slot((slot - record_block) / static_cast<u32>(sizeof(PlayerRecord)));
    }
    // Every slot holds somebody who played, the oldest with little activity.
    static void fill_store() {
        for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
            PlayerRecord r{};
            const u8 name[6] = {static_cast<u8>(1 + n % 26), static_cast<u8>(1 + n / 26 % 26), 26, 26, 0, 0};
            std::memcpy(r.name, name, 6);
            for (u8& d : r.pin) d = 10;
            r.games = 1 + static_cast<s32>(n % 20);
            r.wins = r.games / 2;
            r.activity = 20 + static_cast<s32>(n % 1000);
            mem_ref<PlayerRecord>(record_work) = r;
            R[9] = record_work;
            R[25] = slot_addr(n);
            record_store();
        }
    }
    // Waits out the opening wipe; with `early`, tapping keys on every other
    // tick of it, the buttons first and then the stick up to its last tick.
    // While the strips are up the entry takes none: it stores nothing (its
    // record's name and PIN stay blank) and its cursor stays on A. A tap on
    // the very tick the strips go is the first key after the wipe, so a
    // direction tapped then is taken back.
    void until_typing(bool early, Addr record) {
        const PlayerRecord& r = mem_cref<PlayerRecord>(record);
        if (early) {
            ASSERT_TRUE(wipe_up()) << "the wipe is over before the grid shows";
            u32 last = 0;
            for (int k = 0; wipe_up(); ++k) {
                last = k < 4 ? (k % 2 ? SW_PASS : SW_SHOOT) : k % 2 ? SW_RIGHT : SW_DOWN;
                h.hold_switches(seat, last);
                h.run_ticks(1);
                h.hold_switches(seat, 0);
                if (!wipe_up()) break;
                ASSERT_EQ(name_pin_of(r), std::string(10, '\0')) << "a key was taken under the wipe, tap " << k;
                last = 0;
                h.run_ticks(1);
            }
            ASSERT_TRUE(last == 0 || last == SW_RIGHT || last == SW_DOWN) << "the wipe ended on a button's tap";
            if (last) press(seat, last == SW_RIGHT ? SW_LEFT : SW_UP);
        }
        ASSERT_TRUE(run_until([] { return !wipe_up(); }, 200));
        h.run_ticks(4);
        EXPECT_EQ(name_pin_of(r), std::string("\x01", 1) + std::string(9, '\0')) << "the cursor is not on A";
    }
};

TEST_P(CreatedPaths, TheCreatedPlayerComesBackAndPlays) {
    const Path& path = GetParam();
    if (path.full_store) fill_store();

    // Creating him.
    seat = path.creator;
    enter_create_player(true);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::ENTRY) > 0; }, 100));
    until_typing(path.early, in_game_record(0));
    type_name_and_pin("KAY", "1234");
    ASSERT_NE(create_record_slot, 0u);
    h.run_ticks(90);
    press(seat, SW_PASS);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    choose_step(1);  // the head one to the right
    press(seat, SW_RIGHT);
    leave_step();
    if (path.privilege) {
        choose_step(4);
        for (int k = 0; k < 3; ++k) press(seat, SW_DOWN);
        press(seat, SW_RIGHT);  // the badge
        EXPECT_EQ(create_privileges, 8);
        leave_step();
    }
    std::string name = "KAY", pin = "1234";
    if (path.rename) {
        start_rename();
        type_name_and_pin("KIM", "4321");
        ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 900));
        name = "KIM", pin = "4321";
    }
    choose_step(7);  // save and exit
    press(seat, SW_UP);
    press(seat, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return create_player_active == 0; }, 100));
    const s32 head = create_stored_head();
    ASSERT_TRUE(run_until([] { return game_phase == 1; }, 1000));
    h.run_ticks(100);
    const PlayerRecord made = stored(name, pin);
    ASSERT_EQ(made.created, 1) << name << " / " << pin << " is not the created record stored";
    EXPECT_EQ(made.head_number, head);
    if (path.rename) {
        EXPECT_LT(stored("KAY", "1234").created, 0) << "the old name is stored beside the new";
    }

    if (path.restart) {
        h.restart();
        give_keys();
        h.run_ticks(5);
        EXPECT_EQ(stored(name, pin).created, 1) << "the created record did not come back from RECORD.bin";
    }

    // Playing him.
    seat = path.player;
    start_game(seat);
    ASSERT_EQ(option_choice, 1);
    press(seat, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0; }, 400));
    until_typing(path.early, in_game_record(static_cast<u32>(seat)));
    type_name_and_pin(name, pin);
    const PlayerRecord& logged = player_record(seat);
    EXPECT_EQ(std::memcmp(logged.name, made.name, 10), 0) << "the name kept is not the name typed";
    EXPECT_EQ(logged.created, 1);
    EXPECT_EQ(logged.head_number, head);
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID) && var<s32>("name_entry_open") == 0; }, 600));
    press(seat, SW_SHOOT);
    until_match();
    const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(proc_data<PlayerProcess>(player_procs[seat]).attributes);
    EXPECT_EQ(+a.head_list, mem_u32(table_addr("CreatedHeadTable") + 4 * static_cast<u32>(head)));
    const u32 welcome_name = 0x70E + static_cast<u32>(seat);
    EXPECT_TRUE(run_until([&] { return objects_with_id(welcome_name) > 0; }, 300)) << "the welcome box does not name him";
    png(std::string("created_path_") + path.name);
}

INSTANTIATE_TEST_SUITE_P(Paths, CreatedPaths, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<Path>& i) { return std::string(i.param.name); });

// A name first entered through Enter Name, then brought to Create Player:
// its record is stored when the game it played is over, so a game played
// to its end leaves a record that Create Player finds; a game left at a
// buy-in screen ends unrecorded, and the same name opens a new record.
struct NameThenCreate : CreatedScenario, ::testing::WithParamInterface<bool> {};

TEST_P(NameThenCreate, CreatePlayerFindsTheRecordOfAFinishedGame) {
    const bool finished = GetParam();
    start_game(0);
    ASSERT_EQ(option_choice, 1);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0 && !wipe_up(); }, 400));
    h.run_ticks(4);
    type_name_and_pin("KAY", "1234");
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID) && var<s32>("name_entry_open") == 0; }, 600));
    press(0, SW_SHOOT);
    until_match();
    ASSERT_TRUE(play_game(finished ? "name_then_create" : "name_then_create_left", finished ? 1 : 0, SW_LEFT).back_to_attract);
    h.run_ticks(100);
    const s32 games = CreatedPaths::stored("KAY", "1234").games;
    EXPECT_EQ(games, finished ? 1 : 0);

    enter_create_player();
    type_name_and_pin("KAY", "1234");
    h.run_ticks(10);
    EXPECT_EQ(printed_line(CreateId::ENTRY, 110, {3}), finished ? "RECORDFOUND" : "RECORDNOTFOUND");
    EXPECT_EQ(player_record(0).games, games);
}

INSTANTIATE_TEST_SUITE_P(Games, NameThenCreate, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Finished" : "LeftAtABuyIn"; });

}  // namespace
