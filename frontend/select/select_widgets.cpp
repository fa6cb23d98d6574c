// The building blocks of the select screens: panel frames and team
// panels, the team wheel, a record's name, the lineup number over its
// animated backdrop and the team-info box with its percentages and ranks.
#include <algorithm>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "frontend/flow/flow_state.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/records/team_world_records.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "text/text.h"

namespace {

const TableName team_wheel("TeamWheelTable");

constexpr u32 PANEL_FRAME = 365;
struct FrameItem {
    s32 x, y;
};
struct FrameLayout {
    u32 palette;
    int count;
    FrameItem items[4];
};
// The number of entries must stay 8, because the layout is masked with 7. Items past count are
// zero and are not drawn.
constexpr FrameLayout FRAME_LAYOUTS[8] = {
    {494, 1, {{12, 47}}},
    {1321, 1, {{305, 47}}},
    {494, 4, {{13, 103}, {19, 103}, {13, 229}, {19, 229}}},
    {494, 4, {{105, 103}, {111, 103}, {105, 229}, {111, 229}}},
    {1321, 4, {{208, 103}, {213, 103}, {208, 229}, {214, 229}}},
    {1321, 4, {{300, 103}, {305, 103}, {300, 229}, {305, 229}}},
    {1321, 4, {{307, 103}, {312, 103}, {307, 230}, {312, 230}}},
    {1321, 4, {{307, 103}, {312, 103}, {307, 230}, {312, 230}}},
};

constexpr u32 TEAM_PANEL[2] = {420, 421}, LIT_PANEL[2] = {418, 419}, LIT_PALETTE[2] = {512, 513};
constexpr u32 TEAM_PANEL_PALETTE = 514;
// Indexed by layout, then side, then x and y.
constexpr s32 TEAM_PANEL_XY[2][2][2] = {{{13, 109}, {207, 109}}, {{13, 38}, {207, 38}}};

constexpr u32 FIRST_LINEUP_NUMBER = 1243, FIRST_BACKDROP = 423, BACKDROP_FRAMES = 30;
constexpr s32 LINEUP_XY[2][2] = {{102, 147}, {296, 147}}, BACKDROP_XY[2][2] = {{11, 107}, {205, 107}};

constexpr s32 WHEEL_ROW_Y[7] = {12, 24, 36, 49, 61, 73, 85};
constexpr u32 WHEEL_PALETTE = 544, WHEEL_CHOSEN_PALETTE = 666;

constexpr u32 INFO_STRIP = 942, INFO_BOX = 943;
constexpr s32 INFO_STRIP_X[2] = {112, 216}, INFO_BOX_X[2] = {104, 208}, INFO_RIGHT_X[2] = {193, 296};
constexpr s32 INFO_LINE_Y[4] = {44, 56, 68, 80};
constexpr u32 FONT_8X9 = 3, FONT_9X9 = 10;

}  // namespace

s32 wheel_team(s32 entry) {
    // Entries outside 0-39 are read as the nearest end, so the lookup stays inside that range.
    return mem_cref<TeamWheelEntry>(team_wheel.addr() + sizeof(TeamWheelEntry) * static_cast<u32>(std::clamp(entry, 0, 39))).team;
}

void select_show_panel_frames(u32 layout) {
    const FrameLayout& l = FRAME_LAYOUTS[layout & 7];
    for (int i = 0; i < l.count; ++i)
        make_object(glob_image(PANEL_FRAME), l.items[i].x, l.items[i].y, 50, CreationFlags::SCREEN, SELECT_PANEL_ID, palette_entry(l.palette));
}
ROUTINE(select_show_panel_frames) { select_show_panel_frames(R[15]); }

ROUTINE(select_end_countdown) {
    // The process is stopped before its glyphs are deleted, so it cannot go on updating what has
    // been removed.
    R[0] = SELECT_COUNTDOWN_ID;
    proc_kill_class();
    text_delete_default_glyphs();
}

