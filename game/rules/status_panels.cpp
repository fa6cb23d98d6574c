// The status panels along the top of the screen: the turbo bar's level,
// the computer players' panels alternating between their label and the
// player's name, and the panels rebuilt when a player changed between
// person and computer over a break.
#include "content/image_headers.h"
#include "content/table_image.h"
#include "game/fx/fx_objects.h"
#include "game/rules/clock.h"
#include "game/rules/status_bars.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

// Keeps the four status panels in step with the players' state by changing objects that already
// exist. status_panels_tick runs the timers, flips the shared view and hands each unblocked player
// to label_view or name_view. These swap images and either change the draw mode or push an object
// below the screen through the high byte of its y, which leaves its row in the low byte. After a
// break refresh_changed_panels compares saved_human_mask with human_mask, converts the panels that
// differ and ends with refresh_status_bars, which normalises the label and bar images.
s32& panel_cycle_timer = game_var<s32>("panel_cycle_timer");
s32& panel_cycle_view = game_var<s32>("panel_cycle_view");
u32 (&panel_name_objects)[4] = game_var<u32[4]>("panel_name_objects");
u32& join_blocked_mask = game_var<u32>("join_blocked_mask");
u32& saved_human_mask = game_var<u32>("saved_human_mask");

namespace {

const TableName bar_frames("StatusBarFrameList");      // 52 pixel references
const TableName turbo_bars("TurboBarImageList");       // the bar headers, players 0-3

// Indexes into StatusPanelImageList, so the order must follow the table.
enum PanelImage : u32 { LABEL_40, LABEL_35, LABEL_37, NAME_VIEW };
constexpr u32 PANEL_CONTROL = 0xB002;
constexpr s32 LABEL_VIEW_TICKS = 210, NAME_VIEW_TICKS = 110;
constexpr u32 PANEL_NAME_ID = 0x70A;
constexpr u32 NAME_PLATE_PALETTE = 666;
constexpr s32 NAME_VIEW_JOIN = 23;
constexpr s32 BELOW_SCREEN = 2;  // high byte of a hidden name's integer y

Addr panel_image(u32 k) { return mem_u32(status_panel_images.addr() + 4 * k); }

// obj_set_image_control takes the object, header and control word in r13, r0 and r1; the kept
// registers shield the caller from that.
void show_panel_image(Addr obj, Addr header, u32 control) {
    const KeptRegisters kept;
    R[13] = obj;
    R[0] = header;
    R[1] = control;
    obj_set_image_control();
}
// Clears just the mode bits, so the object keeps its place and image until show sets a mode again.
// An object of 0 is ignored.
void hide(Addr obj) {
    if (obj) obj_record(obj).draw_control &= ~DrawControl::MODE_MASK;
}
void show(Addr obj) {
    if (obj) obj_record(obj).draw_control = (obj_record(obj).draw_control & ~DrawControl::MODE_MASK) | DrawControl::MODE_PALETTE;
}
void set_y_low(Addr obj, s32 low) { fx_set_int(obj_record(obj).y, (fx_int(obj_record(obj).y) & ~0xFF) | low); }
// Moves an object off and keeps its row: y 5 with a high byte of 2 becomes 517, and the low byte
// still reads 5.
void set_y_high(Addr obj, s32 high) { fx_set_int(obj_record(obj).y, (fx_int(obj_record(obj).y) & 0xFF) | high << 8); }

// Each glyph of player p's panel name.
template <class F>
void for_each_name_glyph(int p, F f) {
    // Walks the whole object list, matching id 0x70A plus the player number. The link is read
    // after f returns, so f must not delete the glyph.
    for (Addr o = object_list; o; o = obj_record(o).link)
        if (obj_widen_id(obj_record(o).id) == static_cast<s32>(PANEL_NAME_ID) + p) f(o);
}

bool shows_name_glyphs(int p) { return player_record(p).created == 1; }

void label_view(int p) {
    StatusBarRecord& r = status_bar(p);
    // A panel without a label object does not alternate and is left as it is.
    if (!r.label_object) return;
    show_panel_image(r.label_object, panel_image(LABEL_35), PANEL_CONTROL);
    hide(r.panel_object);
    hide(r.bar_object);
    if (shows_name_glyphs(p)) for_each_name_glyph(p, [](Addr g) { set_y_high(g, BELOW_SCREEN); });
}

void name_view(int p) {
    StatusBarRecord& r = status_bar(p);
    if (r.label_object) {
        show_panel_image(r.label_object, panel_image(NAME_VIEW), PANEL_CONTROL);
        if (r.panel_object) {
            // The low byte alone is tested because a created player's plate may already be pushed
            // down to 517. A 5 there puts the name at y 15, any other row at 18.
            const s32 y = (fx_int(obj_record(r.panel_object).y) & 0xFF) == 5 ? 15 : 18;
            if (shows_name_glyphs(p)) {
                // The glyphs take the plate's place, so the plate goes below the screen even
                // though its draw mode is switched on afterwards.
                set_y_high(r.panel_object, BELOW_SCREEN);
                for_each_name_glyph(p, [y](Addr g) { fx_set_int(obj_record(g).y, y); });
            } else {
                set_y_low(r.panel_object, y);
            }
            show(r.panel_object);
        }
    } else if (r.join_countdown < NAME_VIEW_JOIN) {
        // A panel with no label gets its plate redrawn only while the join countdown is 23 or
        // more.
        return;
    }
    if (!r.panel_object) return;
    obj_record(r.panel_object).palette = palette_colours(table_record(palette_list.name(), NAME_PLATE_PALETTE));
    // The player's entry in court_player_ids is used directly as the address of the name's image
    // header.
    show_panel_image(r.panel_object, court_player_ids[p], PANEL_CONTROL);
}

// The bar header each player's panel may show.
bool own_bar(int p, Addr image) {
    auto bar = [](u32 k) { return mem_u32(turbo_bars.addr() + 4 * k); };
    // The middle players have two valid headers each: player 1 may show bar 0 or 1, and player 2
    // bar 2 or 3. The outer players have one.
    switch (p) {
        case 0: return image == bar(0);
        case 1: return image == bar(0) || image == bar(1);
        case 2: return image == bar(2) || image == bar(3);
        default: return image == bar(3);
    }
}

}  // namespace

