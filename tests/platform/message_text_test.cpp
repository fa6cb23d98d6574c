#include <gtest/gtest.h>

#include "platform/message_text.h"

TEST(MessageBoxLayout, KeepsLineBreaksExpandsTabsAndWrapsBetweenWords) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t width;
        const char* laid_out;
    } cases[] = {
        {"short lines stay", "One.\n\nTwo.", 64, "One.\n\nTwo."},
        {"a tab goes to the next stop of 8", "\tSelecting\n1\t2", 64, "        Selecting\n1       2"},
        {"carriage returns go", "a\r\nb", 64, "a\nb"},
        {"wrapped at the last blank that fits", "aaa bbb ccc ddd", 7, "aaa bbb\nccc ddd"},
        {"blanks at a break go", "aaa    bbb", 4, "aaa\nbbb"},
        {"a word longer than a line keeps its own", "a bbbbbbbbbb c", 4, "a\nbbbbbbbbbb\nc"},
        {"indentation stays with its word", "        bbbbbbbbbb cc", 6, "        bbbbbbbbbb\ncc"},
        {"a line exactly as wide stays", "aaaa", 4, "aaaa"},
        {"empty", "", 4, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(message_box_layout(c.text, c.width), c.laid_out) << c.what;
}

TEST(MessageBoxLayout, NoLineOfTheRecordsMessageIsWiderThanTheWidth) {
    const std::string text =
        "The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and is kept as "
        "RECORD.bin.bad (or the next free name) before new records are saved.";
    const std::string shown = message_box_layout(text);
    std::size_t start = 0, lines = 0;
    while (start <= shown.size()) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        EXPECT_LE(end - start, kMessageBoxColumns);
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 3u);
    // Only blanks became line breaks.
    std::string joined = shown;
    for (char& ch : joined)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, text);
}
