// The screens between the periods and right after a game: the buy-in
// screen at a quarter's end, where players whose quarters ran out drop out
// and anybody may buy in before the countdown ends, the game-over winner
// screen, and the buy-in screen's per-player join prompts.
#include <algorithm>

#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/attract/overlays.h"
#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/rules/hud.h"
#include "game/rules/status_bars.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/display_list.h"
#include "shell/game_tick.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

const TableName buyin_layout("BuyInLayout");
const TableName game_over_layout("GameOverLayout");
const TableName join_periods("JoinPeriodImageList");
const TableName join_image_x("JoinImageXList");
const TableName join_name_x("JoinNameXList");
const TableName join_slot_x("JoinSlotXList");

constexpr u32 BUYIN_MUSIC = 6;
constexpr u32 FOUR_PLAYERS = 0xF;
constexpr s32 PROMPT_DEPTH = 1000;
constexpr u32 PROMPT_FLAGS = CreationFlags::PALETTE;
constexpr u32 JOIN_LABEL = 1397, SLOT_PROMPT = 1410, SLOT_PROMPT_MATE = 1409, SLOT_TOOK_PART = 1399,
              SLOT_ALT = 728;
constexpr u32 JOIN_PALETTE = 436;
constexpr s32 GAME_OVER_DEPTH = 19001;
constexpr u32 GAME_OVER_FLAGS = CreationFlags::SCREEN;
constexpr u32 WINNER_TITLE = 1404, WINNER_PICTURE = 1408, LOSER_PICTURE = 1406;
constexpr s32 SIDE_X[2] = {103, 295};
constexpr s32 GAME_OVER_WAIT = 1060;

// The table holds whole numbers, and the join prompts' objects take their x in fixed point. Text
// takes whole positions, which is why join_name_x is read without this.
s32 fixed_entry(const TableName& t, u32 p) { return fx_int(static_cast<s32>(mem_u32(t.addr() + 4 * p))); }

// Puts camera and view window back to the origin, so a page isn't drawn at the offset the court
// was last scrolled to.
void home_view() {
    camera_x = camera_y = 0;
    view_window.origin_x = view_window.origin_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
}

}  // namespace

// --- The buy-in screen ------------------------------------------------------------------

Flow buyin_built();
Flow buyin_opened();
Flow join_prompt();
Flow join_slot_prompt_process();
Flow buyin_wait();

STRETCH(end_of_quarter_buyin) {
    // Kept from before anyone drops out; the comparison further down uses it to tell whether
    // somebody did.
    saved_human_mask = human_mask;
    set_u32(panel_rebuild_list, 0);
    // From period 4 on a lead decides the game, so no quarter is used up. A tie goes on to the
    // buy-in.
    if (period >= 4 && team_scores[0] != team_scores[1]) return proc_return();
    for (int p = 0; p < 4; ++p) {
        // A count of 0 is skipped rather than taken below zero, and leaves the player's human bit
        // alone. 2 goes to 1 and he plays on; 1 goes to 0 and he drops out.
        if (paid_quarters[p] == 0 || --paid_quarters[p] != 0) continue;
        human_mask &= ~(1u << p);
        // The computer takes him over: his last buttons must not stay
        // pressed in the word the frozen match gets back.
        overlay_save.players[p].control_word = 0;
    }
    // The screen is left out only if nobody dropped out and all four bits of full_game_mask are
    // set. With one bit missing it is shown even though the players are unchanged.
    if (human_mask == saved_human_mask && full_game_mask == FOUR_PLAYERS) return proc_return();
    match_display = 0;
    game_phase = 2;
    // The tail goes back to the start to match the zero written at the head of the list above.
    panel_rebuild_tail = panel_rebuild_list;
    return run_wipe("BuyinCloseWipeList", 0, buyin_built);
}

Flow buyin_build();
STRETCH(buyin_built) { return proc_sleep(1, buyin_build); }
STRETCH(buyin_build) {
    screen_layout_clear();
    // These routines take their arguments in registers, so r0 and r1 are loaded right before each
    // call. The clearing has to precede screen_layout_build, or the new page's objects would be
    // swept up with the old ones.
    R[0] = 0;
    R[1] = 0xFFFFFFFF;
    obj_delete_masked();
    R[0] = 0;
    proc_kill_class();
    play_sound_call(BUYIN_MUSIC);
    home_view();
    screen_layout = buyin_layout.addr();
    screen_layout_build();
    return proc_sleep(2, buyin_opened);
}

