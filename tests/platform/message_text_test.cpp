/*
 * Checks the two steps that make message text fit to show: shown_text escapes bytes and cuts long
 * text, and message_box_layout breaks text into lines of a given width. Both are tried from tables
 * of input and expected output, where a failure prints the row's name and the loop goes on. The
 * last test runs the layout at its default width and checks properties of the result instead of a
 * fixed string.
 */
#include <gtest/gtest.h>

#include "platform/message_text.h"

// Every byte outside printable ASCII is escaped, the bytes of well-formed
// UTF-8 characters too: on a terminal of eight-bit characters 0x80-0x9F are
// controls (0x9B starts a control sequence), also inside a character.
TEST(ShownText, EveryByteOutsidePrintableAsciiIsEscaped) {
    struct Case {
        const char* what;
        // A std::string and not a C string, so that the NUL row can hold all three of its bytes; a
        // plain literal would end at the NUL.
        std::string text;
        // The limit counts bytes of the input, not characters of the output: with 2, three bytes
        // 0x9B give two escapes, eight characters, and then the full length in bytes. With npos
        // nothing is cut.
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"printable ASCII", "GameData/a b ~", std::string::npos, "GameData/a b ~"},
        {"controls", "\x1b]0;\x07\n\r\x7f", std::string::npos, "\\x1B]0;\\x07\\x0A\\x0D\\x7F"},
        {"the quote and the backslash", "\"\\", std::string::npos, "\\x22\\x5C"},
        {"the eight-bit control sequence introducer", "A\x9b[2J", std::string::npos, "A\\x9B[2J"},
        {"a control of the upper half as UTF-8", "\xc2\x9b[31m", std::string::npos, "\\xC2\\x9B[31m"},
        {"letters beyond ASCII", "zo\xc3\xab/\xe6\x97\xa5/\xf0\x9f\x8f\x80", std::string::npos,
         "zo\\xC3\\xAB/\\xE6\\x97\\xA5/\\xF0\\x9F\\x8F\\x80"},
        {"a letter whose last byte is a control of eight bits (U+011B)", "\xc4\x9b", std::string::npos,
         "\\xC4\\x9B"},
        {"the first letters after the upper controls", "\xc2\xa0\xc2\xac\xc2\xae", std::string::npos,
         "\\xC2\\xA0\\xC2\\xAC\\xC2\\xAE"},
        {"a soft hyphen", "\xc2\xad", std::string::npos, "\\xC2\\xAD"},
        {"right-to-left override, left-to-right override", "a\xe2\x80\xae" "b\xe2\x80\xad", std::string::npos,
         "a\\xE2\\x80\\xAEb\\xE2\\x80\\xAD"},
        {"the bidirectional isolates", "\xe2\x81\xa6\xe2\x81\xa9", std::string::npos,
         "\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},
        {"zero width space, left-to-right mark", "\xe2\x80\x8b\xe2\x80\x8e", std::string::npos,
         "\\xE2\\x80\\x8B\\xE2\\x80\\x8E"},
        {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", std::string::npos,
         "\\xE2\\x80\\xA8\\xE2\\x80\\xA9"},
        {"the characters beside them", "\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xb0", std::string::npos,
         "\\xE2\\x80\\x90\\xE2\\x80\\xAF\\xE2\\x81\\xB0"},
        {"Arabic letter mark, Mongolian vowel separator, byte order mark", "\xd8\x9c\xe1\xa0\x8e\xef\xbb\xbf",
         std::string::npos, "\\xD8\\x9C\\xE1\\xA0\\x8E\\xEF\\xBB\\xBF"},
        {"an interlinear annotation anchor", "\xef\xbf\xb9", std::string::npos, "\\xEF\\xBF\\xB9"},
        {"tags", "\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", std::string::npos,
         "\\xF3\\xA0\\x80\\x81\\xF3\\xA0\\x81\\xBF"},
        {"a variation selector", "\xf3\xa0\x84\x80", std::string::npos, "\\xF3\\xA0\\x84\\x80"},
        {"an overlong form", "\xc0\xaf\xe0\x80\xaf", std::string::npos, "\\xC0\\xAF\\xE0\\x80\\xAF"},
        {"a surrogate", "\xed\xa0\x80", std::string::npos, "\\xED\\xA0\\x80"},
        {"a sequence cut short", "a\xe6\x97", std::string::npos, "a\\xE6\\x97"},
        {"no character", "\xff\x80", std::string::npos, "\\xFF\\x80"},
        {"a NUL", std::string("a\0b", 3), std::string::npos, "a\\x00b"},
        {"longer than shown", "abcdef", 3, "abc... (6 bytes)"},
        {"longer than shown, escaped within it", "\x9b\x9b\x9b", 2, "\\x9B\\x9B... (3 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.text, c.max), c.shown) << c.what;
}

// Blanks at a break are dropped, but blanks that begin a line are kept, even when the word after
// them then passes the width: eight blanks and ten letters at width 6 stay one line of 18.
TEST(MessageBoxLayout, KeepsLineBreaksExpandsTabsAndWrapsBetweenWords) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t width;
        // A tab becomes blanks up to the next multiple of 8, counted from the start of its own
        // line: eight at the start, seven after "1".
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
    // Words are parted by single blanks, which the rejoining below relies on: a run of blanks at a
    // break would come back as one. No word is wider than a line, since such a word would keep a
    // line beyond the limit.
    const std::string text =
        "The player records file RECORD.bin is damaged or cannot be read. It is left as it is, and is kept as "
        "RECORD.bin.bad (or the next free name) before new records are saved.";
    const std::string shown = message_box_layout(text);
    std::size_t start = 0, lines = 0;
    // The equal case counts an empty last line: after a final line break start is the size, find
    // gives npos and the length is 0. The step past end then ends the loop.
    while (start <= shown.size()) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        EXPECT_LE(end - start, kMessageBoxColumns);
        ++lines;
        start = end + 1;
    }
    // At 64 columns the lines are 64, 63 and 40 characters long. The width check alone would also
    // pass a layout that broke after every word; the count rules that out.
    EXPECT_EQ(lines, 3u);
    // Only blanks became line breaks.
    std::string joined = shown;
    for (char& ch : joined)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, text);
}
