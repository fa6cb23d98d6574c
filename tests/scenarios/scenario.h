// Whole games through the real main loop: people buy in with their Buy-In
// keys, enter names, pick teams and play on; the script presses only
// switches, and looks at the game's own variables and frames.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/records/record_store.h"
#include "game/court_state.h"
#include "shell/records_file.h"
#include "shell/session_state.h"
#include "tests/frontend/attract/attract_fixture.h"
#include "tests/frontend/create/create_script.h"
#include "tests/frontend/entry/name_entry_script.h"

// Over a fixture of the screens' scripts (NameEntry, CreatePlayer).
template <class Screens>
struct Scenario : Screens {
    using Screens::h;
    using Screens::press;
    using Screens::png;

    // Each period is cut to this much game time, so that a whole game of
    // four quarters stays a few thousand ticks.
    static constexpr u32 kShortPeriod = 0x00000800;  // 0:08.0
    static constexpr u32 kMinuteEve = 0x01000002;    // 1:00.2

    // Cuts a running period short along the way its clock goes in a real
    // game: from 3:00.0 to just above 1:00.0, so that the clock makes its
    // switch to seconds and tenths, and once past the switch on to 0:08.0.
    // True when it cut a period that had just started.
    static bool cut_period_short() {
        if (game_phase != 3 || game_clock_stopped) return false;
        if (game_clock == CLOCK_PERIOD_START) {
            game_clock = kMinuteEve;
            return true;
        }
        if (game_clock >> 24 == 0 && game_clock > kShortPeriod) game_clock = kShortPeriod;
        return false;
    }

    // What a game went through, for the checks after it.
    struct GameLog {
        std::vector<int> phases;        // game_phase on each change
        int buyin_screens = 0;          // between-quarter buy-in screens seen
        int stats_pages = 0;            // statistics pages seen
        int periods = 0;                // periods whose clock ran
        int ticks = 0;
        int baskets_given = 0;                // level games the script decided
        std::vector<u32> humans_at_periods;  // human_mask as each period's clock starts
        s32 scores[2] = {0, 0};         // on the last tick of play
        bool back_to_attract = false;
    };

    // Whether the game went through a phase.
    static bool saw(const GameLog& log, int phase) {
        for (int p : log.phases)
            if (p == phase) return true;
        return false;
    }

    // The stored record with this name and PIN (letters, digits), read
    // back from "RECORD.bin" once the run has ended; games < 0 when absent.
    PlayerRecord saved_record(const std::string& name, const std::string& pin) {
        h.close();
        for (u32 i = 0; i < RECORD_BLOCK_SIZE; ++i) set_u8(record_block + i, 0);
        records_load();
        PlayerRecord r{};
        for (std::size_t i = 0; i < name.size(); ++i) r.name[i] = name[i] == ' ' ? 29 : static_cast<u8>(name[i] - 'A' + 1);
        for (std::size_t i = 0; i < pin.size(); ++i) r.pin[i] = static_cast<u8>(pin[i] - '0' + 1);
        mem_ref<PlayerRecord>(record_stage) = r;
        const Addr slot = record_find_slot(record_stage);
        if (!slot) {
            r.games = -1;
            return r;
        }
        return record_load_slot((slot - record_block) / static_cast<u32>(sizeof(PlayerRecord)));
    }

    // Plays the match on until the game is over and the attract sequence
    // runs again. The people in `buyers` (bit p: player p) buy in on every
    // buy-in screen; `stick` is held by every person during play. Frames
    // are written as `name`_<what>.
    GameLog play_game(const std::string& name, u32 buyers, u32 stick = 0, int max_ticks = 30000) {
        GameLog log;
        int phase = -1, entered = 0;
        bool pressed = false, court_png = false;
        const s32 start = Harness::var_s32("tick_counter");
        for (int t = 0; t < max_ticks; ++t) {
            h.run_ticks(1);
            log.ticks = Harness::var_s32("tick_counter") - start;
            if (quit_received || quit_game) {
                ADD_FAILURE() << "the program stopped at tick " << t << ": " << error_text;
                return log;
            }
            if (game_phase != phase) {
                phase = game_phase, entered = t, pressed = false;
                log.phases.push_back(phase);
                if (phase == 4) ++log.stats_pages;
                if (phase == 2) ++log.buyin_screens;
            }
            if (phase == 1) {
                log.back_to_attract = true;
                break;
            }
            // A period's clock: cut short once it has started.
            if (cut_period_short()) {
                ++log.periods;
                log.humans_at_periods.push_back(human_mask);
            }
            // The cut-short periods leave few baskets, and a level game
            // would go on into overtime after overtime: a level fourth
            // quarter (or overtime) gets a basket for side 1 in its last
            // tenths.
            if (phase == 3 && period >= 3 && !game_clock_stopped && game_clock <= 2 && game_clock > 0 &&
                team_scores[0] == team_scores[1]) {
                team_scores[0] += 2;
                ++log.baskets_given;
            }
            if (phase == 3) {
                log.scores[0] = team_scores[0], log.scores[1] = team_scores[1];
                for (int p = 0; p < 4; ++p)
                    if (human_mask & (1u << p)) h.hold_switches(p, (t / 40) % 2 ? stick : 0);
                if (!court_png && game_clock < kShortPeriod / 2 && !game_clock_stopped) {
                    png(name + "_court");
                    court_png = true;
                }
            }
            const int since = t - entered;
            if (phase == 4 && since == 120) png(name + "_stats_" + std::to_string(log.stats_pages));
            if (phase == 2 && since == 150) png(name + "_buyin_" + std::to_string(log.buyin_screens));
            if (phase == 6 && since == 250) png(name + "_game_over");
            if (phase == 8 && since == 60) png(name + "_game_over_words");
            if (phase == 8 && since == 200) png(name + "_final_results");
            // The buy-in screen: everyone still playing buys the next quarter.
            if (phase == 2 && since == 60 && !pressed) {
                pressed = true;
                for (int p = 0; p < 4; ++p)
                    if (buyers & (1u << p)) press(p, SW_BUYIN);
            }
        }
        for (int p = 0; p < 4; ++p) h.hold_switches(p, 0);
        return log;
    }
};

struct NamedScenario : Scenario<NameEntry> {};
struct CreatedScenario : Scenario<CreatePlayer> {};
