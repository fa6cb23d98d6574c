/*
 * Shows text pages over a match or in the attract sequence, and can set a match aside and put it
 * back. Freezing moves the match's processes to a chain of their own and keeps its object lists,
 * camera, display and player words in one save area, so the page starts on empty lists; restoring
 * clears the page away and links it all back. The tips between periods take that path, while the
 * attract tip and the information page freeze nothing and clear what was there. Each page is a
 * chain of stretches that hand control on by a sleep, a jump or a call.
 */
#include "frontend/attract/overlays.h"

#include "content/table_image.h"
#include "frontend/attract/game_words.h"
#include "frontend/attract/pages.h"
#include "frontend/attract/wipes.h"
#include "frontend/records/record_text.h"
#include "frontend/widgets/widgets.h"
#include "game/rules/clock.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "text/text.h"

// Holds one match only. Its values count from overlay_freeze until overlay_restore has put them
// back.
OverlaySave& overlay_save = game_var<OverlaySave>("overlay_save");
u32& overlay_saved_procs = game_var<u32>("overlay_saved_procs");

namespace {

const TableName tips_layout("TipsPageLayout");
const TableName info_layout("InfoPageLayout");
const TableName tips_heading_text("TipsHeadingText");
const TableName tips_heading_style("TipsHeadingStyle");
const TableName tip_title_style("TipTitleStyle");
const TableName body_style("TipBodyStyle");
const TableName tip_titles("TipTitleList");
const TableName bodies("TipBodyList");
const TableName info_heading("InfoHeadingText");
const TableName info_thanks("InfoThanksText");
const TableName info_body("InfoBodyText");
const TableName info_heading_style("InfoHeadingStyle");
const TableName info_text_style("InfoTextStyle");
const TableName matchup_close("MatchupCloseWipeList");
const TableName standard_open("StandardOpenWipeList");

constexpr u32 TIPS = 45;
constexpr s32 TIP_LINE_STEP = 16, INFO_LINE_STEP = 13;
constexpr s32 OVERLAY_PHASE = 4;

// The link is the first word of a process record, so a list's head word can be walked like a
// record and taking out the first entry needs no case of its own.
u32 link_of(Addr a) { return mem_u32(a); }
void set_link(Addr a, u32 v) { set_u32(a, v); }

// An ID with bit 15 set marks a process that keeps running through a freeze: 0x0085 is frozen,
// 0x8085 is not.
bool frozen_id(Addr rec) { return !(proc_record(rec).id & 0x8000); }

// Unlinks the wipe strips from the list whose head word is at head, in
// their order, and gives their chain.
Addr take_strips(Addr head) {
    Addr chain = 0, tail = 0;
    for (Addr pos = head, o; (o = link_of(pos)) != 0;) {
        if ((obj_record(o).id & 0xFFFF) != WIPE_STRIP_ID) {
            pos = o;
            continue;
        }
        // pos stays where it is, since it now links to the object after the strip; stepping on
        // would miss a second strip in a row. From A, S1, S2, B the list keeps A, B and the chain
        // becomes S1, S2.
        set_link(pos, obj_record(o).link);
        obj_record(o).link = 0;
        if (tail) obj_record(tail).link = o;
        else chain = o;
        tail = o;
    }
    return chain;
}

void insert_all(Addr chain) {
    const u32 r0 = R[0], r1 = R[1], r29 = R[29];
    for (Addr o = chain, next; o; o = next) {
        // The next object is read first, because inserting this one into the object list rewrites
        // its link.
        next = obj_record(o).link;
        R[0] = o;
        obj_insert();
    }
    R[0] = r0;
    R[1] = r1;
    R[29] = r29;
}

void camera_home() {
    camera_x = camera_y = 0;
    view_window.max_x = 432;
    view_window.max_y = 254;
}

void kill_class(u32 id) {
    const u32 r0 = R[0], r1 = R[1];
    R[0] = id;
    proc_kill_class();
    R[0] = r0;
    R[1] = r1;
}

void kill_others_unprotected() {
    const u32 r0 = R[0], r1 = R[1], r20 = R[20];
    R[0] = 0;
    R[1] = 0;
    proc_kill_masked();
    R[0] = r0;
    R[1] = r1;
    R[20] = r20;
}

void delete_all_but_strips() {
    const u32 r0 = R[0], r1 = R[1], r20 = R[20];
    R[0] = 0;
    R[1] = 0xFFFF;
    obj_delete_masked();
    R[0] = r0;
    R[1] = r1;
    R[20] = r20;
}

// r13, r15, r25 and r26 of a caller that hands its process to a page
// wait on the process stack.
void keep_caller_registers() {
    // Each page that pushes these must call give_back_caller_registers once before it returns;
    // that pops them in the reverse order, 26 first and 13 last.
    for (int r : {13, 15, 25, 26}) ps_push(R[r]);
}
void give_back_caller_registers() {
    for (int r : {26, 25, 15, 13}) R[r] = ps_pop();
}

}  // namespace

