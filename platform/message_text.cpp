/*
 * Prepares text for display without keeping state between calls. message_box_layout() splits at
 * newlines and runs each piece through expand_tabs() and then wrap(), which asks break_at() for
 * each cut and appends to the shared output. Columns are counted in bytes, so a multi-byte
 * character takes more than one.
 */
#include "platform/message_text.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string expand_tabs(std::string_view line) {
    std::string out;
    for (char c : line) {
        // After 3 characters this adds 5 blanks; at a stop already, it adds a full 8.
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else if (c != '\r') out += c;
    }
    return out;
}

// The blank at which the rest of a line from `start` breaks, npos for none.
// Blanks at the start stay with the first word.
std::size_t break_at(const std::string& line, std::size_t start, std::size_t width) {
    const std::size_t text = line.find_first_not_of(' ', start);
    if (text == std::string::npos) return std::string::npos;
    // The search includes start + width itself, so a word ending exactly at the width still fits:
    // "hello world" at width 5 is cut at 5.
    const std::size_t cut = line.rfind(' ', start + width);
    // A blank before the first word is no break, or the line would hold blanks alone.
    if (cut != std::string::npos && cut > text) return cut;
    return line.find(' ', std::max(start + width, text));  // a word longer than the line
}

// One line of the text, broken at blanks; blanks at a break are dropped.
void wrap(const std::string& line, std::size_t width, std::string& out) {
    std::size_t start = 0;
    while (line.size() - start > width) {
        const std::size_t cut = break_at(line, start, width);
        if (cut == std::string::npos) break;
        // The cut lies past a non-blank character, which stops the walk back before start.
        std::size_t end = cut;
        while (line[end - 1] == ' ') --end;
        out.append(line, start, end - start);
        out += '\n';
        start = line.find_first_not_of(' ', cut);
        if (start == std::string::npos) return;
    }
    out.append(line, start, std::string::npos);
}

}  // namespace

std::optional<Utf8Char> utf8_char(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || text.size() < n) return std::nullopt;
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not well-formed
    // Keeps the lead byte's payload bits, to which each later byte adds six: E2 82 AC goes 0x2,
    // 0x82, 0x20AC.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // Byte patterns alone would let through E0 80 80 (too long a form), ED A0 80 (a surrogate) and
    // F4 90 80 80 (0x110000).
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return Utf8Char{c, n};
}

std::string shown_text(std::string_view text, std::size_t max_bytes) {
    const std::string_view head = text.substr(0, max_bytes);
    std::string out;
    // Unsigned, so that a byte from 0x80 up is not sign-extended when printed as hex.
    for (const unsigned char c : head) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
    if (text.size() > head.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string message_box_layout(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        wrap(expand_tabs(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)),
             width, out);
        // The piece after the last newline is laid out before returning, so a final newline is
        // kept.
        if (nl == std::string_view::npos) return out;
        out += '\n';
        start = nl + 1;
    }
}
