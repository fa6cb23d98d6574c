// The half-time substitution screen: the team-select selectors with the
// team fixed, so each side's controller may only change the pair of
// players; a side without a person gets a random pair. Also the badge that
// marks hidden characters and privileged created players in the columns.
#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "text/text.h"

namespace {

const TableName substitution_layout("SubstitutionLayout");

constexpr u32 INSTRUCTIONS_ID = 0x80F;
constexpr u32 CPU_LABEL_ID = 0x207B;
constexpr u32 SUBSTITUTION_BLINK_ID = 0x162;
constexpr u32 BLINK_PALETTES[2] = {436, 543};
constexpr u32 BADGE_IMAGE = 2943, BADGE_SOUND = 196;
constexpr s32 BADGE_X[4] = {13, 105, 207, 299};
constexpr u32 BADGE_BASE[4] = {1289, 1297, 1305, 1313};

}  // namespace

ROUTINE(substitution_print_title) {
    load_font_style(6, 4, 200, 7, 578, 0);
    text_state.line_step = 10;
    print_centred_text("SUBSTITUTIONS");
}

namespace {
// Kept in the process's own data and reached through r28, so the value survives each sleep.
struct Blink {
    u32 on;
};
}  // namespace
Flow substitution_blink();
// The instruction lines swap between two colours every 9 ticks.
STRETCH(substitution_blink_process) {
    proc_declare_data(R[28], sizeof(Blink));
    proc_data<Blink>(R[28]).on = 0;
    return jump(substitution_blink);
}
STRETCH(substitution_blink) {
    u32& on = proc_data<Blink>(R[28]).on;
    // Flips before colouring, so the first pass already changes the text from palette 436, in
    // which it was printed, to 543.
    on ^= 1;
    const Addr pal = palette_entry(BLINK_PALETTES[on]);
    // The glyphs are separate objects, so the whole list is walked and those whose low 16 ID bits
    // match are recoloured.
    for (Addr o = object_list; o; o = obj_record(o).link)
        if ((obj_record(o).id & 0xFFFF) == INSTRUCTIONS_ID) obj_record(o).palette = pal + 2;
    return proc_sleep(9, substitution_blink);
}

ROUTINE(substitution_print_instructions) {
    load_font_style(3, 4, 200, 50, BLINK_PALETTES[0], INSTRUCTIONS_ID);
    text_state.line_step = 12;
    print_centred_text("PRESS TURBO TO SWAP\x01PRESS SHOOT TO SELECT");
    // Spawned under its own ID so that substitution_screen_finish can stop it, since the blink
    // loop does not end by itself.
    proc_spawn(SUBSTITUTION_BLINK_ID, substitution_blink_process);
}

Flow substitution_countdown_tick();
STRETCH(substitution_countdown_process) {
    // The countdown takes its y offset in r0, here none. It has to be shown once before the tick
    // routine updates it.
    R[0] = 0;
    show_countdown();
    return jump(substitution_countdown_tick);
}
STRETCH(substitution_countdown_tick) {
    update_countdown();
    return proc_sleep(1, substitution_countdown_tick);
}

namespace {
struct CpuLabel {
    u32 side;
};
}  // namespace
Flow substitution_cpu_label_print();
// r13 = side: "CPU" over the side's pair number after 5 ticks.
STRETCH(substitution_cpu_label_process) { return proc_sleep(5, substitution_cpu_label_print); }
// The label is printed once and its process ends; the glyphs stay on screen as objects.
STRETCH(substitution_cpu_label_print) {
    load_font_style(5, 3, R[13] == 0 ? 101 : 300, 130, 551, CPU_LABEL_ID);
    print_centred_text("CPU");
    return proc_kill_self();
}

Flow substitution_built();
Flow substitution_shown();
Flow substitution_opened();
Flow substitution_screen_finish();

