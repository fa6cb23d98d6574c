// The match-up screen: both teams under "TONIGHT'S MATCHUP", the
// favourite by the teams' play counts, the announcer's pairing, and a
// fixed hold in which the players may enter option codes. Also the
// statistics screens' four column headers.
#include "content/table_image.h"
#include "frontend/flow/flow_state.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

namespace {

// Runs the match-up screen as a chain of process steps, each handing over to the next. The entry
// step clears the old screen and runs the closing wipe; the build step then lays out logos, names
// and the favourite line and spawns four code-entry processes. After the opening wipe come the
// code reader, the announcer and a counted hold whose remaining ticks live in r25. The last step
// applies the codes, kills the reader and returns to the caller.
const TableName matchup_layout("MatchupLayout");
const TableName stat_positions("StatHeaderPositionList");

constexpr s32 MATCHUP_HOLD_TICKS = 318;

// Each team has two 4-byte string addresses, city first, so team 3's nickname is at 8 * 3 + 4 =
// 28. A team outside the table reads as team 0, so an unset choice still prints.
Addr team_string(s32 team, int nickname) {
    return mem_u32(team_names.addr() + 8 * static_cast<u32>(team >= 0 && team < TEAMS ? team : 0) + 4 * static_cast<u32>(nickname));
}

void print_in_style(const char* style, Addr text) {
    load_style(table_addr(style));
    print_text(text, Justify::centre);
}

}  // namespace

// r25 = position set 0 or 1.
ROUTINE(show_stat_headers) {
    const Addr set = mem_u32(stat_positions.addr() + 4 * (R[25] & 1));
    for (u32 n = 0; n < 4; ++n)
        create_object({static_cast<s32>(mem_u32(set + 8 * n)), static_cast<s32>(mem_u32(set + 8 * n + 4)),
                       mem_u32(stat_headers.addr() + 4 * n), 3500, 0x8802, 0});
}

STRETCH(matchup_done) {
    call_routine("powerup_codes_apply"_routine);  // the codes entered in the hold
    R[0] = CODE_READER_ID;
    R[1] = 0xFFFFFFFF;
    proc_kill_masked();
    return proc_return();
}

// r25 = ticks of the hold left.
STRETCH(matchup_hold) {
    if (--R[25] == 0) return jump(matchup_done);
    return proc_sleep(1, matchup_hold);
}

STRETCH(matchup_announce) {
    proc_spawn(0, "speech_matchup_process"_stretch);  // the announcer reads the pairing
    // One is added because matchup_hold decrements before it tests: 319 becomes 318 at once, and
    // the hold then sleeps one tick 318 times.
    R[25] = MATCHUP_HOLD_TICKS + 1;
    return jump(matchup_hold);
}

STRETCH(matchup_opened) {
    proc_spawn(CODE_READER_ID, "code_watchers_start"_stretch);  // the input combinations
    return proc_sleep(1, matchup_announce);
}
STRETCH(matchup_open) { return run_wipe("StandardOpenWipeList", 3, matchup_opened); }

STRETCH(matchup_build) {
    screen_layout = matchup_layout.addr();
    screen_layout_build();
    // update_team_logos hides the logo of a side whose flag is set, so both flags are cleared
    // before it runs.
    team_info_shown[0] = team_info_shown[1] = 0;
    // Picks logo layout 1: y 140, with the sides at x 80 and 311.
    R[0] = 1;
    show_team_logos();
    update_team_logos();
    print_in_style("MatchupTitleStyle", table_addr("MatchupTitleText"));
    print_in_style("MatchupCity1Style", team_string(team_choice[0], 0));
    print_in_style("MatchupNickname1Style", team_string(team_choice[0], 1));
    print_in_style("MatchupCity2Style", team_string(team_choice[1], 0));
    print_in_style("MatchupNickname2Style", team_string(team_choice[1], 1));
    print_in_style("MatchupFavouredStyle", table_addr("MatchupBasedOnText"));
    text_state.cursor_y += 11;
    const s32 t1 = team_choice[0], t2 = team_choice[1];
    const u32 plays1 = mem_u32(team_play_count_addr(static_cast<u32>(t1 >= 0 && t1 < TEAMS ? t1 : 0)));
    const u32 plays2 = mem_u32(team_play_count_addr(static_cast<u32>(t2 >= 0 && t2 < TEAMS ? t2 : 0)));
    // A tie goes to the first team, so 7 plays against 7 names t1. A choice out of range is judged
    // by team 0's count, matching the city that team_string returns for it.
    const s32 favourite = plays1 < plays2 ? t2 : t1;
    R[5] = team_string(favourite, 0);
    text_copy_string();
    R[5] = table_addr("MatchupFavoredByText");
    text_append_string();
    // The number is drawn at random; the play counts decide just which city is named.
    R[0] = random_upto(10) + 1;
    R[1] = 15;
    format_number();
    text_append_number();
    print_buffer_centred();
    // The option codes of each player.
    for (u32 p = 0; p < 4; ++p) {
        R[25] = p;
        proc_spawn(0, "powerup_entry_process"_stretch);
    }
    return proc_sleep(1, matchup_open);
}

STRETCH(matchup_closed) { return proc_sleep(1, matchup_build); }

STRETCH(matchup_screen) {
    powerup_entry_active = 1;
    R[0] = 0;
    R[1] = 0xFFFFFFFF;
    obj_delete_masked();
    R[0] = 0;
    R[1] = 0;
    proc_kill_masked();
    screen_layout_clear();
    return run_wipe("MatchupCloseWipeList", 0, matchup_closed);
}
