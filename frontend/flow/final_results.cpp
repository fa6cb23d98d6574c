// The two pages that close a game: the final results with the last game's
// box score (also a page of the attract sequence, so drawn from the saved
// results), and the grand-champion ending for a player who has just
// beaten the last of the league's teams.
#include <algorithm>

#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "text/text.h"

namespace {


const TableName results_layout("FinalResultsLayout");
const TableName champion_layout("ChampionLayout");
const TableName champion_text("ChampionTextList");

constexpr s32 RESULTS_MIN_POINTS = 20;
constexpr s32 RESULTS_WAIT = 636;
constexpr u32 CHAMPION_GLYPH_ID = 0x207B;
constexpr s32 CHAMPION_LINE_STEP = 50;
// In 16 ticks the text climbs 13 pixels.
constexpr s32 CHAMPION_SCROLL = -0xD000;  // 0.8125 pixels a tick upward
constexpr s32 QUARTER_SCORE_X[4] = {118, 153, 187, 221}, OVERTIME_X[3] = {255, 289, 323};

void score_at(s32 x, s32 y, s32 value) {
    text_at(x, y);
    compose("");
    append_number(value, 999);
    print_composed(Justify::centre);
}

}  // namespace

// --- Final results ------------------------------------------------------------------------

STRETCH(box_score) {
    const Addr pal = palette_entry(436);
    for (int side = 0; side < 2; ++side) {
        // Clamped because the team number indexes a table read here at entries 0 to 29.
        const s32 team = std::clamp(team_choice[side], 0, 29);
        make_object(table_record("TeamNameImageTable", static_cast<u32>(team)), 21, 206 + 21 * side, 300, CreationFlags::SCREEN, 0, pal);
    }
    load_style(table_addr("BoxScoreTotalsStyle"));
    for (int side = 0; side < 2; ++side) {
        const s32 y = 205 + 21 * side;
        score_at(364, y, team_scores[side]);
        // The saved line score runs in pairs, one pair per period with the side as the low index:
        // the third quarter of side 1 is entry 2 * 2 + 1 = 5. The overtimes follow from entry 8.
        for (int q = 0; q < 4; ++q) score_at(QUARTER_SCORE_X[q], y, last_line_score[2 * q + side]);
    }
    for (int ot = 0; ot < 3; ++ot) {
        const s32 a = last_line_score[8 + 2 * ot], b = last_line_score[9 + 2 * ot];
        // An overtime in which neither side scored is taken as not played and its column stays
        // blank. If one side scored, the other's 0 is printed.
        if (a == 0 && b == 0) continue;
        score_at(OVERTIME_X[ot], 205, a);
        score_at(OVERTIME_X[ot], 226, b);
    }
    return proc_kill_self();
}

Flow final_results_shown();
Flow final_results_opened();
Flow final_results_wait();
Flow final_results_done();

STRETCH(final_results) {
    // The drawing routines read the live scores, teams and player records, so the saved game is
    // copied over them. The scores are replaced even when the next test skips the page.
    std::copy(last_game_scores, last_game_scores + 2, team_scores);
    // The limit is on both teams together: 12 and 7 make 19 and skip the page, 10 and 10 show it.
    if (team_scores[0] + team_scores[1] < RESULTS_MIN_POINTS) return proc_return();
    std::copy(last_game_teams, last_game_teams + 2, team_choice);
    for (int p = 0; p < 4; ++p) {
        PlayerRecord& r = player_record(p);
        const LastGamePlayer& l = last_game_players[p];
        r.created = static_cast<s8>(l.created);
        r.head_number = static_cast<s8>(l.head);
        std::copy(l.name, l.name + 6, r.name);
    }
    page_reset();
    return proc_sleep(2, final_results_shown);
}
STRETCH(final_results_shown) {
    screen_layout = results_layout.addr();
    screen_layout_build();
    load_style(table_addr("FinalResultsTitleStyle"));
    print_text(table_addr("FinalResultsTitleText"), Justify::centre);
    // r0 is an argument of the call after it and is loaded again for the second one, as the first
    // may have changed it.
    R[0] = 3;
    show_player_heads();
    R[0] = 3;
    show_team_logos();
    R[1] = 170;
    call_routine("stats_show_player_names"_routine);
    update_team_logos();
    update_player_heads();
    R[25] = 1;
    call_routine("show_stat_headers"_routine);
    proc_spawn(0, box_score);
    display_enabled = 1;
    return proc_sleep(2, final_results_opened);
}
STRETCH(final_results_opened) {
    display_hold_off();
    R[26] = RESULTS_WAIT;
    // Buttons are ignored for these 53 ticks, so a quick press left over from the previous screen
    // can't dismiss the page at once.
    return proc_sleep(53, final_results_wait);
}
STRETCH(final_results_wait) {
    if (any_button_held()) {
        play_sound_call(EXIT_SOUND);
        return proc_sleep(24, final_results_done);
    }
    // The count is tested before it is lowered, so 636 passes sleep one tick and the next one ends
    // the wait. Untouched, the page stays 53 + 636 + 24 = 713 ticks after opening.
    if (R[26]-- == 0) return proc_sleep(24, final_results_done);
    return proc_sleep(1, final_results_wait);
}
STRETCH(final_results_done) {
    // Takes back the created flags that final_results set from the saved game; the copied names
    // and head numbers stay in the records.
    for (int p = 0; p < 4; ++p) player_record(p).created = 0;
    return proc_return();
}

