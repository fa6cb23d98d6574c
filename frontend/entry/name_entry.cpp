// The name and PIN entry screen: all four columns at once, each a letter
// grid, then a PIN keypad, then the player's record with its banners, pages
// and beaten teams. The grid, cursor and key actions act on the current
// process's NameEntryState, so create player runs them too. PIN bytes are
// the keypad's own codes (digits 1-10, blank 11): the PIN row only ever
// shows stars and dashes.
#include <cstring>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "frontend/attract/countdowns.h"
#include "frontend/attract/wipes.h"
#include "frontend/create/create_state.h"
#include "frontend/flow/flow_state.h"
#include "frontend/records/rankings.h"
#include "frontend/records/record_banners.h"
#include "frontend/records/record_pages.h"
#include "frontend/records/record_store.h"
#include "frontend/records/record_text.h"
#include "frontend/select/select_objects.h"
#include "frontend/select/select_screens.h"
#include "frontend/select/select_state.h"
#include "frontend/widgets/name_entry_state.h"
#include "frontend/widgets/widgets.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/screen_layout.h"
#include "shell/input.h"
#include "text/text.h"

namespace {

// Runs one process per player column beside a screen process that waits for them. A column waits
// for a human, takes a key at a time into the player's record, then attaches the record, shows its
// pages and perhaps a team list, and ends. Its state stays in NameEntryState, while R[26] serves
// as a tick counter between sleeps. A column sets its bit in players_choosing when entry begins
// and clears it when it ends or restarts; the screen closes once that mask is zero. A player who
// drops out sends his column back to entry_restart.
const TableName code_list("EntryCodeList");
const TableName grid_images("GridCharImageList");
const TableName row_images("NameRowImageList");
const TableName grid_palettes("EntryGridPaletteList");
const TableName grid_list("EntryGridList");
const TableName label_styles("EntryLabelStyleList");
const TableName label_texts("EntryLabelTextList");
const TableName hidden_codes("HiddenNameCodeTable");
const TableName hidden_speech("HiddenNameSpeechTable");
const TableName screen("NameEntryScreenLayout");

constexpr s32 CENTRE_X[4] = {60, 151, 254, 345}, LABEL_X[4] = {54, 150, 248, 344};
// Players get IDs 0x701 to 0x704. The cursor and the name and PIN rows add ROWS_BIT, giving 0x711
// to 0x714, so a grid and its label can be deleted by the plain ID while those objects stay.
constexpr u32 ENTRY_ID = 0x701, ROWS_BIT = 0x10;
// The move and press sounds are the first of four, one per player: moves use 149 to 152 and
// presses 153 to 156.
constexpr u32 MOVE_SOUND = 149, PRESS_SOUND = 153, LIST_SOUND = 130;
constexpr u32 PIN_STAR = 854, PIN_DASH = 858, LABEL_IMAGE = 453;
constexpr u32 CURSOR_BLOCK = 1;
constexpr s32 PIN_ROW_Y = 206, CREATE_PIN_ROW_Y = 217;
constexpr u32 RUB_OUT = 28, END_KEY = 30;
constexpr u32 SCREEN_KILL_ID = 0x2700;

PlayerRecord& record_at(Addr a) { return mem_ref<PlayerRecord>(a); }

// Cell i of the current grid: code, x, y.
u32 cell_code(const NameEntryState& e, s32 i) { return mem_u16(e.cells + 6 * static_cast<u32>(i)); }
// A cell takes six bytes. The offsets are read as signed, so a cell may lie left of or above the
// grid's origin.
s32 cell_x(const NameEntryState& e, s32 i) { return static_cast<s16>(mem_u16(e.cells + 6 * static_cast<u32>(i) + 2)); }
s32 cell_y(const NameEntryState& e, s32 i) { return static_cast<s16>(mem_u16(e.cells + 6 * static_cast<u32>(i) + 4)); }
// Codes of 44 and up give a null image, which pixel_width and pixel_height count as zero.
Addr picture_of(const TableName& list, u32 code) { return code < 44 ? mem_u32(list.addr() + 4 * code) : 0; }

s32 pixel_width(Addr image) { return image ? mem_u16(image) : 0; }
s32 pixel_height(Addr image) { return image ? mem_u16(image + 2) : 0; }

u32 player_bit(const NameEntryState& e) { return 1u << (e.player & 3); }
bool is_human_entry(const NameEntryState& e) { return (human_mask & player_bit(e)) != 0; }

void delete_masked(u32 id, u32 ignore) {
    R[0] = id;
    R[1] = ignore;
    obj_delete_masked();
}

// The four PIN marks: stars for the digits entered, dashes for the rest.
void show_pin_row(NameEntryState& e) {
    const Addr star = glob_image(PIN_STAR), dash = glob_image(PIN_DASH);
    s32 sum = 7;
    // Positions 0 to 5 are the name and 6 to 9 the PIN. At position 8 two digits are complete, so
    // marks 0 and 1 are stars. The widths are added up first because the row is centred whatever
    // its mix of marks.
    for (int k = 0; k < 4; ++k) sum += pixel_width(6 + k < e.position ? star : dash);
    s32 x = e.centre_x - sum / 2;
    for (int k = 0; k < 4; ++k) {
        const Addr obj = e.pin_row[k];
        if (!obj) continue;
        const Addr image = 6 + k < e.position ? star : dash;
        set_image(obj, image, obj_record(obj).draw_control);
        fx_set_int(obj_record(obj).x, x);
        show(obj);
        x += pixel_width(image) + 1;
    }
}

void hide_rows(NameEntryState& e) {
    for (u32 obj : e.name_row) if (obj) hide(obj);
    for (u32 obj : e.pin_row) if (obj) hide(obj);
}

// The label shares the grid's ID and goes with it, so a caller that wants one must print it again,
// as to_keypad does. Stage 1 goes back to 0, any other stage moves up by one.
void next_grid(NameEntryState& e) {
    delete_id(e.entry_id);
    e.stage = e.stage == 1 ? 0 : e.stage + 1;
    call_routine("entry_build_grid"_routine);
    call_routine("entry_place_cursor"_routine);
}

// The letter cells of the name entered so far against the banned words.
bool name_accepted(const NameEntryState& e) {
    // Player creation works on record 0, elsewhere the record is the player's own. The answer
    // comes back as a condition, so nothing may come between the check and cond_below.
    R[0] = game_phase == CREATE_PHASE ? 0 : static_cast<u32>(e.player & 3);
    name_filter_check();
    return cond_below();
}

void to_keypad(NameEntryState& e) {
    // The position must move first, since it decides which row is drawn. Both rows are then
    // hidden, and the next entry_show_current_char brings back only the PIN row.
    e.position = 6;
    next_grid(e);
    hide_rows(e);
    call_routine("show_entry_label"_routine);
}

// Clears the byte at the current position and steps back one: at position 3 of the name, byte 3
// becomes 0 and the position 2. At the first position nothing happens, so rubbing out in the PIN
// cannot lead back into the name.
void rub_out(NameEntryState& e, s32 first, u8 mark) {
    if (e.position == first) return;
    set_u8(e.record_field + static_cast<u32>(e.position), mark);
    e.position -= 1;
}

// The key under the cursor at the current position.
void entry_action(NameEntryState& e) {
    const u32 code = cell_code(e, e.cursor_cell);
    // The letter grid knows its rub-out key by code, the keypad by its place, cell 11.
    const bool rub = e.stage == 0 ? code == RUB_OUT : e.cursor_cell == 11;
    if (e.position < 6) {
        if (rub) return rub_out(e, 0, 0);
        // The end key or a press on the sixth letter tries to finish the name. If it is refused,
        // nothing changes and the player stays at the same position.
        if (e.position < 5 && code != END_KEY) {
            e.position += 1;
            return;
        }
        if (name_accepted(e)) to_keypad(e);
        return;
    }
    if (rub) return rub_out(e, 6, 0xFF);
    if (e.position < 9) {
        e.position += 1;
        return;
    }
    // Reached only with a press at position 9, the last digit. Stage 2 has no grid of its own; it
    // tells entry_pressed that entry is over.
    delete_id(e.entry_id);
    e.stage = 2;
    hide_rows(e);
    call_routine("show_entry_label"_routine);
}


}  // namespace

