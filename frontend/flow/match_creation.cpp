// Match creation: camera, match state, court, arena, ball, clock panel,
// announcer, hints and markers, the status panels along the top of the
// screen, and last the four player processes, the creating process
// becoming player 0's. The attract demonstration enters it too. Also the
// panel rebuilds of players who join during a game.
#include <cstring>

#include "content/table_image.h"
#include "frontend/flow/flow_state.h"
#include "frontend/flow/game_flow.h"
#include "frontend/select/select_objects.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/rules/clock.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/court.h"
#include "shell/data_files.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

const TableName panel_layouts("PanelLayoutList");
const TableName panel_human_lists("PanelHumanListTable");
const TableName team_court_palettes("TeamCourtPaletteTable");
const TableName rooftop_palettes("RooftopPaletteList");

#pragma pack(push, 1)
// Packed to 10 bytes, since natural alignment would pad image out to 12 and the walk over a list
// steps by sizeof.
struct LayoutEntry {
    s16 x, y, depth;
    u32 image;
};
struct TeamCourtPalettes {
    u32 court, team;
};
#pragma pack(pop)
static_assert(sizeof(LayoutEntry) == 10 && sizeof(TeamCourtPalettes) == 8);

// An x of 4000 ends a layout list; the other fields of that last entry are not read.
constexpr s16 LAYOUT_END = 4000;
constexpr u32 LAYOUT_FLAGS = CreationFlags::SCREEN_LAYOUT, LAYOUT_ID = 0x2000;
constexpr u32 CENTRE_LIST = 0;
constexpr u32 PANEL_NAME_ID = 0x70A;
constexpr u32 START_OF_PLAY_SOUND = 577;
constexpr s32 HIDE_LABEL_BIT = 1 << 11;

// The human lists are reached through a table of pointers, the computer ones by record number in
// PanelLayoutList: 2, 4, 6 and 8 for players 0 to 3, with record 0 the centre list.
Addr human_list(int p) { return mem_u32(panel_human_lists.addr() + 4 * static_cast<u32>(p)); }
Addr cpu_list(int p) { return table_record(panel_layouts.name(), 2 + 2 * static_cast<u32>(p)); }

// Objects of the entries of a LayoutList, stored one word each from r15.
void create_layout(Addr list, Addr& store) {
    for (Addr e = list; mem_cref<LayoutEntry>(e).x != LAYOUT_END; e += sizeof(LayoutEntry)) {
        const LayoutEntry& le = mem_cref<LayoutEntry>(e);
        const Addr obj = make_object(le.image, le.x, le.y, le.depth, LAYOUT_FLAGS, LAYOUT_ID);
        // Whatever make_object returns is stored, so the words stay in step with the list's
        // entries, and store ends just past the last one.
        set_u32(store, obj);
        store += 4;
    }
}

// The routine takes its record in r26, so the caller's r26 is put aside and given back.
void reset_status_level(Addr record) {
    const u32 kept = R[26];
    R[26] = record;
    call_routine("reset_status_level"_routine);  // the status bars' full turbo
    R[26] = kept;
}

}  // namespace

ROUTINE(create_layout_objects) {
    // The register-file form of create_layout: r15 comes back advanced by four bytes for each
    // object made.
    Addr store = R[15];
    create_layout(R[26], store);
    R[15] = store;
}
void create_layout_objects();

void panel_print_centred(u32 glyph_id, Addr panel, Addr slot) {
    // Builds the text style at the start of the player's slot from the panel's place and palette,
    // moves the panel itself away, then prints the name stored at offset 20 of the same slot.
    ObjectRecord& o = obj_record(panel);
    const ImageHeaderNoPalette& image = mem_cref<ImageHeaderNoPalette>(o.image);
    TextStyleEntry& s = mem_ref<TextStyleEntry>(slot);
    s.style.glyph_table = letter_glyphs.addr();
    s.style.word_space = 0;
    s.style.char_gap = 0;
    s.style.x_origin = static_cast<s16>(fx_int(o.x) + image.anchor_x);
    // The bit is masked out so that a panel already moved by an earlier print still gives its real
    // line: 10 became 2058, and 2058 without bit 11 is 10 again.
    s.style.y = static_cast<s16>(fx_int(o.y) & ~HIDE_LABEL_BIT);
    // An object's palette field holds the palette's address plus 2, or 0 for none, so the 2 comes
    // off here and 0 stays 0.
    s.style.palette = o.palette ? o.palette - 2 : 0;
    s.line_start = 0;
    o.y = fx_make(fx_int(o.y) | HIDE_LABEL_BIT, fx_frac(o.y));
    R[2] = slot;
    set_text_style();
    text_state.glyph_id = glyph_id;
    R[5] = slot + PANEL_NAME_OFFSET;
    print_centred();
}

// r0 = glyph ID, r1 = player, r2 = the object to print his panel name on
// (the pre-tip-off panel's name plate).
ROUTINE(panel_print_name_centred) {
    const u32 kept13 = R[13];
    // The mask keeps the player number within the four slots.
    panel_print_centred(R[0], R[2], panel_name_slots + PANEL_NAME_SLOT_SIZE * (R[1] & 3));
    R[13] = kept13;
}

