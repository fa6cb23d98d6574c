// The pre-game flow: everything between the Buy-In that starts a game and
// the match. It resets the game's selections, puts up the backdrop with
// its companions (greeting, join prompts, paid quarters, side control,
// full-game award), runs the option menu and the chosen screens, picks
// the computer's side, copies the names onto the status panels and shows
// the match-up screen. A sleeping subroutine of the game-flow process;
// r0 = 0 at its return means play.
#include <cstring>

#include "content/table_image.h"
#include "frontend/attract/overlays.h"
#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/records/record_banners.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/dynimg.h"
#include "shell/game_tick.h"
#include "shell/input.h"
#include "shell/sound_calls.h"

namespace {

const TableName pregame_layout("PregameScreenLayout");
const TableName pregame_speech_chain("pregame_speech_chain");
const TableName quarter_images("QuarterStatusImageList");

constexpr s32 JOIN_PROMPT_X[4] = {58, 149, 251, 343};
constexpr u32 JOIN_PROMPT = 725, JOIN_PROMPT_ALT = 727;
constexpr s32 QUARTER_X[4] = {34, 126, 228, 321};
constexpr u32 QUARTER_FIRST[4] = {552, 552, 553, 553};
constexpr u32 NO_QUARTERS = 556, OVERTIME_QUARTERS = 566;
constexpr u32 JOIN_CLASS_ID = 0x157;
constexpr u32 FULL_GAME_BANNER[4] = {733, 734, 735, 732};
// The banner falls 256 lines, from -73 to 183, which is 16 whole steps at a velocity of 16.
constexpr s32 BANNER_START_Y = -73, BANNER_LANDING_Y = 183, BANNER_FALL = 16;


}  // namespace

// --- Companions of the backdrop ---------------------------------------------------

STRETCH(pregame_speech_say) {
    R[0] = pregame_speech_chain.addr();
    snd_call_chain();
    return proc_kill_self();
}
// The greeting waits 65 ticks after the backdrop's companions are started.
STRETCH(pregame_speech_process) { return proc_sleep(65, pregame_speech_say); }

void select_update_side_controllers() {
    // Players 2s and 2s + 1 belong to side s. A controller who is still playing keeps his side
    // when his partner joins: with player 3 driving side 1, player 2 coming in changes nothing.
    // Otherwise the lower-numbered player has precedence.
    for (int s = 0; s < 2; ++s) {
        const s32 c = side_controller[s];
        if (c >= 0 && (c >> 1) == s && human_playing(c)) continue;
        side_controller[s] = human_playing(2 * s) ? 2 * s : human_playing(2 * s + 1) ? 2 * s + 1 : -1;
    }
}
REGISTER_CODE_AS(select_update_side_controllers_routine, select_update_side_controllers, CodeKind::Routine);

STRETCH(select_side_controller_process) {
    select_update_side_controllers();
    // A side without a person loses its team on every tick. pregame_settle and pregame_return read
    // the -1 as a side nobody plays.
    for (int s = 0; s < 2; ++s)
        if (side_controller[s] < 0) team_choice[s] = -1;
    return proc_sleep(1, select_side_controller_process);
}

// r1 = player, r13 = his prompt object.
ROUTINE(join_prompt_update) {
    const int p = static_cast<int>(R[1] & 3);
    const Addr obj = R[13];
    if (!obj) return;
    // p ^ 1 is the partner: 0 pairs with 1, and 2 with 3.
    if (human_playing(p) || (join_prompt_partner_off && human_playing(p ^ 1))) {
        hide(obj);
        return;
    }
    show(obj);
    // Bit 5 of the tick counter flips every 32 ticks, which makes the prompt alternate between its
    // two images. The image is set again just when it differs from the one shown.
    const Addr image = glob_image((tick_counter & 0x20) ? JOIN_PROMPT_ALT : JOIN_PROMPT);
    if (obj_record(obj).image != image) set_image(obj, image, obj_record(obj).draw_control);
}

STRETCH(join_four_prompts_tick) {
    for (int p = 0; p < 4; ++p) {
        R[1] = static_cast<u32>(p);
        R[13] = join_prompt_objects[p];
        join_prompt_update();
    }
    return proc_sleep(1, join_four_prompts_tick);
}
STRETCH(join_four_prompts_process) {
    for (int p = 0; p < 4; ++p) join_prompt_objects[p] = make_object(glob_image(JOIN_PROMPT), JOIN_PROMPT_X[p], 208, 127, CreationFlags::SCREEN, 0);
    return jump(join_four_prompts_tick);
}

namespace {
// The picture of player p's paid quarters; 0 keeps the one shown.
Addr quarter_status_image(int p) {
    // The table holds the pictures by period and quarters paid: period 1 with 3 paid gives entry
    // 7. No quarters and overtime have pictures of their own and are settled before the lookup.
    const s32 q = paid_quarters[p];
    if (q == 0) return glob_image(NO_QUARTERS);
    if (period >= 4) return glob_image(OVERTIME_QUARTERS);
    return mem_u32(table_record(quarter_images.name(), static_cast<u32>(period * 4 + q) & 15));
}
}  // namespace

