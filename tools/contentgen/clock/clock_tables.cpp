// The tables of the clocks, the scoreboard, the restarts and the game
// over: speeds, music, positions, picture lists, placement lists, the
// period-start places and the banner and GAME OVER text styles.
#include <string>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/clock/clock_art.h"
#include "tools/contentgen/text/fonts.h"

namespace clock_records {
namespace {

// Writes the clock, scoreboard, restart and game-over tables, turning picture numbers into
// references or addresses in GlobImageTable. The small helpers each write one kind of table, and
// build_clock_tables calls them with the record numbers that draw_clock_art also draws to, so both
// sides must keep the same numbering. Glyph records and Glob addresses are looked up while the
// tables are being written, which is why the fonts and the Glob table have to be in place first.
void u32_table(ImageBuilder& img, const char* name, std::initializer_list<u32> values) {
    img.align(4);
    img.begin_table(name);
    for (u32 v : values) {
        img.add_record(name, img.here());
        img.put_u32(v);
    }
    img.end_table(name);
}

// The glyph records of a font's digits 0-9.
std::vector<int> font_digits(int font) {
    // The glyphs are pushed in digit order, so an index into the result is the digit itself.
    std::vector<int> v;
    for (char c = '0'; c <= '9'; ++c) v.push_back(font_glyph_record(font, c));
    return v;
}

struct Place {
    int x, y, depth;
    Addr image;
};
// A LayoutList: {s16 x, s16 y, s16 depth, u32 image}, ended by x 4000.
void layout_list(ImageBuilder& img, const char* name, const std::vector<Place>& entries) {
    // An entry is 10 bytes, so its image address falls on a 2-byte boundary and wider alignment
    // would not hold from one entry to the next.
    img.align(2);
    img.begin_table(name);
    for (const Place& p : entries) {
        img.put_s16(static_cast<s16>(p.x));
        img.put_s16(static_cast<s16>(p.y));
        img.put_s16(static_cast<s16>(p.depth));
        img.put_u32(p.image);
    }
    // The end mark is a lone x with no depth or image after it, so no entry may itself use x 4000.
    img.put_s16(4000);
    img.end_table(name);
}

// A PrintString of kerned letters: each after the first follows a 1 byte
// and its signed x step.
void kerned(ImageBuilder& img, const std::string& letters, const std::vector<int>& steps) {
    img.put_u8(static_cast<u8>(letters[0]));
    // steps needs one value fewer than there are letters; nothing checks this. GOAL with {-1, -5,
    // 3} becomes G, 1, 0xFF, O, 1, 0xFB, A, 1, 3, L, 0.
    for (std::size_t i = 1; i < letters.size(); ++i) {
        img.put_u8(1);
        img.put_u8(static_cast<u8>(static_cast<s8>(steps[i - 1])));
        img.put_u8(static_cast<u8>(letters[i]));
    }
    img.put_u8(0);
}

}  // namespace
}  // namespace clock_records