// --- The grid, the cursor and the keys ---------------------------------------------

ROUTINE(entry_build_grid) {
    NameEntryState& e = entry_state();
    e.cursor_cell = 0;
    // A grid begins with three 16-bit words, palette number, x and y, then the address of its
    // cells. The cell block opens with the column and cell counts, which is why the cells start 4
    // bytes in.
    const Addr grid = mem_u32(e.grid_list + 4 * static_cast<u32>(e.stage));
    const Addr palette = mem_u32(grid_palettes.addr() + 4 * mem_u16(grid));
    e.grid_x = static_cast<s16>(mem_u16(grid + 2));
    e.grid_y = static_cast<s16>(mem_u16(grid + 4));
    const Addr cells = mem_u32(grid + 6);
    e.columns = static_cast<s16>(mem_u16(cells));
    e.cell_count = static_cast<s16>(mem_u16(cells + 2));
    e.cells = cells + 4;
    // R[13] is put back after the objects are made, so the caller finds it as it was.
    const u32 kept13 = R[13];
    for (s32 i = 0; i < e.cell_count; ++i)
        make_object(picture_of(grid_images, cell_code(e, i)), e.grid_x + cell_x(e, i), e.grid_y + cell_y(e, i), 8, CreationFlags::PALETTE,
                    e.entry_id, palette);
    R[13] = kept13;
}