// --- The grand-champion ending --------------------------------------------------------------

// r25 = player; carry clear (r24 bit 0 clear) when he has just beaten the
// last team: human, named, 29 beaten now and fewer before this game.
ROUTINE(champion_qualifies) {
    const int p = static_cast<int>(R[25] & 3);
    const PlayerRecord& r = player_record(p);
    // The count from before this game makes the ending a one-time event: a player going from TEAMS
    // - 1 to TEAMS qualifies, one who already stood at TEAMS does not.
    const bool yes = (human_mask & (1u << p)) && record_has_name(r) && r.teams_beaten >= TEAMS &&
                     r.teams_beaten_before < TEAMS;
    R[24] = yes ? 0 : 1;
}

Flow champion_scrolling();
Flow champion_cheer();
Flow champion_end();

STRETCH(champion_screen) {
    int who = -1;
    // Stops at the first player who qualifies. The ending is shown once, even if two players reach
    // it in the same game.
    for (u32 p = 0; p < 4 && who < 0; ++p) {
        R[25] = p;
        champion_qualifies();
        if ((R[24] & 1) == 0) who = static_cast<int>(p);
    }
    if (who < 0) {
        // r25 tells the caller the outcome: 0 when there was no champion, 1 from champion_end once
        // the ending has run.
        R[25] = 0;
        return proc_return();
    }
    display_hold_on();
    proc_kill_all();
    play_halted = 0;
    display_enabled = 1;
    play_sound_call(1);
    play_sound_call(100);
    screen_layout = champion_layout.addr();
    screen_layout_build();
    load_style(table_addr("ChampionTextStyle"));
    // r2 is what load_style leaves behind, so this has to come before any call that could change
    // it.
    text_state.line_start = mem_u32(R[2]);  // the style's kerning routine
    text_state.glyph_id = CHAMPION_GLYPH_ID;
    text_state.cursor_y = 60;
    // The list holds addresses of line records and ends at the value 4000. A record has its x in 2
    // bytes, its palette in 4, then the string from byte 6. The step is added before printing, so
    // the lines start at 110, then 160.
    for (Addr e = champion_text.addr(); mem_u32(e) != 4000; e += 4) {
        const Addr line = mem_u32(e);
        text_state.cursor_y += CHAMPION_LINE_STEP;
        text_state.cursor_x = mem_s16(line);
        text_state.palette = mem_u32(line + 2);
        R[5] = line + 6;
        print_string();
    }
    // The glyph id set above picks out the text among all objects: only the letters get the upward
    // speed and the layout's picture stays put. This must run after the last line is printed.
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == CHAMPION_GLYPH_ID) obj_record(o).y_velocity = CHAMPION_SCROLL;
    display_enabled = 1;
    return proc_sleep(8, champion_scrolling);
}
STRETCH(champion_scrolling) {
    proc_spawn(0, "delayed_random_sound_process"_stretch);
    // Ends the hold begun in champion_screen, 8 ticks after the page was built.
    display_hold_off();
    return proc_sleep(689, champion_cheer);
}
STRETCH(champion_cheer) {
    proc_spawn(0, "delayed_random_sound_process"_stretch);
    return proc_sleep(848, champion_end);
}
STRETCH(champion_end) {
    R[25] = 1;
    return proc_return();
}