void build_clock_tables(Gen& g) {
    using namespace clock_records;
    ImageBuilder& img = g.img;
    auto glob = [&](int n) { return img.record_addr("GlobImageTable", static_cast<u32>(n)); };

    u32_table(img, "ClockSpeedTable", {0, 14515, 17625, 20736, 23846, 26956});
    img.align(4);
    img.begin_table("PeriodMusicList");
    for (int n : {3, 8, 4, 9, 2}) {
        img.add_record("PeriodMusicList", img.here());
        img.put_record_ref("SoundCallTable", static_cast<u32>(n));
    }
    img.end_table("PeriodMusicList");
    // The x positions sit in the upper 16 bits, leaving the lower half zero.
    u32_table(img, "PanelXList", {9u << 16, 89u << 16, 235u << 16, 315u << 16});

    // The first plate's record lies apart from the other seven, so the list cannot be a single
    // record_run.
    std::vector<int> plates = {PERIOD_PLATE_FIRST};
    for (int p = 0; p < 7; ++p) plates.push_back(PERIOD_PLATES + p);
    glob_ref_table(img, "PeriodImageList", plates);
    glob_ref_table(img, "ClockDigitList", record_run(CLOCK_DIGITS, 14));
    std::vector<int> names = record_run(TEAM_NAMES, 30);
    // Repeats the last name at entries 30 and 31, bringing the list to 32 entries.
    names.push_back(TEAM_NAMES + 29);
    names.push_back(TEAM_NAMES + 29);
    glob_ref_table(img, "ScoreboardTeamImageList", names);
    glob_ref_table(img, "ScoreDigitImageList", record_run(SCORE_DIGITS, 10));
    glob_ref_table(img, "PeriodBannerList", record_run(PERIOD_BANNERS, 7));
    const int e = PERIOD_END_BANNERS;
    // Entries 0 and 1 share the first-quarter banner, and entries 4-7 all show the final one. The
    // tied list below differs from entry 4 on, with the tied banner and then the overtime banners.
    glob_ref_table(img, "PeriodEndBannerList", {e, e, e + 1, e + 2, e + 3, e + 3, e + 3, e + 3});
    glob_ref_table(img, "PeriodTiedBannerList",
              {e, e, e + 1, e + 2, PERIOD_TIED_BANNER, PERIOD_BANNERS + 4, PERIOD_BANNERS + 5, PERIOD_BANNERS + 6});

    glob_ref_table(img, "ShotPercentDigitList", record_run(SHOT_PERCENT_DIGITS, 10));

    const std::vector<int> big_digits = font_digits(4), shot_digits = font_digits(6);
    glob_ref_table(img, "BigClockDigitList", big_digits);
    glob_ref_table(img, "ShotClockDigitList", shot_digits);
    // Digit 0 serves as the starting image wherever a layout list below places a digit.
    const Addr big0 = glob(big_digits[0]), shot0 = glob(shot_digits[0]);

    const Addr number = glob(NUMBER_HEADER);
    layout_list(img, "ClockPanelLayoutList",
                {{185, 23, 894, glob(CLOCK_DIGITS)}, {197, 23, 894, number}, {169, 11, 894, number}, {213, 11, 894, number}});
    layout_list(img, "BigClockLayoutList",
                {{-8, 231, 5010, glob(BIG_CLOCK_LABEL)}, {269, 230, 5020, big0}, {284, 230, 5020, big0}, {294, 230, 5020, big0}});
    // The digit at x 294 comes first here but last in the minute form, so the entry order is not
    // left to right. The wider gap, 278 to 294, leaves room for the point.
    layout_list(img, "BigClockLastMinuteLayoutList",
                {{-8, 231, 5010, glob(BIG_CLOCK_LAST_MINUTE_LABEL)}, {294, 230, 5020, big0}, {268, 230, 5020, big0},
                 {278, 230, 5020, big0}});
    const Addr frame = glob(SHOT_CLOCK_FRAME);
    layout_list(img, "ShotClockRightLayoutList", {{317, 224, 5000, frame}, {323, 217, 5000, shot0}, {344, 217, 5000, shot0}});
    // The same layout as the right-hand list moved 289 to the left; change both together.
    layout_list(img, "ShotClockLeftLayoutList", {{28, 224, 5000, frame}, {34, 217, 5000, shot0}, {55, 217, 5000, shot0}});

    // Where the four stand when side 1 (first set) or side 2 inbounds a period.
    struct Spot {
        int player, depth, x, facing;
    };
    // The second set mirrors the first about x 8192, as 16384 - 7777 = 8607, with the depths kept,
    // the facings 0x20 and 0x60 exchanged and the players reassigned.
    const Spot spots[8] = {{0, 1129, 7777, 0x20}, {1, 1154, 7847, 0x60}, {2, 1094, 7962, 0x60}, {3, 1214, 7962, 0x60},
                           {3, 1129, 8607, 0x60}, {2, 1154, 8537, 0x20}, {0, 1094, 8422, 0x20}, {1, 1214, 8422, 0x20}};
    img.align(4);
    img.begin_table("PeriodStartPlacement");
    for (const Spot& s : spots) {
        img.add_record("PeriodStartPlacement", img.here());
        for (int v : {s.player, s.depth, s.x, s.facing}) img.put_u32(static_cast<u32>(v));
    }
    img.end_table("PeriodStartPlacement");

    img.align(4);
    img.begin_table("GoaltendBannerStyle");
    put_text_style(img, 0, 9, 0, 131, 77, 392, "kern_next_char");
    // The two strings follow the style directly, each closed by its own zero byte.
    kerned(img, "GOAL", {-1, -5, 3});
    kerned(img, "TENDING", {-6, -6, -6, -2, -5, -3});
    img.end_table("GoaltendBannerStyle");

    img.align(4);
    img.begin_table("GameOverTextStyles");
    for (const auto& [word, y] : {std::pair{"GAME", 57}, std::pair{"OVER", 128}}) {
        // A word and its zero take 5 bytes, so the second style needs aligning again, and before
        // its record address is taken.
        img.align(4);
        img.add_record("GameOverTextStyles", img.here());
        put_text_style(img, 7, 6, 0, 200, y, 568);
        for (const char* c = word; *c; ++c) img.put_u8(static_cast<u8>(*c));
        img.put_u8(0);
    }
    img.end_table("GameOverTextStyles");
}
