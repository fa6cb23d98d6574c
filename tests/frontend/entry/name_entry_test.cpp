// The name and PIN entry through the harness: a column's letters and PIN
// keys, the record they find or open, a hidden character's code.
#include <cstring>
#include <string>

#include "content/roster_records.h"
#include "frontend/records/record_store.h"
#include "frontend/widgets/name_entry_state.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "tests/frontend/entry/name_entry_script.h"
#include "tests/frontend/records_fixture.h"

namespace {

TEST_F(NameEntry, ANewNameAndPinOpenARecordThatTheEndOfTheGameStoresAndTheNextEntryFinds) {
    to_name_entry(0);
    png("name_entry");
    key(0, 'J' - 'A');
    key(0, 'O' - 'A');
    png("name_entry_letters");
    key(0, 'E' - 'A');
    key(0, 29);
    cell = 0;
    columns = 3;
    key(0, 4);
    key(0, 0);
    png("name_entry_pin");
    // The PIN row shows stars for the digits entered and dashes after.
    EXPECT_EQ(objects_showing(854), 2);
    EXPECT_EQ(objects_showing(858), 2);
    key(0, 9);
    key(0, 10);  // the blank key is a PIN key like the digits
    h.run_ticks(3);
    const PlayerRecord& r = record(0);
    const u8 name[6] = {10, 15, 5, 0, 0, 0}, pin[4] = {5, 1, 10, 11};
    EXPECT_EQ(bytes(r.name, 6), bytes(name, 6));
    EXPECT_EQ(bytes(r.pin, 4), bytes(pin, 4));
    EXPECT_EQ(r.games, 0);  // not stored yet
    EXPECT_EQ(r.rank_position, RANK_NEW);
    EXPECT_EQ(hidden_char_index[0], -1);
    png("name_entry_stats");

    // The game ends: the record is stored, and the next entry finds it.
    team_scores[0] = 50, team_scores[1] = 30;
    took_part_mask = 1;
    call_routine(code_ref("records_end_of_game"));
    const Addr slot = record_find_slot(in_game_record(0));
    ASSERT_NE(slot, 0u);
    PlayerRecord again{};
    std::memcpy(again.name, name, 6);
    std::memcpy(again.pin, pin, 4);
    record(1) = again;
    EXPECT_EQ(record_attach_to(in_game_record(1)), slot);
    EXPECT_EQ(record(1).games, 1);
    EXPECT_EQ(record(1).wins, 1);
}

TEST_F(NameEntry, AStoredRecordIsFoundOnlyWithItsPin) {
    PlayerRecord stored = RecordsFixture::named("ACE", {2, 3, 4, 5}, 12, 7);
    stored.activity = 100;
    RecordsFixture::put(300, stored);

    to_name_entry(0);
    enter(0, "ACE", "1235");  // one digit off
    h.run_ticks(3);
    EXPECT_EQ(record(0).games, 0);
    EXPECT_EQ(record(0).rank_position, RANK_NEW);

}

TEST_F(NameEntry, TheRightPinAttachesAndRubOutStepsBack) {
    PlayerRecord stored = RecordsFixture::named("ACE", {2, 3, 4, 5}, 12, 7);
    stored.activity = 100;
    RecordsFixture::put(300, stored);

    to_name_entry(0);
    key(0, 'A' - 'A');
    key(0, 'X' - 'A');
    key(0, 27);  // rub-out: back to the second letter
    key(0, 'C' - 'A');
    key(0, 'E' - 'A');
    key(0, 29);
    cell = 0;
    columns = 3;
    key(0, 1);
    key(0, 11);  // rub-out on the keypad
    for (char d : std::string("1234")) key(0, d - '0');
    h.run_ticks(3);
    EXPECT_EQ(bytes(record(0).pin, 4), bytes(stored.pin, 4));
    EXPECT_EQ(record(0).games, 12);
    EXPECT_EQ(record(0).wins, 7);
    EXPECT_LT(record(0).rank_position, RANK_NEW);
}

TEST_F(NameEntry, AHiddenCharactersNameAndCodeGiveHimAndHisLine) {
    const HiddenNameCode code = mem_load<HiddenNameCode>(table_record("HiddenNameCodeTable", 5));
    std::string name;
    for (u8 c : code.name)
        if (c) name += c == 27 ? '!' : c == 29 ? ' ' : static_cast<char>('A' + c - 1);
    std::string pin;
    for (u8 d : code.pin) pin += static_cast<char>('0' + d - 1);
    to_name_entry(0);
    enter(0, name, pin);
    h.run_ticks(3);
    EXPECT_EQ(hidden_char_index[0], 5);
    EXPECT_EQ(bytes(record(0).name, 6), bytes(code.name, 6));
}

// The cursor takes the first key once the opening wipe is gone, and a
// held direction moves once when pressed and again only 22 ticks later.
TEST_F(NameEntry, TheFirstKeyMovesTheCursorAndAHeldDirectionRepeatsAfter22Ticks) {
    start_game(0);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0 && !wipe_up(); }, 400));
    auto cursor = [] {
        for (Addr p = process_list; p; p = proc_record(p).link)
            if (std::string(code_name(proc_record(p).resume)).rfind("entry_", 0) == 0) {
                const NameEntryState& e = mem_cref<NameEntryState>(p + PROCESS_HEADER_SIZE);
                if (e.player == 0) return e.cursor_cell;
            }
        return -1;
    };
    press(0, SW_RIGHT);
    EXPECT_EQ(cursor(), 1);
    for (const int held : {21, 22, 23}) {
        const int before = cursor();
        h.hold_switches(0, SW_RIGHT);
        h.run_ticks(held);
        h.hold_switches(0, 0);
        h.run_ticks(2);
        EXPECT_EQ(cursor() - before, held > 22 ? 2 : 1) << "held " << held << " ticks";
    }
}

}  // namespace
