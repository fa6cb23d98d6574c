// The generated tables and data files, as the build made them: pixel
// chains, palette walk, frame chunks, the packed Glob block, scale tables
// and every numbered record the manifest names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "codec/lz.h"
#include "codec/p8b.h"
#include "content/image_headers.h"
#include "content/table_image.h"
#include "content/table_manifest.h"

namespace {

std::vector<u8> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}
std::string data(const std::string& rel) { return std::string(SKYBRAWL_GAMEDATA) + "/" + rel; }

class Generated : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        table_image_reset_for_tests();
        table_image_install_embedded();
        glob = read_file(data("Glob.bin"));
        ghd = read_file(data("gHD.bin"));
        for (u32 n = 0; n < PALETTE_COUNT; ++n) palette_addrs.insert(table_record("PaletteTable", n));
    }
    static inline std::vector<u8> glob, ghd;
    static inline std::set<Addr> palette_addrs;

public:
    static std::size_t glob_size() { return glob.size(); }
    static u8 glob_byte(u64 i) { return glob.at(i); }

protected:

    // Colour count of the palette a header refers to; fails for an address
    // that is not a palette's count word.
    static int palette_at(Addr p) {
        EXPECT_TRUE(palette_addrs.count(p)) << std::hex << p;
        return palette_addrs.count(p) ? mem_u16(p) : 0;
    }
};

struct Pic {
    u32 w, h, pixels;
    Addr palette;  // 0 none
};

// Record n of GlobImageTable in its form, found from the record's extent.
Pic glob_pic(u32 n) {
    const Addr a = table_record("GlobImageTable", n);
    const Addr next = n + 1 < table_record_count("GlobImageTable") ? table_record("GlobImageTable", n + 1)
                                                                     : table_addr("glob_size");
    Pic p{mem_u16(a), mem_u16(a + 2), 0, 0};
    const u32 size = next - a;
    const bool block = size == 8;
    p.pixels = mem_u32(a + (block ? 4 : 8));
    if (!block && size != 14 && (size == 18 || size == 26 || mem_u16(a) != 72)) p.palette = mem_u32(a + 14);
    return p;
}

TEST_F(Generated, GlobChainRunsFromTheBlockStartToTwoToThe32) {
    const u32 S = mem_u32(table_addr("glob_size"));
    ASSERT_EQ(glob.size(), S);
    EXPECT_EQ(table_record_count("GlobImageTable"), 3564u);
    u64 expect = 0x100000000ull - S;
    const Addr cycle = table_addr("PaletteCycleList"), bars = table_addr("StatusBarFrameList"),
               nums = table_addr("NumberFrameList");
    std::map<Addr, std::pair<u32, u32>> lists = {{bars, {52, 315}}, {nums, {162, 153}}};
    int forms[4] = {0, 0, 0, 0};
    for (u32 n = 0; n < 3564; ++n) {
        const Addr a = table_record("GlobImageTable", n);
        const Addr end = n + 1 < 3564 ? table_record("GlobImageTable", n + 1) : table_addr("glob_size");
        const Pic p = glob_pic(n);
        ASSERT_EQ(p.pixels, static_cast<u32>(expect)) << "record " << n;
        ASSERT_GE(p.w, 1u);
        ASSERT_GE(p.h, 1u);
        expect += u64(p.w) * p.h;
        u32 size = end - a;
        // a raw list may follow the header
        for (auto& [list, shape] : lists)
            if (list > a && list < end) {
                for (u32 k = 0; k < shape.first; ++k) {
                    ASSERT_EQ(mem_u32(list + 4 * k), static_cast<u32>(expect));
                    expect += shape.second;
                }
                size = list - a;
            }
        if (cycle > a && cycle < end) {
            size = cycle - a;
            EXPECT_EQ(table_size("PaletteCycleList"), 44u);
            EXPECT_EQ(mem_u32(cycle), mem_u32(cycle + 40));
            for (int k = 0; k < 11; ++k) { EXPECT_EQ(palette_at(mem_u32(cycle + 4 * k)), 57); }
        }
        ASSERT_TRUE(size == 8 || size == 14 || size == 18 || size == 26) << n;
        forms[size == 8 ? 3 : size == 14 ? 1 : size == 18 ? 0 : 2]++;
        // every header's pixels lie inside the block, below its palette's count
        const u64 off = graphics_block_offset(p.pixels, S);
        ASSERT_LE(off + u64(p.w) * p.h, S);
        if (size == 18 || size == 26) {
            const int colours = palette_at(mem_u32(a + 14));
            for (u64 i = off; i < off + u64(p.w) * p.h; ++i) { ASSERT_LT(glob[i], colours) << "record " << n; }
        }
    }
    EXPECT_EQ(expect, 0x100000000ull);
    EXPECT_EQ(forms[0], 2431);
    EXPECT_EQ(forms[1], 946);
    EXPECT_EQ(forms[2], 42);
    EXPECT_EQ(forms[3], 145);
}

