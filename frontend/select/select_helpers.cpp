// Small pieces the select screens share with the screens between games:
// the computer's choice of opponent, the attribute bars, the column
// show and hide, the blinking side prompt, the title banner cycle and the
// screen wipes played by name.
#include "content/roster_records.h"
#include "content/table_image.h"
#include "frontend/attract/wipes.h"
#include "frontend/flow/flow_state.h"
#include "frontend/records/record_store.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/game_tick.h"
#include "shell/input.h"

namespace {

// The tables are looked up by name. The order and lineup lists hold 16-bit entries and the bar
// list 32-bit image addresses, so the code below steps through them by 2 and 4 bytes.
const TableName team_order("TeamOrderList");
const TableName letter_lineups("LetterLineupList");
const TableName rating_bars("RatingBarImageList");

constexpr u32 SIDE_PROMPT = 1410, SIDE_PROMPT_ALT = 728;
constexpr s32 SIDE_PROMPT_X[2] = {101, 295};
constexpr u32 BANNER_IMAGES[3] = {720, 719, 804}, BANNER_PALETTES[3] = {527, 527, 532};
constexpr int LETTER_LINEUP_CODES = 29;

}  // namespace

// Hands the wipe its script address in r0 and its mode in r29. The caller has to return the Flow,
// because the work after the wipe goes on in continuation and not below the call.
Flow run_wipe(const char* script, u32 mode, StretchFn continuation) {
    R[0] = table_addr(script);
    R[29] = mode;
    return call(wipe_run, continuation);
}

// r1 = defeated-teams mask; r2 := the first team of the computer's order
// that is not beaten, 0 when every one is.
ROUTINE(first_unbeaten_team) {
    R[2] = 0;
    // The list is made of halfwords and a negative entry ends it. The mask is tested at the team's
    // own bit, so team 5 is skipped when bit 5 is set.
    for (Addr e = team_order.addr(); mem_s16(e) >= 0; e += 2)
        if (!(R[1] >> mem_s16(e) & 1)) {
            R[2] = static_cast<u32>(mem_s16(e));
            return;
        }
}

ROUTINE(choose_cpu_opponent) {
    if (team_choice[0] >= 0 && team_choice[1] >= 0) return;
    // With both sides open, side 0 becomes the computer's. The people's players are then 2 and 3,
    // otherwise 0 and 1 when side 1 is open.
    const int cpu = team_choice[0] < 0 ? 0 : 1, people = cpu ^ 1;
    // Starts with every team beaten and ANDs in each named player, so a team stays beaten only if
    // all of them beat it: {0,1,2} and {1,2,3} leave {1,2}. With no named player the mask stays
    // full.
    u32 mask = ALL_TEAMS_BEATEN;
    for (int k = 0; k < 2; ++k) {
        const int p = 2 * people + k;
        if (human_playing(p) && record_has_name(player_record(p))) mask &= player_record(p).defeated_teams;
    }
    R[1] = mask;
    records_count_teams();
    if (R[0] < 29) {
        // r1 is loaded again so the search does not depend on what the count left there.
        R[1] = mask;
        call_routine("first_unbeaten_team"_routine);
        const s32 team = static_cast<s32>(R[2]);
        team_choice[cpu] = team;
        lineup_ref(cpu, team) = static_cast<s32>(random_upto(19));
        return;
    }
    // Nothing is left to beat, so the team is random and the lineup comes from a name instead.
    const s32 team = static_cast<s32>(random_upto(28));
    team_choice[cpu] = team;
    const PlayerRecord& first = player_record(2 * people), &second = player_record(2 * people + 1);
    // The byte is tested as signed, so 0 and values from 0x80 up count as no name. The side's
    // first player goes before the second.
    const PlayerRecord* named = static_cast<s8>(first.name[0]) > 0 ? &first : static_cast<s8>(second.name[0]) > 0 ? &second : nullptr;
    if (!named) return;
    // A first letter past the list (the blank, 29) takes the first lineup.
    const u8 letter = named->name[0];
    lineup_ref(cpu, team) = letter < LETTER_LINEUP_CODES ? mem_s16(letter_lineups.addr() + 2u * letter) : 0;
    // The index is the side's second slot: 1 for side 0, 3 for side 1.
    hidden_char_index[2 * cpu + 1] = static_cast<s32>(random_upto(HIDDEN_CHARACTERS - 1));
}

