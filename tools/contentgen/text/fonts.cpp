#include "tools/contentgen/text/fonts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <stdexcept>

#include "tools/contentgen/text/glyph_art.h"
#include "tools/contentgen/text/pixel_face.h"

namespace {

// The look and the characters besides A-Z of each font, and those of them
// drawn from the pixel face. Fonts 4, 5 and 10, which the in-game menu
// prints over any still of the game, carry a dark outline all round. The
// statistics page prints its figures in font 2 (font 1's glyphs) and
// cycles the colours of every shade of its best ones: those figures are
// crisp, so the cycle keeps their shapes.
const std::string kDigits = "0123456789";
struct FontPlan {
    GlyphLook look;
    std::string chars;
    std::string crisp = "";
};
const FontPlan& font_plan(int f) {
    static const std::array<FontPlan, FONT_COUNT> plans = {{
        {{38, 37, true, false, 2, true, 1}, kDigits + "!'"},
        {{8, 6, true, true, 0, false, 0}, kDigits + "!#$%&'()*+,-./:;=?", kDigits + "/%"},
        {{8, 6, true, true, 0, false, 0}, kDigits + "!#$%&'()+,-./:;=?"},
        {{9, 8, true, true, 0, false, 0}, kDigits + "!#$%&'(),-./:=?"},
        {{11, 10, true, true, 1, false, 0}, kDigits + "!#$&'()+,-./:;=?"},
        {{20, 16, true, true, 1, true, 1}, kDigits + "!#$%'()+,-./:=?"},
        {{22, 17, true, true, 1, true, 1}, kDigits + "!%'(),./:?"},
        {{54, 46, true, false, 2, true, 2}, kDigits + "!#$%&(),./:?"},
        {{9, 8, true, false, 0, false, 0}, kDigits + "!#$&(),./:?"},
        {{11, 9, true, false, 0, false, 0}, kDigits + "!#$&(),-./:=?"},
        {{9, 9, true, false, 1, false, 0}, kDigits + "!#$%&'()+,-./:=?"},
    }};
    return plans.at(static_cast<std::size_t>(f));
}
std::string charset(int f) { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + font_plan(f).chars; }

// The in-game menu prints fonts 4 and 5 with a gap of 2 after every
// character and moves a space without glyph by that gap alone: their space
// is a blank glyph as wide as a word gap wants.
int menu_space_width(int f) { return f == 4 ? 4 : f == 5 ? 7 : 0; }

// Font 3's word pictures, codes 0x80-0x97: the labels of the record pages.
// The team list stands 0x92 ("YOUR") or 0x87 ("NOT YET") over 0x85, which
// also leads the count of teams beaten.
// The win-loss label and the percentage's label stand one line step above
// and below the win-loss figures: their letters are smaller and keep to the
// side of the picture away from the figures, so the three lines stand apart.
enum class WordFit { full, small_top, small_bottom };
struct WordPicture {
    std::string top, bottom;
    WordFit fit = WordFit::full;
};
const std::vector<WordPicture> kWordPictures = {
    {"PLAYER", ""},          {"POINTS SCORED", "PER GAME"}, {"POINTS ALLOWED", "PER GAME"},
    {"TOTAL POINTS", ""},    {"WIN STREAK", ""},            {"TEAMS BEATEN:", ""},
    {"DEFENSIVE RANK", ""},  {"NOT YET", ""},               {"RECORD", ""},
    {"TO BE GRAND", "CHAMPION"}, {"NEXT OPPONENT", ""},     {"OFFENSIVE RANK", ""},
    {"BEAT ALL 29 TEAMS", ""}, {"RANK", ""},                {"WIN - LOSS", "", WordFit::small_top},
    {"GAMES", ""},           {"WINS", ""},                  {"WORLD RECORDS", ""},
    {"YOUR", ""},            {"LOSSES", ""},                {"NO GAMES", "PLAYED YET"},
    {"WIN %", "", WordFit::small_bottom}, {"STATS", ""},    {"PAGE", ""},
};
constexpr int kSmallWordCap = 7;

GlyphPic word_picture(const WordPicture& word) {
    const GlyphLook& look = font_plan(3).look;
    if (word.fit == WordFit::full)
        return word.bottom.empty() ? glyph_picture(look, word.top) : glyph_two_lines(look, word.top, word.bottom);
    GlyphLook small = look;
    small.cap = kSmallWordCap;
    const GlyphPic letters = glyph_picture(small, word.top);
    GlyphPic g;
    g.pic = Canvas(letters.pic.w, look.cap);
    const int dy = word.fit == WordFit::small_top ? 0 : look.cap - letters.pic.h;
    for (int y = 0; y < letters.pic.h; ++y)
        for (int x = 0; x < letters.pic.w; ++x) g.pic.set(x, y + dy, pixel(letters.pic, x, y));
    g.ax = letters.ax;
    g.ay = letters.ay;
    return g;
}
constexpr int kWordFirst = 0x80;
constexpr int kTeamFirst = 0x90;
constexpr int kFontFirst = 0x20, kFontLast = 0x9A, kTeamFontLast = 0xAC;

// Glob records of every font's characters, filled by build_font_glyphs.
std::map<std::pair<int, int>, int> font_glyph;  // (font, code) -> Glob record
int letter_blank = -1;                          // LetterGlyphTable entry 30
std::map<int, GlyphPic> glyph_pics;             // Glob record -> its picture, for the specimens

// The palettes texts are printed with, by the roles of their numbers.
struct TextPalette {
    int number;
    Rgb ink;
};
const TextPalette kTextPalettes[] = {
    {391, {255, 205, 60}},  {392, {255, 120, 40}},  {396, {235, 235, 235}}, {436, {240, 240, 245}},
    {543, {255, 245, 90}},  {544, {150, 190, 255}}, {545, {170, 240, 170}}, {546, {255, 165, 60}},
    {547, {200, 200, 210}}, {548, {110, 230, 255}}, {549, {120, 255, 120}}, {551, {255, 200, 40}},
    {554, {255, 225, 120}}, {560, {220, 230, 255}}, {562, {255, 210, 140}}, {568, {255, 90, 60}},
    {569, {255, 235, 120}}, {571, {255, 150, 30}},  {575, {255, 255, 255}}, {576, {255, 215, 80}},
    {577, {140, 210, 255}}, {578, {255, 220, 60}},  {582, {130, 220, 255}}, {584, {255, 80, 80}},
    {666, {190, 215, 255}},
};

struct Slot {
    GlobRecord* rec;
    int n;
};

void put(Gen& g, GlobRecord& r, int n, const GlyphPic& gp, int palette, bool no_palette = false) {
    r.form = no_palette ? Form::NoPalette : Form::Header;
    r.palette = no_palette ? -1 : palette;
    r.pic = gp.pic;
    r.w = gp.pic.w;
    r.h = gp.pic.h;
    r.ax = gp.ax;
    r.ay = gp.ay;
    r.control = depth_code(GLYPH_LEVELS);
    glyph_pics[n] = gp;
    const auto spec = g.spec_of("GlobImageTable", n);
    if ((spec.width && !spec.width->contains(r.w)) || (spec.height && !spec.height->contains(r.h)))
        throw std::runtime_error("glyph record " + std::to_string(n) + " is " + std::to_string(r.w) + "x" +
                                 std::to_string(r.h) + ", not the size the manifest names");
}

// The size the manifest names for record n, to pad a picture to (0: its own).
std::pair<int, int> wanted(Gen& g, int n, const GlyphPic& natural) {
    const auto spec = g.spec_of("GlobImageTable", n);
    auto pick = [](const std::optional<ValueRange>& r, int v) {
        return r ? static_cast<int>(std::clamp<long>(v, r->lo, r->hi)) : 0;
    };
    return {pick(spec.width, natural.pic.w), pick(spec.height, natural.pic.h)};
}

GlyphPic sized_glyph(Gen& g, int n, const GlyphLook& look, const std::string& text) {
    const GlyphPic natural = glyph_picture(look, text);
    const auto [w, h] = wanted(g, n, natural);
    return w || h ? glyph_picture(look, text, w, h) : natural;
}

// The look narrowed until text fits w columns.
GlyphLook narrowed(GlyphLook look, const std::string& text, int w) {
    if (!look.max_w) look.max_w = glyph_picture(look, "W").pic.w;
    while (look.max_w > 4 && glyph_picture(look, text).pic.w > w) --look.max_w;
    return look;
}

// A character of the pixel face as a glyph of look, a font with a drop
// shadow whose capitals are the face's height: the full ink and the
// shadow one pixel down and right, nothing between.
GlyphPic crisp_glyph(const GlyphLook& look, char c) {
    if (look.outline || look.cap != PIXEL_FACE_H + 1 || look.max_w != PIXEL_FACE_W + 1)
        throw std::runtime_error("the pixel face does not fit a font of capitals " + std::to_string(look.max_w) + "x" + std::to_string(look.cap));
    GlyphPic gp;
    gp.pic = Canvas(PIXEL_FACE_W + 1, look.cap);
    draw_pixel_text(gp.pic, std::string(1, c), 0, 0, GLYPH_INK, GLYPH_SHADOW);
    return gp;
}

// Pictures of the name-entry keys that are no characters.
GlyphPic key_picture(int w, int h, int kind) {
    GlyphPic gp;
    gp.pic = Canvas(w, h);
    Canvas& c = gp.pic;
    const int mid = h / 2;
    if (kind == 0) {  // rub out: an arrow pointing left
        c.line(2, mid, w - 2, mid, GLYPH_INK, 2);
        c.line(2, mid, 6, mid - 4, GLYPH_INK, 2);
        c.line(2, mid, 6, mid + 4, GLYPH_INK, 2);
    } else if (kind == 1) {  // blank: an open bracket under the line
        c.fill_rect(1, h - 5, w - 3, 2, GLYPH_INK);
        c.fill_rect(1, h - 9, 2, 5, GLYPH_INK);
        c.fill_rect(w - 4, h - 9, 2, 5, GLYPH_INK);
    } else if (kind == 2) {  // end: a tick
        c.line(1, mid, 4, mid + 5, GLYPH_INK, 2);
        c.line(4, mid + 5, w - 2, mid - 6, GLYPH_INK, 2);
    } else {  // a bar
        c.fill_rect(0, 1, w - 1, h - 2, GLYPH_INK);
    }
    // The shadow one down and right of the ink.
    for (int y = h - 1; y >= 1; --y)
        for (int x = w - 1; x >= 1; --x)
            if (!c.at(x, y) && c.at(x - 1, y - 1) > GLYPH_SHADOW) c.at(x, y) = GLYPH_SHADOW;
    return gp;
}

}  // namespace