TEST_F(Generated, PaletteWalkMeetsTheEndWordAfterTheLastPalette) {
    const Addr t = table_addr("PaletteTable");
    EXPECT_EQ(mem_u16(t), 0xFFFF);
    Addr p = t + 2;
    int count = 0;
    while (!(mem_u16(p) & 0x8000)) {
        ASSERT_EQ(p, table_record("PaletteTable", count));
        const u16 n = mem_u16(p);
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 256);
        p = palette_next(p);
        ++count;
    }
    EXPECT_EQ(count, PALETTE_COUNT);
    EXPECT_EQ(p + 2, t + table_size("PaletteTable"));
    const Addr flash = table_record("PaletteTable", 5);
    ASSERT_EQ(mem_u16(flash), 255);
    for (int i = 0; i < 255; ++i) { ASSERT_EQ(mem_u16(palette_colours(flash) + 2 * i), 0x7FFF); }
    EXPECT_EQ(mem_u16(table_record("PaletteTable", 333)), 255);
    // the palette table is writable (the start-up conversion), Glob is not
    set_u16(t, 0xFFFF);
}

TEST_F(Generated, HeadViewsChainThroughTheirFile) {
    const Addr t = table_addr("HeadViewTable");
    ASSERT_EQ(table_size("HeadViewTable"), 18u * HEAD_VIEW_COUNT);
    const u32 S = mem_u32(table_addr("head_view_file_size"));
    ASSERT_EQ(ghd.size(), S);
    u64 expect = 0x100000000ull - S;
    for (int n = 0; n < HEAD_VIEW_COUNT; ++n) {
        const auto& h = mem_cref<ImageHeader>(t + 18 * n);
        ASSERT_EQ(u32{h.pixels}, static_cast<u32>(expect)) << n;
        ASSERT_EQ(u16{h.control}, 0x6000);
        ASSERT_LE(u16{h.width}, 80);
        ASSERT_LE(u16{h.height}, 70);
        const int colours = palette_at(h.palette);
        ASSERT_TRUE(colours >= 53 && colours <= 64) << n;
        const u64 off = graphics_block_offset(h.pixels, S);
        for (u64 i = off; i < off + u64(h.width) * h.height; ++i) { ASSERT_LT(ghd[i], colours); }
        expect += u64(h.width) * h.height;
    }
    EXPECT_EQ(expect, 0x100000000ull);
    EXPECT_EQ(mem_u16(t), 1);
    EXPECT_EQ(mem_u16(t + 2), 1);
}

TEST_F(Generated, FrameChunksMatchTheirHeaders) {
    const auto ofs = read_file(data("PlyrFrms/PFramOFS.mrg"));
    const auto chunks = read_file(data("PlyrFrms/PFramP8B.mrg"));
    EXPECT_EQ(ofs.size(), 1844u * 32);
    std::size_t off = 0;
    std::vector<u8> pixels(22080);
    for (u32 n = 0; n < PLAYER_FRAME_COUNT; ++n) {
        const Addr a = table_record("PlayerFrameTable", n);
        ASSERT_EQ(a, table_addr("PlayerFrameTable") + 36 * n);
        ASSERT_LE(off + p8b_header_size, chunks.size());
        const P8bHeader c = p8b_parse_header(&chunks[off]);
        ASSERT_EQ(u32(c.width), mem_u16(a)) << n;
        ASSERT_EQ(u32(c.height), mem_u16(a + 2)) << n;
        ASSERT_LE(c.stride * c.height, 22080);
        ASSERT_EQ(mem_u32(a + 8), n);
        ASSERT_EQ(mem_u16(a + 12), 0x7000);
        ASSERT_EQ(mem_u32(a + 14), 0u);
        ASSERT_EQ(mem_s16(a + 34), 0);
        auto out = lz_decode(&chunks[off + 12], c.size - 12, pixels.data(), pixels.size());
        ASSERT_TRUE(out) << n;
        ASSERT_EQ(*out, std::size_t(c.stride) * c.height);
        for (std::size_t i = 0; i < *out; ++i) { ASSERT_LT(pixels[i], 128) << n; }
        const s16 neck_x = mem_s16(a + 26), neck_y = mem_s16(a + 28);
        EXPECT_TRUE(neck_x >= 0 && neck_x < c.width && neck_y >= -2 && neck_y < c.height) << n;
        off += c.size;
    }
    EXPECT_EQ(off, chunks.size());
}