void select_show_team_panels(u32 layout) {
    for (int s = 0; s < 2; ++s) {
        // Any layout but 0 takes the second set, which puts the panels at y 38 instead of 109.
        const s32* xy = TEAM_PANEL_XY[layout ? 1 : 0][s];
        // The object is kept per side so that select_light_team_panel can find it later and change
        // its picture.
        team_panel_objects[s] = make_object(glob_image(TEAM_PANEL[s]), xy[0], xy[1], 6, CreationFlags::SCREEN, SELECT_PANEL_ID, palette_entry(TEAM_PANEL_PALETTE));
    }
}
ROUTINE(select_show_team_panels) { select_show_team_panels(R[0]); }

void select_light_team_panel(int side) {
    const Addr panel = team_panel_objects[side & 1];
    if (!panel) return;
    // The lit palette is set by hand because set_image is not given one.
    obj_record(panel).palette = palette_entry(LIT_PALETTE[side & 1]) + 2;
    set_image(panel, glob_image(LIT_PANEL[side & 1]), CreationFlags::SCREEN);
}
ROUTINE(select_light_team_panel) { select_light_team_panel(static_cast<int>(R[0] & 1)); }

void select_print_record_name(s32 x, s32 y, Addr record) {
    const u32 kept13 = R[13];
    // The style must be loaded and the string cleared before the name is appended, or text from an
    // earlier print would remain in it. r13 is kept for the caller around the whole print.
    load_font_style(FONT_9X9, 9, x, y, 436, RECORD_NAME_ID);
    text_clear_string();
    append_name(record + offsetof(PlayerRecord, name));
    print_composed(Justify::centre);
    R[13] = kept13;
}
ROUTINE(select_print_record_name) {
    select_print_record_name(static_cast<s32>(R[0]), static_cast<s32>(R[1]), R[5]);
}

void select_draw_team_wheel(s32 cursor, s32 x, u32 id) {
    for (int row = 0; row < 7; ++row) {
        // Row 3, the chosen one, shows entry cursor + 7. Cursor 0 draws entries 4-10 and cursor 28
        // entries 32-38, so no wrap is needed while the cursor is 0-28. This function does not
        // check that; the register entry below clamps it.
        const Addr entry = team_wheel.addr() + sizeof(TeamWheelEntry) * static_cast<u32>(cursor + 4 + row);
        const u32 pal = row == 3 ? WHEEL_CHOSEN_PALETTE : WHEEL_PALETTE;
        // The wheel entry holds the image address itself, so it does not go through glob_image.
        make_object(mem_cref<TeamWheelEntry>(entry).name_image, x, WHEEL_ROW_Y[row], 1800, CreationFlags::SCREEN, id, palette_entry(pal));
    }
}
ROUTINE(select_draw_team_wheel) {
    select_draw_team_wheel(std::clamp(static_cast<s32>(R[29]), 0, 28), static_cast<s32>(R[0]), R[7]);
}

ROUTINE(select_delete_objects) { delete_id(R[0]); }

// --- The lineup number --------------------------------------------------------

// r25 = side: the 42x42 backdrop turning behind the lineup number.
STRETCH(lineup_backdrop_step) {
    // Runs through pictures 423 to 452 and starts over, one every 4 ticks, so a full turn takes
    // 120 ticks.
    R[15] = (R[15] + 1) % BACKDROP_FRAMES;
    // The object's current control bits are passed back in, so changing the picture keeps them.
    set_image(R[13], glob_image(FIRST_BACKDROP + R[15]), obj_record(R[13]).draw_control);
    return proc_sleep(4, lineup_backdrop_step);
}
STRETCH(lineup_backdrop_process) {
    const int side = static_cast<int>(R[25] & 1);
    R[13] = make_object(glob_image(FIRST_BACKDROP), BACKDROP_XY[side][0], BACKDROP_XY[side][1], 16000, CreationFlags::SCREEN, 0);
    if (!R[13]) return proc_kill_self();
    R[15] = 0;
    // Picture 0 is already on the object, so the first step waits the same 4 ticks as the others.
    return proc_sleep(4, lineup_backdrop_step);
}