void build_font_glyphs(Gen& g, std::vector<GlobRecord>& recs, const std::vector<int>& glyph_numbers) {
    for (const TextPalette& p : kTextPalettes) g.palette_set(p.number, text_palette(p.ink, std::max(GLYPH_LEVELS, g.palette_wanted(p.number))));
    const int white = g.palette_new(text_palette({245, 245, 250}));
    const int gold = g.palette_new(text_palette({255, 210, 70}));
    font_glyph.clear();
    glyph_pics.clear();

    std::vector<bool> taken(recs.size(), false);
    auto at = [&](int n) -> GlobRecord& {
        if (taken.at(static_cast<std::size_t>(n))) throw std::runtime_error("glyph record used twice: " + std::to_string(n));
        taken[static_cast<std::size_t>(n)] = true;
        return recs.at(static_cast<std::size_t>(n));
    };
    auto glyph_at = [&](int n, const GlyphLook& look, const std::string& text, int pal) {
        put(g, at(n), n, sized_glyph(g, n, look, text), pal);
    };

    // The name-entry letter grid: letters, keypad digits (0 after 9), keys,
    // punctuation, the PIN star and dash.
    const GlyphLook grid{18, 18, true, false, 1, false, 0};
    for (int i = 0; i < 26; ++i) glyph_at(805 + i, grid, std::string(1, char('A' + i)), white);
    for (int i = 0; i < 10; ++i) glyph_at(831 + i, grid, std::string(1, char('0' + (i + 1) % 10)), white);
    for (int k = 0; k < 3; ++k) {
        const auto spec = g.spec_of("GlobImageTable", 841 + k);
        put(g, at(841 + k), 841 + k, key_picture(static_cast<int>(spec.width->lo), static_cast<int>(spec.height->lo), k), white);
    }
    const std::string grid_punct = ".,-'?!&/:+*()#";
    for (int i = 0, n = 844; n <= 857; ++n, ++i) {
        if (n == 854) {
            put(g, at(n), n, glyph_picture(GlyphLook{10, 0, true, false, 0, false, 0}, "*", 9, 10), white);
            continue;
        }
        glyph_at(n, grid, std::string(1, grid_punct[static_cast<std::size_t>(i)]), white);
    }
    put(g, at(858), 858, key_picture(12, 5, 3), white);

    // Font 9 is the name row of the name entry: its letters, digits and
    // punctuation, its dash shown for an empty place, and the blank. The
    // step headings print it too, in a strip with a row clear under the
    // capitals: its slash ("name/pin") keeps to the capitals' box.
    {
        const std::string f9 = charset(9);
        const std::string order = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$&(),./:=?";
        int n = 1048;
        for (char c : order) {
            if (n == 1093) ++n;
            if (c == '/')
                put(g, at(n), n, glyph_picture(font_plan(9).look, "/", 0, font_plan(9).look.cap), white);
            else
                glyph_at(n, font_plan(9).look, std::string(1, c), white);
            font_glyph[{9, c}] = n++;
        }
        glyph_at(1093, font_plan(9).look, "-", white);
        font_glyph[{9, '-'}] = 1093;
        for (; n <= 1099; ++n) glyph_at(n, font_plan(9).look, "-", white);  // spares
        GlyphPic blank;
        blank.pic = Canvas(8, 11);
        put(g, at(1100), 1100, blank, white);
    }

    // The big countdown digits 1-10, then font 6's digits (the code-entry
    // digits 1-9, 0), some of its punctuation and the lineup numbers 1-20.
    const GlyphLook countdown{53, 0, true, true, 2, true, 1};
    for (int d = 1; d <= 10; ++d) {
        const int n = 1177 + d;
        const auto spec = g.spec_of("GlobImageTable", n);
        const GlyphLook look = spec.width ? narrowed(countdown, std::to_string(d), static_cast<int>(spec.width->hi)) : countdown;
        glyph_at(n, look, std::to_string(d), gold);
    }
    const GlyphLook& f6 = font_plan(6).look;
    for (int i = 0; i < 10; ++i) {
        const char c = static_cast<char>('0' + (i + 1) % 10);
        glyph_at(1226 + i, f6, std::string(1, c), white);
        font_glyph[{6, c}] = 1226 + i;
    }
    const std::string f6_punct = "!%',./:";
    for (int i = 0; i < 7; ++i) {
        glyph_at(1236 + i, f6, std::string(1, f6_punct[static_cast<std::size_t>(i)]), white);
        font_glyph[{6, f6_punct[static_cast<std::size_t>(i)]}] = 1236 + i;
    }
    for (int k = 1; k <= 20; ++k) glyph_at(1242 + k, f6, std::to_string(k), white);

    // The status-bar glyph that StatusBarFrameList follows.
    put(g, at(2336), 2336, glyph_picture(font_plan(2).look, "T", 6, 8), white);

    // Two sets of glyphs without palette that no font uses.
    const GlyphLook set_a{11, 0, true, true, 0, false, 0}, set_b{9, 0, true, false, 0, false, 0};
    for (int i = 0; i < 95; ++i) {
        const int n = 2133 + i;
        GlyphPic gp = i == 0 ? GlyphPic{Canvas(4, 11), 0, 0} : glyph_picture(set_a, std::string(1, char(0x20 + i)));
        put(g, at(n), n, gp, -1, true);
    }
    for (int i = 0; i < 86; ++i) {
        const int n = i < 76 ? 2228 + i : 2312 + (i - 76);
        put(g, at(n), n, glyph_picture(set_b, std::string(1, char(0x21 + i))), -1, true);
    }

    // Everything else of the fonts goes into the free records in order.
    std::vector<int> free_records;
    for (int n : glyph_numbers)
        if (!taken[static_cast<std::size_t>(n)]) free_records.push_back(n);
    std::size_t next = 0;
    auto take = [&]() -> int {
        if (next >= free_records.size()) throw std::runtime_error("the fonts need more FontGlyphTable records");
        return free_records[next++];
    };
    for (int f : {1, 2, 3, 8, 10, 4, 5, 6, 0, 7}) {
        for (char c : charset(f)) {
            if (font_glyph.count({f, c})) continue;
            // Font 2 shows font 1's glyphs except its own dash and equals.
            if (f == 2 && c != '-' && c != '=') {
                font_glyph[{2, c}] = font_glyph.at({1, c});
                continue;
            }
            const int n = take();
            // The large banner capitals stand each in a cell of the full
            // 37 columns: the banners' start points and kerning steps count
            // on that advance.
            if (font_plan(f).crisp.find(c) != std::string::npos)
                put(g, at(n), n, crisp_glyph(font_plan(f).look, c), white);
            else if (f == 0 && std::isalnum(static_cast<unsigned char>(c)))
                put(g, at(n), n, glyph_picture(font_plan(f).look, std::string(1, c), font_plan(f).look.max_w, 0), gold);
            else
                glyph_at(n, font_plan(f).look, std::string(1, c), f == 0 || f == 7 ? gold : white);
            font_glyph[{f, c}] = n;
        }
        if (const int w = menu_space_width(f)) {
            const int n = take();
            GlyphPic blank;
            blank.pic = Canvas(w, 1);
            put(g, at(n), n, blank, white);
            font_glyph[{f, ' '}] = n;
        }
        if (f == 3) {
            for (std::size_t w = 0; w < kWordPictures.size(); ++w) {
                const int n = take();
                put(g, at(n), n, word_picture(kWordPictures[w]), white);
                font_glyph[{3, kWordFirst + static_cast<int>(w)}] = n;
            }
            letter_blank = take();
            GlyphPic blank;
            blank.pic = Canvas(6, 9);
            put(g, at(letter_blank), letter_blank, blank, white);
        }
    }
    // Records no font needs keep a plain glyph of their own.
    for (; next < free_records.size(); ++next) {
        const int n = free_records[next];
        put(g, at(n), n, glyph_picture(font_plan(4).look, "#"), white);
    }
}