TEST_F(Generated, PackedGlobDecodesInPlaceToGlobBin) {
    const auto slz = read_file(data("Glob.SLZ"));
    const std::size_t S = glob.size(), n = slz.size();
    ASSERT_LE(n, S + 16);
    // The loader's buffer: the packed file ends 16 bytes past the block and
    // is decoded from there to the buffer's start; any overtaking shows.
    std::vector<u8> buf(S + 20, 0xEE);
    std::copy(slz.begin(), slz.end(), buf.begin() + (S - n + 16));
    auto out = lz_decode(buf.data() + (S - n + 16), n, buf.data(), S);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, S);
    EXPECT_TRUE(std::equal(glob.begin(), glob.end(), buf.begin()));
}

TEST_F(Generated, ScaleTablesFollowTheirRule) {
    ASSERT_EQ(table_size("ScaleTableList"), 247u * 304);
    for (u32 t = 0; t < 247; ++t) {
        const Addr a = table_record("ScaleTableList", t);
        ASSERT_EQ(a, table_addr("ScaleTableList") + 304 * t);
        for (int r = 0; r < 38; ++r) {
            const Addr row = a + 8 * r;
            for (int axis = 0; axis < 2; ++axis)
                ASSERT_EQ(mem_u16(row + 4 + 2 * axis), 1048576u / mem_u16(row + 2 * axis)) << t << " " << r;
            if (r > 30) { ASSERT_EQ(mem_u32(row), mem_u32(a + 240)) << t; }
            if (r > 0) {
                ASSERT_GE(mem_u16(row + 4), mem_u16(row - 4));
                ASSERT_GE(mem_u16(row + 6), mem_u16(row - 2));
            }
        }
    }
}

// Each Glob family draws with no more palettes than its count, the
// numbered palettes its pictures are drawn with among them, and the screen
// layouts with no more than their 111: what is left of the 1,502 is what
// the heads and the uniforms need.
TEST_F(Generated, FamiliesKeepToTheirPaletteCounts) {
    std::map<Addr, u32> number;
    for (u32 n = 0; n < table_record_count("GlobImageTable"); ++n) number[table_record("GlobImageTable", n)] = n;
    const std::pair<const char*, size_t> families[] = {
        {"PortraitImageTable", 244}, {"NamePlateImageTable", 2}, {"NameBannerImageTable", 1}, {"HudImageTable", 33},
        {"FrontEndImageTable", 105}, {"TeamNameImageTable", 1},  {"RefereeFrameTable", 1},    {"FontGlyphTable", 55},
        {"BallImageTable", 4},       {"ShadowImageTable", 1},    {"ArenaImageTable", 36},     {"EffectImageTable", 11},
        {"TeamLogoImageTable", 31},
    };
    for (const auto& [family, count] : families) {
        std::set<Addr> used;
        for (u32 k = 0; k < table_record_count(family); ++k)
            if (const Addr p = glob_pic(number.at(table_record(family, k))).palette) used.insert(p);
        EXPECT_LE(used.size(), count) << family;
        EXPECT_GE(used.size(), 1u) << family;
    }
    std::set<Addr> layout;
    for (Addr a = table_addr("ScreenItemLists"); a < table_addr("ScreenItemLists") + table_size("ScreenItemLists");)
        if (mem_u32(a)) layout.insert(mem_u32(a + 4)), a += 14;
        else a += 4;
    EXPECT_LE(layout.size(), 111u);
}