// r0 = stick bits: up, down, left, right; no wrap.
ROUTINE(entry_move_cursor) {
    NameEntryState& e = entry_state();
    const u32 s = R[0] & 0xF;
    const s32 before = e.cursor_cell;
    // Up and down together make 3 and match neither test. A diagonal does both moves: with 7
    // columns, up and left from cell 9 goes to 2, then 1. Left and right go by cell number, so
    // they run on from one row to the next and stop only at the first and last cell.
    if ((s & 3) == 1 && e.cursor_cell - e.columns >= 0) e.cursor_cell -= e.columns;
    if ((s & 3) == 2 && e.cursor_cell + e.columns < e.cell_count) e.cursor_cell += e.columns;
    if ((s & 0xC) == 4 && e.cursor_cell != 0) e.cursor_cell -= 1;
    if ((s & 0xC) == 8 && e.cursor_cell + 1 < e.cell_count) e.cursor_cell += 1;
    if (e.cursor_cell != before) {
        // Restarts the blink, so the cursor is not hidden just after a move.
        e.tick_count = 0;
        play_sound_call(MOVE_SOUND + static_cast<u32>(e.player & 3));
    }
}

ROUTINE(entry_place_cursor) {
    NameEntryState& e = entry_state();
    const Addr obj = e.cursor_object;
    if (!obj) return;
    const Addr image = picture_of(grid_images, cell_code(e, e.cursor_cell));
    ObjectRecord& o = obj_record(obj);
    // Width is in the low half and height in the high half. The box is 4 wider and 2 taller than
    // the letter and starts 2 left and 1 up, so it leaves an even border.
    o.size = static_cast<u32>(pixel_width(image) + 4) | static_cast<u32>(pixel_height(image) + 2) << 16;
    fx_set_int(o.x, cell_x(e, e.cursor_cell) + e.grid_x - 2);
    fx_set_int(o.y, cell_y(e, e.cursor_cell) + e.grid_y - 1);
    // Bit 3 of the tick count hides the cursor for 8 ticks out of every 16.
    if (e.tick_count & 8) hide(obj);
}

// The byte of the cell under the cursor, at the current position.
ROUTINE(entry_store_char) {
    NameEntryState& e = entry_state();
    // The name's six bytes and the PIN's four are written as one run of ten, so a position outside
    // 0 to 9 would hit other fields.
    if (e.position < 0 || e.position > 9) return;
    set_u8(e.record_field + static_cast<u32>(e.position), mem_u8(code_list.addr() + static_cast<u32>(e.cursor_cell)));
}

