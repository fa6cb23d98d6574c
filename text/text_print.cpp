/*
 * Lays strings out as glyph objects, with the cursor and style in text_state and the arguments in
 * registers. After a style is loaded, a print routine picks the line-start routine and hands over
 * to print_string, which walks the bytes, moves the cursor and runs that routine after each new
 * line. Centred and right-aligned lines are measured first through the same glyph lookup, so
 * measuring and printing agree on which codes have a glyph.
 */
#include <algorithm>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "text/text.h"

// Word-aligned, so its words are read where they lie (the struct is packed).
TextState& text_state = mem_ref<TextState>(game_block("text_state", sizeof(TextState), 4));

namespace {

const TableName font_tables("FontTableList");

constexpr u32 LETTER_GLYPH_COUNT = 31;   // codes 0-30
constexpr u32 FONT_FIRST = 0x20, FONT_LAST = 0x9A, TEAM_FONT_LAST = 0xAC;
constexpr u32 TEAM_FONT = 10;            // the font that runs on to the team names

// The glyph header of code c in the current glyph table, 0 when none.
Addr glyph_of(u8 c) {
    // A font's address is stored less 0x80, so code 0x20 lands on its first entry (4 * 0x20 =
    // 0x80). The letter table has no such offset and is indexed from code 0.
    const Addr table = text_state.glyph_table;
    if (table == letter_glyphs.addr()) return c < LETTER_GLYPH_COUNT ? mem_u32(table + 4u * c) : 0;
    const u32 last = table + 0x80 == table_record(font_tables.name(), TEAM_FONT) ? TEAM_FONT_LAST : FONT_LAST;
    return c >= FONT_FIRST && c <= last ? mem_u32(table + 4u * c) : 0;
}

u16 glyph_width(Addr glyph) { return mem_cref<ImageHeaderNoPalette>(glyph).width; }

// Width of the line from p up to its first byte 0 or 1, which *end receives.
s32 line_width(Addr p, Addr* end) {
    s32 w = 0;
    for (u8 c; (c = mem_u8(p)) > 1; ++p) {
        if (c == 0x20) {
            w += text_state.word_space;
        } else if (Addr g = glyph_of(c)) {
            w += glyph_width(g) + text_state.char_gap;
        }
    }
    if (end) *end = p;
    // The last glyph's gap is not part of the width: three glyphs of 8 with a gap of 1 add up to
    // 27 and measure 26.
    return w - text_state.char_gap;
}

void run_line_start() {
    if (text_state.line_start) call_routine(text_state.line_start);
}

void skip_to_end(Addr& p) {
    while (mem_u8(p) != 0) ++p;
}

// One glyph object at the cursor; false when the pool has no object left.
bool put_glyph(Addr glyph) {
    // obj_create_pal returns the new object in r13, 0 when there is none, while the print routines
    // promise to keep r13.
    const u32 keep13 = R[13];
    R[0] = static_cast<u32>(fx_make(text_state.cursor_x));
    R[1] = static_cast<u32>(fx_make(text_state.cursor_y));
    R[2] = glyph;
    R[3] = static_cast<u32>(TEXT_DEPTH);
    R[4] = text_state.palette;
    R[5] = TEXT_GLYPH_FLAGS;
    R[7] = text_state.glyph_id;
    R[9] = R[11] = 0;
    obj_create_pal();
    const Addr made = R[13];
    if (made) text_state.cursor_x += static_cast<s32>(obj_record(made).size & 0xFFFF) + text_state.char_gap;
    R[13] = keep13;
    return made != 0;
}

void print_with(CodeRef line_start, bool run_first) {
    text_state.line_start = line_start;
    if (run_first) run_line_start();
    print_string();
}

}  // namespace

// Neither cursor_x nor line_step is touched; with justify_none in place, print_string starts
// wherever cursor_x stands.
ROUTINE(set_text_style) {
    const TextStyle& s = mem_cref<TextStyle>(R[2]);
    text_state.glyph_table = s.glyph_table;
    text_state.word_space = s.word_space;
    text_state.char_gap = s.char_gap;
    text_state.x_origin = s.x_origin;
    text_state.cursor_y = s.y;
    text_state.palette = s.palette;
    text_state.glyph_id = TEXT_GLYPH_ID;
    text_state.line_start = "justify_none"_routine;
    R[2] += sizeof(TextStyle);
}

ROUTINE(print_string) {
    Addr p = R[5];
    for (;;) {
        const u8 c = mem_u8(p);
        if (c == 0) break;
        ++p;
        if (c == 1) {
            text_state.cursor_y += text_state.line_step;
            // The line-start routine finds the new line through r5 and may move it, as
            // kern_next_char does, so p is handed over and read back. Elsewhere p stays local,
            // because put_glyph overwrites r5.
            R[5] = p;
            run_line_start();
            p = R[5];
        } else if (c == 0x20) {
            text_state.cursor_x += text_state.word_space;
        } else if (Addr g = glyph_of(c)) {
            // An exhausted pool leaves the rest of the text unprinted.
            if (!put_glyph(g)) {
                // Keeps the promise that r5 ends at the terminating 0, even for a text cut short.
                skip_to_end(p);
                break;
            }
        }
    }
    R[5] = p;
}

// The left edge needs no measuring, so the cursor is set here rather than by a first line-start
// run.
ROUTINE(print_left) {
    text_state.cursor_x = text_state.x_origin;
    print_with("justify_left"_routine, false);
}
// print_string runs the routine only after a new line, so the first line has to be placed
// beforehand.
ROUTINE(print_centred) { print_with("justify_centre"_routine, true); }
ROUTINE(print_right) { print_with("justify_right"_routine, true); }

ROUTINE(print_buffer_left) {
    R[5] = addr_of(text_state.string_buffer);
    print_left();
}
ROUTINE(print_buffer_centred) {
    R[5] = addr_of(text_state.string_buffer);
    print_centred();
}
ROUTINE(print_buffer_right) {
    R[5] = addr_of(text_state.string_buffer);
    print_right();
}
ROUTINE(print_number_centred) {
    R[5] = addr_of(text_state.number_buffer);
    print_centred();
}

ROUTINE(justify_none) {}
ROUTINE(justify_left) { text_state.cursor_x = text_state.x_origin; }
ROUTINE(justify_centre) { text_state.cursor_x = text_state.x_origin - (line_width(R[5], nullptr) >> 1); }
ROUTINE(justify_right) { text_state.cursor_x = text_state.x_origin - line_width(R[5], nullptr); }

// The byte after a new line is a signed step: -3 moves the cursor 3 left and takes back the line
// step, so printing goes on in the same line. A step of 0 leaves a real new line, and since it is
// skipped here it does not end the string.
ROUTINE(kern_next_char) {
    const s8 k = mem_s8(R[5]);
    R[5] += 1;
    if (k != 0) {
        text_state.cursor_x += k;
        text_state.cursor_y -= text_state.line_step;
    }
}

ROUTINE(text_measure) {
    Addr end = 0;
    R[2] = static_cast<u32>(line_width(R[5], &end));
    R[5] = end;
}
