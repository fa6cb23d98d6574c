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

    static u32 parked() { return Harness::var_u32("parked_screen"); }
    static void unpark() { mem_ref<u32>(mem_find_named("parked_screen")) = 0; }

    // Runs until the flow parks at a front-end screen (or the limit).
    int run_until_parked(int limit) {
        int n = 0;
        while (parked() == 0 && n < limit) {
            h.run_ticks(1);
            ++n;
        }
        return n;
    }
    // Runs until the break's coaching tip shows over the frozen match.
    int run_until_tips(int limit) {
        int n = 0;
        while (game_phase != TIPS_PHASE && n < limit) {
            h.run_ticks(1);
            ++n;
        }
        return n;
    }
    // Cuts the tip short with a button and runs until the match is back.
    int pass_tips(int limit = 1500) {
        int n = 0;
        while ((game_phase == TIPS_PHASE || play_halted != 0) && n < limit) {
            h.hold_switches(0, n % 8 < 4 ? SW_SHOOT : 0);
            h.run_ticks(1);
            ++n;
        }
        h.hold_switches(0, 0);
        return n;
    }
    static constexpr s32 TIPS_PHASE = 4;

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
