// The fonts and the between-games and create-player screen tables, as the
// build generated them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/table_image.h"
#include "runtime/coderef.h"

namespace {

// Checks the generated tables by reading them through the game's memory, as raw offsets from a
// table's or record's address. The suite installs the embedded image once and the tests only read
// it, so they can run in any order. The font helpers turn a font number and a character code into
// a glyph address, and most other checks compare stored pointers with such addresses or with
// records of shared tables. Changing a table's layout in the generator means changing the offsets
// here.
struct TextTables : ::testing::Test {
    static void SetUpTestSuite() {
        // Another suite may have left its own image installed, and a second install without a
        // reset is fatal.
        table_image_reset_for_tests();
        table_image_install_embedded();
    }
    static Addr font(int f) { return table_record("FontTableList", static_cast<u32>(f)); }
    // Each font is an array of 4-byte glyph pointers starting at code 0x20, so 'A' (0x41) is entry
    // 33, at byte 132. A zero pointer means the font lacks the character. Codes below 0x20 would
    // read before the font.
    static Addr glyph(int f, int code) { return mem_u32(font(f) + 4u * static_cast<u32>(code - 0x20)); }
};

// Punctuation of each font, indexed by font number; letters and digits are common to all and are
// added in the test. The lengths also enter the expected glyph count, so a character must not be
// listed twice.
const char* const kFontChars[11] = {
    "!'",  "!#$%&'()*+,-./:;=?", "!#$%&'()+,-./:;=?", "!#$%&'(),-./:=?", "!#$&'()+,-./:;=?", "!#$%'()+,-./:=?",
    "!%'(),./:?", "!#$%&(),./:?", "!#$&(),./:?", "!#$&(),-./:=?", "!#$%&'()+,-./:=?",
};

TEST_F(TextTables, ElevenFontsHoldTheirCharactersBackToBack) {
    for (int f = 0; f < 11; ++f) {
        // Codes 0x20 to 0x9A make 123 entries; font 10 runs on to 0xAC, which makes 141.
        const int last = f == 10 ? 0xAC : 0x9A;
        if (f < 10) { EXPECT_EQ(font(f + 1) - font(f), 123u * 4) << "font " << f; }
        std::string want = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") + kFontChars[f];
        int count = 0;
        for (int c = 0x20; c <= last; ++c) {
            const Addr g = glyph(f, c);
            const bool picture = (f == 3 && c >= 0x80 && c <= 0x97) || (f == 10 && c >= 0x90);
            // toupper lets the capitals in the list stand for the small letters too. Codes from
            // 0x80 on are left to the picture test, which also keeps them out of the char
            // conversion.
            const bool listed = c != 0x20 && c < 0x80 && want.find(static_cast<char>(std::toupper(c))) != std::string::npos;
            // The in-game menu's fonts 4 and 5 have a blank glyph for the
            // space (the printer of texts never looks it up).
            const bool menu_space = c == 0x20 && (f == 4 || f == 5);
            EXPECT_EQ(g != 0, listed || picture || menu_space) << "font " << f << " code 0x" << std::hex << c;
            count += g != 0;
            if (c >= 'a' && c <= 'z') { EXPECT_EQ(g, glyph(f, c - 32)) << "font " << f << " " << char(c); }
        }
        // For font 3 this is 52 letters, 10 digits, 15 punctuation marks and 24 pictures: 101
        // glyphs.
        EXPECT_EQ(count, 26 * 2 + 10 + static_cast<int>(std::strlen(kFontChars[f])) + (f == 3 ? 24 : f == 10 ? 29 : 0) +
                             (f == 4 || f == 5))
            << "font " << f;
    }
    EXPECT_EQ(table_size("FontTableList"), (10 * 123 + 141) * 4u);
    // Font 2 is font 1 without "*", with a dash and equals of its own.
    EXPECT_EQ(glyph(2, 'A'), glyph(1, 'A'));
    EXPECT_NE(glyph(2, '-'), glyph(1, '-'));
    EXPECT_NE(glyph(2, '='), glyph(1, '='));
    // The team-name pictures of font 10 are the team names, team t at 0x90 + t.
    for (u32 t = 0; t < 29; ++t) EXPECT_EQ(glyph(10, 0x90 + static_cast<int>(t)), table_record("TeamNameImageTable", t));
    // Word pictures of font 3: one or two lines of its 9-pixel capitals.
    for (int c = 0x80; c <= 0x97; ++c) {
        // A glyph starts with its width, then its height at offset 2. Two 9-pixel lines and one
        // row between them give 19.
        const u16 h = mem_u16(glyph(3, c) + 2);
        EXPECT_TRUE(h == 9 || h == 19) << std::hex << c;
    }
}

TEST_F(TextTables, PunctuationSitsInTheLineByItsAnchor) {
    // A full stop is cut to its ink and anchored down to the baseline; a
    // capital fills the box from the cursor.
    for (int f : {4, 5, 10}) {
        const Addr dot = glyph(f, '.'), cap = glyph(f, 'H');
        EXPECT_EQ(mem_s16(cap + 4), 0);
        EXPECT_EQ(mem_s16(cap + 6), 0);
        EXPECT_LT(2 * mem_u16(dot + 2), mem_u16(cap + 2)) << f;
        // The anchor at offset 6 is taken away from the cursor's row. With a capital 9 rows high
        // and a stop of 2, it would have to be -7, as 7 + 2 = 9.
        EXPECT_EQ(-mem_s16(dot + 6) + mem_u16(dot + 2), mem_u16(cap + 2)) << f;  // its bottom on the capitals'
    }
}

TEST_F(TextTables, LetterCodesMapToFontThreeAndToCharacters) {
    const Addr letters = table_addr("LetterGlyphTable");
    for (int e = 0; e < 31; ++e) {
        const Addr g = mem_u32(letters + 4u * e);
        // Entry 2 is 'A' and entry 27 is 'Z'. Entries 0, 1 and 29 must be null, and entry 30 is a
        // 6 by 9 image of its own.
        if (e >= 2 && e <= 27) { EXPECT_EQ(g, glyph(3, 'A' + e - 2)) << e; }
        else if (e == 28) { EXPECT_EQ(g, glyph(3, '!')); }
        else if (e == 30) { EXPECT_EQ(mem_u16(g), 6); EXPECT_EQ(mem_u16(g + 2), 9); }
        else { EXPECT_EQ(g, 0u) << e; }
    }
    const Addr map = table_addr("CharacterMap");
    ASSERT_EQ(table_size("CharacterMap"), 31u);
    // The map runs one behind the glyph table: 'A' is 1 here and 2 there, '!' is 27 here and 28
    // there.
    EXPECT_EQ(mem_u8(map + 1), 'A');
    EXPECT_EQ(mem_u8(map + 26), 'Z');
    EXPECT_EQ(mem_u8(map + 27), '!');
    EXPECT_EQ(mem_u8(map + 29), ' ');
    for (int c : {0, 28, 30}) EXPECT_EQ(mem_u8(map + c), 0) << c;
}

// Expected fields of a 20-byte style record; font and palette are indices that the test turns into
// addresses, and a null routine stands for a stored 0.
struct StyleCase {
    const char* name;
    int font, word_space, gap, x, y, palette;
    const char* routine;
};

TEST_F(TextTables, ScreenStylesNameTheirFontsPalettesAndRoutines) {
    const StyleCase cases[] = {
        {"FinalResultsTitleStyle", 6, 10, 0, 200, 7, 578, nullptr},
        {"BoxScoreTotalsStyle", 4, 8, 0, 364, 205, 436, nullptr},
        {"ChampionTextStyle", 0, 14, 0, 200, 60, 391, "kern_next_char"},
        {"MatchupFavouredStyle", 10, 5, 0, 200, 195, 666, nullptr},
        {"MatchupTitleStyle", 6, 13, 0, 200, 7, 578, nullptr},
        {"MatchupCity1Style", 4, 8, 0, 80, 44, 436, nullptr},
        {"MatchupNickname2Style", 6, 8, 0, 310, 59, 576, nullptr},
        {"JoinNameStyle", 10, 5, 0, 200, 208, 543, nullptr},
        {"CreateHeadLabelStyle", 3, 4, 0, 155, 83, 436, nullptr},
        {"CreatePointsLabelStyle", 3, 4, 0, 155, 90, 436, nullptr},
    };
    for (const StyleCase& c : cases) {
        const Addr s = table_addr(c.name);
        EXPECT_EQ(table_size(c.name), 20u) << c.name;
        // The stored pointer is set back by 0x20 entries of 4 bytes, so that a character code
        // times 4 can be added directly: for 'A', 0x104 - 0x80 = 0x84, which is entry 33.
        EXPECT_EQ(mem_u32(s), font(c.font) - 0x80) << c.name;
        EXPECT_EQ(mem_s16(s + 4), c.word_space) << c.name;
        EXPECT_EQ(mem_s16(s + 6), c.gap) << c.name;
        EXPECT_EQ(mem_s16(s + 8), c.x) << c.name;
        EXPECT_EQ(mem_s16(s + 10), c.y) << c.name;
        EXPECT_EQ(mem_u32(s + 12), table_record("PaletteTable", static_cast<u32>(c.palette))) << c.name;
        EXPECT_EQ(mem_u32(s + 16), c.routine ? code_ref(c.routine) : 0u) << c.name;
    }
}

// The champion lines' kerning: the step after each letter, as the printer
// reads it (a byte 1 and the signed step after the letter it follows).
TEST_F(TextTables, ChampionLinesStepAfterTheirOwnLetters) {
    struct Line {
        u32 record;
        const char* text;
        std::vector<std::pair<int, int>> steps;  // letter index, step
    };
    const Line lines[] = {
        {3, "ALL 29", {{1, -1}, {2, 2}, {4, -1}}},
        {8, "CHALLENGE", {{0, -4}, {1, -6}, {4, -2}, {5, -5}, {6, -3}, {7, -4}}},
        {18, "AVAILABLE", {{0, 2}, {1, -14}, {2, 1}, {3, -6}, {4, -2}, {6, -4}, {7, -1}}},
        {22, "FOR PLAYING", {{0, -4}, {1, -4}, {4, -4}, {5, -2}, {6, 1}, {7, -5}, {8, -5}, {9, -4}}},
    };
    for (const Line& l : lines) {
        // Each list entry points to a line whose text follows a 2-byte position and a 4-byte
        // palette pointer, hence the 6.
        Addr a = mem_u32(table_record("ChampionTextList", l.record)) + 6;
        std::string text;
        std::vector<std::pair<int, int>> steps;
        for (u8 c; (c = mem_u8(a++)) != 0;) {
            if (c == 1) {
                // The step byte is consumed here, apart from the loop's test for the end, so a
                // step of 0 would not end the text. It is signed: 0xF2 is -14. The index is that
                // of the last letter added, spaces counted, so in "ALL 29" index 4 is the '2'.
                steps.push_back({static_cast<int>(text.size()) - 1, static_cast<s8>(mem_u8(a++))});
                continue;
            }
            text += static_cast<char>(c);
        }
        EXPECT_EQ(text, l.text);
        EXPECT_EQ(steps, l.steps) << l.text;
    }
}

TEST_F(TextTables, BlocksKeepTheirStoredOrder) {
    const char* between[] = {"ChampionClosingLine", "ChampionLayout", "FinalResultsLayout", "FinalResultsTitleStyle",
                             "BoxScoreTotalsStyle", "ChampionTextStyle", "JoinSlotXList", "SidePromptXList",
                             "StatHeaderImageList", "StatHeaderPositionList", "MatchupLayout", "BuyInLayout",
                             "MatchupStyleList", "JoinNameStyle", "JoinPeriodImageList", "JoinImageXList",
                             "JoinNameXList", "BetweenGamesStringList", "FinalResultsTitleText"};
    const char* create[] = {"HeadStripDepthList", "CreatePlayerStepSoundList", "PrivilegeItemList", "PrivilegeTickList",
                            "CreatePlayerSoundList", "CreateHeadLabelStyle", "CreatePointsLabelStyle",
                            "CreatePlayerStringList", "CreatePlayerScreenLayout"};
    // Only rising addresses are asked for within each block; gaps between neighbours and the order
    // of the two blocks are left open.
    for (const auto& block : {std::vector<const char*>(std::begin(between), std::end(between)),
                              std::vector<const char*>(std::begin(create), std::end(create))})
        for (std::size_t i = 1; i < block.size(); ++i)
            EXPECT_LT(table_addr(block[i - 1]), table_addr(block[i])) << block[i - 1] << " before " << block[i];
    // The last closing line: x 45, its palette, an empty kerned string.
    const Addr line = table_addr("ChampionClosingLine");
    EXPECT_EQ(mem_s16(line), 45);
    EXPECT_EQ(mem_u32(line + 2), table_record("PaletteTable", 391));
    EXPECT_EQ(mem_u8(line + 6), 0);
    // The countdown digits: entry n shows n, entry 0 is the style's routine.
    const Addr digits = table_addr("CountdownDigitList");
    // The list overlaps the style: its entry 0 is the style's last field, the routine pointer at
    // offset 16. Moving either table alone would break the other.
    EXPECT_EQ(digits, table_addr("ChampionTextStyle") + 16);
    EXPECT_EQ(mem_u32(digits), code_ref("kern_next_char"));
    for (u32 n = 1; n <= 10; ++n) {
        EXPECT_EQ(table_record("CountdownDigitList", n), digits + 4 * n);
        // Digit 1 is image 1178 and digit 10 is image 1187.
        EXPECT_EQ(mem_u32(digits + 4 * n), table_record("GlobImageTable", 1177 + n));
        EXPECT_EQ(mem_u16(mem_u32(digits + 4 * n) + 2), 53);
    }
    // Periods from 4 on share entry 4.
    const Addr periods = table_addr("JoinPeriodImageList");
    // Five pointers, entries 0 to 4, so a period above 4 has to be clamped before it is used as an
    // index.
    EXPECT_EQ(table_size("JoinPeriodImageList"), 20u);
    EXPECT_EQ(mem_u16(mem_u32(periods + 16)), 75);
    EXPECT_EQ(mem_u16(mem_u32(periods)), 66);
    // Positions in 16.16, the name centres in pixels.
    EXPECT_EQ(mem_s32(table_addr("JoinSlotXList") + 4), 150 << 16);
    // Entry 3 is a plain 342, not shifted; reading it as 16.16 would give almost nothing.
    EXPECT_EQ(mem_s32(table_addr("JoinNameXList") + 12), 342);
    const Addr set1 = mem_u32(table_addr("StatHeaderPositionList") + 4);
    EXPECT_EQ(mem_s32(set1 + 8), 178 << 16);
    EXPECT_EQ(mem_s32(set1 + 12), 168 << 16);
    // The head chooser: depths 80, 81, 85, 81, 80 from left to right are
    // entries 5 down to 1.
    const Addr depths = table_addr("HeadStripDepthList");
    const s32 left_to_right[] = {80, 81, 85, 81, 80};
    // k = 0 reads entry 5 and k = 4 reads entry 1; entry 0 is not checked.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(mem_s32(depths + 4u * (5 - k)), left_to_right[k]);
    const Addr items = table_addr("PrivilegeItemList");
    EXPECT_EQ(table_size("PrivilegeItemList"), 7u * 16);
    // Items are 16 bytes and stand 18 pixels apart: the last, item 6, is at 112 + 108 = 220. Its
    // tick, below, is at 103 + 108 = 211.
    EXPECT_EQ(mem_s32(items + 6 * 16 + 4), (112 + 18 * 6) << 16);
    EXPECT_EQ(mem_s32(table_addr("PrivilegeTickList") + 24), (103 + 18 * 6) << 16);
    // Sound calls by their SoundCallTable entries: the tones by value, the
    // chooser's moves and answers by player.
    const int tones[] = {199, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208};
    // Values 0 and 1 share sound call 199; from 2 on the call is 198 + v, up to 208 for 10.
    for (u32 v = 0; v < 11; ++v)
        EXPECT_EQ(mem_u32(table_addr("CreatePlayerStepSoundList") + 4 * v), table_record("SoundCallTable", static_cast<u32>(tones[v])));
    EXPECT_EQ(mem_u32(table_addr("CreateConfirmMoveSoundList") + 4), table_record("SoundCallTable", 172));
    EXPECT_EQ(mem_u32(table_addr("CreateConfirmSoundList") + 12), table_record("SoundCallTable", 137));
    // Twelve characters and the terminating zero, which the string comparison needs inside the
    // span.
    EXPECT_STREQ(reinterpret_cast<const char*>(mem_read_span(table_addr("MatchupFavoredByText"), 13)), " FAVORED BY ");
    EXPECT_STREQ(reinterpret_cast<const char*>(mem_read_span(table_addr("CreateSlashText"), 2)), "/");
}

}  // namespace
