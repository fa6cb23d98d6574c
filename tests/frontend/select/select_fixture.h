// The game flow through the harness: Buy-In presses and the sticks and
// buttons of the four players, the screens waited for by their words.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/flow/flow_state.h"
#include "frontend/select/select_state.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/objects.h"
#include "runtime/scheduler.h"
#include "shell/input.h"
#include "tests/harness/harness.h"

struct SelectFlow : ::testing::Test {
    Harness h;

    // Players 2-4 get keys of their own (the game gives them only Buy-In).
    void SetUp() override {
        give_keys();
        h.run_ticks(5);
    }
    static void give_keys() {
        const char keys[3][7] = {{'I', 'K', 'J', 'L', 'U', 'O', 'P'}, {'T', 'G', 'F', 'H', 'R', 'Y', 'V'},
                                 {'W', 'X', 'Q', 'E', 'Z', 'C', 'B'}};
        for (int p = 1; p < 4; ++p)
            for (int k = 0; k < 7; ++k) control_records[p].keys[k] = keys[p - 1][k];
    }

    // Holds the switches for two ticks and lets go.
    void press(int p, u32 sw) {
        h.hold_switches(p, sw);
        h.run_ticks(2);
        h.hold_switches(p, 0);
        h.run_ticks(2);
    }
    // Runs until the condition holds; false after max ticks.
    bool run_until(const std::function<bool()>& done, int max = 3000) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            h.run_ticks(1);
        }
        return done();
    }
    template <class T>
    static T& var(const char* name) {
        return mem_ref<T>(mem_find_named(name));
    }
    void png(const std::string& name) { h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/" + name + ".png"); }

    static bool process_with_id(u32 id) {
        for (Addr p = process_list; p; p = proc_record(p).link)
            if ((proc_record(p).id & 0xFFFF) == id) return true;
        return false;
    }
    static int objects_with_id(u32 id) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += (obj_record(o).id & 0xFFFF) == id;
        return n;
    }
    static int objects_showing(u32 glob_record) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += obj_record(o).image == table_record("GlobImageTable", glob_record);
        return n;
    }
    static Addr lineup_plate(s32 team, s32 lineup, int second) {
        return mem_u32(table_addr("LineupTable") + 160 * static_cast<u32>(team) + 8 * static_cast<u32>(lineup) + 4 * static_cast<u32>(second));
    }

    // From the attract sequence into the option menu with player p.
    void start_game(int p = 0) {
        press(p, SW_BUYIN);
        ASSERT_TRUE(run_until([] { return game_phase == 2 && process_with_id(SELECT_COUNTDOWN_ID); }, 200));
    }
    // From the option menu straight into team select.
    void to_team_select(int p = 0) {
        press(p, SW_RIGHT);
        ASSERT_EQ(option_choice, 2);
        press(p, SW_SHOOT);
        // Until its wipe has opened and its countdown runs.
        ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID); }, 300));
    }
    // Until the court players run.
    void until_match() { ASSERT_TRUE(run_until([] { return game_phase == 3 && players_ready == 1; }, 1500)); }
};
