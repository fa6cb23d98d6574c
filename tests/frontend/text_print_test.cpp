// The text printer on the real program: styles, kerned and justified
// strings printed as glyph objects whose positions are read back, the
// buffers and the number and name conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/table_image.h"
#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "tests/harness/harness.h"
#include "text/text.h"

namespace {

constexpr u32 kId = 0x7AB;

struct TextPrint : ::testing::Test {
    Harness h;
    Addr scratch = game_block("text_print_test_scratch", 1024);
    Addr style = scratch;

    // Loads a style of font f with the given spacing and origin.
    void load(int f, s16 word_space, s16 gap, s16 x, s16 y, u32 palette = 436) {
        mem_ref<TextStyle>(style) = TextStyle{table_record("FontTableList", static_cast<u32>(f)) - 0x80, word_space,
                                              gap, x, y, table_record("PaletteTable", palette)};
        R[2] = style;
        set_text_style();
        text_state.glyph_id = kId;
    }
    // A string in game memory (bytes may be the control bytes 1 and steps).
    Addr bytes(const std::vector<u8>& b) {
        Addr a = scratch + 64;
        for (std::size_t i = 0; i < b.size(); ++i) set_u8(a + static_cast<u32>(i), b[i]);
        set_u8(a + static_cast<u32>(b.size()), 0);
        return a;
    }
    Addr str(const std::string& s) { return bytes(std::vector<u8>(s.begin(), s.end())); }
    static Addr glyph(int f, char c) { return mem_u32(table_record("FontTableList", static_cast<u32>(f)) + 4u * (u8(c) - 0x20)); }
    static int width(int f, char c) { return mem_u16(glyph(f, c)); }

    struct Placed {
        int x, y;  // where the anchor landed
        Addr image;
    };
    // The glyph objects printed, in printing order.
    static std::vector<Placed> printed() {
        std::vector<Placed> out;
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            if ((r.id & 0xFFFF) != kId) continue;
            const auto& hd = mem_cref<ImageHeaderNoPalette>(r.image);
            out.push_back({fx_int(r.x) + hd.anchor_x, fx_int(r.y) + hd.anchor_y, r.image});
            EXPECT_EQ(fx_int(r.z), TEXT_DEPTH);
            EXPECT_EQ(r.creation_flags, TEXT_GLYPH_FLAGS);
            EXPECT_EQ(r.x_velocity | r.y_velocity, 0);
        }
        // Same depth: the list keeps y order, and a new object goes before
        // equals, so the order within a row is reversed; sort back by x per row.
        std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        return out;
    }
    void clear() {
        R[0] = kId;
        obj_delete_class();
    }
};

TEST_F(TextPrint, KerningStepsSidewaysOrStartsALineBelow) {
    load(0, 14, 0, 60, 60);
    text_state.line_step = 50;
    text_state.line_start = code_ref("kern_next_char");
    text_state.cursor_x = text_state.x_origin;
    R[5] = bytes({'T', 1, static_cast<u8>(-4), 'A'});
    const Addr s = R[5];
    print_string();
    EXPECT_EQ(R[5], s + 4);
    auto p = printed();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 60);
    EXPECT_EQ(p[0].y, 60);
    EXPECT_EQ(p[1].x, 60 + width(0, 'T') - 4);  // 4 pixels closer, same line
    EXPECT_EQ(p[1].y, 60);
    clear();
    text_state.cursor_x = text_state.x_origin;
    R[5] = bytes({'T', 1, 0, 'A'});
    print_string();
    p = printed();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].x, 60 + width(0, 'T'));  // a real new line at the x after T
    EXPECT_EQ(p[1].y, 110);
}

TEST_F(TextPrint, PlainNewLineGoesOnWhereTheLineEnded) {
    load(4, 8, 2, 100, 40);
    text_state.line_step = 12;
    text_state.cursor_x = 30;
    R[5] = bytes({'A', 'B', 1, 'C'});
    print_string();
    const auto p = printed();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 30);
    EXPECT_EQ(p[1].x, 30 + width(4, 'A') + 2);
    EXPECT_EQ(p[2].x, 30 + width(4, 'A') + 2 + width(4, 'B') + 2);
    EXPECT_EQ(p[2].y, 52);
}

TEST_F(TextPrint, CentredAndRightLinesAreEachJustifiedOnTheOrigin) {
    load(5, 10, 0, 200, 30);
    text_state.line_step = 22;
    R[5] = bytes({'M', 'E', 'N', 'U', 1, 'I', 'T', ' ', 'I', 'S'});
    print_centred();
    auto p = printed();
    ASSERT_EQ(p.size(), 8u);
    const int w1 = width(5, 'M') + width(5, 'E') + width(5, 'N') + width(5, 'U');
    const int w2 = width(5, 'I') * 2 + width(5, 'T') + width(5, 'S') + 10;
    EXPECT_EQ(p[0].x, 200 - w1 / 2);
    EXPECT_EQ(p[0].y, 30);
    EXPECT_EQ(p[4].x, 200 - w2 / 2);  // "IT IS" on its own centre, one step lower
    EXPECT_EQ(p[4].y, 52);
    clear();
    R[5] = str("AB");
    print_right();
    p = printed();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].x + width(5, 'B'), 200);
    R[5] = str("AB");
    text_measure();
    EXPECT_EQ(static_cast<s32>(R[2]), width(5, 'A') + width(5, 'B'));
    // A line of blanks measures as word spaces less one gap.
    load(10, 5, 3, 200, 0);
    R[5] = str("   ");
    text_measure();
    EXPECT_EQ(static_cast<s32>(R[2]), 15 - 3);
}