// A created player's name prints in letter codes over a name plate, in the
// plate's palette: every letter glyph keeps below that palette's count, or
// its pixels would read another palette's colours.
TEST_F(Generated, LetterCodeGlyphsKeepWithinEveryNamePlatePalette) {
    std::map<Addr, u32> number;
    for (u32 n = 0; n < table_record_count("GlobImageTable"); ++n) number[table_record("GlobImageTable", n)] = n;
    int fewest = 256;
    for (u32 k = 0; k < table_record_count("NamePlateImageTable"); ++k)
        if (const Addr p = glob_pic(number.at(table_record("NamePlateImageTable", k))).palette) fewest = std::min(fewest, palette_at(p));
    ASSERT_LT(fewest, 256);
    const Addr letters = table_addr("LetterGlyphTable");
    for (u32 e = 2; e <= 28; ++e) {
        const Pic p = glob_pic(number.at(mem_u32(letters + 4 * e)));
        const u64 off = graphics_block_offset(p.pixels, glob.size());
        int top = 0;
        for (u64 i = off; i < off + u64(p.w) * p.h; ++i) top = std::max<int>(top, glob[i]);
        EXPECT_LT(top, fewest) << "letter code entry " << e;
        EXPECT_GT(top, 1) << "letter code entry " << e << " shows no ink";
    }
}

// A picture's ink (pixel values from `ink` up) as rows of booleans.
struct Ink {
    int w = 0, h = 0, ax = 0, ay = 0;
    std::vector<bool> on;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[std::size_t(y) * w + x]; }
    bool row(int y) const {
        for (int x = 0; x < w; ++x)
            if (at(x, y)) return true;
        return false;
    }
    bool column(int x) const {
        for (int y = 0; y < h; ++y)
            if (at(x, y)) return true;
        return false;
    }
    int top() const {
        for (int y = 0; y < h; ++y)
            if (row(y)) return y;
        return h;
    }
    int bottom() const {  // the last row with ink, + 1
        for (int y = h; y > 0; --y)
            if (row(y - 1)) return y;
        return 0;
    }
};
Ink ink_of(Addr header, int ink) {
    Ink k{mem_u16(header), mem_u16(header + 2), mem_s16(header + 4), mem_s16(header + 6), {}};
    const u64 off = graphics_block_offset(mem_u32(header + 8), static_cast<u32>(Generated::glob_size()));
    for (int i = 0; i < k.w * k.h; ++i) k.on.push_back(Generated::glob_byte(off + static_cast<u64>(i)) >= ink);
    return k;
}
Addr font_glyph(int font, char c) { return mem_u32(table_record("FontTableList", static_cast<u32>(font)) + 4u * static_cast<u32>(c - 0x20)); }

// Glyph pixels 2 and up are ink; 1 is the shadow or outline.
constexpr int kGlyphInk = 2;

// "!" is never an I: in every font, and in the letter-code names, a row
// clear of ink parts its stroke from its point, and the point is shorter
// than the stroke.
TEST_F(Generated, ExclamationMarksHaveAClearGapAboveTheirPoint) {
    std::vector<std::pair<std::string, Addr>> marks;
    for (int f = 0; f < 11; ++f) marks.push_back({"font " + std::to_string(f), font_glyph(f, '!')});
    marks.push_back({"letter codes", mem_u32(table_addr("LetterGlyphTable") + 4 * 28)});
    for (const auto& [where, glyph] : marks) {
        const Ink k = ink_of(glyph, kGlyphInk);
        std::vector<int> runs;  // lengths of the runs of inked rows
        for (int y = k.top(), run = 0; y <= k.bottom(); ++y) {
            if (y < k.bottom() && k.row(y)) ++run;
            else if (run) runs.push_back(run), run = 0;
        }
        ASSERT_EQ(runs.size(), 2u) << where << ": the stroke and the point run together";
        EXPECT_LT(runs[1], runs[0]) << where;
    }
}

