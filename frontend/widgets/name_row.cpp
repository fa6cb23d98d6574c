// The row of six letters a name is entered in, and the check that refuses
// names holding a banned word.
#include "content/table_image.h"
#include "frontend/attract/pages.h"
#include "frontend/create/create_state.h"
#include "frontend/records/player_record.h"
#include "frontend/select/select_objects.h"
#include "frontend/widgets/name_entry_state.h"
#include "frontend/widgets/widgets.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"

namespace {

const TableName banned("BannedWordList");

constexpr u32 DASH = 1093;       // a place not entered yet
constexpr u32 BLANK = 1100;      // an empty place, not drawn
constexpr s32 ROW_DEPTH = 100;
constexpr s32 ROW_Y = 206, CREATE_ROW_Y = 222;
constexpr u8 LETTER_BLANK = 29;
constexpr u32 NAME_REFUSED_SOUND = 146;

void set_hidden(Addr obj, bool hidden) {
    if (!obj) return;
    ObjectRecord& o = obj_record(obj);
    fx_set_int(o.y, hidden ? fx_int(o.y) | HIDDEN_BIT : fx_int(o.y) & ~HIDDEN_BIT);
}

// Whether the word at w is in the name at n (a record's name, the record's
// bytes after it following).
bool word_in_name(Addr w, Addr n) {
    // The budget covers the six places of a name and is shared by both loops, so the search can't
    // wander far into the record's following bytes. Each place passed over before the first
    // letter, and each blank skipped after it, costs one.
    int budget = 6;
    Addr at = n;
    for (;;) {
        const u8 b = mem_u8(at);
        if (b & 0x80) return false;
        if (b == mem_u8(w)) break;
        if (--budget == 0) return false;
        ++at;
    }
    for (Addr letter = w + 1, pos = at + 1;;) {
        const u8 c = mem_u8(letter);
        if (c & 0x80) return true;
        const u8 b = mem_u8(pos);
        // Blanks inside the name don't break a match: A, blank, B still matches the word AB.
        if (b == LETTER_BLANK) {
            if (--budget == 0) return false;
            ++pos;
            continue;
        }
        if (b != c) return false;
        ++pos;
        ++letter;
    }
}

}  // namespace

ROUTINE(entry_create_name_row) {
    // The row starts hidden, at y 1230 or 1246, and all at x 0; entry_layout_name_row gives the
    // letters their places and shows them.
    const s32 y = (game_phase == CREATE_PHASE ? CREATE_ROW_Y : ROW_Y) | HIDDEN_BIT;
    NameEntryState& e = entry_state();
    for (u32& slot : e.name_row)
        slot = make_object(glob_image(DASH), 0, y, ROW_DEPTH, SCREEN_FIXED_FLAGS, R[7]);
    R[1] = R[28] + PROCESS_HEADER_SIZE + static_cast<u32>(offsetof(NameEntryState, pin_row));
}

ROUTINE(entry_hide_name_row) {
    for (u32 obj : entry_state().name_row) set_hidden(obj, true);
}

ROUTINE(entry_layout_name_row) {
    const NameEntryState& e = entry_state();
    const Addr blank = glob_image(BLANK);
    s32 sum = 11;
    for (u32 obj : e.name_row) {
        set_hidden(obj, true);
        if (!obj) continue;
        const ObjectRecord& o = obj_record(obj);
        if (o.image != blank) set_hidden(obj, false);
        sum += static_cast<s32>(o.size & 0xFFFF);
    }
    // Blank places are hidden but keep their width in the sum. Six letters 8 wide give 11 + 48 =
    // 59, so with the centre at 200 the row starts at 171 and the letters follow every 9 pixels.
    s32 x = e.centre_x - sum / 2;
    for (u32 obj : e.name_row) {
        if (!obj) continue;
        ObjectRecord& o = obj_record(obj);
        fx_set_int(o.x, x);
        x += static_cast<s32>(o.size & 0xFFFF) + 1;
    }
}

ROUTINE(name_filter_check) {
    const Addr name = in_game_record(R[0]) + static_cast<u32>(offsetof(PlayerRecord, name));
    // Words lie one after another, each closed by a byte with the top bit set; such a byte where a
    // word should begin ends the list. An empty list accepts every name.
    for (Addr w = banned.addr(); !(mem_u8(w) & 0x80);) {
        if (word_in_name(w, name)) {
            play_sound_entry(NAME_REFUSED_SOUND);
            cond_set(false, false, false);
            return;
        }
        while (!(mem_u8(w) & 0x80)) ++w;
        // Steps over the closing byte, which would otherwise be taken for the end of the list.
        ++w;
    }
    cond_set(true, false, false);
}
