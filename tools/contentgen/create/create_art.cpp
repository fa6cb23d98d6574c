#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/create/create_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/contentgen/sound/speech_lines.h"
#include "tools/contentgen/text/fonts.h"

namespace {

// Record numbers of the screen's pictures (FrontEndImageTable records).
constexpr int kNicknameWords = 271;   // 35
constexpr int kUniformWords = 306;    // 5, choices 35-39
constexpr int kMenu = 322;            // 8 x {left frame, right frame, label bar, word}
constexpr int kAttributeLabels = 366; // 8
constexpr int kAttributeFrames = 374; // 8
constexpr int kAttributeBars = 382;   // 11
constexpr int kSummaryBars = 393;     // 11
constexpr int kPrivilegeBox = 3178;  // PrivilegeItemList's
constexpr int kPrivilegeLabels = 3179; // 7
constexpr int kCheckMark = 412;
constexpr int kSummaryFrame = 413;
constexpr int kClockDigits = 3091;    // 10, then the colon
constexpr int kClockFrame = 3102;
constexpr int kCornerFrames = 3103;   // 16
constexpr int kQuadrants = 3119;      // 4
constexpr int kSidePiece = 3123;      // 77 x 208
constexpr int kStrip14 = 3124;        // 144 x 14
constexpr int kPanelBar = 3125;       // 144 x 8
constexpr int kBox131 = 3126;         // 131 x 77
constexpr int kPiece12 = 3127;        // 12 x 14
constexpr int kBox130 = 3129;         // 130 x 45
constexpr int kBox47 = 3130;          // 144 x 47
constexpr int kBox67 = 3131;          // 144 x 67
constexpr int kStrip17 = 3132;        // 144 x 17
constexpr int kListStrip = 3133;      // 18 x 140
constexpr int kListBar = 3134;        // 125 x 14
constexpr int kArrowSide = 3135;      // 29 x 12, pointing left
constexpr int kArrowDown = 3136;      // 13 x 44, pointing down
constexpr int kQuestionUpper = 3137;  // 129 x 50
constexpr int kQuestionLower = 3138;
constexpr int kCursor = 3139;         // 11 x 18
constexpr int kTeamNameWords = 2730;  // TeamNameImageTable: 35 words

// Palettes: the chrome palettes (CHROME_COLOURS); the text palettes 16.
// One line of text as large as fits, centred; chrome inks by default.
void centred_words(Canvas& c, const std::string& t, int inset = 1, u8 first = 20, int levels = 12, u8 outline = 2) {
    const int px = fit_text_px(t, c.w - 2 * inset, c.h - 2 * inset, true, true);
    draw_text(c, t, bold_condensed(px, first, levels, outline), 0, inset, c.h - 2 * inset, true);
}

Canvas banded_frame(int w, int h, int t) {
    Canvas c(w, h);
    for (int i = 0; i < t; ++i) c.frame_rect(i, i, w - 2 * i, h - 2 * i, static_cast<u8>(i == 0 || i == t - 1 ? 3 : 12));
    return c;
}

struct CreateArt {
    Gen& g;
    std::vector<GlobRecord>& recs;
    void put(int n, int palette, Canvas pic, int ax = 0, int ay = 0) {
        GlobRecord& r = recs[n];
        r.form = Form::Header;
        r.palette = palette;
        pic.clamp(static_cast<u8>(g.palette_count(palette) - 1));
        r.w = pic.w;
        r.h = pic.h;
        r.ax = ax;
        r.ay = ay;
        r.control = depth_code(g.palette_count(palette) > 16 ? CHROME_COLOURS : 16);
        r.pic = std::move(pic);
        if (g.want_sheets) g.sheet("Create " + std::to_string(n), r.w, r.h, r.pic.px.data(), g.palette(r.palette));
    }
};

const char* const kMenuWords[8] = {"STATISTICS", "HEAD", "UNIFORM", "ATTRIBUTES", "PRIVILEGES", "NICKNAME", "NAME / PIN", "SAVE & EXIT"};
constexpr int kWordY[8] = {47, 73, 99, 125, 151, 176, 203, 229};
const char* const kAttributeNames[8] = {"HEIGHT", "WEIGHT", "SPEED", "POWER", "SHOOTING", "DUNKS", "STEALS", "BLOCKS"};
const char* const kPrivilegeNames[7] = {"NO MARKER", "NO HIGHLIGHT", "BIG HEAD", "STAR BADGE", "BIG HEAD MATE", "LONG REACH", "QUICK MATE"};
const char* const kUniformExtra[5] = {"GOLD RUSH", "MIDNIGHT", "STEEL", "EMBER", "GLACIER"};

// Frame k of 16 of the corner animation: a ball spinning above a hoop.
// The frame stands at (296, 0) under the clock, whose plate covers rows 9
// to 24: the ball and its sparks keep below row 26, above the preview
// player's head.
Canvas corner_frame(int k) {
    Canvas c(74, 95);
    const double turn = 2 * 3.14159265 * k / 16;
    constexpr int kBelowClock = 27;
    for (int y = kBelowClock; y < 95; ++y)
        for (int x = 0; x < 74; ++x) {
            const double dx = x + 0.5 - 37, dy = y + 0.5 - 38, d = std::hypot(dx, dy);
            if (d < 11) {
                const double seam = std::abs(std::sin(std::atan2(dy, dx) * 2 + turn));
                const double shade = 0.55 + 0.45 * (-dx - dy) / 15;
                c.set(x, y, static_cast<u8>(seam < 0.12 ? 2 : std::clamp(static_cast<int>(4 + shade * 10), 3, 14)));
            } else if (d < 18 && d > 15) {
                const double a = std::atan2(dy, dx) + turn;
                if (std::cos(6 * a) > 0.3) c.set(x, y, 22);
            }
        }
    c.fill_rect(14, 80, 46, 3, 20);  // the rim
    for (int i = 0; i < 5; ++i) c.line(16 + 10 * i, 83, 19 + 9 * i, 94, 26);
    return c;
}

}  // namespace