// Q and J stand on the capitals' line: in every font their ink ends on the
// row where H's does and starts where H's does (a round Q a row above it).
TEST_F(Generated, QAndJKeepTheCapitalsHeightAndBaseline) {
    for (int f = 0; f < 11; ++f) {
        const Addr h = font_glyph(f, 'H');
        const Ink hk = ink_of(h, kGlyphInk);
        for (char c : {'Q', 'J'}) {
            const Addr g = font_glyph(f, c);
            const Ink k = ink_of(g, kGlyphInk);
            EXPECT_EQ(k.h, hk.h) << "font " << f << " " << c;
            EXPECT_EQ(k.ay, hk.ay) << "font " << f << " " << c;
            EXPECT_LE(std::abs(k.top() - hk.top()), 1) << "font " << f << " " << c << ": top " << k.top() << ", H " << hk.top();
            EXPECT_EQ(k.bottom(), hk.bottom()) << "font " << f << " " << c << ": bottom " << k.bottom() << ", H " << hk.bottom();
        }
    }
}

// In the smallest fonts M is told from N by its V: the middle column of M
// is clear at the top, inked at mid-height and clear again over the two
// lowest rows, where only the stems stand.
TEST_F(Generated, TheSmallestFontsMHasAVThatEndsAboveTheLine) {
    for (int f : {1, 2}) {
        const Ink m = ink_of(font_glyph(f, 'M'), kGlyphInk);
        int left = 0, right = m.w - 1;
        while (left < m.w && !m.column(left)) ++left;
        while (right > 0 && !m.column(right)) --right;
        const int mid = (left + right) / 2, top = m.top(), bottom = m.bottom();
        EXPECT_FALSE(m.at(mid, top)) << "font " << f;
        EXPECT_TRUE(m.at(mid, (top + bottom) / 2)) << "font " << f;
        for (int y : {bottom - 2, bottom - 1}) {
            EXPECT_FALSE(m.at(mid, y)) << "font " << f << " row " << y;
            EXPECT_TRUE(m.at(left, y) && m.at(right, y)) << "font " << f << " row " << y;
        }
    }
}

// Pictures of names are never cut: no ink (of any colour) in their first
// or last column. And every plate of a roster player stands on one line,
// whatever letters his name holds: the lowest row that holds ink in a
// quarter of the name's columns is the same on all plates of a height.
TEST_F(Generated, NamePicturesShowWholeNamesOnOneLine) {
    for (const char* family : {"NamePlateImageTable", "NameBannerImageTable"}) {
        for (u32 k = 0; k < table_record_count(family); ++k) {
            const Ink any = ink_of(table_record(family, k), 1);
            EXPECT_FALSE(any.column(0) || any.column(any.w - 1)) << family << " " << k << " is cut at its edge";
        }
    }
    std::map<int, std::set<int>> lines;  // plate height -> the rows the names stand on
    for (u32 r = 0; r < 145; ++r) {
        const Ink k = ink_of(mem_u32(table_record("NamePlateTable", r)), 1);
        int columns = 0;
        for (int x = 0; x < k.w; ++x) columns += k.column(x);
        for (int y = k.h - 1; y >= 0; --y) {
            int n = 0;
            for (int x = 0; x < k.w; ++x) n += k.at(x, y);
            if (4 * n >= columns) {
                lines[k.h].insert(y);
                break;
            }
        }
    }
    for (const auto& [h, rows] : lines) EXPECT_EQ(rows.size(), 1u) << "plates " << h << " high stand on different lines";
}

// Every manifest row of a table that this image holds must be met.
// A FontTable's capitals: every one exactly the height, none wider than
// the width of "WxH".
void check_capitals(Addr font, const std::string& size, const std::string& where) {
    const int w = std::stoi(size), h = std::stoi(size.substr(size.find('x') + 1));
    int widest = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const Addr glyph = mem_u32(font + 4u * (c - 0x20));
        ASSERT_NE(glyph, 0u) << where << " " << c;
        EXPECT_EQ(mem_u16(glyph + 2), h) << where << " " << c;
        widest = std::max<int>(widest, mem_u16(glyph));
    }
    EXPECT_LE(widest, w) << where;
    EXPECT_GE(widest, w - 2) << where;
}

