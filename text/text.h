// The text printer: every printed character is a screen-fixed object of
// the object list whose image is a glyph. Styles load the printer state,
// strings are printed byte by byte (1 = new line, 0x20 = word space), and
// the string and number buffers compose texts. Plain routines in the
// register file; none sleeps.
#pragma once
#include <cstddef>

#include "content/table_image.h"
#include "runtime/memory.h"
#include "runtime/objects.h"

#pragma pack(push, 1)
// Stored in the screens' constant tables.
struct TextStyle {
    u32 glyph_table;  // a FontTable address - 0x80, or the LetterGlyphTable
    s16 word_space;   // added to the cursor x for a blank
    s16 char_gap;     // added after every glyph
    s16 x_origin;     // screen pixels; 200 is the centre
    s16 y;            // cursor y of the first line
    u32 palette;      // Palette every glyph is drawn with
};
// Styles kept several to a table: the style and its line-start routine.
struct TextStyleEntry {
    TextStyle style;
    u32 line_start;  // 0 or kern_next_char
};

// The glyphs of the letter codes, a style's other kind of glyph table.
inline const TableName letter_glyphs("LetterGlyphTable");

inline constexpr int TEXT_BUFFER_SIZE = 80;  // 79 characters and the 0

struct TextState {
    u32 glyph_table;
    u32 palette;
    char string_buffer[TEXT_BUFFER_SIZE];
    char number_buffer[TEXT_BUFFER_SIZE];
    s32 x_origin;
    s32 cursor_x;
    s32 cursor_y;
    s32 word_space;
    s32 char_gap;
    s32 line_step;    // added to the cursor y at a new line; not part of a style
    u32 glyph_id;     // ID of every glyph object; 0x700 after a style load
    u32 line_start;   // routine run after each new line, 0 = none
};
#pragma pack(pop)
static_assert(sizeof(TextStyle) == 16);
static_assert(sizeof(TextStyleEntry) == 20);
static_assert(offsetof(TextState, string_buffer) == 8 && offsetof(TextState, number_buffer) == 88);
static_assert(offsetof(TextState, x_origin) == 168 && offsetof(TextState, line_start) == 196);
static_assert(sizeof(TextState) == 200);

extern TextState& text_state;

inline constexpr u32 TEXT_GLYPH_ID = 0x700;
inline constexpr s16 TEXT_DEPTH = 20000;
inline constexpr u32 TEXT_GLYPH_FLAGS = CreationFlags::SCREEN;  // through the palette, screen-fixed

// Styles and printing. Keep r13; change r0-r5, r7, r9, r11.
void set_text_style();        // r2 = TextStyle; r2 := past its 16 bytes
void print_string();          // r5 = PrintString; r5 := its terminating 0
void print_left();            // r5
void print_centred();         // r5
void print_right();           // r5
void print_buffer_left();
void print_buffer_centred();
void print_buffer_right();
void print_number_centred();

// Line-start routines (code references of the text styles).
void justify_none();
void justify_left();
void justify_centre();        // r5 = line; r2, r5 kept
void justify_right();         // r5 = line; r2, r5 kept
void kern_next_char();        // r5 = the step byte; r5 := past it

void text_measure();          // r5 = line; r2 := its width, r5 := its 0 or 1

// Buffers: composed texts are cut at the buffer's end.
void text_clear_buffers();
void text_clear_string();
void text_copy_string();      // r5 = string; r5 := its 0, r1 := the 0 written
void text_append_string();    // as text_copy_string, onto the end
void text_copy_number();      // r2 := the 0 written, r3 := the number's 0
void text_append_number();
void format_number();         // r0 value, r1 maximum; r0 := 0, r2 := the 0, r3 := digits - 1
void format_number_3();       // r0 0-999: three digits; r0 := 0, r2 := the 0
void name_codes_to_text();    // r3 = 8 bytes, r5 = letter codes; r5 := past them