ROUTINE(set_attribute_bars) {
    // r9 holds the step negated, so -40 moves 40 bytes from one rating to the next. Zero or a
    // positive r9 draws nothing.
    const s32 step = -static_cast<s32>(R[9]);
    if (step <= 0) return;
    Addr rating = R[25];
    for (u32 k = 0; k < 6; ++k, rating += static_cast<u32>(step)) {
        const Addr obj = mem_u32(R[26] + 4 * k);
        const u16 value = mem_u16(rating);
        // A missing bar is skipped, but the loop still advances the rating, so later bars keep
        // their own values.
        if (!obj) continue;
        // Ratings above 11 take the last image, so 15 shows entry 11. The value is unsigned and
        // needs no lower limit.
        const Addr header = mem_u32(rating_bars.addr() + 4 * (value < 12 ? value : 11));
        const ImageHeader& h = mem_cref<ImageHeader>(header);
        ObjectRecord& o = obj_record(obj);
        o.image = header;
        // Width goes in the low half and height in the high half: 40 by 6 gives 0x60028.
        o.size = static_cast<u32>(h.width) | static_cast<u32>(h.height) << 16;
        o.pixels = h.pixels;
        o.palette = h.palette ? h.palette + 2 : 0;
        // Only bits 12-14 come from the image; the object's other control bits stay.
        o.draw_control = (o.draw_control & ~0x7000u) | (h.control & 0x7000u);
    }
}

ROUTINE(select_show_column_objects) {
    // Empty entries in the list are allowed, because show and hide skip a null pointer.
    for (u32 k = 0; k < 9; ++k) show(mem_u32(R[2] + 4 * k));
}
ROUTINE(select_hide_column_objects) {
    for (u32 k = 0; k < 9; ++k) hide(mem_u32(R[2] + 4 * k));
}

// r25 = side, r13 = its prompt: blinks while the side has no team.
STRETCH(select_side_prompt_tick) {
    const int side = static_cast<int>(R[25] & 1);
    // The process keeps running while hidden, so the prompt returns if the side's team goes
    // negative again.
    if (team_choice[side] >= 0) {
        hide(R[13]);
    } else {
        show(R[13]);
        // Bit 6 of the counter changes every 64 counts: 0-63 show the alternate picture, 64-127
        // the main one. The image is set only when it differs from the one shown.
        const Addr image = glob_image((tick_counter & 0x40) ? SIDE_PROMPT : SIDE_PROMPT_ALT);
        if (obj_record(R[13]).image != image) set_image_and_palette(R[13], image, CreationFlags::PALETTE);
    }
    return proc_sleep(1, select_side_prompt_tick);
}
STRETCH(select_side_prompt_process) {
    R[13] = make_object(glob_image(SIDE_PROMPT), SIDE_PROMPT_X[R[25] & 1], 146, 1000, CreationFlags::PALETTE, 0);
    // The tick uses r13 without a test, so the process must end here if no object was made.
    if (!R[13]) return proc_kill_self();
    return jump(select_side_prompt_tick);
}

// r13 = banner, r15 = the picture shown (0-2).
STRETCH(banner_cycle_step) {
    R[15] = (R[15] + 1) % 3;
    // The palette comes from the banner's own list, matched by index to its picture, and not from
    // the image header.
    obj_record(R[13]).palette = palette_entry(BANNER_PALETTES[R[15]]) + 2;
    set_image(R[13], glob_image(BANNER_IMAGES[R[15]]), CreationFlags::PALETTE);
    return proc_sleep(90, banner_cycle_step);
}
STRETCH(banner_cycle) {
    R[13] = make_object(glob_image(719), 200, 15, 19001, CreationFlags::SCREEN, 0);
    if (!R[13]) return proc_kill_self();
    // The step advances before it draws, so starting at 2 makes picture 0 the first one set.
    R[15] = 2;
    return jump(banner_cycle_step);
}
