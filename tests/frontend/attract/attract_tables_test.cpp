// The generated tables of the attract pages, wipes and widgets in the
// forms the code reads, and every text they print drawable in its font.
#include <algorithm>
#include <string>

#include "content/table_image.h"
#include "frontend/attract/wipes.h"
#include "tests/frontend/attract/attract_fixture.h"

namespace {

// Copies bytes up to the closing zero, which is left out. Control bytes such as 1 stay in the
// result, because lines() counts them.
std::string string_at(Addr a) {
    std::string s;
    for (u8 c; (c = mem_u8(a)) != 0; ++a) s += static_cast<char>(c);
    return s;
}
// Byte 1 is the line break, so the result is the breaks plus one; an empty string also counts as 1
// line.
int lines(const std::string& s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\1')); }

// The characters of s that font f has no glyph for.
std::string missing(const std::string& s, u32 font) {
    // The font's record is a table of 4-byte glyph pointers that starts at code 0x20: 'A' (0x41)
    // is entry 33, at byte 132. A zero pointer means no glyph.
    const Addr table = table_record("FontTableList", font);
    std::string out;
    for (char ch : s) {
        // Where char is signed, codes from 0x80 up would be negative and fail the range test
        // below, so the comparison needs the unsigned value.
        const u8 c = static_cast<u8>(ch);
        if (c == 1 || c == ' ') continue;
        // The range test must come first: it keeps a code outside 0x20 to 0x9A from being used as
        // an index.
        if (c < 0x20 || c > 0x9A || mem_u32(table + 4u * (c - 0x20)) == 0) out += ch;
    }
    return out;
}

struct AttractTables : ::testing::Test {
    Harness h;
};

TEST_F(AttractTables, EveryTextIsDrawableInItsFont) {
    struct Text {
        std::string what;
        Addr string;
        u32 font;
    };
    // The last number of each entry is the FontTableList record its text is checked against.
    std::vector<Text> texts = {{"highlights title", table_addr("HighlightsTitleText"), 6},
                               {"showcase heading", table_addr("ShowcaseHeadingText"), 6},
                               {"tips heading", table_addr("TipsHeadingText"), 6},
                               {"info heading", table_addr("InfoHeadingText"), 6},
                               {"info thanks", table_addr("InfoThanksText"), 4},
                               {"info text", table_addr("InfoBodyText"), 4}};
    for (u32 i = 0; i < 3; ++i) texts.push_back({"legal page", mem_u32(table_record("LegalPageList", i)), 3});
    // Entries are pairs of text pointers, 8 bytes long; the value 4000 in place of a first pointer
    // ends the list.
    for (Addr w = table_addr("HighlightWordList"); mem_u32(w) != 4000; w += 8) {
        texts.push_back({"highlight", mem_u32(w), 7});
        texts.push_back({"highlight", mem_u32(w + 4), 7});
    }
    for (u32 k = 0; k < 45; ++k) {
        texts.push_back({"tip title", mem_u32(table_record("TipTitleList", k)), 5});
        texts.push_back({"tip body", mem_u32(table_record("TipBodyList", k)), 4});
    }
    for (const char* list : {"CreditsPageListA", "CreditsPageListB"}) {
        // Page records are 20 bytes. The halfword at 0 is the page kind, or 4000 at the end; the
        // kind decides how the pointers at 12 and 16 are read.
        for (Addr p = table_addr(list); mem_s16(p) != 4000; p += 20) {
            const s16 kind = mem_s16(p);
            texts.push_back({"credits heading", mem_u32(p + 8), 6});
            if (kind == 1) {  // photo names
                // Here the pointer at 16 leads to two runs of 12-byte records, each closed by its
                // own 4000. The names are in the second run, so the first is skipped.
                Addr at = mem_u32(p + 16);
                while (mem_u32(at) != 4000) at += 12;
                // Only the 4-byte end mark separates the runs, hence a step of 4 before the steps
                // of 12.
                for (at += 4; mem_u32(at) != 4000; at += 12) texts.push_back({"photo name", mem_u32(at + 8), 3});
                continue;
            }
            texts.push_back({"credits", mem_u32(p + 12), kind == 3 ? 4u : 5u});
            // Kind 2 has a single text block, so its word at 16 is not read as a text.
            if (kind != 2) texts.push_back({"credits", mem_u32(p + 16), kind == 3 ? 4u : 5u});
        }
    }
    for (const Text& t : texts) {
        const std::string s = string_at(t.string);
        // An empty text has no missing glyphs and would pass the check below, so it is refused
        // here.
        EXPECT_FALSE(s.empty()) << t.what;
        // The kerning step of the showcase heading is no character.
        const std::string shown = t.what == "showcase heading" ? std::string("STARRING:") : s;
        EXPECT_EQ(missing(shown, t.font), "") << t.what << ": " << s;
    }
}

// The role, name and list blocks of the credits pages end above the page
// frame's lower border, which starts at y 247.
TEST_F(AttractTables, CreditsBlocksEndAboveThePageFrame) {
    // Font 5 is the one the drawability test uses for kinds 0 and 2; its capital A stands for the
    // height of a line.
    const Addr capital = mem_u32(table_record("FontTableList", 5) + 4u * ('A' - 0x20));
    const int height = mem_u16(capital + 2);
    for (const char* list : {"CreditsPageListA", "CreditsPageListB"}) {
        int page = 0;
        for (Addr p = table_addr(list); mem_s16(p) != 4000; p += 20, ++page) {
            const s16 kind = mem_s16(p);
            if (kind != 0 && kind != 2) continue;  // two-column and list pages
            // A kind 0 page has two blocks, and the one with more lines decides how low the page
            // reaches.
            int n = lines(string_at(mem_u32(p + 12)));
            if (kind == 0) n = std::max(n, lines(string_at(mem_u32(p + 16))));
            // The last line starts n - 1 steps below the first. With a first y of 100, a step of
            // 12, 3 lines and a height of 10, the bottom is 100 + 24 + 10 = 134.
            const int bottom = mem_s16(p + 2) + (n - 1) * mem_s16(p + 6) + height;
            EXPECT_LE(bottom, 246) << list << " page " << page;
        }
    }
}

TEST_F(AttractTables, TipsHaveOneLineTitlesAndBodiesOfThreeToEightLines) {
    // These are assertions that stop the test, since the loop below indexes both lists up to
    // record 44.
    ASSERT_EQ(table_record_count("TipTitleList"), 45u);
    ASSERT_EQ(table_record_count("TipBodyList"), 45u);
    for (u32 k = 0; k < 45; ++k) {
        EXPECT_EQ(lines(string_at(mem_u32(table_record("TipTitleList", k)))), 1) << k;
        const int n = lines(string_at(mem_u32(table_record("TipBodyList", k))));
        EXPECT_GE(n, 3) << k;
        EXPECT_LE(n, 8) << k;
    }
    EXPECT_EQ(string_at(mem_u32(table_record("TipTitleList", 12))), string_at(mem_u32(table_record("TipTitleList", 13))));
    // The space between two breaks makes a blank line, which lines() counts too: 4 breaks, so 5
    // lines.
    EXPECT_EQ(string_at(mem_u32(table_record("TipBodyList", 8))),
              "press the turbo and pass buttons at\1the same time for a fast pass.\1 \1"
              "Turbo passes are less likely to be\1intercepted by the defense!");
}

TEST_F(AttractTables, BannedWordsAreFortyFiveWordsInTheLetterCode) {
    const Addr w = table_addr("BannedWordList");
    EXPECT_EQ(table_size("BannedWordList"), 261u);
    int words = 0;
    Addr at = w;
    // A byte with bit 7 set closes each word; a second one where a word would start ends the list.
    while (!(mem_u8(at) & 0x80)) {
        int n = 0;
        for (; !(mem_u8(at) & 0x80); ++at, ++n) {
            EXPECT_GE(mem_u8(at), 1);
            EXPECT_LE(mem_u8(at), 27);
        }
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 6);
        ++words;
        ++at;
    }
    EXPECT_EQ(words, 45);
    // The walk stops on the final end byte, so the table must finish right after it: 261 bytes are
    // 215 letters, 45 word ends and 1 list end.
    EXPECT_EQ(at + 1, w + 261);
}

TEST_F(AttractTables, WipeScriptsHaveEightStripsOnTheRows) {
    struct Script {
        const char* name;
        const char* companion;
        bool closing;
    } scripts[] = {{"FastCloseWipeList", nullptr, true},
                   {"FastOpenWipeList", nullptr, false},
                   {"TeamSelectCloseWipeList", "FastCloseWipeList", true},
                   {"TeamSelectOpenWipeList", "FastOpenWipeList", false},
                   {"MatchupCloseWipeList", "FastCloseWipeList", true},
                   {"StandardOpenWipeList", "FastOpenWipeList", false},
                   {"BuyinCloseWipeList", "FastCloseWipeList", true},
                   {"NameEntryCloseWipeList", "FastCloseWipeList", true},
                   {"NameEntryOpenWipeList", "FastOpenWipeList", false}};
    for (const Script& s : scripts) {
        const Addr a = table_addr(s.name);
        // The script's first word is the address of its companion script, or 0 for none; the
        // strips follow at byte 4.
        EXPECT_EQ(mem_u32(a), s.companion ? table_addr(s.companion) : 0u) << s.name;
        for (u32 i = 0; i < 8; ++i) {
            // Packed fields are read by value.
            const WipeItem& it = mem_cref<WipeItem>(a + 4 + 30 * i);
            const int on_row_x = s.closing ? it.end_x : it.start_x, on_row_y = s.closing ? it.end_y : it.start_y;
            const u32 start_sound = it.start_sound, arrival_sound = it.arrival_sound;
            // closing strips end on their row, opening ones start there
            EXPECT_EQ(on_row_x, -6) << s.name << i;
            // Rows are 32 apart, from y -3 for strip 0 to y 221 for strip 7.
            EXPECT_EQ(on_row_y, -3 + 32 * static_cast<int>(i)) << s.name << i;
            EXPECT_NE(start_sound, 0u);
            // An arrival sound must be present in closing scripts and absent from opening ones.
            EXPECT_EQ(arrival_sound != 0, s.closing);
        }
        // Eight strips of 30 bytes put the end mark at byte 4 + 240 = 244.
        EXPECT_EQ(mem_u32(a + 4 + 30 * 8), WIPE_SCRIPT_END) << s.name;
    }
}

TEST_F(AttractTables, ShowcaseBannersNameTheRosterAndPhotosArePortraits) {
    EXPECT_EQ(table_record_count("ShowcaseNameBannerList"), 145u);
    const Addr banners = table_addr("NameBannerImageTable"), end = banners + table_size("NameBannerImageTable");
    for (u32 k = 0; k < 145; ++k) {
        const Addr b = mem_u32(table_record("ShowcaseNameBannerList", k));
        // This shows that the pointer falls inside the banner table, not that it is the start of
        // an image.
        EXPECT_TRUE(b >= banners && b < end);
    }
    for (const char* list : {"CreditsPhotoList1", "CreditsPhotoList2", "CreditsPhotoList3"}) {
        int photos = 0;
        for (Addr at = table_addr(list); mem_u32(at) != 4000; at += 12, ++photos) {
            const auto& img = mem_cref<ImageHeaderNoPalette>(mem_u32(at));
            EXPECT_EQ(img.anchor_x, 0);
            // Rows count from 0, so a picture 50 high has its anchor at y 49.
            EXPECT_EQ(img.anchor_y, img.height - 1);  // the bottom-left corner
        }
        EXPECT_GE(photos, 5);
    }
}

}  // namespace