STRETCH(join_quarter_status_tick) {
    update_countdown();
    for (int p = 0; p < 4; ++p) {
        const Addr obj = quarter_status_objects[p], image = quarter_status_image(p);
        if (obj && image && obj_record(obj).image != image) set_image_and_palette(obj, image, obj_record(obj).draw_control);
    }
    // With all four playing nobody is left to join, so the processes of the joining class are
    // ended.
    if (human_mask == 0xF) {
        R[0] = JOIN_CLASS_ID;
        proc_kill_class();
    }
    return proc_sleep(1, join_quarter_status_tick);
}
STRETCH(join_quarter_status_process) {
    R[0] = 0;
    show_countdown();
    for (int p = 0; p < 4; ++p)
        quarter_status_objects[p] = make_object(glob_image(QUARTER_FIRST[p]), QUARTER_X[p], 237, 127, CreationFlags::PALETTE, 0);
    return jump(join_quarter_status_tick);
}

// r13 = banner, r15 = the next palette of its flash list, r26 = player.
STRETCH(full_game_banner_gone) { return obj_delete_self_and_die(); }
// Steps through a list of palettes at three ticks apiece. 0xFFFFFFFF ends the list, after which
// the banner stays another 20 ticks and is deleted.
STRETCH(full_game_banner_flash) {
    const u32 p = mem_u32(R[15]);
    if (p == 0xFFFFFFFF) return proc_sleep(20, full_game_banner_gone);
    obj_record(R[13]).palette = p + 2;
    R[15] += 4;
    return proc_sleep(3, full_game_banner_flash);
}
STRETCH(full_game_banner_fall) {
    ObjectRecord& o = obj_record(R[13]);
    // Looks at the height once a tick until the banner has reached its line, then pins it there
    // exactly and stops it, in case the last step went past.
    if (fx_int(o.y) < BANNER_LANDING_Y) return proc_sleep(1, full_game_banner_fall);
    o.y = fx_make(BANNER_LANDING_Y);
    o.y_velocity = 0;
    const BannerColumn& c = banner_column_of(R[26] & 3);
    play_sound_record(c.landing_sound);
    // The bounce takes its argument in r25, which is given back afterwards.
    const u32 kept25 = R[25];
    R[25] = 22;
    call_routine("screen_bounce"_routine);  // the screen shake's bounce
    R[25] = kept25;
    // r15 held the banner's image until the object was made; from here it walks the flash list.
    R[15] = c.flash_list;
    return jump(full_game_banner_flash);
}
// r15 = banner image, r25 = column x, r26 = player.
STRETCH(full_game_banner_process) {
    // While play is halted the banner waits, before its object exists. If no object can be made,
    // the process ends without a sound.
    if (play_halted) return proc_sleep(1, full_game_banner_process);
    R[13] = make_object(R[15], static_cast<s32>(R[25]), BANNER_START_Y, 20500, CreationFlags::SCREEN, 0);
    if (!R[13]) return proc_kill_self();
    obj_record(R[13]).y_velocity = fx_make(BANNER_FALL);
    play_sound_record(banner_column_of(R[26] & 3).drop_sound);
    return proc_sleep(1, full_game_banner_fall);
}

STRETCH(full_game_watch) {
    for (int p = 0; p < 4; ++p) {
        const u32 bit = 1u << p;
        const Addr record = status_bar_record(p);
        if (!human_playing(p) || (full_game_mask & bit)) continue;
        // Four quarters paid or two purchases earn the full game. A player who buys twice before
        // the match has 2 paid quarters and 2 purchases, and is raised to 4 here.
        if (paid_quarters[p] != 4 && mem_s32(record + STATUS_PURCHASES) < 2) continue;
        // Setting the bit makes the award happen once per player, and it also stops
        // start_button_common from selling him more quarters.
        full_game_mask |= bit;
        paid_quarters[p] = 4;
        set_s32(record + STATUS_JOIN_COUNTDOWN, 3500);
        // The banner process inherits its image, column and player from these registers, so they
        // are loaded for the spawn and then restored for the watcher.
        const u32 kept[3] = {R[15], R[25], R[26]};
        R[15] = glob_image(FULL_GAME_BANNER[p]);
        R[25] = static_cast<u32>(banner_column_of(static_cast<u32>(p)).x);
        R[26] = static_cast<u32>(p);
        proc_spawn(0, full_game_banner_process);
        R[15] = kept[0], R[25] = kept[1], R[26] = kept[2];
    }
    return proc_sleep(2, full_game_watch);
}
STRETCH(full_game_watcher) {
    // Bits left from an earlier game would keep their players from getting the award.
    full_game_mask = 0;
    return jump(full_game_watch);
}

// --- The flow ---------------------------------------------------------------------------

Flow pregame_dispatch();

STRETCH(pregame_backdrop_shown) {
    // The display hold ends two ticks after the layout and companions were created, so the
    // backdrop appears complete. The menu then leaves its choice in r0 for pregame_dispatch.
    display_hold_off();
    return call(option_menu, pregame_dispatch);
}