TEST_F(Generated, ManifestIsSatisfied) {
    const auto rows = manifest_load(SKYBRAWL_MANIFEST);
    std::set<std::string> pending;
    int checked = 0;
    for (const auto& r : rows) {
        if (!table_known(r.table)) {
            pending.insert(r.table);
            continue;
        }
        const u32 count = table_record_count(r.table);
        for (int n : r.records) {
            ASSERT_LT(u32(n), count) << r.table << " record " << n << " (line " << r.line << ")";
            // In lists of pointers the checks apply to what the entry points at.
            static const std::set<std::string> pointer_lists = {"RatingBarImageList", "HeadImageListTable", "CreatedHeadPaletteTable",
                                                              "StatHeaderImageList", "JoinPeriodImageList", "LetterGlyphTable",
                                                              "PeriodImageList", "NameRowImageList"};
            const Addr a = pointer_lists.count(r.table) ? mem_u32(table_record(r.table, n)) : table_record(r.table, n);
            const std::string where = r.table + " " + std::to_string(n) + " (manifest line " + std::to_string(r.line) + ")";
            ++checked;
            if (r.table == "PaletteTable") {
                if (r.colours) { EXPECT_TRUE(r.colours->contains(mem_u16(a))) << where; }
                for (const auto& [k, v] : r.extra) {
                    const u32 want = std::stoul(v, nullptr, 16);
                    if (k == "all")
                        for (int i = 0; i < mem_u16(a); ++i) { EXPECT_EQ(mem_u16(a + 2 + 2 * i), want) << where; }
                    else if (k.rfind("colour", 0) == 0)
                        EXPECT_EQ(mem_u16(a + 2 + 2 * std::stoi(k.substr(6))), want) << where;
                    else if (k == "glob_records") {
                        const auto range = r.extra.at(k);
                        const int first = std::stoi(range), last = std::stoi(range.substr(range.find('-') + 1));
                        EXPECT_EQ(glob_pic(first + (n - r.records.front())).palette, a) << where;
                        (void)last;
                    }
                }
                continue;
            }
            if (r.table == "CreatedHeadPaletteTable") {
                if (r.colours) { EXPECT_TRUE(r.colours->contains(palette_at(a))) << where; }
                continue;
            }
            if (r.table == "PaletteCycleList") {
                if (r.colours) { EXPECT_TRUE(r.colours->contains(palette_at(mem_u32(a)))) << where; }
                continue;
            }
            if (r.table == "SoundCallTable") {
                if (r.control) { EXPECT_EQ(mem_u32(a), *r.control) << where; }
                continue;
            }
            if (r.table == "StatusBarFrameList" || r.table == "NumberFrameList") {
                // header-less pictures: their addresses step by width x height
                const u32 step = r.table == "StatusBarFrameList" ? 63 * 5 : 17 * 9;
                if (r.width && r.height) { EXPECT_EQ(r.width->lo * r.height->lo, long(step)) << where; }
                if (u32(n) + 1 < count) { EXPECT_EQ(mem_u32(a + 4) - mem_u32(a), step) << where; }
                continue;
            }
            if (r.table == "ScaleTableList") {
                for (const auto& [k, v] : r.extra) {
                    const auto want = manifest_numbers(v);
                    const Addr row = a + 8 * std::stoi(k.substr(3));
                    // a step one unit off the telling value is equally valid;
                    // its magnification must then follow from it
                    for (int i = 0; i < 2; ++i) {
                        EXPECT_LE(std::abs(long(mem_u16(row + 2 * i)) - want[i]), 1) << where << " " << k;
                        if (mem_u16(row + 2 * i) == want[i]) { EXPECT_EQ(mem_u16(row + 4 + 2 * i), want[i + 2]) << where << " " << k; }
                    }
                }
                continue;
            }
            if (r.table == "FontTableList") {
                if (r.extra.count("capitals")) check_capitals(a, r.extra.at("capitals"), where);
                continue;
            }
            if (r.width) { EXPECT_TRUE(r.width->contains(mem_u16(a))) << where << " width " << mem_u16(a); }
            if (r.height) { EXPECT_TRUE(r.height->contains(mem_u16(a + 2))) << where << " height " << mem_u16(a + 2); }
            if (r.anchor) {
                EXPECT_EQ(mem_s16(a + 4), r.anchor->first) << where;
                EXPECT_EQ(mem_s16(a + 6), r.anchor->second) << where;
            }
            if (r.control) { EXPECT_EQ(mem_u16(a + 12), *r.control) << where; }
            if (r.colours) { EXPECT_TRUE(r.colours->contains(palette_at(mem_u32(a + 14)))) << where; }
            for (const auto& [k, v] : r.extra) {
                if (k == "form" && v == "headerless") continue;  // checked by the chain test
                if (k == "own_palette") {
                    int users = 0;
                    const u32 pal = mem_u32(a + 14);
                    for (u32 m = 0; m < 3564; ++m) users += glob_pic(m).palette == pal;
                    EXPECT_EQ(users, 1) << where;
                } else if (k == "hand" || k == "neck") {
                    const auto xy = manifest_numbers(v);
                    const Addr f = a + (k == "hand" ? 18 : 26);
                    EXPECT_EQ(mem_s16(f), xy[0]) << where << " " << k;
                    EXPECT_EQ(mem_s16(f + 2), xy[1]) << where << " " << k;
                } else if (k == "ball_depth" || k == "flags" || k == "head_depth" || k == "view") {
                    const int off = k == "ball_depth" ? 22 : k == "flags" ? 24 : k == "head_depth" ? 30 : 32;
                    EXPECT_EQ(mem_s16(a + off), static_cast<s16>(std::stol(v, nullptr, 0))) << where << " " << k;
                } else if (k == "colours") {
                    EXPECT_TRUE(palette_at(mem_u32(a + 14)) >= 53 && palette_at(mem_u32(a + 14)) <= 64) << where;
                } else if (k == "form") {
                    if (v == "ImageHeader") { EXPECT_NE(palette_at(mem_u32(a + 14)), 0) << where; }
                }
            }
        }
    }
    EXPECT_GT(checked, 3000);
    std::string list;
    for (const auto& p : pending) list += " " + p;
    std::printf("manifest tables not generated yet:%s\n", list.c_str());
}

