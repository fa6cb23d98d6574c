// The end of a period, run inside the game-clock process from the buzzer:
// the pause that lets a shot in the air come down, the line score, the
// screens between periods (coaching tips, half-time statistics with the
// players rebuilt, the end-of-game pages), overtime, and the period start
// that hands the ball in again.
#include <algorithm>

#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "game/rules/clock.h"
#include "game/rules/hud.h"
#include "game/rules/status_bars.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/dynimg.h"
#include "shell/records_file.h"

namespace {

u32& full_game_mask = game_var<u32>("full_game_mask");
s32 (&paid_quarters)[4] = game_var<s32[4]>("paid_quarters");

constexpr u32 OOP_FLASH_ID = 0x96;
constexpr u32 MARKER_OBJECTS_A = 0x8C, MARKER_OBJECTS_B = 0x92;
constexpr u32 PLAYER_CLASSES[4] = {0x1000, 0x1100, 0x1200, 0x1300};
constexpr u32 STATUS_COUNTDOWN = 16;  // the fifth word of a StatusBarRecord
constexpr int PAUSE_CHECKS = 132;

bool scores_level() { return team_scores[0] == team_scores[1]; }

// Slot pair q (0-6) gets the points since the earlier slots; the last
// pair takes everything from the third overtime on.
void store_line_score(int q) {
    for (int side = 0; side < 2; ++side) {
        s32 earlier = 0;
        for (int j = 0; j < q; ++j) earlier += line_score[2 * j + side];
        line_score[2 * q + side] = team_scores[side] - earlier;
    }
}

void obj_delete_at(Addr obj) {
    if (!obj) return;
    R[0] = obj;
    obj_delete();
}

Flow screen(CodeRef entry, StretchFn continuation) { return call_ref(entry, ref_of(continuation)); }

}  // namespace

Flow period_start();
Flow end_of_period_pause();

// --- The pause ------------------------------------------------------------------------

Flow pause_wait_ball();
Flow pause_winner_banner();
Flow pause_wait_flashes();
Flow buzzer_dunk_remark_say();

STRETCH(buzzer_dunk_remark_process) { return proc_sleep(100, buzzer_dunk_remark_say); }
STRETCH(buzzer_dunk_remark_say) {
    play_sound_call(457);
    return proc_kill_self();
}

STRETCH(end_of_period_pause) {
    R[25] = PAUSE_CHECKS;
    return jump(pause_wait_ball);
}
// A loose ball still in the air may come down and score at 0:00.0.
STRETCH(pause_wait_ball) {
    if (R[25] > 0 && ball_holder < 0 && ball_object && obj_record(ball_object).y <= fx_make(-15)) {
        R[25] -= 1;
        return proc_sleep(2, pause_wait_ball);
    }
    if (ball_holder >= 0) {
        const PlayerProcess* pp = player_process_of(ball_holder);
        if (pp && (pp->sequence_flags & 0x0002) && pp->airborne >= 15) proc_spawn(0, buzzer_dunk_remark_process);
    }
    R[0] = 1;
    players_set_hold();
    for (u16& w : control_words) w = 0;
    shot_clock_remove();
    game_clock = 0;
    play_halted = 1;
    if (const Addr sb = live_scoreboard()) {
        R[0] = SCOREBOARD_OBJECTS;
        R[1] = 0;
        obj_find_masked();
        if (R[0]) proc_record(sb).sleep = 318;
    }
    hud::spawn(0, "show_scoreboard_timed"_stretch);
    if (period >= 4 && !scores_level()) return proc_sleep(90, pause_winner_banner);
    return jump(pause_wait_flashes);
}
STRETCH(pause_winner_banner) {
    hud::spawn(0, "winner_banner_process"_stretch);
    return jump(pause_wait_flashes);
}
STRETCH(pause_wait_flashes) {
    if (hud::process_of_class(OOP_FLASH_ID)) return proc_sleep(1, pause_wait_flashes);
    return proc_return();
}

// --- The period's end, by the period about to start ---------------------------------------