void show_turbo_level(StatusBarRecord& r) {
    // A computer player's panel has no bar.
    if (!r.bar_object || r.turbo_level < 0 || r.turbo_level > TURBO_FULL) return;
    obj_record(r.bar_object).pixels = mem_u32(bar_frames.addr() + 4 * static_cast<u32>(r.turbo_level));
}

// r0 = the record: one level more, up to full.
ROUTINE(step_status_level) {
    StatusBarRecord& r = mem_ref<StatusBarRecord>(R[0]);
    if (r.turbo_level >= TURBO_FULL) return;
    r.turbo_level += 1;
    show_turbo_level(r);
}

// r26 = the record: a full bar.
ROUTINE(reset_status_level) {
    StatusBarRecord& r = mem_ref<StatusBarRecord>(R[26]);
    // With the countdown at 1, the next turbo step already takes a level from the full bar.
    r.drain_countdown = 1;
    r.turbo_level = TURBO_FULL;
    show_turbo_level(r);
}

ROUTINE(status_panels_tick) {
    // The hold is counted down in every phase, and the cycle timer stands still meanwhile.
    if (panel_hold_timer > 0) {
        panel_hold_timer -= 1;
        return;
    }
    if (game_phase < 0 || game_phase == 1 || game_phase == 2 || game_phase == 4) return;
    if (--panel_cycle_timer > 0) return;
    // Loaded before the phase test, so phases that pass the first test but are not 3 keep the
    // timer running without flipping the view.
    panel_cycle_timer = NAME_VIEW_TICKS;
    if (game_phase != 3) return;
    panel_cycle_view ^= 1;
    // The view has just flipped: the label view stays for 210 ticks and the name view keeps the
    // 110 set above.
    if (panel_cycle_view == 0) panel_cycle_timer = LABEL_VIEW_TICKS;
    for (int p = 0; p < 4; ++p) {
        // The shared view has flipped all the same, so a panel that is unblocked later falls in
        // with the others.
        if (join_blocked_mask & (1u << p)) continue;
        if (panel_cycle_view == 0) label_view(p);
        else name_view(p);
    }
}

ROUTINE(refresh_status_bars) {
    if (game_phase != 3) return;
    // The old centre piece is deleted by its id first, so the routine below does not leave two.
    delete_objects_of(HUD_CENTRE_ID);
    call_routine("create_hud_centre_piece"_routine);
    for (int p = 0; p < 4; ++p) {
        StatusBarRecord& r = status_bar(p);
        if (r.label_object && obj_record(r.label_object).image == panel_image(LABEL_37)) {
            show_panel_image(r.label_object, panel_image(LABEL_35), PANEL_CONTROL);
        } else if (r.bar_object) {
            const Addr image = obj_record(r.bar_object).image;
            // A bar object that shows neither one of its player's own bars nor the 35-wide label
            // is given that label.
            if (!own_bar(p, image) && image != panel_image(LABEL_35)) show_panel_image(r.bar_object, panel_image(LABEL_35), PANEL_CONTROL);
        }
    }
}

ROUTINE(refresh_changed_panels) {
    for (int p = 0; p < 4; ++p) {
        const Addr label = status_bar(p).label_object;
        // Applies to all four panels, whether or not the player changed.
        if (label && obj_record(label).image == panel_image(LABEL_40)) show_panel_image(label, panel_image(LABEL_35), PANEL_CONTROL);
    }
    for (int p = 0; p < 4; ++p) {
        const u32 bit = 1u << p;
        // Equal bits mean the same kind of player as when the quarter ended. With masks 0x3 and
        // 0x1, player 1 alone is converted, from person to computer.
        if ((saved_human_mask & bit) == (human_mask & bit)) continue;
        StatusBarRecord& r = status_bar(p);
        if (human_mask & bit) {
            if (!panel_name_objects[p]) continue;
            // Writes the whole integer y, which also clears the high byte that label_view may have
            // set, so the glyphs return to the screen.
            for_each_name_glyph(p, [](Addr g) { fx_set_int(obj_record(g).y, 8); });
            if (r.panel_object) {
                set_y_high(r.panel_object, BELOW_SCREEN);
                hide(r.panel_object);
            }
        } else {
            delete_object(r.label_object);
            delete_object(r.bar_object);
            // Cleared so that the record does not point at deleted objects; the layout call then
            // fills in the new label, and the bar stays 0.
            r.label_object = r.bar_object = 0;
            hide(r.panel_object);
            // The panel's label alone, from its layout list, into the record.
            const KeptRegisters kept;
            // The layout lists for this sit at every second entry: player 0 uses entry 2 and
            // player 3 entry 8.
            R[26] = table_record("PanelLayoutList", 2 + 2 * static_cast<u32>(p));
            R[15] = status_bar_addr(p) + offsetof(StatusBarRecord, label_object);
            call_routine("create_layout_objects"_routine);
        }
    }
    // Runs last so that labels just created at the 37 width are also swapped for the 35 one, which
    // happens in phase 3.
    refresh_status_bars();
}
