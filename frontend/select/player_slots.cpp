// The four player columns of the select screens: head portraits, name
// plates (or a created player's own name), legends and attribute bars,
// the side logos in their frames, kept in step with each side's team,
// lineup, records and hidden characters; and the small strip at the
// bottom of the pre-game screens.
#include "content/table_image.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "text/text.h"

namespace {

// Creates and updates the players' columns, heads and side logos of the select screens. The show
// routines create the objects and store their addresses in shared slot arrays; the update routines
// then change those objects in place, so a show must come before its update. Player p belongs to
// side p / 2, and a side with a negative team has its objects hidden. For a player's picture and
// name, a created player's record comes first, then a hidden character, then the team's lineup. A
// separate countdown strip is built and refreshed in the same way.
const TableName created_portraits("CreatedPortraitList");
const TableName hidden_portraits("HiddenPortraitList");
const TableName name_plates("NamePlateTable");
const TableName rating_rows("PlayerRatingTable");

constexpr s32 NAME_X[4] = {57, 148, 251, 342};
constexpr s32 LEGEND_X[4] = {17, 108, 211, 302};
constexpr s32 BARS_X[4] = {54, 145, 248, 339};
constexpr u32 DEFAULT_PORTRAIT = 3356, DEFAULT_PLATE = 572, LEGEND = 465, BAR = 454;
constexpr u32 LOGO_PICTURE = 2658, STRIP_DIGIT = 2311, STRIP_LABEL = 2308;
constexpr u32 BOTTOM_PANEL = 360;
constexpr u32 PRIVILEGE_BADGE = 1u << 3;
constexpr u32 CONTROL_BITS_8_14 = 0x7F00;

// One height for all four heads and an x for each player; r0 of show_player_heads picks the row.
struct HeadLayout {
    s32 y, x[4];
};
constexpr HeadLayout HEAD_LAYOUTS[5] = {
    {174, {13, 192, 207, 386}}, {186, {24, 153, 242, 370}}, {174, {13, 192, 207, 386}},
    {168, {29, 177, 223, 373}}, {103, {28, 177, 223, 372}},
};
struct LogoLayout {
    s32 y, x[2];
};
// The two x values are for side 0 and side 1; picture and frame share the position.
constexpr LogoLayout LOGO_LAYOUTS[4] = {{63, {149, 250}}, {140, {80, 311}}, {65, {75, 325}}, {61, {101, 297}}};

bool created(int p) { return player_record(p).created > 0; }
s32 hidden_of(int p) { return hidden_char_index[p]; }
// Valid indexes are 0-56; anything else means no hidden character and keeps the portrait and plate
// table reads in range.
bool has_hidden(int p) { s32 h = hidden_of(p); return h >= 0 && h < 57; }

// Team t's lineup l: the first or second of its pair in a table of
// 29 x 20 pairs; 0 past the 29 teams.
Addr pair_entry(const TableName& table, s32 team, s32 lineup, int second) {
    // Callers must be ready for the 0: team 29 passes through the update routines but has no
    // lineups here.
    if (team < 0 || team >= TEAMS || lineup < 0 || lineup >= LINEUPS) return 0;
    // A team takes 20 pairs of 8 bytes, 160 in all: team 2, lineup 3, second player is 320 + 24 +
    // 4 = 348.
    return mem_u32(table.addr() + 160 * static_cast<u32>(team) + 8 * static_cast<u32>(lineup) + 4 * static_cast<u32>(second));
}

Addr portrait_of_record(int p) {
    const s32 head = player_record(p).head_number;
    // A head number outside 0-56 falls back to the first portrait.
    return mem_u32(created_portraits.addr() + 4 * static_cast<u32>(head >= 0 && head < 57 ? head : 0));
}

void set_head_picture(Addr obj, Addr image, int side) {
    // A zero image leaves the current picture alone, which is what happens when pair_entry finds
    // no lineup.
    if (!obj || !image) return;
    ObjectRecord& o = obj_record(obj);
    // Cleared in the record before draw_control is passed to set_image, so the new picture starts
    // without bits 8-14.
    o.draw_control &= ~CONTROL_BITS_8_14;
    o.creation_flags &= ~CONTROL_BITS_8_14;
    // The palette depends on the side as well as the image, so the same head can be coloured
    // differently for each team.
    const Addr pal = head_variant_palette(image, side, mem_cref<ImageHeader>(image).palette);
    o.palette = pal ? pal + 2 : 0;
    set_image(obj, image, o.draw_control);
}

void column_visible(int p, bool on) {
    R[2] = addr_of(slot_column_lists[p][0]);
    if (on) select_show_column_objects();
    else select_hide_column_objects();
}

// Six bars from the ratings at `first`, `step` bytes apart.
void bars_from(int p, Addr first, s32 step) {
    // The bar routine takes its arguments in registers the callers may be using, so all three are
    // restored afterwards.
    const u32 kept[3] = {R[9], R[25], R[26]};
    // Entry 0 of the list is the legend; the six bars start at entry 1.
    R[26] = addr_of(slot_column_lists[p][1]);
    R[25] = first;
    // set_attribute_bars expects the step negated: 4 for a player record is passed as -4, 2 for
    // the rating table as -2.
    R[9] = static_cast<u32>(-step);
    set_attribute_bars();
    R[9] = kept[0], R[25] = kept[1], R[26] = kept[2];
}

// The row of a roster player's ratings: the place of his plate among the
// 145 name plates.
s32 rating_row_of(Addr plate) {
    for (u32 r = 0; r < 145; ++r)
        if (mem_u32(name_plates.addr() + 4 * r) == plate) return static_cast<s32>(r);
    // Reached when no plate matches; update_player_names then leaves the bars as they are.
    return -1;
}

}  // namespace

