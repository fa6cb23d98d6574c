// Player creation scripted through the harness: from the option menu onto
// the create-player screen, the name and PIN typed on its grids, the steps
// chosen and left as a person does.
#pragma once
#include <string>
#include <vector>

#include "frontend/create/create_state.h"
#include "frontend/records/player_record.h"
#include "frontend/records/record_store.h"
#include "tests/frontend/select/select_fixture.h"

struct CreatePlayer : SelectFlow {
    int seat = 0;  // the player whose keys the script presses

    // From the attract sequence onto the create-player screen, its first
    // entry waiting for the name and PIN (or, with `early`, as soon as the
    // grid shows under the opening wipe).
    void enter_create_player(bool early = false) {
        start_game(seat);
        press(seat, SW_LEFT);
        ASSERT_EQ(option_choice, 0);
        press(seat, SW_SHOOT);
        h.run_ticks(5);
        press(seat, SW_UP);  // "ARE YOU SURE ?": the upper answer
        press(seat, SW_SHOOT);
        ASSERT_TRUE(run_until([] { return game_phase == CREATE_PHASE && create_player_active == 1; }, 600));
        ASSERT_TRUE(run_until([] { return countdown_minutes == 4 && objects_with_id(CreateId::MENU) == 32; }, 200));
        if (!early) {
            ASSERT_TRUE(run_until([] { return !wipe_up(); }, 200));
        }
    }
    static bool wipe_up() { return var<s32>("wipe_strips_up") != 0; }
    // Types a name (letters, '!' and blanks) and a four-digit PIN on the
    // entry's letter grid and keypad, as a person does.
    int cell = 0, columns = 5;
    void move_to(int target) {
        while (cell / columns < target / columns) press(seat, SW_DOWN), cell += columns;
        while (cell / columns > target / columns) press(seat, SW_UP), cell -= columns;
        while (cell < target) press(seat, SW_RIGHT), ++cell;
        while (cell > target) press(seat, SW_LEFT), --cell;
    }
    void key(int target) {
        move_to(target);
        press(seat, SW_SHOOT);
        h.run_ticks(8);  // the cursor's flash
    }
    void type_name_and_pin(const std::string& name, const std::string& pin) {
        cell = 0, columns = 5;
        for (char c : name) key(c == ' ' ? 28 : c == '!' ? 26 : c - 'A');
        if (name.size() < 6) key(29);
        cell = 0, columns = 3;
        for (char d : pin) key(d - '0');
        h.run_ticks(3);
    }
    // Chooses step s from the menu.
    void choose_step(s32 s) {
        while (create_step != s) press(seat, SW_DOWN);
        press(seat, SW_SHOOT);
        h.run_ticks(3);
    }
    void leave_step() {
        press(seat, SW_SHOOT);
        h.run_ticks(3);
    }
    // The first entry of a new player, through to the menu.
    void create_new(const std::string& name, const std::string& pin, bool early = false) {
        enter_create_player(early);
        type_name_and_pin(name, pin);
        h.run_ticks(90);
        press(seat, SW_PASS);
        ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    }
    // Step 6, "DO YOU REALLY" answered with the upper answer.
    void start_rename() {
        choose_step(6);
        press(seat, SW_UP);
        press(seat, SW_SHOOT);
        h.run_ticks(40);
    }
    static std::string name_pin_of(const PlayerRecord& r) {
        return std::string(reinterpret_cast<const char*>(r.name), 6) + std::string(reinterpret_cast<const char*>(r.pin), 4);
    }
    std::vector<u8> records_image() const {
        const u8* p = mem_read_span(record_block, RECORD_BLOCK_SIZE);
        return std::vector<u8>(p, p + RECORD_BLOCK_SIZE);
    }
};
