// Name and PIN entry scripted through the harness: from the option menu
// into the entry, then a column's letters and PIN keys pressed on their
// grids as a person does.
#pragma once
#include <string>

#include "frontend/records/record_store.h"
#include "tests/frontend/select/select_fixture.h"

struct NameEntry : SelectFlow {
    int cell = 0;  // the cursor's cell in the current grid
    int columns = 5;

    // From the option menu (on its name and PIN choice) into the entry.
    void to_name_entry(int p = 0) {
        start_game(p);
        ASSERT_EQ(option_choice, 1);
        press(p, SW_SHOOT);
        ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0 && !wipe_up(); }, 400));
        h.run_ticks(4);
        cell = 0;
        columns = 5;
    }
    static bool wipe_up() { return var<s32>("wipe_strips_up") != 0; }
    void move_to(int p, int target) {
        while (cell / columns < target / columns) press(p, SW_DOWN), cell += columns;
        while (cell / columns > target / columns) press(p, SW_UP), cell -= columns;
        while (cell < target) press(p, SW_RIGHT), ++cell;
        while (cell > target) press(p, SW_LEFT), --cell;
    }
    void key(int p, int target) {
        move_to(p, target);
        press(p, SW_SHOOT);
        h.run_ticks(8);  // the cursor's flash
    }
    // Letters A-Z and blanks, then the end key unless six; then the PIN.
    void enter(int p, const std::string& name, const std::string& pin) {
        for (char c : name) key(p, c == ' ' ? 28 : c == '!' ? 26 : c - 'A');
        if (name.size() < 6) key(p, 29);
        cell = 0;
        columns = 3;
        for (char d : pin) key(p, d - '0');
    }
    static PlayerRecord& record(int p) { return mem_ref<PlayerRecord>(in_game_record(static_cast<u32>(p))); }
    static std::string bytes(const u8* b, int n) { return std::string(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n)); }
};
