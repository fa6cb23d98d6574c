// The text of a message box laid out for a window: its own line breaks kept,
// tabs turned into blanks up to the next stop of 8 columns, and a longer line
// broken between words to at most `width` columns (a word longer than that
// keeps a line of its own).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMessageBoxColumns = 64;

std::string message_box_layout(std::string_view text, std::size_t width = kMessageBoxColumns);