s32 lineup_of(int side, s32 team) {
    if (team < 0 || team >= TEAMS) team = 0;
    return (side == 0 ? lineup_side1 : lineup_side2)[team];
}
// Writable counterpart of lineup_of; a team out of range refers to team 0's entry, so a write
// through it changes team 0's lineup.
s32& lineup_ref(int side, s32 team) { return (side == 0 ? lineup_side1 : lineup_side2)[team >= 0 && team < TEAMS ? team : 0]; }

ROUTINE(show_player_slots) {
    for (int p = 0; p < 4; ++p) {
        // A created player's name is printed as text and has no plate object, so the slot stays 0
        // and later code has to test it.
        slot_name_objects[p] = 0;
        if (created(p)) {
            select_print_record_name(NAME_X[p], 184, player_records + sizeof(PlayerRecord) * static_cast<u32>(p));
        } else {
            const Addr plate = has_hidden(p) ? mem_u32(hidden_plates.addr() + 4 * static_cast<u32>(hidden_of(p))) : glob_image(DEFAULT_PLATE);
            slot_name_objects[p] = make_object(plate, NAME_X[p], 184, 120, CreationFlags::PALETTE, 0);
        }
        slot_column_lists[p][0] = make_object(glob_image(LEGEND), LEGEND_X[p], 194, 120, CreationFlags::PALETTE, 0);
        R[0] = static_cast<u32>(fx_make(BARS_X[p]));
        R[1] = static_cast<u32>(fx_make(195));
        // The bars go into entries 1-6, between the legend in entry 0 and entries 7 and 8, which
        // are cleared below.
        R[25] = addr_of(slot_column_lists[p][1]);
        call_routine("make_attribute_bars"_routine);
        slot_column_lists[p][7] = slot_column_lists[p][8] = 0;
    }
}