void define_create_palettes(Gen& g) {
    const Rgb teal{40, 170, 190}, gold{250, 190, 40}, slate{70, 85, 120};
    auto set = [&](int n, std::vector<u16> p) {
        if (!g.palette_defined(n)) g.palette_set(n, std::move(p));
    };
    set(496, chrome_palette(gold));            // label bar under the cursor
    set(497, chrome_palette(slate));           // label bar
    set(508, chrome_palette(teal, 0.25));      // frame under the cursor
    set(509, chrome_palette(teal));            // frame
    // The seven flash steps run from white down to the highlight colours.
    for (int k = 0; k < 5; ++k) {
        set(498 + k, chrome_palette(teal, 0.35 + 0.12 * k));
        set(503 + k, chrome_palette(gold, 0.35 + 0.12 * k));
    }
    set(471, chrome_palette(gold));            // attribute row under the cursor
    set(472, chrome_palette(slate, 0.1));
    set(484, chrome_palette(gold));            // privilege row under the cursor
    set(485, chrome_palette(slate, 0.1));
}

void draw_create_art(Gen& g, std::vector<GlobRecord>& recs) {
    CreateArt a{g, recs};
    const int steel = g.palette_new(chrome_palette({150, 160, 185}));
    const int deep = g.palette_new(chrome_palette({20, 30, 70}));
    const int bright = g.palette_new(chrome_palette({255, 210, 60}));

    // The menu: item i lies 26 pixels below item i - 1; all eight stand at
    // (55, 35) and their anchors place them.
    for (int i = 0; i < 8; ++i) {
        const int top = 35 + 26 * i;
        Canvas left(52, 26), right(52, 26);
        left.panel(0, 0, 52, 26, 3, 9);
        left.frame_rect(0, 0, 52, 26, 13);
        left.fill_rect(51, 1, 1, 24, 3);
        right.panel(0, 0, 52, 26, 3, 9);
        right.frame_rect(0, 0, 52, 26, 13);
        right.fill_rect(0, 1, 1, 24, 3);
        a.put(kMenu + 4 * i, 509, left, 55 - 3, 35 - top);
        a.put(kMenu + 4 * i + 1, 509, right, 55 - 55, 35 - top);
        a.put(kMenu + 4 * i + 2, 497, bevelled_plate(86, 14, 3, 10), 55 - 12, 35 - (kWordY[i] - 3));
        Canvas w(84, 10);
        centred_words(w, kMenuWords[i], 0, 22, 10, 1);
        a.put(kMenu + 4 * i + 3, bright, w, 42, 0);
    }

    // The frame around the centre panel and the boxes beside it.
    {
        Canvas side(77, 208);
        for (int t = 0; t < 5; ++t) {
            const u8 v = static_cast<u8>(t == 0 || t == 4 ? 3 : 13 - t);
            side.fill_rect(t, t, 77 - t, 1, v);
            side.fill_rect(t, 207 - t, 77 - t, 1, v);
            side.fill_rect(t, t, 1, 208 - 2 * t, v);
        }
        a.put(kSidePiece, steel, side);
        {
            // The strip a line is printed in (the step headings 1 row below
            // its top, a name or "head number:" 2 rows): open at the top,
            // where the panel's frame or a box meets it, so the line's ink
            // keeps a clear row of the strip above it and below.
            Canvas strip(144, 14, 8);
            strip.fill_rect(0, 0, 1, 14, 2);
            strip.fill_rect(143, 0, 1, 14, 2);
            strip.fill_rect(0, 13, 144, 1, 2);
            a.put(kStrip14, steel, strip);
        }
        {
            // A line on the bar is 8 rows of ink over a shadow row: the
            // privilege hint's from a row above the bar's place, the points
            // left's from its place, and 8 rows cannot hold both. The bar
            // reaches from a row above its place: the hint lies wholly on
            // it with its shadow under it, the points' lowest row of ink on
            // the row under it. Its gold is at the ends, which no line
            // reaches, so no edge runs through the letters.
            Canvas bar(144, 8);
            bar.fill_rect(0, 0, 144, 8, 2);
            for (int x : {0, 143}) bar.fill_rect(x, 0, 1, 8, 14);
            for (int x : {1, 142}) bar.fill_rect(x, 0, 1, 8, 9);
            a.put(kPanelBar, bright, bar, 0, 1);
        }
        a.put(kBox131, deep, bevelled_plate(131, 77, 3, 7));
        a.put(kPiece12, steel, bevelled_plate(12, 14));
        a.put(kBox130, deep, bevelled_plate(130, 45, 3, 7));
        a.put(kBox47, deep, bevelled_plate(144, 47, 3, 8));
        a.put(kBox67, deep, bevelled_plate(144, 67, 3, 8));
        a.put(kStrip17, steel, bevelled_plate(144, 17, 5, 11));
        a.put(kListStrip, steel, bevelled_plate(18, 140, 5, 11));
        {
            // The chosen row's word (9 rows, two below the bar's top) keeps
            // a clear row inside the bar's one-ring edge.
            Canvas bar(125, 14);
            bar.panel(0, 0, 125, 14, 3, 8);
            bar.frame_rect(0, 0, 125, 14, 14);
            a.put(kListBar, bright, bar);
        }
    }
    // The centre panel's backdrop: a court-floor gradient in four quadrants.
    {
        Canvas whole(145, 197);
        for (int y = 0; y < 197; ++y)
            for (int x = 0; x < 145; ++x) {
                const int v = 3 + (y * 6) / 197 + ((x / 12 + y / 12) % 2);
                whole.set(x, y, static_cast<u8>(v));
            }
        for (int q = 0; q < 4; ++q) {
            const int c = q % 2, r = q / 2;
            Canvas part(73, 99);
            for (int y = 0; y < 99; ++y)
                for (int x = 0; x < 73; ++x) part.at(x, y) = whole.at(std::min(144, 72 * c + x), std::min(196, 98 * r + y));
            a.put(kQuadrants + q, deep, part, -72 * c, -98 * r);
        }
    }
    for (int k = 0; k < 16; ++k) a.put(kCornerFrames + k, bright, corner_frame(k));

    // The clock: its frame, ten digits and the colon. The frame stands at
    // (293, 9), two rings round rows 11-22 and columns 295-373; the digits
    // at x 311, 338 and 356 and the colon at 324, all at y 7. A digit is
    // 12x10 in seven bars two pixels thick and lies 5 left of its place and
    // 5 below it: digits and colon stand 6 columns apart, centred in the
    // frame, with a clear row above and below.
    {
        Canvas f = bevelled_plate(83, 16, 3, 7);
        a.put(kClockFrame, deep, f);
        constexpr int kLeft = 5, kDown = 5;
        // Bars a-g: top, upper right, lower right, bottom, lower left, upper left, middle.
        constexpr int kBar[7][4] = {{0, 0, 12, 2}, {10, 0, 2, 6}, {10, 4, 2, 6}, {0, 8, 12, 2}, {0, 4, 2, 6}, {0, 0, 2, 6}, {0, 4, 12, 2}};
        const char* const kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
        for (int d = 0; d < 10; ++d) {
            Canvas c(18, 20);
            for (const char* bar = kLit[d]; *bar; ++bar) {
                const int* r = kBar[*bar - 'a'];
                c.fill_rect(r[0], r[1], r[2], r[3], 26);
            }
            a.put(kClockDigits + d, bright, c, kLeft, -kDown);
        }
        // The colon's dots, 3x2, in the middle of the 15 columns between
        // the minutes and the tens.
        Canvas colon(10, 18);
        colon.fill_rect(0, 2, 3, 2, 26);
        colon.fill_rect(0, 6, 3, 2, 26);
        a.put(kClockDigits + 10, bright, colon, 0, -kDown);
    }

    // The step pages: arrows, question box, attribute rows and bars,
    // privilege rows and check mark, summary panel, cursor.
    {
        Canvas side(29, 12);
        for (int x = 0; x < 29; ++x) {
            const int half = x < 10 ? x * 6 / 10 : 2;
            for (int y = 6 - half - 1; y <= 5 + half; ++y) side.set(x, y, static_cast<u8>(x < 10 ? 24 : 18));
        }
        a.put(kArrowSide, bright, side);
        Canvas down(13, 44);
        for (int y = 0; y < 44; ++y) {
            const int half = y >= 32 ? (43 - y) * 6 / 12 : 2;
            for (int x = 6 - half; x <= 6 + half; ++x) down.set(x, y, static_cast<u8>(y >= 32 ? 24 : 18));
        }
        a.put(kArrowDown, bright, down);
        Canvas up = bevelled_plate(129, 50, 3, 10), low = bevelled_plate(129, 50, 3, 10);
        ::TextStyle st = bold_condensed(26, 15, 1, 1);
        draw_text(up, "YES", st, 0, 6, 38, true);
        draw_text(low, "NO", st, 0, 6, 38, true);
        a.put(kQuestionUpper, 476, up);
        a.put(kQuestionLower, 474, low);
    }
    for (int i = 0; i < 8; ++i) {
        Canvas label(56, 12);
        centred_words(label, kAttributeNames[i], 1, 20, 12, 2);
        a.put(kAttributeLabels + i, 472, label, 185 - 116, (100 - i) - (104 + 17 * i));
        a.put(kAttributeFrames + i, 472, banded_frame(82, 12, 2), 185 - 172, (100 - i) - (104 + 17 * i));
    }
    for (int v = 0; v <= 10; ++v) {
        const int w = v <= 1 ? 8 : 8 + 7 * (v - 1);
        Canvas bar(w, 4);
        bar.fill_rect(0, 0, w, 4, 24);
        bar.fill_rect(0, 3, w, 1, 14);
        a.put(kAttributeBars + v, bright, bar);
        Canvas small(46, 4);
        if (v) small.fill_rect(0, 0, 4 + 4 * v + (v == 10 ? 2 : 0), 4, static_cast<u8>(14 + v));
        a.put(kSummaryBars + v, bright, small);
    }
    // Privilege row k stands at y 112 + 18k: its box from 7 rows above
    // that (rows 105-120 for the first, a clear row under the hint's
    // shadow), its label centred on the box, and the check mark (placed at
    // y 103 + 18k) a row higher, its 18 rows of ink centred on the box and
    // clear of the next one.
    a.put(kPrivilegeBox, 485, banded_frame(28, 16, 2), 183 - 121, 7);
    for (int k = 0; k < 7; ++k) {
        Canvas label(112, 12);
        centred_words(label, kPrivilegeNames[k], 1, 20, 12, 2);
        a.put(kPrivilegeLabels + k, 485, label, 183 - 150, 5);
    }
    {
        Canvas tick(23, 22);
        tick.line(3, 11, 9, 18, 26, 3);
        tick.line(9, 18, 20, 3, 26, 3);
        a.put(kCheckMark, bright, tick, 0, 1);
        Canvas legend(36, 36);
        const char* names[6] = {"SPD", "PWR", "SHT", "DNK", "STL", "BLK"};
        for (int i = 0; i < 6; ++i) draw_text(legend, names[i], bold_condensed(7, 20, 10, 0), 1, 6 * i, 7);
        a.put(kSummaryFrame, steel, legend);
        Canvas cursor(11, 18);
        cursor.frame_rect(0, 0, 11, 18, 26);
        cursor.frame_rect(1, 1, 9, 16, 20);
        a.put(kCursor, bright, cursor);
    }

    // The list words, drawn through the text palettes (1-13 dark to ink).
    const auto& nick = snd::created_player_nicknames();
    for (int k = 0; k < 35; ++k) {
        std::string s = nick.at(static_cast<std::size_t>(k));
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        Canvas c(100, 9);
        draw_text(c, s, bold_condensed(9, 1, 13, 0), 0, 0, 9, true);
        a.put(kNicknameWords + k, 666, c, 0, 0);
    }
    for (int k = 0; k < 5; ++k) {
        Canvas c(68, 9);
        draw_text(c, kUniformExtra[k], bold_condensed(9, 1, 13, 0), 0, 0, 9, true);
        a.put(kUniformWords + k, 666, c, 0, 0);
    }
}