Flow buyin_open();
STRETCH(buyin_opened) {
    // Cleared before the countdown starts, because buyin_wait leaves as soon as it is nonzero.
    select_time_up = 0;
    proc_spawn(0, countdown_restartable);
    proc_spawn(0, join_quarter_status_process);
    proc_spawn(0, join_four_prompts_process);
    // Must be set before the slot prompts run: they delete themselves when they find it 0.
    name_entry_open = 1;
    for (u32 p : {1u, 2u, 0u, 3u}) {
        // The prompts take their player from r25, so it is set anew before the pair of spawns.
        R[25] = p;
        proc_spawn(0, join_prompt);
        proc_spawn(0, join_slot_prompt_process);
    }
    return proc_sleep(4, buyin_open);
}
STRETCH(buyin_open) { return run_wipe("StandardOpenWipeList", 3, buyin_wait); }

STRETCH(buyin_wait) {
    // Joining does not end the wait by itself; only the time-up flag does, and then the match goes
    // on if at least one person is in.
    if (select_time_up == 0) return proc_sleep(1, buyin_wait);
    if (human_mask != 0) return proc_return();
    // Nobody is left: the game ends here, and the match set aside under
    // the page will never be put back.
    overlay_discard();
    return jump_ref("game_over"_stretch);
}

// --- Join prompts ------------------------------------------------------------------------

// r25 = player: once he is human, his name, the period picture and the
// join label.
STRETCH(join_prompt) {
    const int p = static_cast<int>(R[25] & 3);
    // Polls until he joins, then draws once and ends.
    if (!human_playing(p)) return proc_sleep(1, join_prompt);
    load_style(table_addr("JoinNameStyle"));
    // Only x comes from the table; y stays where the style just loaded has put the cursor, so
    // load_style must come first.
    text_at(static_cast<s32>(mem_u32(join_name_x.addr() + 4 * static_cast<u32>(p))), text_state.cursor_y);
    compose("");
    append_name(addr_of(player_record(p).name[0]));
    print_composed(Justify::centre);
    const s32 x = fixed_entry(join_image_x, static_cast<u32>(p));
    const Addr pal = palette_entry(JOIN_PALETTE);
    // The list is read at entries 0 to 4, so any later period shares the last picture: period 6
    // uses entry 4.
    make_object(mem_u32(join_periods.addr() + 4 * static_cast<u32>(std::clamp(period, 0, 4))), x, 104, PROMPT_DEPTH,
                PROMPT_FLAGS, TEXT_GLYPH_ID, pal);
    make_object(glob_image(JOIN_LABEL), x, 70, PROMPT_DEPTH, PROMPT_FLAGS, TEXT_GLYPH_ID, pal);
    return proc_kill_self();
}

namespace {
// Kept in the process's own data because each tick is a new function call and locals do not
// outlive a sleep.
struct SlotPrompt {
    u32 object;
};
}  // namespace

Flow join_slot_prompt_tick();
// r25 = player: the prompt over his column while he is not human.
STRETCH(join_slot_prompt_process) {
    const int p = static_cast<int>(R[25] & 3);
    proc_declare_data(R[28], sizeof(SlotPrompt));
    proc_data<SlotPrompt>(R[28]).object =
        make_object(glob_image(SLOT_PROMPT), fixed_entry(join_slot_x, static_cast<u32>(p)), 88, PROMPT_DEPTH, PROMPT_FLAGS, 0);
    return jump(join_slot_prompt_tick);
}
STRETCH(join_slot_prompt_tick) {
    const int p = static_cast<int>(R[25] & 3);
    const Addr obj = proc_data<SlotPrompt>(R[28]).object;
    if (obj == 0) return proc_kill_self();
    // Hidden rather than deleted, so the prompt can come back should he stop being human while the
    // screen is up.
    if (human_playing(p)) {
        hide(obj);
        return proc_sleep(1, join_slot_prompt_tick);
    }
    if (name_entry_open == 0) {
        R[0] = obj;
        obj_delete();
        return proc_kill_self();
    }
    show(obj);
    u32 image = SLOT_TOOK_PART;
    // Bit 0x40 of the tick counter swaps the two pictures every 64 ticks. p ^ 1 is his team mate
    // (0 with 1, 2 with 3), whose presence picks the other prompt. A player who took part gets one
    // steady picture instead.
    if (!(took_part_mask & (1u << p)))
        image = !(tick_counter & 0x40) ? SLOT_ALT : human_playing(p ^ 1) ? SLOT_PROMPT_MATE : SLOT_PROMPT;
    // Changes the image only when it differs, since this runs every tick and the picture mostly
    // stays the same.
    if (mem_u32(obj + offsetof(ObjectRecord, image)) != glob_image(image)) set_image(obj, glob_image(image), PROMPT_FLAGS);
    return proc_sleep(1, join_slot_prompt_tick);
}

