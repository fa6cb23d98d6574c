// The start buttons: a Buy-In press starts a new game from the attract
// sequence or the winner screen, lets a player join the game under way,
// buys a player who is in a further quarter, opens the create-player
// pop-up, or does nothing, by the game's phase and the player's state.
// A new game turns the start-button process into the game-flow process,
// which runs the pre-game screens and then becomes the match.
#include <cstring>

#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/select/select_objects.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "shell/sound_calls.h"


namespace {

constexpr u32 BUYIN_SOUND = 185;
constexpr u32 SWAPPED_LABEL = 207;  // the 35x19 label the status bars swap in
constexpr s32 JOIN_COUNTDOWN = 3500;
constexpr u32 POPUP_ID = 0x158;

s32& status_word(Addr record, u32 field) { return mem_ref<s32>(record + field); }

}  // namespace

void buy_quarter(int p) {
    status_word(status_bar_record(p), STATUS_PURCHASES) += 1;
    paid_quarters[p] += 1;
    const bool full = period >= 3 ||
                      (paid_quarters[p] >= 4 - period && game_phase != 1 && (period > 0 || powerup_entry_active != 0));
    if (full) full_game_mask |= 1u << p;
}

void reset_panel_timer(Addr record) {
    panel_cycle_timer = 110;
    status_word(record, STATUS_JOIN_COUNTDOWN) = JOIN_COUNTDOWN;
    const Addr panel = mem_u32(record + STATUS_PANEL_OBJECT), bar = mem_u32(record + STATUS_BAR_OBJECT);
    if (game_phase == 2 || !panel || !bar) return;
    ObjectRecord& b = obj_record(bar);
    if (b.image == glob_image(SWAPPED_LABEL)) b.y = fx_make(9);
}

ROUTINE(buy_quarter) { buy_quarter(static_cast<int>(R[13] & 3)); }
ROUTINE(reset_panel_timer) { reset_panel_timer(R[26]); }

Flow start_button_common();
Flow new_game_from_attract();

STRETCH(start_button_p1) {
    R[13] = 0;
    R[26] = status_bar_record(0);
    return jump(start_button_common);
}
STRETCH(start_button_p2) {
    R[13] = 1;
    R[26] = status_bar_record(1);
    return jump(start_button_common);
}
STRETCH(start_button_p3) {
    R[13] = 2;
    R[26] = status_bar_record(2);
    return jump(start_button_common);
}
STRETCH(start_button_p4) {
    R[13] = 3;
    R[26] = status_bar_record(3);
    return jump(start_button_common);
}

// r13 = player, r26 = his StatusBarRecord.
STRETCH(start_button_common) {
    const int p = static_cast<int>(R[13] & 3);
    const u32 bit = 1u << p;
    if (game_phase == 7) return proc_kill_self();
    if (game_phase == 9) {
        if (!corner_popup_shown[p]) proc_spawn(POPUP_ID + static_cast<u32>(p), corner_popup_process);
        return proc_kill_self();
    }
    buyin_restart_request = 1;
    if (game_phase == 4) return proc_kill_self();
    if (human_mask & bit) {
        if ((full_game_mask & bit) || game_phase == 3) return proc_kill_self();
        play_sound_call(BUYIN_SOUND);
        reset_panel_timer(R[26]);
        buy_quarter(p);
        call_routine("refresh_status_bars"_routine);  // the status panels' own redraw
        return proc_kill_self();
    }
    if (game_phase == 8) return proc_kill_self();
    if (game_phase == 1 || game_phase == 6) return jump(new_game_from_attract);
    // Joining the game under way.
    if ((p >> 1) != winner_side) play_sound_call(BUYIN_SOUND);
    reset_panel_timer(R[26]);
    buy_quarter(p);
    human_mask |= bit;
    took_part_mask |= bit;
    if (game_phase == 2 && period == 0) return proc_kill_self();
    if (game_phase == 2) {
        // The buy-in screen between quarters: his panel waits for the court.
        Addr tail = panel_rebuild_tail;
        if (tail < panel_rebuild_list || tail >= panel_rebuild_list + 8 * (PANEL_REBUILD_PAIRS - 1)) return proc_kill_self();
        set_u32(tail, R[26]);
        set_u32(tail + 4, static_cast<u32>(p));
        set_u32(tail + 8, 0);
        set_u32(tail + 12, 0);
        panel_rebuild_tail = tail + 8;
        return proc_kill_self();
    }
    return jump(rebuild_player_panel);
}

Flow new_game_pregame();

STRETCH(new_game_from_attract) {
    const int p = static_cast<int>(R[13] & 3);
    for (int q = 0; q < 4; ++q) {
        std::memset(mem_write_span(status_bar_record(q), STATUS_BAR_RECORD_SIZE), 0, STATUS_BAR_RECORD_SIZE);
        paid_quarters[q] = 0;
    }
    period = 0;
    powerup_entry_active = tournament_mode = rooftop_court = alt_ball = 0;
    cpu_teammate_boost = 0;
    call_routine("powerups_clear_all"_routine);
    reset_panel_timer(R[26]);
    human_mask = took_part_mask = 1u << p;
    buy_quarter(p);
    proc_record(R[28]).id = GAME_FLOW_ID;
    game_phase = 2;
    display_hold_on();
    proc_kill_all();
    panel_hold_timer = 600;
    return proc_sleep(1, new_game_pregame);
}

Flow pregame_return();

STRETCH(new_game_pregame) {
    team_choice[0] = team_choice[1] = 0;
    match_display = 0;
    for (s32& h : hidden_char_index) h = -1;
    proc_spawn(0, full_game_watcher);
    if (winner_side < 0) team_choice[0] = 0, team_choice[1] = 3;
    snd_stop_all();
    return call(pregame_flow, pregame_return);
}

STRETCH(pregame_return) {
    if (R[0] != 0 || (team_choice[0] < 0 && team_choice[1] < 0)) return jump(back_to_attract);
    panel_hold_timer = 0;
    streak_count = team_fire_count = 0;
    call_routine("announce_period"_routine);  // the period's music, the clock's part
    proc_kill_all();
    return jump(match_start);
}

Flow attract_reenter();

// Back to the attract sequence at its legal pages.
STRETCH(back_to_attract) { return jump(attract_reenter); }