// r0 = x, r1 = y (16.16), r25 = where the six bar objects go.
ROUTINE(make_attribute_bars) {
    const s32 x = fx_int(static_cast<s32>(R[0])), y = fx_int(static_cast<s32>(R[1]));
    // Bars are 6 pixels apart: from y 195 the last one lands at 225. Coordinates arrive as 16.16
    // and are cut to whole pixels.
    for (u32 k = 0; k < 6; ++k) set_u32(R[25] + 4 * k, make_object(glob_image(BAR), x, y + 6 * static_cast<s32>(k), 1200, CreationFlags::PALETTE, 0));
}

ROUTINE(show_player_heads) {
    const HeadLayout& l = HEAD_LAYOUTS[R[0] <= 4 ? R[0] : 0];
    for (int p = 0; p < 4; ++p) {
        const Addr image = created(p) ? portrait_of_record(p)
                           : has_hidden(p) ? mem_u32(hidden_portraits.addr() + 4 * static_cast<u32>(hidden_of(p)))
                                           : glob_image(DEFAULT_PORTRAIT);
        // The second player of each side, p 1 and 3, is created with different flags from the
        // first.
        slot_head_objects[p] = make_object(image, l.x[p], l.y, 121, (p & 1) ? 0x8012 : CreationFlags::PALETTE, 0);
    }
}

ROUTINE(update_player_heads) {
    for (int side = 0; side < 2; ++side) {
        const s32 team = team_choice[side];
        // A side with team 29 keeps its current heads while period is 2, unless heads_refresh_once
        // asks for one more pass.
        if (team == 29 && period == 2 && heads_refresh_once == 0) continue;
        for (int k = 0; k < 2; ++k) {
            const int p = 2 * side + k;
            const Addr obj = slot_head_objects[p];
            if (team < 0) {
                hide(obj);
                continue;
            }
            show(obj);
            // A hidden character matches neither branch and keeps the portrait show_player_heads
            // gave it.
            if (created(p)) set_head_picture(obj, portrait_of_record(p), side);
            else if (!has_hidden(p)) set_head_picture(obj, pair_entry(lineup_portraits, team, lineup_of(side, team), k), side);
        }
    }
    // Cleared after both sides have been looked at, so one request serves the two of them.
    heads_refresh_once = 0;
}

ROUTINE(update_player_names) {
    for (int side = 0; side < 2; ++side) {
        const s32 team = team_choice[side];
        for (int k = 0; k < 2; ++k) {
            const int p = 2 * side + k;
            if (team < 0) {
                hide(slot_name_objects[p]);
                column_visible(p, false);
                continue;
            }
            show(slot_name_objects[p]);
            column_visible(p, true);
            const PlayerRecord& r = player_record(p);
            const Addr plate = pair_entry(lineup_plates, team, lineup_of(side, team), k);
            // The plate is replaced just when it differs from the one shown, and never for a
            // created player or hidden character.
            if (!created(p) && !has_hidden(p) && plate && slot_name_objects[p] &&
                obj_record(slot_name_objects[p]).image != plate)
                set_image_and_palette(slot_name_objects[p], plate, obj_record(slot_name_objects[p]).draw_control);
            if (has_hidden(p) || (created(p) && (r.privileges & PRIVILEGE_BADGE))) {
                // A negative entry means no badge process has been started; storing p stops later
                // refreshes from spawning a second one.
                if (badge_started[p] < 0) {
                    badge_started[p] = p;
                    const u32 kept = R[25];
                    R[25] = static_cast<u32>(p);
                    proc_spawn(0, "select_player_badge_process"_stretch);  // the substitution screen's badge
                    R[25] = kept;
                }
            } else if (created(p)) {
                // A created player's bars read his own record, with ratings 4 bytes apart.
                bars_from(p, player_records + sizeof(PlayerRecord) * static_cast<u32>(p) + offsetof(PlayerRecord, speed_rating), 4);
            } else if (const s32 row = rating_row_of(plate); row >= 0) {
                // Each row is 16 bytes, of which six ratings 2 bytes apart are read; row 3 starts
                // at 48.
                bars_from(p, rating_rows.addr() + 16 * static_cast<u32>(row), 2);
            }
        }
    }
}