extern "C" const u64 sb_table_stamp;

// The build's own run is one of the two: a second run from scratch, without
// the build's cache of rendered songs, must give the same bytes.
TEST(ContentGenerator, TwoRunsGiveIdenticalBytes) {
    if (!SKYBRAWL_CONTENTGEN_BUILT_HERE) GTEST_SKIP() << "the generator is another build's, whose tests ran it twice";
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path() / ("contentgen-again-" + std::to_string(::getpid()));
    const std::string cmd = std::string(SKYBRAWL_CONTENTGEN) + " --manifest " + SKYBRAWL_MANIFEST + " --data " +
                            (tmp / "GameData").string() + " --image " + (tmp / "image.bin").string() +
                            " --stamp " + std::to_string(sb_table_stamp);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp / "GameData")) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), tmp / "GameData").string();
        EXPECT_EQ(read_file(e.path().string()), read_file(data(rel))) << rel;
        ++files;
    }
    EXPECT_EQ(files, 29);  // and SND.bin, the 13 songs and the icon's 7 files
    EXPECT_TRUE(fs::is_directory(tmp / "GameData" / "MUSIC"));
    EXPECT_EQ(read_file((tmp / "image.bin").string()), read_file(SKYBRAWL_TABLE_IMAGE));
    fs::remove_all(tmp);
}

}  // namespace