Flow period_end_branch();
Flow halftime_stats();
Flow halftime_remove_players();
Flow halftime_wait_players();
Flow halftime_heads();
Flow overtime_start();
Flow overtime_start_sound();
Flow overtime_start_tips();
Flow game_end_sounds();
Flow game_end_leader();
Flow game_end_stats();
Flow game_end_records();
Flow game_end_champion();
Flow game_end_over();
Flow halftime_tune_process();

STRETCH(period_end) {
    panel_hold_timer = 1000;
    period += 1;
    return call(end_of_period_pause, period_end_branch);
}

STRETCH(period_end_branch) {
    if (period == 1 || period == 3) {
        const bool first = period == 1;
        store_line_score(period - 1);
        if (first)
            for (int i = 2; i < 14; ++i) line_score[i] = 0;
        if (powerup_period_music) play_sound_call(first ? 3 : 4);
        play_sound_call(first ? 16 : 17);
        play_sound_call(59);
        return screen("period_break_tips"_stretch, period_start);
    }
    if (period == 2) {
        store_line_score(1);
        proc_spawn(0, halftime_tune_process);
        if (powerup_period_music) play_sound_call(8);
        play_sound_call(19);
        play_sound_call(59);
        return screen("wait_while_scoreboard"_stretch, halftime_stats);
    }
    store_line_score(std::min(period - 1, 6));
    if (powerup_period_music) play_sound_call(period == 4 ? 9 : 2);
    return jump(scores_level() ? overtime_start : game_end_sounds);
}

// --- Half-time ------------------------------------------------------------------------------

Flow halftime_tune_play();
STRETCH(halftime_tune_process) { return proc_sleep(90, halftime_tune_play); }
STRETCH(halftime_tune_play) {
    play_sound_call(542);
    return proc_kill_self();
}

// After the half's scoreboard (or 240 ticks of it), the statistics.
STRETCH(halftime_stats) {
    R[0] = 0;
    return screen("stats_page_open"_stretch, halftime_remove_players);
}

Flow halftime_markers_process();
Flow halftime_rebuild_process();

STRETCH(halftime_remove_players) {
    // A restart still running would steer players that are gone.
    hud::kill_class(RESTART_ID);
    for (int p = 0; p < 4; ++p) {
        if (PlayerProcess* pp = player_process_of(p)) {
            obj_delete_at(pp->head_object);
            obj_delete_at(pp->shadow_object);
            R[0] = player_procs[p];
            proc_kill();
        }
        obj_delete_at(player_objects[p]);
        player_procs[p] = player_objects[p] = 0;
    }
    for (u32 c : PLAYER_CLASSES) {
        hud::kill_class(c);
        hud::delete_class(c);
    }
    proc_spawn(0, halftime_rebuild_process);
    players_ready = 0;
    display_enabled = 0;
    hud::kill_class(MARKER_ID);
    hud::delete_class(MARKER_OBJECTS_A);
    hud::delete_class(MARKER_OBJECTS_B);
    proc_spawn(0, halftime_markers_process);
    return proc_sleep(1, halftime_wait_players);
}
STRETCH(halftime_wait_players) {
    if (!players_ready) return proc_sleep(1, halftime_wait_players);
    return proc_sleep(1, halftime_heads);
}
STRETCH(halftime_heads) {
    for (int p = 0; p < 2; ++p)
        if (player_procs[p] && player_objects[p]) player_head_from_frame(player_procs[p], player_objects[p]);
    display_enabled = 1;
    return jump(period_start);
}

// The players of the second half, built as at the match start; this
// process becomes player 0.
STRETCH(halftime_rebuild_process) {
    dynimg_unload_all();
    for (int p = 3; p >= 1; --p) {
        R[13] = static_cast<u32>(p);
        R[15] = addr_of(player_objects[p]);
        player_procs[p] = hud::spawn(0, "player_process"_stretch);
    }
    player_procs[0] = R[28];
    R[13] = 0;
    R[15] = addr_of(player_objects[0]);
    return jump_ref("player_process"_stretch);
}

Flow halftime_markers_start();
Flow halftime_markers_play();
STRETCH(halftime_markers_process) { return proc_sleep(10, halftime_markers_start); }
STRETCH(halftime_markers_start) {
    call_routine("start_marker_processes"_routine);
    return proc_sleep(8, halftime_markers_play);
}
STRETCH(halftime_markers_play) {
    play_halted = 0;
    return proc_kill_self();
}