namespace {

// Lines joined by the new-line byte 1.
std::string joined(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) {
        if (!s.empty()) s += '\1';
        s += l;
    }
    return s;
}

}  // namespace

void build_create_tables(Gen& g) {
    ImageBuilder& img = g.img;

    // Styles.
    text_style_table(img, "CreateTitleStyle", 6, 10, 0, 165, 7, 578);
    text_style_table(img, "CreateStepTitleStyle", 9, 4, 0, 185, 40, 582);
    text_style_table(img, "CreateHelpStyle", 1, 4, 0, 185, 57, 666);
    text_style_table(img, "CreateHelpLowStyle", 1, 4, 0, 185, 60, 666);
    const int prompt_y[8] = {56, 66, 89, 114, 139, 165, 191, 215};
    for (int k = 0; k < 8; ++k) text_style_table(img, ("CreatePromptStyle" + std::to_string(k)).c_str(), 3, 4, 0, 185, prompt_y[k], 436);
    text_style_table(img, "CreatePrivilegeHintStyle", 3, 2, 0, 183, 95, 436);
    text_style_table(img, "CreateHeightStyle", 3, 4, 0, 305, 194, 436);
    text_style_table(img, "CreateWeightStyle", 3, 4, 0, 356, 194, 436);
    text_style_table(img, "CreateQuestionStyle", 3, 4, 0, 185, 69, 436);
    text_style_table(img, "CreateNoticeTitleStyle", 3, 4, 0, 185, 90, 666);
    text_style_table(img, "CreateNoticeStyle", 3, 4, 0, 185, 115, 436);
    text_style_table(img, "CreateLookupStyle", 3, 4, 0, 185, 110, 666);
    text_style_table(img, "CreateExpiredStyle", 8, 4, 0, 185, 65, 584);
    text_style_table(img, "CreateSavedStyle", 3, 4, 0, 185, 90, 666);
    text_style_table(img, "CreateClosingStyle", 3, 4, 0, 185, 115, 436);

    // Texts.
    text_table(img, "CreateTitleText", "CREATE PLAYER", 6);
    text_table(img, "CreateHintSixText", "CHECK  2 OF THE 6", 3);
    text_table(img, "CreateHintSevenText", "CHECK  2 OF THE 7", 3);
    text_table(img, "CreateChangeQuestionText", joined({"DO YOU REALLY", "WANT TO CHANGE YOUR", "NAME AND PIN # ?"}), 3);
    text_table(img, "CreateExitQuestionText", joined({"DO YOU REALLY", "WANT TO EXIT", "CREATE PLAYER ?"}), 3);
    text_table(img, "CreateNoticeTitleText", "--- NOTICE ---", 3);
    text_table(img, "CreateNoticeText", joined({"YOUR PLAYERS' NAME", "AND PIN NUMBER HAVE", "BEEN CHANGED.", " ",
                                          "TO ACCESS THIS RECORD,", "YOU MUST USE YOUR", "NEW NAME AND PIN", "NUMBER."}), 3);
    text_table(img, "CreateFoundText", "record found", 3);
    text_table(img, "CreateFoundMoreText", joined({"data from record", "read in!"}), 3);
    text_table(img, "CreateNotFoundText", "record not found", 3);
    text_table(img, "CreateNotFoundMoreText", joined({"opening new record", "using default values."}), 3);
    text_table(img, "CreateExpiredText", "TIME EXPIRED!", 8);
    text_table(img, "CreateSavedText", "record saved.", 3);
    text_table(img, "CreateClosingText", joined({"you can play this", "character by", "entering your", "name and pin",
                                           "number at the", "start of a new", "game."}), 3);
    text_table(img, "CreatePoundsText", " LBS.", 3);

    // Headings: {title style, title, help style or -1, help text}.
    struct Heading {
        const char* title;
        std::string help;
        const char* help_style;
    };
    const Heading headings[11] = {
        {"player statistics", "buttons: next page", "CreateHelpLowStyle"},
        {"choose head", joined({"lft/rgt: select head", "buttons: save & exit"}), "CreateHelpStyle"},
        {"change uniform", joined({"up/dwn: select uniform", "lft/rgt: home/away team", "buttons: save & exit"}), "CreateHelpStyle"},
        {"adjust attributes", joined({"up/dwn: move cursor", "lft/rgt: adjust attrib.", "buttons: save & exit"}), "CreateHelpStyle"},
        {"choose privileges", joined({"up/dwn: move cursor", "lft/rt: toggle check", "buttons: save & exit"}), "CreateHelpLowStyle"},
        {"choose nick name", joined({"up/dwn: select name", "lft/rgt: play sound", "buttons: save & exit"}), "CreateHelpStyle"},
        {"change name/pin", "", nullptr},
        {"save and exit", "", nullptr},
        {"enter name/pin", "", nullptr},
        {"enter pin number", "", nullptr},
        {"choose option", "", nullptr},
    };
    for (int k = 0; k < 11; ++k) {
        text_table(img, "CreateHeadingTitle" + std::to_string(k), headings[k].title, 9);
        if (headings[k].help_style) text_table(img, "CreateHeadingHelp" + std::to_string(k), headings[k].help, 1);
    }
    img.align(4);
    img.begin_table("CreateHeadingList");
    for (int k = 0; k < 11; ++k) {
        img.add_record("CreateHeadingList", img.here());
        img.put_table_ref("CreateStepTitleStyle");
        img.put_table_ref("CreateHeadingTitle" + std::to_string(k));
        if (headings[k].help_style) {
            img.put_table_ref(headings[k].help_style);
            img.put_table_ref("CreateHeadingHelp" + std::to_string(k));
        } else {
            img.put_u32(0xFFFFFFFF);
            img.put_u32(0);
        }
    }
    img.end_table("CreateHeadingList");

    const char* prompts[8][2] = {{"to see your", "players statistics"}, {"to change your", "players head"},
                                 {"to change your", "players uniform"},  {"to adjust your", "players attributes"},
                                 {"to choose your", "players privileges"}, {"to choose your", "unique speech call"},
                                 {"to change your", "players name/pin"}, {"to save and exit", nullptr}};
    for (int k = 0; k < 8; ++k)
        text_table(img, "CreatePromptText" + std::to_string(k),
             prompts[k][1] ? joined({"press any button", prompts[k][0], prompts[k][1]}) : joined({"press any button", prompts[k][0]}), 3);
    img.align(4);
    img.begin_table("CreatePromptList");
    for (int k = 0; k < 8; ++k) {
        img.add_record("CreatePromptList", img.here());
        img.put_table_ref("CreatePromptStyle" + std::to_string(k));
        img.put_table_ref("CreatePromptText" + std::to_string(k));
    }
    img.end_table("CreatePromptList");

    // Heights with their base weights, and the weight steps.
    const char* heights[11] = {"5' 7''", "5' 9''", "5' 11''", "6' 0''", "6' 2''", "6' 4''",
                               "6' 8''", "6' 11''", "7' 2''", "7' 4''", "7' 6''"};
    const int base_weight[11] = {180, 185, 190, 195, 200, 205, 210, 220, 225, 230, 235};
    for (int k = 0; k < 11; ++k) text_table(img, "CreateHeightText" + std::to_string(k), heights[k], 3);
    img.align(4);
    img.begin_table("HeightTable");
    for (int k = 0; k < 11; ++k) {
        img.add_record("HeightTable", img.here());
        img.put_table_ref("CreateHeightText" + std::to_string(k));
        img.put_s16(static_cast<s16>(base_weight[k]));
    }
    img.end_table("HeightTable");
    img.begin_table("WeightStepList");
    for (int v : {-20, -15, -10, -5, 0, 10, 20, 30, 40, 50, 60}) img.put_s16(static_cast<s16>(v));
    img.end_table("WeightStepList");

    // The menu.
    img.align(4);
    img.begin_table("CreateMenuItemList");
    for (int i = 0; i < 8; ++i) {
        img.add_record("CreateMenuItemList", img.here());
        img.put_u32(fixed_point(55));
        img.put_u32(fixed_point(35));
        for (int k = 0; k < 3; ++k) img.put_record_ref("GlobImageTable", static_cast<u32>(kMenu + 4 * i + k));
        img.put_u32(fixed_point(kWordY[i]));
        img.put_record_ref("GlobImageTable", static_cast<u32>(kMenu + 4 * i + 3));
    }
    img.end_table("CreateMenuItemList");
    img.begin_table("CreateMenuFlashList");
    for (auto [f, l] : {std::pair{502, 507}, {502, 507}, {501, 506}, {500, 505}, {499, 504}, {498, 503}, {508, 496}}) {
        img.put_record_ref("PaletteTable", static_cast<u32>(f));
        img.put_record_ref("PaletteTable", static_cast<u32>(l));
    }
    img.end_table("CreateMenuFlashList");
    img.begin_table("CreateStepHandlerList");
    for (const char* h : {"create_step_statistics", "create_step_head", "create_step_uniform", "create_step_attributes",
                          "create_step_privileges", "create_step_nickname", "create_step_name_pin", "create_step_exit"})
        img.put_code_ref(h, CodeKind::Stretch);
    img.end_table("CreateStepHandlerList");

    // The preview's turning model: 1037-1042 with the head stepping right,
    // then 1043, 1044 and 1035 standing.
    img.begin_table("PreviewDribbleList");
    for (int f : {1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1035})
        for (int k = 0; k < 3; ++k) {
            img.put_record_ref("PlayerFrameTable", static_cast<u32>(f));
            img.put_s16(f <= 1042 ? 1 : 0);
        }
    img.put_u32(0);
    img.end_table("PreviewDribbleList");

    glob_ref_table(img, "CreateDigitList", record_run(kClockDigits, 11));
    glob_ref_table(img, "CreatePanelQuadrantList", record_run(kQuadrants, 4));
    glob_ref_table(img, "CreateCornerFrameList", record_run(kCornerFrames, 16));
    glob_ref_table(img, "CreateAttributeBarList", record_run(kAttributeBars, 11));
    glob_ref_table(img, "CreateSummaryBarList", record_run(kSummaryBars, 11));
    // Pictures of the fixed screen and the pages, by role.
    glob_ref_table(img, "CreatePictureList",
              {kSidePiece, kStrip14, kPanelBar, kBox131, kPiece12, kBox130, kBox47, kBox67, kStrip17, kListStrip,
               kListBar, kArrowSide, kArrowDown, kQuestionUpper, kQuestionLower, kCheckMark, kSummaryFrame,
               kClockFrame, kCursor});

    img.begin_table("CreatePanelBarList");
    for (int y : {90, 208, 59, 96, 89, 75}) {
        img.put_u32(static_cast<u32>(y));
        img.put_u32(112);
    }
    img.end_table("CreatePanelBarList");

    std::vector<int> uniform_words;
    for (int c = 0; c < 56; ++c) {
        const int choice = c < 40 ? c : c - 40;
        uniform_words.push_back(choice < 35 ? kTeamNameWords + choice : kUniformWords + choice - 35);
    }
    glob_ref_table(img, "CreateUniformWordList", uniform_words);

    const int nickname_calls[35] = {225, 351, 219, 237, 249, 221, 223, 355, 361, 259, 345, 227,
                                    359, 347, 229, 265, 231, 233, 235, 267, 269, 239, 349, 353,
                                    357, 241, 243, 245, 247, 251, 253, 255, 257, 261, 263};
    img.begin_table("NicknameWordList");
    for (int e = 0; e < 50; ++e) {
        const int k = e < 35 ? e : e - 35;
        img.add_record("NicknameWordList", img.here());
        img.put_record_ref("GlobImageTable", static_cast<u32>(kNicknameWords + k));
        img.put_record_ref("SoundCallTable", static_cast<u32>(nickname_calls[k]));
    }
    img.end_table("NicknameWordList");

    img.begin_table("CreateAttributeRowList");
    for (int i = 0; i < 8; ++i) {
        img.put_u32(fixed_point(100 - i));
        img.put_record_ref("GlobImageTable", static_cast<u32>(kAttributeLabels + i));
        img.put_record_ref("GlobImageTable", static_cast<u32>(kAttributeFrames + i));
    }
    img.end_table("CreateAttributeRowList");
    // The name entry's letter grid and keypad where create player shows
    // them, in the fifth grid palette (players 1 and 2's colours).
    struct Grid {
        const char* name;
        const char* cells;
        int x, y;
    };
    for (const Grid& gr : {Grid{"CreateLetterGrid", "LetterGridCells", 148, 60}, Grid{"CreateKeypadGrid", "PinKeypadCells", 139, 79}}) {
        img.align(4);
        img.begin_table(gr.name);
        img.put_s16(4);
        img.put_s16(static_cast<s16>(gr.x));
        img.put_s16(static_cast<s16>(gr.y));
        img.put_table_ref(gr.cells);
        img.end_table(gr.name);
    }
    img.align(4);
    img.begin_table("CreateEntryGridPair");
    img.put_table_ref("CreateLetterGrid");
    img.put_table_ref("CreateKeypadGrid");
    img.end_table("CreateEntryGridPair");
}