TEST_F(TextPrint, LowerCaseShowsCapitalsAndUnknownCodesNeitherDrawNorMove) {
    load(2, 4, 0, 10, 10);
    text_state.cursor_x = 10;
    R[5] = str("a*b");  // font 2 has no "*"
    print_string();
    const auto p = printed();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].image, glyph(2, 'A'));
    EXPECT_EQ(p[1].x, 10 + width(2, 'A'));
    // Every style load puts the glyph ID back to 0x700.
    R[2] = style;
    set_text_style();
    EXPECT_EQ(text_state.glyph_id, TEXT_GLYPH_ID);
    EXPECT_EQ(R[2], style + 16);
}

TEST_F(TextPrint, AnExhaustedPoolLeavesTheRestUnprinted) {
    load(4, 8, 0, 10, 10);
    // Take all but three objects.
    std::vector<Addr> held;
    while (object_free_list) {
        obj_alloc();
        held.push_back(R[0]);
    }
    for (int i = 0; i < 3; ++i) obj_free(held.back()), held.pop_back();
    text_state.cursor_x = 10;
    R[5] = str("ABCDEF");
    const Addr s = R[5];
    print_string();
    EXPECT_EQ(R[5], s + 6);  // on the terminator, for the string after it
    EXPECT_EQ(printed().size(), 3u);
    EXPECT_EQ(object_free_list, 0u);
    for (Addr a : held) obj_free(a);
}

TEST_F(TextPrint, BuffersCutWhatWouldOverrun) {
    text_clear_buffers();
    const std::string longer(100, 'X');
    R[5] = str(longer);
    const Addr s = R[5];
    text_copy_string();
    EXPECT_EQ(R[5], s + 100);  // the source is read to its end
    EXPECT_EQ(R[1], addr_of(text_state.string_buffer) + 79);
    EXPECT_EQ(std::strlen(text_state.string_buffer), 79u);
    EXPECT_EQ(text_state.number_buffer[0], 0);  // nothing past the buffer
    R[5] = str("MORE");
    text_append_string();
    EXPECT_EQ(std::strlen(text_state.string_buffer), 79u);
    text_clear_string();
    R[5] = str("SCORE ");
    text_copy_string();
    R[0] = 42;
    R[1] = 999;
    format_number();
    text_append_number();
    EXPECT_STREQ(text_state.string_buffer, "SCORE 42");
}

struct NumberCase {
    u32 value, max;
    const char* text;
    u32 digits_less_one;
};

TEST_F(TextPrint, NumbersAreClampedToTheirMaximum) {
    const NumberCase cases[] = {{0, 999, "0", 0},         {1234, 999, "999", 2}, {static_cast<u32>(-5), 99, "99", 1},
                                {9999, 9999, "9999", 3},  {70000, 99999, "9999", 3}, {410, 410, "410", 2}};
    for (const NumberCase& c : cases) {
        R[0] = c.value;
        R[1] = c.max;
        format_number();
        EXPECT_STREQ(text_state.number_buffer, c.text) << c.value;
        EXPECT_EQ(R[3], c.digits_less_one) << c.value;
        EXPECT_EQ(R[2], addr_of(text_state.number_buffer) + std::strlen(c.text));
        EXPECT_EQ(R[0], 0u);
    }
    R[0] = 7;
    format_number_3();
    EXPECT_STREQ(text_state.number_buffer, "007");
}

TEST_F(TextPrint, NameCodesBecomeText) {
    const Addr dst = scratch + 200;
    const std::vector<std::pair<std::vector<u8>, std::string>> cases = {
        {{1, 2, 28, 3, 0, 0}, "AB"}, {{19, 11, 25, 29, 27, 0}, "SKY !"}, {{26, 0, 5, 5, 5, 5}, "Z"}, {{1, 99, 2, 0, 0, 0}, "A"}};
    for (const auto& [codes, text] : cases) {
        R[3] = dst;
        R[5] = bytes(codes);
        const Addr s = R[5];
        name_codes_to_text();
        EXPECT_STREQ(reinterpret_cast<const char*>(mem_read_span(dst, 8)), text.c_str());
        EXPECT_EQ(mem_u8(dst + 7), 0);
        EXPECT_LE(R[5], s + 6);
    }
}

// Every font on the real screen, for a person to look at.
TEST_F(TextPrint, AllElevenFontsPrintOnScreen) {
    h.run_ticks(3);
    const char* lines[] = {"FONT 0 OK!", "FONT 1: CREATE PLAYER 123", "FONT 2: STATS 45-12", "FONT 3: RECORD PAGES (9)",
                           "FONT 4: RETURN TO GAME", "FONT 5 TITLE", "FONT 6 TITLES", "GAME 7",
                           "FONT 8: CREATE 88", "FONT 9: NAME ROW", "FONT 10: CONTROLS 9X9"};
    const int ys[] = {2, 42, 52, 62, 74, 88, 110, 135, 192, 204, 218};
    for (int f = 0; f < 11; ++f) {
        load(f, f == 0 || f == 7 ? 16 : 6, 0, 200, static_cast<s16>(ys[f]), f % 2 ? 666 : 551);
        R[5] = str(lines[f]);
        print_centred();
    }
    h.run_ticks(2);
    EXPECT_GT(printed().size(), 150u);
    EXPECT_TRUE(h.write_png(std::string(SKYBRAWL_FRAME_DIR) + "/text_fonts.png"));
}

}  // namespace
