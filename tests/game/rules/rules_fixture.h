// A harness match with the clock panel, the game clock and the holder
// marker running, as match creation starts them, and what the rules tests
// read of it.
#pragma once
#include "game/rules/clock.h"
#include "game/players/placement.h"
#include "shell/game_tick.h"
#include "shell/input.h"
#include "tests/game/court_fixture.h"

struct RulesMatch : CourtMatch {
    static constexpr u32 PERIOD_PLATE = 3128;

    void start_clocked(Harness::Match m = {}) {
        start(m, 2);
        const u32 r28 = R[28];
        R[28] = process_list_head();
        // The period plate the status-panel build makes.
        R[0] = fx_make(164);
        R[1] = 0;
        R[2] = table_record("GlobImageTable", PERIOD_PLATE);
        R[3] = 894;
        R[5] = 0xA802;
        R[7] = 0x2000;
        R[9] = R[11] = 0;
        obj_create();
        period_panel_object = R[0];
        proc_spawn(GAME_CLOCK_ID, lookup("create_clock_panel"));
        proc_spawn(0, lookup("holder_marker_process"));
        R[28] = r28;
        h.run_ticks(4);
    }
    static StretchFn lookup(const char* name) { return stretch_of(code_ref(name)); }

    // Spawns a process by name from outside the scheduler pass.
    static Addr spawn(u32 id, const char* entry) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        const Addr rec = proc_spawn(id, lookup(entry));
        R[28] = r28;
        return rec;
    }
    // A plain routine called from outside the pass.
    static void call(const char* routine) {
        const u32 r28 = R[28];
        R[28] = process_list_head();
        call_routine(code_ref(routine));
        R[28] = r28;
    }
    static void score(int side, int points) {
        R[0] = addr_of(team_scores[side]);
        R[1] = static_cast<u32>(points);
        call("add_team_score");
        call("update_score_digits");
    }

    static int count_objects(u32 id) {
        int n = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) n += obj_widen_id(obj_record(o).id) == obj_widen_id(id);
        return n;
    }
    static std::vector<Addr> objects(u32 id) {
        std::vector<Addr> v;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (obj_widen_id(obj_record(o).id) == obj_widen_id(id)) v.push_back(o);
        return v;
    }
    static int count_processes(u32 id) {
        int n = 0;
        for (Addr r = process_list; r; r = proc_record(r).link) n += proc_widen_id(proc_record(r).id) == proc_widen_id(id);
        return n;
    }
    static Addr process_of(u32 id) {
        for (Addr r = process_list; r; r = proc_record(r).link)
            if (proc_widen_id(proc_record(r).id) == proc_widen_id(id)) return r;
        return 0;
    }

    // The flow has left play for a screen between periods or after the
    // game (game_phase 3 is a match in play).
    static bool on_screen() { return game_phase != 3; }
    static u32& flow_word(const char* name) { return mem_ref<u32>(mem_find_named(name)); }

    // Runs until a screen comes up (or the limit).
    int run_until_screen(int limit) {
        int n = 0;
        while (!on_screen() && n < limit) {
            h.run_ticks(1);
            ++n;
        }
        return n;
    }
    // Runs until pred holds (or the limit), player 0 holding switches.
    template <class Pred>
    int run_until(Pred pred, int limit, u32 held = 0) {
        h.hold_switches(0, held);
        int n = 0;
        while (!pred() && n < limit) {
            h.run_ticks(1);
            ++n;
        }
        h.hold_switches(0, 0);
        return n;
    }
    // Player 0 holds Shoot through the screens until play is back.
    int pass_screens(int limit = 6000) {
        return run_until([] { return game_phase == 3; }, limit, SW_SHOOT);
    }
    // Everybody has paid for the whole game: no buy-in between quarters,
    // whoever plays.
    void all_paid() { flow_word("full_game_mask") = 0xF; }

    // Runs the clock from now to the buzzer with play going on.
    int run_period_out(int limit = 7000) {
        int n = 0;
        while (game_clock != 0 && n < limit) {
            game_clock_stopped = 0;
            h.run_ticks(1);
            ++n;
        }
        return n;
    }
};