namespace {

// A line printed as the text printer prints it: each glyph's anchor on the
// cursor, the cursor moved by the glyph's width; a blank moves by space.
void specimen_line(RgbCanvas& c, int f, const std::string& text, int x, int y, const std::vector<u16>& pal, int space) {
    for (char ch : text) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto it = font_glyph.find({f, u});
        if (ch == ' ' || it == font_glyph.end()) {
            x += space;
            continue;
        }
        const GlyphPic& gp = glyph_pics.at(it->second);
        for (int j = 0; j < gp.pic.h; ++j)
            for (int i = 0; i < gp.pic.w; ++i)
                if (const u8 v = pixel(gp.pic, i, j)) c.blend(x - gp.ax + i, y - gp.ay + j, rgb_of15(pal[v]), 1.0);
        x += gp.pic.w;
    }
}

// Blown up by a whole factor, so that small fonts can be judged by eye.
RgbCanvas enlarged(const RgbCanvas& c, int k) {
    RgbCanvas out(c.w * k, c.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.at(x, y) = c.at(x / k, y / k);
    return out;
}

void font_specimens(Gen& g) {
    const int palettes[] = {551, 666, 543, 436, 578, 548};
    for (int f = 0; f < FONT_COUNT; ++f) {
        const GlyphLook& look = font_plan(f).look;
        const std::string all = charset(f);
        const int line_h = look.cap + 4, space = look.cap / 2;
        const std::size_t half = (all.size() + 1) / 2;
        const std::string sample = f == 0 || f == 7 ? "YOU HAVE IT!" : "Return to Game: 1234 (ok?)";
        RgbCanvas c(look.cap * 24 + 16, 3 * line_h + 10, {30, 34, 48});
        specimen_line(c, f, all.substr(0, half), 6, 5, g.palette(palettes[f % 6]), space);
        specimen_line(c, f, all.substr(half), 6, 5 + line_h, g.palette(palettes[f % 6]), space);
        specimen_line(c, f, sample, 6, 5 + 2 * line_h, g.palette(palettes[(f + 1) % 6]), space);
        g.sheet("Fonts font " + std::to_string(f), enlarged(c, look.cap <= 11 ? 3 : look.cap <= 22 ? 2 : 1));
    }
    // The word pictures of font 3.
    RgbCanvas w(600, 100, {30, 34, 48});
    int x = 6, y = 6;
    for (int code = kWordFirst; code < kWordFirst + static_cast<int>(kWordPictures.size()); ++code) {
        const GlyphPic& gp = glyph_pics.at(font_glyph.at({3, code}));
        if (x + gp.pic.w > 594) x = 6, y += 24;
        for (int j = 0; j < gp.pic.h; ++j)
            for (int i = 0; i < gp.pic.w; ++i)
                if (const u8 v = pixel(gp.pic, i, j)) w.blend(x + i, y + j, rgb_of15(g.palette(666)[v]), 1.0);
        x += gp.pic.w + 12;
    }
    g.sheet("Fonts word pictures", enlarged(w, 3));
}

}  // namespace