void select_set_lineup_image(Addr obj, s32 lineup) {
    // Lineups are held to 0-19, which gives pictures 1243 to 1262.
    set_image_and_palette(obj, glob_image(FIRST_LINEUP_NUMBER + static_cast<u32>(std::clamp(lineup, 0, LINEUPS - 1))), CreationFlags::SCREEN);
}
ROUTINE(select_set_lineup_image) { select_set_lineup_image(R[13], static_cast<s32>(R[29])); }

Addr select_show_lineup(int side) {
    const u32 kept25 = R[25];
    // The backdrop process reads its side from r25, so it is set just for the spawn and then
    // restored for the caller.
    R[25] = static_cast<u32>(side);
    proc_spawn(0, lineup_backdrop_process);
    R[25] = kept25;
    // A side with no team yet has a negative choice, which must not index the lineups, so team 0
    // stands in.
    const s32 lineup = lineup_of(side, team_choice[side] < 0 ? 0 : team_choice[side]);
    const Addr image = glob_image(FIRST_LINEUP_NUMBER + static_cast<u32>(std::clamp(lineup, 0, LINEUPS - 1)));
    return make_object(image, LINEUP_XY[side][0], LINEUP_XY[side][1], 19000, CreationFlags::SCREEN, 0);
}
ROUTINE(select_show_lineup) { R[13] = select_show_lineup(static_cast<int>(R[0] & 1)); }

// --- The special head's colours --------------------------------------------------

Addr head_variant_palette(Addr image, int side, Addr palette) {
    static constexpr u32 VARIANTS[8] = {181, 204, 205, 206, 207, 208, 209, 203};
    // Pictures are compared by address, so the special head is recognised only through its own
    // GlobImageTable record.
    if (image != glob_image(SPECIAL_HEAD)) return palette;
    return palette_entry(VARIANTS[head_variant[side & 1] & 7]);
}
// r2 = image, r0 = palette, r29 = side.
ROUTINE(select_head_variant_palette) { R[0] = head_variant_palette(R[2], R[29] == 0 ? 0 : 1, R[0]); }

// --- The team-info box ------------------------------------------------------------

ROUTINE(select_hide_team_info) { delete_id(R[7]); }

// The popularity order: teams by play count, highest first; equal counts
// keep the lower team first.
ROUTINE(rank_sort_team_plays) {
    for (int i = 0; i < TEAMS; ++i) team_play_rank_counts[i] = 0, team_play_rank_teams[i] = 0;
    // Inserts teams from 28 down to 0, each ahead of equal counts. If teams 0, 1 and 2 have 5, 9
    // and 5 plays, the order grows from 2 to 1, 2 and then to 1, 0, 2.
    for (int t = TEAMS - 1; t >= 0; --t) {
        const u32 count = mem_u32(team_play_count_addr(static_cast<u32>(t)));
        int place = 0;
        while (place < TEAMS - 1 && team_play_rank_counts[place] > count) ++place;
        // Shifts from the end so that no entry is overwritten before it is copied. What drops off
        // is one of the zero fillers, since only 29 teams go into 29 places.
        for (int i = TEAMS - 1; i > place; --i) {
            team_play_rank_counts[i] = team_play_rank_counts[i - 1];
            team_play_rank_teams[i] = team_play_rank_teams[i - 1];
        }
        team_play_rank_counts[place] = count;
        team_play_rank_teams[place] = t;
    }
}