ROUTINE(entry_show_current_char) {
    NameEntryState& e = entry_state();
    if (e.position < 6) {
        const Addr obj = e.name_row[e.position];
        if (!obj) return;
        set_image(obj, picture_of(row_images, cell_code(e, e.cursor_cell)), obj_record(obj).draw_control);
        show(obj);
        const u32 kept13 = R[13];
        entry_layout_name_row();
        R[13] = kept13;
    } else if (e.position < 10) {
        show_pin_row(e);
    }
}

// r1 = where the four objects go, r7 = their ID.
ROUTINE(entry_create_pin_row) {
    // The marks are made hidden, as the name is entered first; show_pin_row later sets their x and
    // shows them.
    const s32 y = (game_phase == CREATE_PHASE ? CREATE_PIN_ROW_Y : PIN_ROW_Y) | HIDDEN_BIT;
    const Addr at = R[1];
    const u32 id = R[7];
    const u32 kept13 = R[13];
    for (u32 k = 0; k < 4; ++k) set_u32(at + 4 * k, make_object(glob_image(PIN_DASH), 21 * static_cast<s32>(k), y, 100, CreationFlags::SCREEN, id));
    R[13] = kept13;
}

namespace {
// The 84x14 label over player p's column with text k of EntryLabelTextList
// (0 "NAME", 1 "PIN NUMBER", 2 "STATS").
void show_label(u32 p, u32 id, u32 k) {
    const u32 kept13 = R[13];
    // The plate and its letters get the same ID, so a single delete removes both.
    make_object(glob_image(LABEL_IMAGE), LABEL_X[p & 3], 9, 4, CreationFlags::PALETTE, id);
    load_style(label_styles.addr() + 20 * (p & 3));
    text_state.glyph_id = id;
    text_state.line_step = 10;
    print_text(table_record(label_texts.name(), k), Justify::centre);
    R[13] = kept13;
}
}  // namespace

ROUTINE(show_entry_label) {
    if (game_phase == CREATE_PHASE) return;
    const NameEntryState& e = entry_state();
    show_label(static_cast<u32>(e.player), e.entry_id, static_cast<u32>(e.stage < 3 ? e.stage : 2));
}

// r25 = the player: his label with "STATS" over his record card.
ROUTINE(show_stats_label) { show_label(R[25], 0, 2); }

namespace {

STRETCH(entry_press_done) {
    // Pairs with the push in entry_press_button. Whatever is pushed in between must be popped by
    // now, or R[26] gets the wrong value.
    R[26] = ps_pop();
    entry_action(entry_state());
    return proc_return();
}

// The cursor box flashes twice over 8 ticks; step 0-3 on the process stack.
STRETCH(entry_flash_step) {
    // Steps 0 to 3 sleep 2 ticks each. Step 4 is popped and not pushed back, which leaves the
    // saved R[26] on top for entry_press_done.
    const u32 step = ps_pop();
    if (step == 4) return jump(entry_press_done);
    if (const Addr obj = entry_state().cursor_object) obj_record(obj).spare = step & 1 ? 0x0202 : 0x0101;
    ps_push(step + 1);
    return proc_sleep(2, entry_flash_step);
}

}  // namespace

// Sleeping subroutine: the press sound, the flash at name positions, then
// the key's action.
STRETCH(entry_press_button) {
    ps_push(R[26]);
    NameEntryState& e = entry_state();
    play_sound_call(PRESS_SOUND + static_cast<u32>(e.player & 3));
    // The blink may have hidden the cursor, and the flash would then not be seen.
    if (e.cursor_object) show(e.cursor_object);
    if (e.position > 5) return jump(entry_press_done);
    ps_push(0);
    return jump(entry_flash_step);
}