// --- The game-over winner screen -----------------------------------------------------------

Flow game_over_screen_built();
Flow game_over_screen_shown();
Flow game_over_screen_wait();

STRETCH(game_over_screen) {
    // Skipping still sets winner_side to -1, the same value the screen leaves behind when it ends
    // normally.
    if (game_over_screen_skip) {
        winner_side = -1;
        return proc_return();
    }
    game_phase = 6;
    std::fill_n(mem_write_span(status_panels, 4 * STATUS_BAR_RECORD_SIZE), 4 * STATUS_BAR_RECORD_SIZE, u8{0});
    // game_over_screen_wait takes a nonzero mask as a sign that somebody has joined, so the
    // finished game's players must be cleared here.
    human_mask = 0;
    took_part_mask = 0;
    // Held until game_over_screen_shown, so the page is not seen while it is being built.
    display_hold_on();
    proc_kill_all();
    panel_hold_timer = 0x7FFF;
    home_view();
    // Equal scores would count as side 0. The value indexes SIDE_X, so it must be 0 or 1 while the
    // screen is built.
    winner_side = team_scores[0] < team_scores[1] ? 1 : 0;
    return proc_sleep(2, game_over_screen_built);
}

STRETCH(game_over_screen_built) {
    screen_layout = game_over_layout.addr();
    screen_layout_build();
    display_enabled = 1;
    proc_spawn(0, select_side_controller_process);
    proc_spawn(0, join_quarter_status_process);
    proc_spawn(0, join_four_prompts_process);
    proc_spawn(0, full_game_watcher);
    const int w = winner_side;
    const s32 x = SIDE_X[w];
    make_object(glob_image(WINNER_TITLE), x, 21, GAME_OVER_DEPTH, GAME_OVER_FLAGS, TEXT_GLYPH_ID);
    make_object(glob_image(WINNER_PICTURE), x, 110, GAME_OVER_DEPTH, GAME_OVER_FLAGS, TEXT_GLYPH_ID);
    load_font_style(5, 8, x, 42, 554, TEXT_GLYPH_ID);
    print_text(table_addr(w == 0 ? "GameOverPlayers12Text" : "GameOverPlayers34Text"), Justify::centre);
    // w ^ 1 is the other side: if side 1 wins, the title stands at 295 and this picture at 103.
    make_object(glob_image(LOSER_PICTURE), SIDE_X[w ^ 1], 92, GAME_OVER_DEPTH, GAME_OVER_FLAGS, TEXT_GLYPH_ID);
    select_time_up = 0;
    R[25] = 53;
    proc_spawn(COUNTDOWN_ID, countdown_skippable);
    return proc_sleep(2, game_over_screen_shown);
}
STRETCH(game_over_screen_shown) {
    display_hold_off();
    return proc_sleep(GAME_OVER_WAIT, game_over_screen_wait);
}
// A start press here begins a new game through the start buttons, which
// replaces this process.
STRETCH(game_over_screen_wait) {
    // Looked at only once per 1060 ticks; while a person is in, the process sleeps another full
    // round instead of ending the screen.
    if (human_mask != 0) return proc_sleep(GAME_OVER_WAIT, game_over_screen_wait);
    winner_side = -1;
    return proc_return();
}
