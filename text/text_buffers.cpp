// The string and number buffers and the conversions that fill them. Every
// copy stops at the buffer's end: a text that would overrun is cut there.
#include <algorithm>

#include "content/table_image.h"
#include "runtime/coderef.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "text/text.h"

namespace {

const TableName character_map("CharacterMap");

constexpr u32 LETTER_CODES = 31;   // CharacterMap entries, codes 0-30
constexpr u32 NAME_LETTERS = 6;
constexpr u32 NAME_BYTES = 8;
constexpr u32 MAX_NUMBER = 9999;   // four digits are printed

Addr string_buffer() { return addr_of(text_state.string_buffer); }
Addr number_buffer() { return addr_of(text_state.number_buffer); }

// The end of the text in a buffer: its first 0 (the last byte when none).
Addr text_end(Addr buffer) {
    for (Addr p = buffer; p < buffer + TEXT_BUFFER_SIZE - 1; ++p)
        if (mem_u8(p) == 0) return p;
    return buffer + TEXT_BUFFER_SIZE - 1;
}

struct Copied {
    Addr written_zero;  // the 0 written into the buffer
    Addr source_zero;   // the source's own 0
};
// Copies the string at src to dst inside the buffer starting at buffer,
// cutting it at the buffer's last byte; the source is read to its 0 all the
// same, so callers can step on to the string after it.
Copied copy_into(Addr buffer, Addr dst, Addr src) {
    const Addr last = buffer + TEXT_BUFFER_SIZE - 1;
    u8 c;
    while ((c = mem_u8(src)) != 0) {
        if (dst < last) set_u8(dst++, c);
        ++src;
    }
    set_u8(dst, 0);
    return {dst, src};
}

void zero(Addr a, u32 n) {
    for (u32 i = 0; i < n; ++i) set_u8(a + i, 0);
}

}  // namespace

ROUTINE(text_clear_buffers) {
    zero(string_buffer(), TEXT_BUFFER_SIZE);
    zero(number_buffer(), TEXT_BUFFER_SIZE);
}
ROUTINE(text_clear_string) { zero(string_buffer(), TEXT_BUFFER_SIZE); }

ROUTINE(text_copy_string) {
    const Copied c = copy_into(string_buffer(), string_buffer(), R[5]);
    R[5] = c.source_zero;
    R[1] = c.written_zero;
}
ROUTINE(text_append_string) {
    const Copied c = copy_into(string_buffer(), text_end(string_buffer()), R[5]);
    R[5] = c.source_zero;
    R[1] = c.written_zero;
}
ROUTINE(text_copy_number) {
    const Copied c = copy_into(string_buffer(), string_buffer(), number_buffer());
    R[2] = c.written_zero;
    R[3] = c.source_zero;
}
ROUTINE(text_append_number) {
    const Copied c = copy_into(string_buffer(), text_end(string_buffer()), number_buffer());
    R[2] = c.written_zero;
    R[3] = c.source_zero;
}

// Only four digits exist, so the value is held to 9999 whatever the caller's
// maximum.
ROUTINE(format_number) {
    const u32 n = std::min({R[0], R[1], MAX_NUMBER});
    const u32 bcd = bcd_of(n);
    Addr p = number_buffer();
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const u32 digit = (bcd >> shift) & 0xF;
        if (digit == 0 && !started && shift != 0) continue;
        started = true;
        set_u8(p++, static_cast<u8>('0' + digit));
    }
    set_u8(p, 0);
    R[0] = 0;
    R[2] = p;
    R[3] = p - number_buffer() - 1;
}

ROUTINE(format_number_3) {
    const u32 bcd = bcd_of(std::min<u32>(R[0], 999));
    Addr p = number_buffer();
    for (int shift = 8; shift >= 0; shift -= 4) set_u8(p++, static_cast<u8>('0' + ((bcd >> shift) & 0xF)));
    set_u8(p, 0);
    R[0] = 0;
    R[2] = p;
}

// Codes past the map (a damaged record) print nothing, like code 0.
ROUTINE(name_codes_to_text) {
    const Addr dst = R[3];
    zero(dst, NAME_BYTES);
    Addr src = R[5];
    for (u32 i = 0; i < NAME_LETTERS; ++i) {
        const u8 code = mem_u8(src++);
        if (code == 0) break;
        set_u8(dst + i, code < LETTER_CODES ? mem_u8(character_map.addr() + code) : 0);
    }
    R[5] = src;
}
