#include "platform/message_text.h"

#include <algorithm>

namespace {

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