// --- Overtime -------------------------------------------------------------------------------

STRETCH(overtime_start) {
    play_sound_call(15);
    play_sound_call(59);
    play_halted = 1;
    const u32 r26 = R[26];
    R[26] = 298;
    hud::spawn(0, "show_scoreboard_for"_stretch);
    R[26] = r26;
    hud::spawn(0, "banner_overtime_delayed"_stretch);
    return proc_sleep(120, overtime_start_sound);
}
STRETCH(overtime_start_sound) {
    play_sound_call(543);
    return proc_sleep(110, overtime_start_tips);
}
STRETCH(overtime_start_tips) {
    for (u32 p = 0; p < 4; ++p)
        if (full_game_mask & (1u << p)) set_s32(status_panels + STATUS_BAR_RECORD_SIZE * p + STATUS_COUNTDOWN, 12);
    full_game_mask = 0;
    std::copy(team_choice, team_choice + 2, last_game_teams);
    std::copy(team_scores, team_scores + 2, last_game_scores);
    return screen("period_break_tips"_stretch, period_start);
}

// --- The end of the game ----------------------------------------------------------------------

STRETCH(game_end_sounds) {
    play_sound_call(12);
    play_sound_call(59);
    return proc_sleep(106, game_end_leader);
}
STRETCH(game_end_leader) {
    call_routine("speech_period_leader"_routine);
    return proc_sleep(136, game_end_stats);
}
STRETCH(game_end_stats) {
    R[0] = 1;
    return screen("stats_page_open_after_scoreboard"_stretch, game_end_records);
}
STRETCH(game_end_records) {
    display_hold_on();
    // One update of the records, kept on disk at once: no sleep comes
    // between its steps.
    RecordsUpdate update;
    call_routine("records_end_of_game"_routine);
    call_routine("team_records_end_of_game"_routine);
    call_routine("world_records_update"_routine);
    update.commit();
    display_hold_off();
    return screen("record_cards_page"_stretch, game_end_champion);
}
STRETCH(game_end_champion) { return screen("champion_screen"_stretch, game_end_over); }
STRETCH(game_end_over) {
    std::fill(paid_quarters, paid_quarters + 4, 0);
    std::copy(team_choice, team_choice + 2, last_game_teams);
    std::copy(team_scores, team_scores + 2, last_game_scores);
    std::copy(line_score, line_score + 14, last_line_score);
    return call_ref("game_over_screen"_stretch, "game_over"_stretch);
}

// --- The start of the next period ------------------------------------------------------------

Flow marker_reset_process();
Flow period_start_markers_process();

STRETCH(period_start) {
    proc_spawn(0, marker_reset_process);
    const u32 r26 = R[26];
    R[26] = static_cast<u32>(period & 1) << 31;  // side 2 inbounds in odd periods
    hud::spawn(0, "inbound_period_start_process"_stretch);
    R[26] = r26;
    panel_hold_timer = 0;
    if (period == 2) {
        proc_spawn(0, period_start_markers_process);  // play resumes with the rebuilt markers
        return proc_return();
    }
    play_halted = 0;
    hud::for_each_panel("show_overhead_marker_sb"_routine, 25);
    return proc_return();
}

// Takes each player's off-screen arrow away (the marker process keeps the
// arrow in r13 and the body in r15) and lets the marker look again soon.
STRETCH(marker_reset_process) {
    for (int p = 0; p < 4; ++p) {
        const PlayerProcess* pp = player_process_of(p);
        if (!pp || !hud::process_still(pp->offscreen_arrow, MARKER_ID)) continue;
        ProcessRecord& marker = proc_record(pp->offscreen_arrow);
        if (!marker.saved_r13) continue;
        if (marker.saved_r15) obj_record(marker.saved_r15).scale_pair = 0;
        marker.sleep = 10;
        obj_delete_at(marker.saved_r13);
        marker.saved_r13 = 0;
    }
    return proc_kill_self();
}

Flow period_start_markers_show();
STRETCH(period_start_markers_process) { return proc_sleep(20, period_start_markers_show); }
STRETCH(period_start_markers_show) {
    hud::for_each_panel("show_overhead_marker_sb"_routine, 25);
    return proc_kill_self();
}