void require_glyphs(int font, const std::string& text, const std::string& where) {
    const std::string have = charset(font);
    for (unsigned char c : text) {
        const unsigned char u = static_cast<unsigned char>(std::toupper(c));
        if (c <= ' ' || c >= 0x80 || have.find(static_cast<char>(u)) != std::string::npos) continue;
        throw std::runtime_error(where + ": font " + std::to_string(font) + " has no glyph for '" + std::string(1, static_cast<char>(c)) +
                                 "' in \"" + text + "\"");
    }
}

int font_glyph_record(int font, char c) { return font_glyph.at({font, static_cast<unsigned char>(c)}); }
int font_glyph_width(int font, char c) { return glyph_pics.at(font_glyph_record(font, c)).pic.w; }

void build_font_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    // Eleven FontTables back to back; lower case shows the capitals.
    img.begin_table("FontTableList");
    for (int f = 0; f < FONT_COUNT; ++f) {
        img.add_record("FontTableList", img.here());
        const int last = f == 10 ? kTeamFontLast : kFontLast;
        for (int code = kFontFirst; code <= last; ++code) {
            const int c = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
            if (f == 10 && code >= kTeamFirst) {
                img.put_record_ref("TeamNameImageTable", static_cast<u32>(code - kTeamFirst));
            } else if (auto it = font_glyph.find({f, c}); it != font_glyph.end()) {
                img.put_record_ref("GlobImageTable", static_cast<u32>(it->second));
            } else {
                img.put_u32(0);
            }
        }
    }
    img.end_table("FontTableList");
    // Names in the letter code: entry code + 1; font 3's letters and "!".
    img.begin_table("LetterGlyphTable");
    for (int e = 0; e < 31; ++e) {
        img.add_record("LetterGlyphTable", img.here());
        if (e >= 2 && e <= 27) img.put_record_ref("GlobImageTable", static_cast<u32>(font_glyph.at({3, 'A' + e - 2})));
        else if (e == 28) img.put_record_ref("GlobImageTable", static_cast<u32>(font_glyph.at({3, '!'})));
        else if (e == 30) img.put_record_ref("GlobImageTable", static_cast<u32>(letter_blank));
        else img.put_u32(0);
    }
    img.end_table("LetterGlyphTable");
    // The printable character of each letter code.
    img.begin_table("CharacterMap");
    for (int code = 0; code < 31; ++code)
        img.put_u8(static_cast<u8>(code >= 1 && code <= 26 ? 'A' + code - 1 : code == 27 ? '!' : code == 29 ? ' ' : 0));
    img.end_table("CharacterMap");
    if (g.want_sheets) font_specimens(g);
    glyph_fonts_shutdown();
}