// r25 = player, r3 = his record: a hidden character's name and PIN pick
// that character and his line.
ROUTINE(hidden_name_check) {
    const PlayerRecord& r = record_at(R[3]);
    if (r.created > 1) return;
    const u32 p = R[25] & 3;
    const Addr table = hidden_codes.addr();
    for (u32 n = 0; n < static_cast<u32>(HIDDEN_CHARACTERS); ++n) {
        // Each entry is the ten bytes of name and PIN together, so both must match. The first
        // match wins; without one, hidden_char_index is left alone.
        if (std::memcmp(mem_read_span(table + 10 * n, 10), r.name, 10) != 0) continue;
        hidden_char_index[p] = static_cast<s32>(n);
        play_sound_record(table_record(hidden_speech.name(), n));
        return;
    }
}

// --- A column --------------------------------------------------------------------------

namespace {

Flow entry_restart();
Flow entry_finish();

// While the record shows: a player who leaves restarts, the time-up ends.
bool column_interrupted(Flow& next) {
    // The check for a player who left comes first, so it wins if time is up as well. next is
    // changed only when the result is true.
    const NameEntryState& e = entry_state();
    if (!is_human_entry(e)) {
        next = jump(entry_restart);
        return true;
    }
    if (select_time_up) {
        next = jump(entry_finish);
        return true;
    }
    return false;
}

STRETCH(entry_end) {
    delete_id(entry_state().entry_id);
    // name_entry_wait sleeps until every bit is gone, so a column must not die without clearing
    // its own.
    players_choosing &= ~static_cast<s32>(player_bit(entry_state()));
    return proc_kill_self();
}
// r26 = ticks left. The time-up cuts the last wait short: it ends the
// column here rather than start the wait again, or the screen, which
// waits for every column, would never close.
STRETCH(entry_closing) {
    Flow next = jump(entry_end);
    if (column_interrupted(next)) return select_time_up ? jump(entry_end) : next;
    if (--R[26] == 0) return jump(entry_end);
    return proc_sleep(1, entry_closing);
}
STRETCH(entry_finish) {
    R[26] = 10;
    return proc_sleep(1, entry_closing);
}

STRETCH(entry_team_list_wait) {
    Flow next = jump(entry_finish);
    if (column_interrupted(next)) return next;
    // A held button skips the countdown, so R[26] is still above zero and the sound plays; when
    // the time runs out it is zero and the list goes silently.
    if ((switch_held[entry_state().player & 3] & (SW_SHOOT | SW_PASS | SW_TURBO)) || --R[26] == 0) {
        if (R[26] != 0) play_sound_call(LIST_SOUND);
        delete_id(entry_state().entry_id);
        return jump(entry_finish);
    }
    return proc_sleep(1, entry_team_list_wait);
}
// Buttons are not read for the first 30 ticks, so one still held from the pages cannot dismiss the
// list at once. After that it stays for up to 420 ticks.
STRETCH(entry_team_list_shown) {
    Flow next = jump(entry_finish);
    if (column_interrupted(next)) return next;
    if (--R[26] != 0) return proc_sleep(1, entry_team_list_shown);
    R[26] = 420;
    return proc_sleep(1, entry_team_list_wait);
}

STRETCH(entry_pages_done) {
    NameEntryState& e = entry_state();
    PlayerRecord& r = record_at(e.record_field);
    if (!record_has_name(r)) {
        std::memset(r.name, 0, sizeof r.name);
        std::memset(r.pin, 0, sizeof r.pin);
        r.games = 0;
    }
    delete_id(e.entry_id);
    // The list appears only for a player who has beaten some teams but not all of them.
    if (r.teams_beaten != 0 && r.teams_beaten != static_cast<s32>(TEAM_COUNT)) {
        R[0] = static_cast<u32>(r.teams_beaten);
        R[1] = e.record_field;
        record_print_team_list();
        R[26] = 30;
        return proc_sleep(1, entry_team_list_shown);
    }
    return jump(entry_finish);
}

STRETCH(entry_attach) {
    NameEntryState& e = entry_state();
    const u32 p = static_cast<u32>(e.player & 3);
    // From here on record_field is the start of the record, not its name bytes. entry_pages_done
    // relies on this, and entry_store_char must not run again before a restart sets it back.
    e.record_field = in_game_record(p);
    record_attach();
    // The banner process gets this column's state address through R[26], so it must be set before
    // the spawn.
    R[26] = R[28];
    proc_spawn(0, "select_record_banners_process"_stretch);
    R[3] = e.record_field;
    R[25] = p;
    hidden_name_check();
    return call(record_stats_pages, entry_pages_done);
}

STRETCH(entry_done) {
    NameEntryState& e = entry_state();
    if (e.cursor_object) {
        R[0] = e.cursor_object;
        obj_delete();
        e.cursor_object = 0;
    }
    delete_id(e.entry_id | ROWS_BIT);
    return proc_sleep(1, entry_attach);
}

Flow entry_tick();
STRETCH(entry_pressed) {
    // entry_press_button has run the key's action by now, and stage 2 means the last PIN digit was
    // confirmed.
    if (entry_state().stage == 2) return jump(entry_done);
    return proc_sleep(1, entry_tick);
}

// r26 = the stick repeat counter.
STRETCH(entry_tick) {
    NameEntryState& e = entry_state();
    // Running out of time also goes through the restart, which blanks the half-entered name and
    // PIN; entry_wait_human then sends the column on to entry_finish.
    if (!is_human_entry(e) || select_time_up) return jump(entry_restart);
    // No input is taken while the wipe covers the screen, and the repeat counter is kept at its
    // first value.
    if (wipe_strips_up) {
        R[26] = ENTRY_FIRST_REPEAT;
        return proc_sleep(1, entry_tick);
    }
    e.tick_count += 1;
    // The byte is stored every tick before the buttons are looked at, so a press only has to move
    // the position on.
    call_routine("entry_store_char"_routine);
    call_routine("entry_show_current_char"_routine);
    const u32 p = static_cast<u32>(e.player & 3);
    if (switch_pressed[p] & (SW_SHOOT | SW_PASS | SW_TURBO)) return call(entry_press_button, entry_pressed);
    // A new push moves at once and starts the long wait; a held stick then moves each time the
    // counter runs out, with the shorter reload. With nothing held, the move gets 0 and does
    // nothing.
    if (const u32 s = switch_pressed[p] & 0xF) {
        R[0] = s;
        call_routine("entry_move_cursor"_routine);
        call_routine("entry_place_cursor"_routine);
        R[26] = ENTRY_FIRST_REPEAT;
    } else {
        call_routine("entry_place_cursor"_routine);
        if (--R[26] == 0) {
            R[0] = switch_held[p] & 0xF;
            call_routine("entry_move_cursor"_routine);
            call_routine("entry_place_cursor"_routine);
            R[26] = ENTRY_NEXT_REPEAT;
        }
    }
    return proc_sleep(1, entry_tick);
}

STRETCH(entry_begin) {
    NameEntryState& e = entry_state();
    players_choosing |= static_cast<s32>(player_bit(e));
    const u32 rows = e.entry_id | ROWS_BIT;
    const u32 kept13 = R[13];
    e.cursor_object = make_object(glob_image(LABEL_IMAGE), 0, 0, 1, 0x800C, rows);
    // The object is made with the label's image and then shows a plain block instead;
    // entry_place_cursor gives it the right size.
    if (e.cursor_object) obj_record(e.cursor_object).pixels = mem_u32(table_record("BackgroundBlockTable", CURSOR_BLOCK) + 4);
    R[7] = rows;
    entry_create_name_row();
    // R[7] is set again for the second row. R[1], where entry_create_pin_row writes its objects,
    // is not set here, so it depends on the calls before it and their order matters.
    R[7] = rows;
    entry_create_pin_row();
    R[13] = kept13;
    e.position = 0;
    // Each player has two grid addresses, letters then keypad, so player 2's pair starts at byte
    // 16. The stage picks one of them, and only 0 and 1 are valid for building.
    e.grid_list = grid_list.addr() + 8 * static_cast<u32>(e.player & 3);
    e.stage = 0;
    call_routine("entry_build_grid"_routine);
    call_routine("show_entry_label"_routine);
    call_routine("entry_place_cursor"_routine);
    R[26] = ENTRY_FIRST_REPEAT;
    return proc_sleep(1, entry_tick);
}

STRETCH(entry_wait_human) {
    const NameEntryState& e = entry_state();
    if (!is_human_entry(e)) return proc_sleep(1, entry_wait_human);
    // Someone who joins after the time is up skips entry and goes straight to the closing wait.
    if (select_time_up) return jump(entry_finish);
    if (!name_entry_open) return proc_kill_self();
    return jump(entry_begin);
}

// The entry starts (and starts over) with an empty name and PIN and no
// record in use.
STRETCH(entry_restart) {
    NameEntryState& e = entry_state();
    const u32 p = static_cast<u32>(e.player & 3);
    players_choosing &= ~static_cast<s32>(1u << p);
    PlayerRecord& r = record_at(in_game_record(p));
    std::memset(r.name, 0, sizeof r.name);
    std::memset(r.pin, 0, sizeof r.pin);
    r.games = -1;
    // Keys are written through this address, so it points at the name bytes rather than at the
    // record's start.
    e.record_field = in_game_record(p) + static_cast<u32>(offsetof(PlayerRecord, name));
    e.centre_x = CENTRE_X[p];
    e.label_x = LABEL_X[p];
    e.entry_id = ENTRY_ID + p;
    e.tick_count = 0;
    e.cursor_object = 0;
    // Leaving ROWS_BIT out of the comparison removes the grid and label as well as the cursor and
    // rows of an earlier try.
    delete_masked(e.entry_id, ROWS_BIT);
    return jump(entry_wait_human);
}

}  // namespace