// The screen runs as a chain of stretches: close wipe, clear and build the layout, fill it, open
// wipe, wait for the choices, tidy up. Each one names the next as its continuation, so nothing may
// rely on C++ locals across a sleep or call.
STRETCH(substitution_screen) {
    camera_x = camera_y = 0;
    return run_wipe("TeamSelectCloseWipeList", 0, substitution_built);
}
Flow substitution_build();
STRETCH(substitution_built) { return proc_sleep(1, substitution_build); }
STRETCH(substitution_build) {
    screen_layout_clear();
    R[0] = 0;
    R[1] = 0xFFFFFFFF;
    obj_delete_masked();
    R[0] = 0x6D;
    proc_kill_class();
    screen_layout = substitution_layout.addr();
    screen_layout_build();
    return proc_sleep(1, substitution_shown);
}
STRETCH(substitution_shown) {
    // Must come before the loop, which takes a negative side_controller to mean that no person
    // controls the side.
    select_update_side_controllers();
    for (u32 side = 0; side < 2; ++side) {
        if (side_controller[side] >= 0) continue;
        // The team is already fixed, so only the lineup stored for that team changes.
        lineup_ref(static_cast<int>(side), team_choice[side]) = static_cast<s32>(random_upto(19));
        // The new process reads its side from r13.
        R[13] = side;
        proc_spawn(0, substitution_cpu_label_process);
    }
    proc_spawn(0, substitution_countdown_process);
    make_object(glob_image(360), 175, 238, 2700, CreationFlags::PALETTE, 0);
    R[0] = 2;
    frontend_backdrop();
    substitution_print_title();
    substitution_print_instructions();
    select_show_team_panels(0);
    // Each of these routines takes its layout in r0, so it is loaded again before every call in
    // case the last one changed it.
    R[0] = 2;
    show_team_logos();
    R[0] = 2;
    show_player_heads();
    // The columns' objects have to exist before the update calls below can fill them.
    show_player_slots();
    update_team_logos();
    update_player_heads();
    update_player_names();
    // The mode and the cleared choosing bits must be in place before the two selectors are
    // spawned, so they start in substitution mode with nothing left over from team select.
    substitution_mode = 1;
    join_prompt_partner_off = 1;
    heads_refresh_once = 1;
    select_time_up = 0;
    players_choosing = 0;
    for (s32& b : badge_started) b = -1;
    proc_spawn(0, "team_selector_1_wait"_stretch);
    proc_spawn(0, "team_selector_2_wait"_stretch);
    // One tick longer than the CPU labels wait, so they are due before the screen opens.
    return proc_sleep(6, substitution_opened);
}
Flow substitution_wait();
Flow substitution_open_done();
STRETCH(substitution_opened) { return run_wipe("StandardOpenWipeList", 3, substitution_open_done); }
STRETCH(substitution_open_done) { return proc_sleep(1, substitution_wait); }
STRETCH(substitution_wait) {
    // Replaces the whole flags word of every listed object, so any other creation flag is lost
    // from here on.
    for (Addr o = object_list; o; o = obj_record(o).link) obj_record(o).creation_flags = CreationFlags::PALETTE;
    // The ordinary team-select wait is reused, and control comes to the finish stretch when it
    // returns.
    return call(team_select_wait, substitution_screen_finish);
}
STRETCH(substitution_screen_finish) {
    // The mode is cleared so that the next team select does not run its selectors as
    // substitutions.
    substitution_mode = 0;
    R[0] = SUBSTITUTION_BLINK_ID;
    proc_kill_class();
    call_routine("speech_set_player_names"_routine);
    call_routine("set_court_player_ids"_routine);
    return proc_return();
}

// --- The badge --------------------------------------------------------------------------

namespace {
// The step runs 0-13 and is kept with the object in the process's data.
struct Badge {
    u32 object, step;
};
// The ping-pong through the player's eight palettes: b .. b+7 .. b+1.
u32 badge_palette(u32 p, u32 step) { return BADGE_BASE[p & 3] + (step < 8 ? step : 14 - step); }
}  // namespace
Flow badge_step();
// r25 = player.
STRETCH(select_player_badge_process) {
    // The data must be declared before it is filled here and read by badge_step.
    proc_declare_data(R[28], sizeof(Badge));
    const u32 p = R[25] & 3;
    proc_data<Badge>(R[28]) = {make_object(glob_image(BADGE_IMAGE), BADGE_X[p], 183, 1300, CreationFlags::SCREEN, 0), 0};
    play_sound_call(BADGE_SOUND);
    return jump(badge_step);
}
STRETCH(badge_step) {
    Badge& b = proc_data<Badge>(R[28]);
    // Without an object the process still counts and sleeps, but touches no palette.
    if (b.object) obj_record(b.object).palette = palette_entry(badge_palette(R[25], b.step)) + 2;
    // 14 steps visit both end colours once per round. For player 1, step 7 gives palette 1304,
    // step 8 gives 1303 and step 13 gives 1298, then step 0 is back at 1297. A round takes 84
    // ticks.
    b.step = (b.step + 1) % 14;
    return proc_sleep(6, badge_step);
}