STRETCH(pregame_backdrop) {
    screen_layout = pregame_layout.addr();
    screen_layout_build();
    for (StretchFn companion : {pregame_speech_process, select_side_controller_process, join_quarter_status_process,
                                join_four_prompts_process, full_game_watcher})
        proc_spawn(0, companion);
    display_enabled = 1;
    return proc_sleep(2, pregame_backdrop_shown);
}

STRETCH(pregame_camera) {
    camera_x = camera_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
    return proc_sleep(2, pregame_backdrop);
}

// The entry: everything the last game chose is reset.
STRETCH(pregame_flow) {
    // The display is held before the other processes are killed, so the teardown stays out of
    // sight. The full-game watcher started by new_game_pregame goes too; pregame_backdrop starts a
    // new one.
    display_hold_on();
    proc_kill_all();
    play_halted = join_prompt_partner_off = champion_side = 0;
    for (int t = 0; t < 29; ++t) lineup_side1[t] = lineup_side2[t] = 0;
    team_choice[0] = team_choice[1] = side_controller[0] = side_controller[1] = -1;
    for (s32& h : hidden_char_index) h = -1;
    panel_hold_timer = 0x7FFF;
    // Filling with 0xFF leaves created different from 1, so no name is printed on a panel for a
    // player who enters none. Privileges and name are then zeroed, as an empty name must begin
    // with 0.
    std::memset(mem_write_span(player_records, 4 * sizeof(PlayerRecord)), 0xFF, 4 * sizeof(PlayerRecord));
    for (int p = 0; p < 4; ++p) {
        PlayerRecord& r = player_record(p);
        r.privileges = 0;
        std::memset(r.name, 0, sizeof r.name);
    }
    return proc_sleep(1, pregame_camera);
}

// --- Create player: the game ends after it ----------------------------------------

STRETCH(pregame_create_finish) {
    // A non-zero r0 sends pregame_return back to the attract sequence instead of into a match.
    R[0] = 1;
    return proc_return();
}
STRETCH(pregame_create_done) {
    dynimg_unload_all();
    return call(pregame_set_root_id, pregame_create_finish);
}
STRETCH(pregame_create_info) {
    call_routine("reset_game_state"_routine);  // the game over's reset
    return call(create_info_page, pregame_create_done);
}

// --- Team select, the computer's side and the match-up -------------------------------

namespace {

// The name of each player onto his status panel: letter codes + 1, a
// lone blank for none, then 0.
void copy_panel_names() {
    for (int p = 0; p < 4; ++p) {
        const PlayerRecord& r = player_record(p);
        const Addr name = panel_name_slots + PANEL_NAME_SLOT_SIZE * static_cast<u32>(p) + PANEL_NAME_OFFSET;
        // The letters are raised by 1 because 0 ends the string: codes 3, 1, 20 become 4, 2, 21,
        // 0. Six letters and the end take 7 of the 8 bytes the slot has after its text style.
        u32 n = 0;
        if (r.name[0] == 0) {
            set_u8(name + n++, 30);
        } else {
            for (; n < 6 && r.name[n] != 0; ++n) set_u8(name + n, static_cast<u8>(r.name[n] + 1));
        }
        set_u8(name + n, 0);
    }
}

}  // namespace

STRETCH(pregame_matchup_done) {
    join_prompt_partner_off = 0;
    powerup_entry_active = 0;
    R[0] = 0;
    return proc_return();
}

// Three ticks for the side controllers to settle: both sides without a
// person abandon the game.
STRETCH(pregame_settle) {
    // The AND is negative just when both choices are: -1 & 5 is 5, but -1 & -1 is -1. That
    // non-zero value in r0 tells the caller not to play.
    const s32 both = team_choice[0] & team_choice[1];
    if (both < 0) {
        R[0] = static_cast<u32>(both);
        return proc_return();
    }
    // r25 starts at 3, so the choices are tested on three successive ticks while
    // select_side_controller_process keeps updating them. The computer's team is picked after
    // that, since an earlier pick would be mistaken for a person's side or wiped.
    if (--R[25] != 0) return proc_sleep(1, pregame_settle);
    choose_cpu_opponent();
    copy_panel_names();
    return call(matchup_screen, pregame_matchup_done);
}

STRETCH(pregame_after_team_select) {
    R[25] = 3;
    return proc_sleep(1, pregame_settle);
}

STRETCH(pregame_after_name_entry) {
    // Everyone may have dropped out during name entry. r0 is 0 here, yet no match follows: without
    // people both team choices are -1, and pregame_return goes back to attract on that.
    if (human_mask == 0) {
        R[0] = 0;
        return proc_return();
    }
    return call(team_select_screen, pregame_after_team_select);
}

// r0 = the option taken.
STRETCH(pregame_dispatch) {
    // Option 0 creates a player and ends the game afterwards, option 1 takes names before team
    // select, and other values go straight to team select.
    switch (R[0]) {
    case 0:
        return call_ref("create_player_screen"_stretch, ref_of(pregame_create_info));
    case 1:
        return call_ref("name_entry_screen"_stretch, ref_of(pregame_after_name_entry));
    default:
        return call(team_select_screen, pregame_after_team_select);
    }
}