void hud_remove() {
    delete_objects(0x2085);
    delete_objects(0x2087);
    kill_class(0x85);
    delete_objects(0x2088);
    kill_class(0x84);
    delete_objects(0x2084);
    game_words::shot_clock_proc = 0;
    // The scoreboard may still be up when the wait in period_tips_wait ran out. Clearing the word
    // after the kill keeps it from naming a process that is gone.
    if (scoreboard_proc) {
        const u32 r0 = R[0];
        R[0] = scoreboard_proc;
        proc_kill();
        R[0] = r0;
        scoreboard_proc = 0;
    }
}

// Leaves the calling process running on object lists that hold nothing but the wipe strips.
// Callers set the page's own phase, display and camera after this call; set before it, they would
// be saved as the match's.
void overlay_freeze() {
    // Only one match can be set aside; one still frozen would be lost.
    overlay_discard();
    OverlaySave& s = overlay_save;
    s.object_list = object_list;
    s.object_aux_list = object_aux_list;
    s.camera_x = camera_x;
    s.camera_y = camera_y;
    s.match_display = match_display;
    s.court_shown = court_shown;
    s.game_phase = game_phase;
    for (int p = 0; p < 4; ++p)
        s.players[p] = {player_procs[p], player_objects[p], control_words[p], switch_words[p]};

    // The chain's head word serves as the first tail, so the first frozen record is linked like
    // the others. With A, the caller, B and a protected C, the chain becomes A, B and the live
    // list keeps the caller and C.
    Addr tail = addr_of(overlay_saved_procs);
    for (Addr pos = process_list_head(), rec; (rec = link_of(pos)) != 0;) {
        // The running process must stay in the live list, or the page would freeze itself.
        if (rec == R[28] || !frozen_id(rec)) {
            pos = rec;
            continue;
        }
        set_link(pos, link_of(rec));
        set_link(rec, 0);
        set_link(tail, rec);
        tail = rec;
    }
    // The wipe strips stay up over the page.
    const Addr strips = take_strips(addr_of(overlay_save.object_list));
    // The strips were taken from the saved list, so the match will come back without them; they go
    // into the emptied live list instead.
    object_list = 0;
    object_aux_list = 0;
    court_shown = 0;
    insert_all(strips);
}

// Needs a match frozen by overlay_freeze. The page's processes and objects go first, while
// object_list is still the page's; once the saved heads are back, the same deletion would strike
// the match's objects. The strips are taken out in between and inserted into the match's list at
// the end, so they outlive the change. The display is off throughout, so no half-built state
// shows.
void overlay_restore() {
    display_enabled = 0;
    kill_others_unprotected();
    screen_layout_clear();
    delete_all_but_strips();
    const Addr strips = take_strips(addr_of(object_list));

    const OverlaySave& s = overlay_save;
    object_list = s.object_list;
    object_aux_list = s.object_aux_list;
    camera_x = s.camera_x;
    camera_y = s.camera_y;
    match_display = s.match_display;
    court_shown = s.court_shown;
    game_phase = s.game_phase;
    for (int p = 0; p < 4; ++p) {
        player_procs[p] = s.players[p].proc;
        player_objects[p] = s.players[p].object;
        control_words[p] = s.players[p].control_word;
        switch_words[p] = s.players[p].switch_word;
    }
    // The frozen processes follow those still running, in their old order. With an empty list, the
    // end is the head word itself.
    Addr end = process_list_head();
    while (link_of(end)) end = link_of(end);
    set_link(end, overlay_saved_procs);
    // The records are live again; left in the chain, they would be put on the free list by the
    // next overlay_discard.
    overlay_saved_procs = 0;
    insert_all(strips);
    display_enabled = 1;
}

void overlay_discard() {
    for (Addr rec = overlay_saved_procs, next; rec; rec = next) {
        // Read before the record's link is turned to the free list.
        next = link_of(rec);
        set_link(rec, process_free_list);
        process_free_list = rec;
    }
    overlay_saved_procs = 0;
}

// --- The tip page.
STRETCH(coaching_tips_shown) {
    R[26] = 371;
    // A jump, not a call, so button_wait returns straight to the page's caller with its answer in
    // R0. With the 106 ticks before it, which take no button, a tip stands for up to 477 ticks.
    return jump(button_wait);
}
STRETCH(coaching_tips_held) {
    display_hold_off();
    return proc_sleep(106, coaching_tips_shown);
}
// Callers clear the screen beforehand and kill PAGE_COMPANION_ID afterwards, since the colour
// cycle started here does not end by itself.
STRETCH(coaching_tips_page) {
    screen_layout = tips_layout.addr();
    screen_layout_build();
    start_colour_cycle();
    R[0] = 1;
    frontend_backdrop();
    load_style(tips_heading_style.addr());
    text_state.line_step = TIP_LINE_STEP;
    print_text(tips_heading_text.addr(), Justify::centre);
    R[0] = TIPS - 1;
    rand_upto();
    // One number picks both records, so the title and the body belong to the same tip.
    const u32 k = R[0];
    load_style(tip_title_style.addr());
    print_text(mem_u32(table_record(tip_titles.name(), k)), Justify::centre);
    load_style(body_style.addr());
    print_text(mem_u32(table_record(bodies.name(), k)), Justify::left);
    display_enabled = 1;
    return proc_sleep(2, coaching_tips_held);
}