void print_panel_name(u32 glyph_id, int player, Addr panel) {
    const u32 kept13 = R[13];
    panel_print_centred(glyph_id, panel, panel_name_slots + PANEL_NAME_SLOT_SIZE * static_cast<u32>(player));
    // The printed glyphs are found again by the low 16 bits of their ID. All of them get z 300,
    // and panel_name_objects keeps the last one met in the list; with no match it keeps its old
    // value.
    for (Addr o = object_list; o; o = obj_record(o).link) {
        ObjectRecord& g = obj_record(o);
        if ((g.id & 0xFFFF) != (glyph_id & 0xFFFF)) continue;
        fx_set_int(g.z, 300);
        panel_name_objects[player] = o;
    }
    R[13] = kept13;
}

// --- The status panels ----------------------------------------------------------

STRETCH(build_status_panels_done) {
    call_routine("refresh_status_bars"_routine);  // the status bars' labels
    call_routine("start_crowd"_routine);          // the arena's crowd
    return proc_kill_self();
}

STRETCH(build_status_panels) {
    // A zero label word marks a panel as a person's. rebuild_player_panel relies on it, so it has
    // to be cleared before the computer players get their labels below.
    for (int p = 0; p < 4; ++p) {
        set_u32(status_bar_record(p) + STATUS_LABEL_OBJECT, 0);
        set_u32(status_bar_record(p) + STATUS_TURBO_USES, 0);
    }
    Addr store = addr_of(centre_panel_object);
    create_layout(table_record(panel_layouts.name(), CENTRE_LIST), store);
    // Handles from an earlier match must not survive, because rebuild_player_panel takes a
    // non-zero one to mean that a name is printed.
    for (u32& o : panel_name_objects) o = 0;
    for (int p = 0; p < 4; ++p) {
        const Addr record = status_bar_record(p);
        store = record + STATUS_PANEL_OBJECT;
        // The human list is laid out for computer players too. Their panel and bar are then hidden
        // beneath the computer list's objects, and both words stay filled for the rebuild when a
        // person joins.
        create_layout(human_list(p), store);
        if (!(human_mask & (1u << p))) {
            store = record + STATUS_LABEL_OBJECT;
            create_layout(cpu_list(p), store);
            for (u32 field : {STATUS_PANEL_OBJECT, STATUS_BAR_OBJECT})
                if (const Addr o = mem_u32(record + field)) {
                    R[0] = o;
                    obj_hide();
                }
        }
        reset_status_level(record);
        // The name glyphs get one ID per player, 0x70A to 0x70D, which lets print_panel_name pick
        // out its own: player 2 prints with 0x70C.
        if (player_record(p).created == 1) print_panel_name(PANEL_NAME_ID + static_cast<u32>(p), p, mem_u32(record + STATUS_PANEL_OBJECT));
    }
    call_routine("update_score_digits"_routine);  // the clock panel's scores
    return proc_sleep(5, build_status_panels_done);
}

// r13 = player, r26 = his StatusBarRecord.
STRETCH(rebuild_player_panel) {
    // Turns a computer player's panel into a person's. It is entered by a jump from the start
    // button during play, or spawned by rebuild_queued_panels for those who joined between
    // quarters.
    const int p = static_cast<int>(R[13] & 3);
    const Addr record = R[26];
    panel_cycle_view = 0;
    panel_cycle_timer = 1;
    if (game_phase != 2) {
        // The old centre piece goes first, or two would be on the screen.
        delete_id(HUD_CENTRE_ID);
        call_routine("create_hud_centre_piece"_routine);  // the clock's centre piece
    }
    // With no label the panel is already a person's and is left alone, so running this twice for
    // one player does no harm to it.
    if (const Addr label = mem_u32(record + STATUS_LABEL_OBJECT)) {
        R[0] = label;
        obj_delete();
        set_u32(record + STATUS_LABEL_OBJECT, 0);
        const Addr list = human_list(p);
        // The panel returns to its list's y, or 512 below it when a printed name stands in its
        // place: a list y of 10 gives 522.
        if (const Addr panel = mem_u32(record + STATUS_PANEL_OBJECT))
            fx_set_int(obj_record(panel).y, mem_cref<LayoutEntry>(list).y + (panel_name_objects[p] ? 512 : 0));
        if (const Addr bar = mem_u32(record + STATUS_BAR_OBJECT)) {
            R[0] = bar;
            obj_delete();
        }
        Addr store = record + STATUS_BAR_OBJECT;
        // The second entry of the human list is the turbo bar; it is made afresh in place of the
        // one just deleted.
        const LayoutEntry& le = mem_cref<LayoutEntry>(list + sizeof(LayoutEntry));
        set_u32(store, make_object(le.image, le.x, le.y, le.depth, LAYOUT_FLAGS, LAYOUT_ID));
        reset_status_level(record);
    }
    return proc_kill_self();
}