namespace {

void info_line(int side, int line, const char* text) {
    // The style is loaded for each line because it carries the line's y. The ID depends on the
    // side, so delete_id can clear one side's box without touching the other.
    load_font_style(FONT_8X9, 4, INFO_RIGHT_X[side], INFO_LINE_Y[line], 436, TEAM_INFO_1_ID + static_cast<u32>(side));
    compose(text);
    print_composed(Justify::right);
}

void info_number(int side, int line, s32 value, u32 maximum, const char* suffix) {
    load_font_style(FONT_8X9, 4, INFO_RIGHT_X[side], INFO_LINE_Y[line], 436, TEAM_INFO_1_ID + static_cast<u32>(side));
    text_clear_string();
    append_number(value, maximum);
    append(suffix);
    print_composed(Justify::right);
}

// The special head of the side's columns takes the side's next colour.
void step_head_variant(int side) {
    for (int k = 0; k < 2; ++k) {
        // A side owns head slots 2 * side and 2 * side + 1. Only the first special head found is
        // recoloured.
        const Addr obj = slot_head_objects[2 * side + k];
        if (!obj || obj_record(obj).image != glob_image(SPECIAL_HEAD)) continue;
        head_variant[side] = (head_variant[side] + 1) & 7;
        // The image is known to be the special head here, so the fallback palette 0 is not
        // returned.
        obj_record(obj).palette = head_variant_palette(obj_record(obj).image, side, 0) + 2;
        return;
    }
}

}  // namespace

void select_show_team_info(s32 team, int side) {
    // Team numbers stop at 28: the special index 29 has no record.
    if (team < 0 || team >= TEAMS) return;
    side &= 1;
    const u32 kept13 = R[13];
    const u32 id = TEAM_INFO_1_ID + static_cast<u32>(side);
    // Removes the side's previous box and texts first, so that repeated calls replace them and do
    // not pile up.
    delete_id(id);
    make_object(glob_image(INFO_STRIP), INFO_STRIP_X[side], 31, 1400, CreationFlags::PALETTE, id, palette_entry(666));
    make_object(glob_image(INFO_BOX), INFO_BOX_X[side], 31, 1400, CreationFlags::PALETTE, id, palette_entry(547));
    R[0] = static_cast<u32>(team);
    team_record_load_ranks();
    // This is a copy, so the routines called next cannot change the figures still to be printed.
    const TeamWork w = mem_cref<TeamWork>(team_work);
    // The ranking is rebuilt at every call, so the place printed below follows the current play
    // counts.
    call_routine("rank_sort_team_plays"_routine);
    const u32 plays = mem_u32(team_play_count_addr(static_cast<u32>(team)));
    // The test also keeps zero plays away from the division; 0 wins of 0 plays prints 100%. The
    // 64-bit product cannot overflow, and the result is cut down: 7 wins in 9 plays gives 77.
    if (plays > w.wins) info_number(side, 0, static_cast<s32>(100ull * w.wins / plays), 100, "%");
    else info_line(side, 0, "100%");
    info_number(side, 1, std::min<s32>(w.offensive_rank, 30), 30, "");
    info_number(side, 2, std::min<s32>(w.defensive_rank, 30), 30, "");
    // Searches by count and not by team, so tied teams share the best place: counts 9, 5, 5 print
    // 1, 2, 2.
    int place = 0;
    while (place < TEAMS - 1 && team_play_rank_counts[place] != plays) ++place;
    info_number(side, 3, place + 1, 29, "");
    // Showing the info also moves the special head to its next colour, so each call has this side
    // effect.
    step_head_variant(side);
    R[13] = kept13;
}
ROUTINE(select_show_team_info) { select_show_team_info(static_cast<s32>(R[0]), static_cast<int>(R[1])); }

ROUTINE(quarters_paid_over_one) {
    s32 sum = 0;
    for (s32 q : paid_quarters) sum += q;
    // Sums up to 1 are returned as they are, and anything larger becomes -1: 0 and 1 stay, 2 gives
    // 0xFFFFFFFF.
    R[0] = static_cast<u32>(sum > 1 ? -1 : sum);
}