ROUTINE(show_team_logos) {
    const LogoLayout& l = LOGO_LAYOUTS[R[0] <= 3 ? R[0] : 0];
    for (int side = 0; side < 2; ++side) {
        // Even entries hold the picture and odd ones the frame, so side 1 uses entries 2 and 3.
        logo_objects[2 * side] = make_object(glob_image(LOGO_PICTURE), l.x[side], l.y, 2000, CreationFlags::SCREEN, 0);
        logo_objects[2 * side + 1] = make_object(glob_image(LOGO_FRAME), l.x[side], l.y, 1900, CreationFlags::SCREEN, 0);
    }
}

ROUTINE(update_team_logos) {
    for (int side = 0; side < 2; ++side) {
        const s32 team = team_choice[side];
        const Addr logo = logo_objects[2 * side], frame = logo_objects[2 * side + 1];
        // Team 29 is accepted here, one past the last team with lineups, so the logo table needs
        // an entry for it.
        if (team_info_shown[side] || team < 0 || team > 29) {
            hide(logo);
            hide(frame);
            continue;
        }
        show(logo);
        show(frame);
        const Addr image = mem_u32(team_logos.addr() + 4 * static_cast<u32>(team));
        if (logo && obj_record(logo).image != image) set_image_and_palette(logo, image, CreationFlags::PALETTE);
    }
}

void select_refresh() {
    update_team_logos();
    update_player_names();
    update_player_heads();
}

// r13 = object, r26 = its column list: both shown.
ROUTINE(select_show_column) {
    show(R[13]);
    R[2] = R[26];
    select_show_column_objects();
}

ROUTINE(show_countdown) {
    const s32 y = static_cast<s32>(R[0]) + fx_make(239) + 0xFFFF;
    const s32 xs[3] = {211, 217, 180};
    const u32 images[3] = {STRIP_DIGIT, STRIP_DIGIT, STRIP_LABEL};
    for (int i = 0; i < 3; ++i) {
        countdown_strip_objects[i] = make_object(glob_image(images[i]), xs[i], 0, 17999, CreationFlags::SCREEN, 0);
        // Written straight into the record because make_object takes whole pixels and would lose
        // the fraction.
        if (countdown_strip_objects[i]) obj_record(countdown_strip_objects[i]).y = y;
    }
    hide(countdown_strip_objects[0]);
    hide(countdown_strip_objects[1]);
}

// Keeps both digit objects hidden and sets the label image again, leaving its position and palette
// fields alone.
ROUTINE(update_countdown) {
    hide(countdown_strip_objects[0]);
    hide(countdown_strip_objects[1]);
    if (const Addr label = countdown_strip_objects[2]) set_image(label, glob_image(STRIP_LABEL), obj_record(label).draw_control);
}

// The create-player screen's strip, 16 pixels further left.
STRETCH(create_countdown_tick) {
    update_countdown();
    return proc_sleep(1, create_countdown_tick);
}
STRETCH(create_countdown_process) {
    R[0] = static_cast<u32>(fx_make(2));
    show_countdown();
    // Done once, before the tick loop: the strip's x values 211, 217 and 180 become 195, 201 and
    // 164. Repeating it each tick would make the strip drift.
    for (u32 o : countdown_strip_objects)
        if (o) obj_record(o).x -= fx_make(16);
    return jump(create_countdown_tick);
}

ROUTINE(create_show_bottom_panel) { make_object(glob_image(BOTTOM_PANEL), -605, 240, 70, CreationFlags::SCREEN, 0); }

ROUTINE(text_delete_default_glyphs) {
    // Both registers are restored, so a caller can delete the glyphs without losing its own r0 and
    // r1.
    const u32 kept[2] = {R[0], R[1]};
    R[0] = TEXT_GLYPH_ID;
    R[1] = 0;
    obj_delete_masked();
    R[0] = kept[0], R[1] = kept[1];
}
