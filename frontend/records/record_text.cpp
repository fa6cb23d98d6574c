/*
 * Builds record texts piece by piece in the text printer's shared string buffer: compose starts a
 * text, the append calls extend it and print_composed prints it. Style and position are set
 * beforehand. Arguments go through the global registers R, so a caller's values there are
 * overwritten.
 */
#include "frontend/records/record_text.h"

#include <algorithm>
#include <cstring>

#include "runtime/memory.h"
#include "runtime/registers.h"
#include "text/text.h"

namespace {

const Addr name_text = game_block("record_name_text", 8);

}  // namespace

void load_style(Addr style) {
    R[2] = style;
    set_text_style();
}

void text_at(s32 x, s32 y) {
    text_state.x_origin = x;
    text_state.cursor_y = y;
}

void compose(const char* s) {
    text_clear_string();
    append(s);
}

void append(const char* s) {
    char* buf = text_state.string_buffer;
    std::size_t at = std::strlen(buf);
    // Text that does not fit is dropped silently; the + 1 keeps room for the terminator.
    for (; *s && at + 1 < static_cast<std::size_t>(TEXT_BUFFER_SIZE); ++s) buf[at++] = *s;
    buf[at] = 0;
}

void append_number(s32 value, u32 maximum) {
    R[0] = static_cast<u32>(value);
    R[1] = maximum;
    format_number();
    text_append_number();
}

void append_digits3(s32 value) {
    R[0] = static_cast<u32>(std::clamp(value, 0, 999));
    format_number_3();
    text_append_number();
}

void append_name(Addr letter_codes) {
    R[3] = name_text;
    R[5] = letter_codes;
    name_codes_to_text();
    char name[8];
    std::memcpy(name, mem_read_span(name_text, 8), 8);
    // Guarantees that append stops inside the local copy.
    name[7] = 0;
    append(name);
}

void append_percentage(s32 per_mille) {
    if (per_mille >= 1000) {
        append("1.000");
        return;
    }
    append(".");
    append_digits3(per_mille);
}

void append_average(s32 hundredths) {
    // Without this floor a negative part would print as the maximum, 99.
    const s32 v = std::max(hundredths, 0);
    append_number(v / 100, 99);
    append(".");
    const s32 h = v % 100;
    // Keeps two decimals: 705 splits into 7 and 5 and needs the zero for 7.05.
    append(h < 10 ? "0" : "");
    append_number(h, 99);
}

void print_composed(Justify j) {
    switch (j) {
    case Justify::left: print_buffer_left(); break;
    case Justify::centre: print_buffer_centred(); break;
    case Justify::right: print_buffer_right(); break;
    }
}

void print_text(Addr s, Justify j) {
    R[5] = s;
    switch (j) {
    case Justify::left: print_left(); break;
    case Justify::centre: print_centred(); break;
    case Justify::right: print_right(); break;
    }
}

s32 win_per_mille(s32 wins, s32 games) {
    if (games <= 0) return 0;
    // The product is 64-bit so it cannot overflow; 5 wins in 8 games give 625.
    return static_cast<s32>(std::clamp<s64>(s64{wins} * 1000 / games, 0, 1000));
}
