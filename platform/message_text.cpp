#include "platform/message_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The format characters (invisible, but they reorder, join or hide the text
// around them: bidirectional overrides and isolates, zero widths, tags) and
// the line and paragraph separators, which break a line as a newline does.
constexpr struct {
    char32_t first, last;
} kUnshown[] = {
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool unshown(char32_t c) {
    return std::any_of(std::begin(kUnshown), std::end(kUnshown),
                       [c](const auto& r) { return c >= r.first && c <= r.last; });
}

// The length of the well-formed UTF-8 sequence that starts text when it is
// a printable character (U+00A0 on; not the C1 controls, the format
// characters or the separators), else 0.
std::size_t printable_utf8(std::string_view text) {
    const std::optional<Utf8Char> u = utf8_char(text);
    return u && u->c >= 0xA0 && !unshown(u->c) ? u->length : 0;
}

std::string expand_tabs(std::string_view line) {
    std::string out;
    for (char c : line) {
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
    const std::size_t cut = line.rfind(' ', start + width);
    if (cut != std::string::npos && cut > text) return cut;
    return line.find(' ', std::max(start + width, text));  // a word longer than the line
}

// One line of the text, broken at blanks; blanks at a break are dropped.
void wrap(const std::string& line, std::size_t width, std::string& out) {
    std::size_t start = 0;
    while (line.size() - start > width) {
        const std::size_t cut = break_at(line, start, width);
        if (cut == std::string::npos) break;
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
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return Utf8Char{c, n};
}

std::string shown_text(std::string_view text, std::size_t max_bytes) {
    const std::string_view head = text.substr(0, max_bytes);
    std::string out;
    for (std::size_t i = 0; i < head.size();) {
        const unsigned char c = static_cast<unsigned char>(head[i]);
        std::size_t n = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? 1 : printable_utf8(head.substr(i));
        if (n) {
            out.append(head.substr(i, n));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            n = 1;
        }
        i += n;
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
        if (nl == std::string_view::npos) return out;
        out += '\n';
        start = nl + 1;
    }
}