// r25 = player 0-3.
STRETCH(name_entry_process) {
    proc_declare_data(R[28], sizeof(NameEntryState));
    NameEntryState& e = entry_state();
    std::memset(&e, 0, sizeof e);
    e.player = static_cast<s32>(R[25] & 3);
    return jump(entry_restart);
}

// --- The screen ------------------------------------------------------------------------

namespace {

STRETCH(name_entry_wait) {
    update_countdown();
    // The countdown is updated on every pass, even the last. With no bits set the screen ends at
    // the first look.
    if (players_choosing) return proc_sleep(1, name_entry_wait);
    name_entry_open = 0;
    R[0] = SCREEN_KILL_ID;
    proc_kill_class();
    select_end_countdown();
    return proc_return();
}

STRETCH(name_entry_opened) {
    text_delete_default_glyphs();
    R[25] = 1325;
    proc_spawn(COUNTDOWN_ID, countdown_plain);
    return jump(name_entry_wait);
}

STRETCH(name_entry_build) {
    call_routine("select_kill_menu_marker"_routine);
    screen_layout_clear();
    call_routine("select_delete_menu_objects"_routine);
    camera_y = 0;
    view_window.origin_x = view_window.origin_y = 0;
    screen_layout = screen.addr();
    screen_layout_build();
    // Both flags must be set before the columns run: an old time-up would send them straight to
    // the end, and a closed screen would make them kill themselves.
    select_time_up = 0;
    name_entry_open = 1;
    rank_index_build();
    rank_sort_wins();
    for (u32 p : {1u, 2u, 0u, 3u}) {
        // Each new process takes its player number from R[25], so it is set again before the
        // second spawn instead of trusting the first to leave it alone.
        R[25] = p;
        proc_spawn(0, name_entry_process);
        R[25] = p;
        proc_spawn(0, "join_slot_prompt_process"_stretch);
    }
    players_choosing = 0;
    return run_wipe("NameEntryOpenWipeList", 3, name_entry_opened);
}
STRETCH(name_entry_closed) { return proc_sleep(1, name_entry_build); }

}  // namespace

STRETCH(name_entry_screen) { return run_wipe("NameEntryCloseWipeList", 0, name_entry_closed); }