STRETCH(rebuild_queued_panels) {
    // The queue ends at the first zero record or after four pairs. r13 and r26 are loaded before
    // the spawn because the new process inherits them.
    for (u32 i = 0; i < 4; ++i) {
        const Addr pair = panel_rebuild_list + 8 * i;
        const Addr record = mem_u32(pair);
        if (!record) break;
        R[13] = mem_u32(pair + 4);
        R[26] = record;
        proc_spawn(0, rebuild_player_panel);
    }
    // All five pairs are wiped and the tail goes back to the start, so the next break between
    // quarters begins with an empty queue.
    std::memset(mem_write_span(panel_rebuild_list, 8 * PANEL_REBUILD_PAIRS), 0, 8 * PANEL_REBUILD_PAIRS);
    panel_rebuild_tail = panel_rebuild_list;
    return proc_kill_self();
}

// --- The match -------------------------------------------------------------------

Flow match_intro_panels_done();

STRETCH(match_intro_start_sound) {
    play_sound_call(START_OF_PLAY_SOUND);
    return proc_kill_self();
}
STRETCH(match_intro_panels_done) {
    // Play was halted in match_intro_shown for as long as the panels were up; it resumes here, and
    // the starting sound follows 35 ticks later.
    play_halted = 0;
    panel_hold_timer = 0;
    return proc_sleep(35, match_intro_start_sound);
}
STRETCH(match_intro_shown) {
    display_enabled = 1;
    display_hold_off();
    play_halted = 1;
    // The pre-tip-off panels of the people playing.
    return call_ref("pregame_player_panels"_stretch, ref_of(match_intro_panels_done));
}
// The eight ticks leave time for the arena and panel processes to set up their objects before the
// display is released.
STRETCH(match_intro_process) { return proc_sleep(8, match_intro_shown); }

STRETCH(match_create_processes) {
    call_routine("build_arena"_routine);
    proc_spawn(0, "ball_process"_stretch);
    proc_spawn(0x86, "create_clock_panel"_stretch);
    proc_spawn(0, "holder_marker_process"_stretch);
    proc_spawn(0, match_intro_process);
    call_routine("game_stats_clear"_routine);
    proc_spawn(0, "idle_chatter_process"_stretch);
    call_routine("speech_game_intro"_routine);
    proc_spawn(0, "turbo_hint_process"_stretch);
    proc_spawn(0, "tipoff_powerups_process"_stretch);
    call_routine("start_marker_processes"_routine);
    // The creating process does not end here: it jumps on to make the players and carries on as
    // player 0's.
    return jump_ref("match_start_players"_stretch);
}

// Clears what the last match left before any process of the new one is started, since those
// processes read this state from their first tick.
STRETCH(match_reset_state) {
    game_clock = 0x03000000;  // 3:00.0
    buyin_restart_request = play_halted = 0;
    game_over_screen_skip = 0;
    team_scores[0] = team_scores[1] = 0;
    shot_clock_proc = pass_target_proc = 0;
    panel_cycle_view = period = 0;
    fire_mask = 0;
    streak_count = team_fire_count = 0;
    panel_cycle_timer = 1;
    // Sides and players are numbered from 0, so "none" has to be -1 in these words.
    winner_side = last_toucher = inbound_team = possession_team = prev_possession_team = -1;
    shot_clock_holder = last_shooter = ball_holder = -1;
    if (rooftop_court) {
        court_palette_source = mem_cref<ImageHeader>(table_record(rooftop_palettes.name(), random_upto(11))).palette;
    } else {
        // Side 0's team decides the court and team colours. A choice outside 0 to 28, such as -1,
        // falls back to row 0.
        const s32 t = team_choice[0];
        const TeamCourtPalettes& row = mem_cref<TeamCourtPalettes>(table_record(team_court_palettes.name(), t >= 0 && t < 29 ? static_cast<u32>(t) : 0));
        court_palette_source = row.court;
        team_colour_palette_source = row.team;
    }
    call_routine("set_court_player_ids"_routine);
    call_routine("speech_set_player_names"_routine);  // the announcer's name calls
    court_image_load();  // a failure ends the program through the shell
    court_shown = 1;
    // Phase 1 is kept for the attract demonstration: a start press there begins a new game, while
    // in phase 3 it would join the match under way.
    if (game_phase != 1) game_phase = 3;
    powerup_entry_active = 0;
    proc_spawn(STATUS_PANELS_ID, build_status_panels);
    return proc_sleep(1, match_create_processes);
}

STRETCH(match_setup_camera) {
    match_display = 1;
    call_routine("match_cleanup_stub"_routine);
    camera_x = fx_make(7992);
    camera_y = 0;
    return proc_sleep(2, match_reset_state);
}

// Creation runs in stages with sleeps between them: the wait for the display hold, the camera, two
// ticks later the state reset, and one tick after that the arena and its processes.
STRETCH(match_start) { return call(display_hold_wait, match_setup_camera); }
