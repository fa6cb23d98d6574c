// The text of messages: text from outside the program as a message may show
// it, and a message box's text laid out for a window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMessageBoxColumns = 64;

// The character that the well-formed UTF-8 sequence of two bytes or more at
// the start of text encodes, and the sequence's length; nullopt when none
// starts it.
struct Utf8Char {
    char32_t c;
    std::size_t length;
};
std::optional<Utf8Char> utf8_char(std::string_view text);

// Text the program did not write (a path, a value from the environment,
// what a sound helper says) as a message shows it: printable ASCII as it
// is, every other byte (and the quote and the backslash) as \xNN, so that
// no control byte reaches the terminal, whatever its character set (in
// one of eight bits, 0x80-0x9F are controls, inside a UTF-8 character
// too), and nothing reorders or breaks the message around the text. At
// most max_bytes of it, then "... (N bytes)".
std::string shown_text(std::string_view text, std::size_t max_bytes = std::string_view::npos);

// Its own line breaks kept, tabs turned into blanks up to the next stop of 8
// columns, and a longer line broken between words to at most `width`
// columns (a word longer than that keeps a line of its own).
std::string message_box_layout(std::string_view text, std::size_t width = kMessageBoxColumns);