// In the attract sequence: a time-out ends the tip silently.
STRETCH(attract_coaching_tips_done) {
    if (R[0]) play_sound_entry(EXIT_SOUND);
    kill_class(PAGE_COMPANION_ID);
    return proc_return();
}
STRETCH(attract_coaching_tips_start) { return call(coaching_tips_page, attract_coaching_tips_done); }
STRETCH(attract_coaching_tips) {
    display_hold_on();
    proc_kill_all();
    match_display = 0;
    camera_home();
    return proc_sleep(1, attract_coaching_tips_start);
}

// --- Between periods, over the frozen match. r26 counts the wait for the
// period-end scoreboard; the first look comes a tick in, once the board the
// period's end has just started has taken its place.
STRETCH(period_tips_restore) {
    overlay_restore();
    // hud_remove took the HUD down before the freeze, so the saved match has none of it and it is
    // built again here.
    delete_objects(HUD_CENTRE_ID);
    call_routine("create_hud_centre_piece"_routine);
    spawn_process(0, stretch_of("rebuild_queued_panels"_stretch));
    call_routine("refresh_changed_panels"_routine);
    // Comes last before the return, as the page used R26 for its own counts.
    give_back_caller_registers();
    return proc_return();
}
STRETCH(period_tips_buyin_done) {
    kill_class(PAGE_COMPANION_ID);
    display_enabled = 0;
    return proc_sleep(1, period_tips_restore);
}
STRETCH(period_tips_shown) {
    // Plays whether a button or the time ended the tip; R0 is not looked at.
    play_sound_entry(EXIT_SOUND);
    return call_ref("end_of_quarter_buyin"_stretch, ref_of(period_tips_buyin_done));
}
STRETCH(period_tips_page) { return call(coaching_tips_page, period_tips_shown); }
STRETCH(period_tips_wait) {
    // Goes on as soon as the scoreboard is gone, or at the latest when the count is used up: from
    // 240 it sleeps 240 times more, and the next look finds 0.
    if (scoreboard_proc && R[26]-- != 0) return proc_sleep(1, period_tips_wait);
    // Must precede the freeze, because it deletes from the live object list, which the freeze
    // empties.
    hud_remove();
    play_sound_entry(EXIT_SOUND);
    display_hold_on();
    overlay_freeze();
    game_phase = OVERLAY_PHASE;
    match_display = 0;
    camera_home();
    return proc_sleep(2, period_tips_page);
}
STRETCH(period_break_tips) {
    keep_caller_registers();
    R[26] = 240;
    return proc_sleep(1, period_tips_wait);
}

// --- After a player was created: his information, between two wipes.
STRETCH(create_info_done) {
    play_sound_entry(EXIT_SOUND);
    give_back_caller_registers();
    return proc_return();
}
STRETCH(create_info_opened) {
    R[26] = 742;
    // A button and a time-out lead to the same end, so create_info_done ignores R0.
    return call(button_wait, create_info_done);
}
STRETCH(create_info_open) { return proc_sleep(53, create_info_opened); }
STRETCH(create_info_built) {
    // wipe_run is handed its wipe list in R0 and its direction in R29.
    R[0] = standard_open.addr();
    R[29] = WIPE_OPEN;
    return call(wipe_run, create_info_open);
}
STRETCH(create_info_build) {
    screen_layout = info_layout.addr();
    screen_layout_build();
    R[0] = 1;
    frontend_backdrop();
    load_style(tips_heading_style.addr());
    print_text(info_heading.addr(), Justify::centre);
    load_style(info_heading_style.addr());
    print_text(info_thanks.addr(), Justify::centre);
    load_style(info_text_style.addr());
    text_state.line_step = INFO_LINE_STEP;
    print_text(info_body.addr(), Justify::left);
    return proc_sleep(1, create_info_built);
}
// Nothing is saved here: other unprotected processes and the old objects are gone for good. The
// strips of the closing wipe are spared, so they cover the screen while the page is built and
// until the opening wipe runs.
STRETCH(create_info_cleared) {
    screen_layout_clear();
    delete_all_but_strips();
    kill_others_unprotected();
    camera_home();
    return proc_sleep(2, create_info_build);
}
STRETCH(create_info_closed) { return proc_sleep(1, create_info_cleared); }
STRETCH(create_info_page) {
    keep_caller_registers();
    game_phase = 1;
    R[0] = matchup_close.addr();
    R[29] = WIPE_CLOSE;
    return call(wipe_run, create_info_closed);
}