namespace {

TEST_F(Generated, ScreenLayoutsPlaceBlocksOfTheBlockTable) {
    std::set<Addr> blocks;
    for (u32 k = 0; k < table_record_count("BackgroundBlockTable"); ++k) blocks.insert(table_record("BackgroundBlockTable", k));
    ASSERT_EQ(blocks.size(), 145u);
    // the item lists lie back to back; every item is a block, a palette and
    // a place on the 400 x 255 screen
    Addr a = table_addr("ScreenItemLists");
    const Addr end = a + table_size("ScreenItemLists");
    int items = 0, lists = 0;
    while (a < end) {
        const Addr list = a;
        while (mem_u32(a)) {
            ASSERT_TRUE(blocks.count(mem_u32(a))) << std::hex << list;
            const int colours = palette_at(mem_u32(a + 4));
            const u32 px = mem_u32(mem_u32(a) + 4), w = mem_u16(mem_u32(a)), h = mem_u16(mem_u32(a) + 2);
            const u64 off = graphics_block_offset(px, glob.size());
            for (u64 i = off; i < off + u64(w) * h; ++i) ASSERT_LT(glob[i], colours);
            EXPECT_LE(mem_u16(a + 8) + w, 400u);
            EXPECT_LE(mem_u16(a + 10) + h, 256u);
            EXPECT_EQ(mem_u16(a + 12) % 16, 0);
            a += 14;
            ++items;
        }
        a += 4;
        ++lists;
    }
    EXPECT_EQ(lists, 15);
    EXPECT_EQ(items, 279);
    // the winner screen: 24 blocks and the bottom panel's 24 at dy 178
    const Addr win = table_addr("GameOverLayout");
    EXPECT_EQ(mem_u32(win), table_addr("WinnerItemList"));
    EXPECT_EQ(mem_u32(win + 8), table_addr("CardsLowerItemList"));
    EXPECT_EQ(mem_s16(win + 14), 178);
    EXPECT_EQ(mem_u32(win + 16), 0u);
    EXPECT_EQ(mem_u16(table_record("BackgroundBlockTable", 1)), 200);
    EXPECT_EQ(mem_u16(table_record("BackgroundBlockTable", 1) + 2), 130);
}

}  // namespace

namespace {

// A layout as the builder places it: per screen pixel the 15-bit colour,
// the item that painted it and its list (later items over earlier).
struct Screen {
    std::vector<int> colour = std::vector<int>(400 * 256, -1), item = std::vector<int>(400 * 256, -1),
                     list = std::vector<int>(400 * 256, -1);
    std::set<Addr> title_blocks;
};
Screen compose_screen(const std::string& layout) {
    Screen s;
    int n = 0, l = 0;
    for (Addr e = table_addr(layout); mem_u32(e); e += 8, ++l) {
        for (Addr a = mem_u32(e); mem_u32(a); a += 14, ++n) {
            const Addr block = mem_u32(a), pal = mem_u32(a + 4);
            const int w = mem_u16(block), h = mem_u16(block + 2);
            const int x0 = mem_u16(a + 8) + mem_s16(e + 4), y0 = mem_u16(a + 10) + mem_s16(e + 6);
            const u64 off = graphics_block_offset(mem_u32(block + 4), Generated::glob_size());
            s.title_blocks.insert(block);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (x0 + x >= 400 || y0 + y >= 256) continue;
                    const u8 v = Generated::glob_byte(off + u64(y) * w + x);
                    s.colour[(y0 + y) * 400 + x0 + x] = mem_u16(pal + 2 + 2 * v);
                    s.item[(y0 + y) * 400 + x0 + x] = n;
                    s.list[(y0 + y) * 400 + x0 + x] = l;
                }
        }
    }
    return s;
}
int colour_distance(int a, int b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(((a >> (5 * k)) & 31) - ((b >> (5 * k)) & 31));
    return d;
}

// Every item list is one picture cut into blocks: across the joins between
// its blocks the colours change little more than between neighbours inside.
TEST_F(Generated, ScreenLayoutsJoinTheirBlocksIntoOnePicture) {
    for (const char* layout : {"TitleLayout", "TipsPageLayout", "CreditsLayout", "PregameScreenLayout", "CardsLayout",
                               "StatsPageLayout", "FinalResultsLayout", "SubstitutionLayout", "MatchupLayout"}) {
        const Screen s = compose_screen(layout);
        double inside = 0, across = 0;
        int n_in = 0, n_across = 0;
        for (int y = 0; y < 255; ++y)
            for (int x = 0; x < 399; ++x)
                for (int q : {y * 400 + x + 1, (y + 1) * 400 + x}) {
                    const int p = y * 400 + x;
                    if (s.item[p] < 0 || s.item[q] < 0 || s.list[p] != s.list[q]) continue;
                    const int d = colour_distance(s.colour[p], s.colour[q]);
                    if (s.item[p] == s.item[q]) inside += d, ++n_in;
                    else across += d, ++n_across;
                }
        ASSERT_GT(n_in, 0) << layout;
        ASSERT_GT(n_across, 0) << layout;
        EXPECT_LT(across / n_across, 2 * inside / n_in + 1.0) << layout;
    }
    // the title picture shows no block twice
    EXPECT_EQ(compose_screen("TitleLayout").title_blocks.size(), 10u);
}

}  // namespace
