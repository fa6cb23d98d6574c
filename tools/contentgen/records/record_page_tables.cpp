// The tables of the record pages: the ranking orders and page printers of
// the attract sequence's record tables with their styles, row palettes,
// titles and pulse, the record statistics pages and cards.
#include <cmath>
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/records/record_tables.h"
#include "tools/contentgen/text/fonts.h"
#include "tools/contentgen/text/glyph_art.h"

namespace {

constexpr int kLabelPalette = 666;
constexpr int kValuePalette = 436;

// Strings back to back, each ended by its 0, each a record of the table;
// font prints them.
void string_records(ImageBuilder& img, const char* name, const std::vector<std::string>& texts, int font) {
    img.begin_table(name);
    for (const std::string& s : texts) {
        require_glyphs(font, s, name);
        img.add_record(name, img.here());
        img.put_bytes(s.c_str(), s.size() + 1);
    }
    img.end_table(name);
}

void code_list(ImageBuilder& img, const char* name, const std::vector<const char*>& routines, CodeKind kind) {
    img.align(4);
    img.begin_table(name);
    for (const char* r : routines) {
        img.add_record(name, img.here());
        if (r) img.put_code_ref(r, kind);
        else img.put_u32(0);
    }
    img.end_table(name);
}

void ranking_tables(ImageBuilder& img) {
    // By record table: its order (none for the world records) and printer.
    code_list(img, "RankingSortList",
              {"rank_sort_overall", "rank_sort_teams", nullptr, "rank_sort_percentage", "rank_sort_wins",
               "rank_sort_scored", "rank_sort_allowed", "rank_sort_games", "rank_sort_streak"},
              CodeKind::Routine);
    code_list(img, "RankingPageList",
              {"ranking_page_best_overall", "ranking_page_champions", "ranking_page_world_records",
               "ranking_page_winners", "ranking_page_winners", "ranking_page_scored", "ranking_page_allowed",
               "ranking_page_experience", "ranking_page_streak"},
              CodeKind::Stretch);

    // Row 1 of the lists in the colour-cycling palette, the rest plain.
    img.align(4);
    img.begin_table("RankingRowPaletteList");
    img.add_record("RankingRowPaletteList", img.here());
    img.put_game_var("cycle_palette");
    for (int row = 2; row <= 8; ++row) {
        img.add_record("RankingRowPaletteList", img.here());
        img.put_record_ref("PaletteTable", 552);
    }
    img.end_table("RankingRowPaletteList");
    img.begin_table("ChampionRowPaletteList");
    for (int p : {569, 562, 562}) {
        img.add_record("ChampionRowPaletteList", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(p));
    }
    img.end_table("ChampionRowPaletteList");

    text_style_table(img, "RankingTopNameStyle", 7, 10, 0, 200, 60, 569);
    text_style_table(img, "RankingHeadingStyle", 10, 6, 0, 215, 140, kLabelPalette);
    text_style_table(img, "RankingListStyle", 5, 6, 0, 200, 50, 560);
    text_style_table(img, "RankingChampionStyle", 7, 6, 2, 200, 50, 569);
    text_style_table(img, "WorldRecordLabelStyle", 10, 6, 0, 200, 58, kValuePalette);
    img.align(4);
    img.begin_table("WorldRecordHolderStyles");
    for (int y : {68, 108, 148, 188}) {
        img.add_record("WorldRecordHolderStyles", img.here());
        put_text_style(img, 6, 6, 0, 200, y, 577);
    }
    img.end_table("WorldRecordHolderStyles");

    // The best player's column headings: two lines, a gap, two lines.
    const std::string heading = std::string("  WIN         WIN      WIN   DEFENSIVE  OFFENSIVE") + '\1' +
                                "RECORD    STREAK   AVG.     RANK       RANK  " + "\1\1\1\1" +
                                "AVG. PTS.   AVG. PTS.      TEAMS       GAMES  " + '\1' +
                                " SCORED     ALLOWED    DEFEATED     PLAYED  ";
    string_records(img, "RankingHeadingText", {heading}, 10);
    // World-record labels, top to bottom.
    string_records(img, "WorldRecordLabelList", {"WINSTREAK", "POINTS IN GAME", "ASSISTS IN GAME", "REBOUNDS IN GAME"}, 10);
}

void record_table_tables(ImageBuilder& img) {
    const std::vector<std::string> titles = {"BEST OVERALL PLAYER", "GRAND CHAMPIONS", "WORLD RECORDS",
                                             "GREATEST PLAYERS", "BIGGEST WINNERS", "BEST OFFENSIVE PLAYERS",
                                             "BEST DEFENSIVE PLAYERS", "EXPERIENCED PLAYERS", "CURRENT WINNING STREAK"};
    const std::vector<std::string> subtitles = {"(all stats based on 4 games minimum)", "(defeated all 29 zbl teams)",
                                                "(best individual records)", "(best win percentage)", "(most games won)",
                                                "(avg. team pts. scored per game)", "(avg. team pts. allowed per game)",
                                                "(most games played)", "(consecutive wins)"};
    string_records(img, "RecordTableTitleList", titles, 6);
    string_records(img, "RecordTableSubtitleList", subtitles, 10);
    text_style_table(img, "RecordTableTitleStyle", 6, 6, 0, 200, 7, 578);
    text_style_table(img, "RecordTableSubtitleStyle", 10, 7, 0, 200, 32, kLabelPalette);

    // Scale pairs the rows pulse through (x and y equal, 256 full size).
    img.align(4);
    img.begin_table("RecordPulseList");
    for (int s : {242, 228, 214, 200, 186, 172, 186, 200, 214, 228, 242, 256}) img.put_u32(static_cast<u32>(s << 16 | s));
    img.put_u32(0);
    img.end_table("RecordPulseList");
}

void record_page_text_tables(ImageBuilder& img) {
    string_records(img, "HeldCountTextList", {"NONE", "1", "2", "3", "4"}, 3);
    // The statistics pages: font 3, labels and values; the team lists.
    text_style_table(img, "RecordPageStyle", 3, 5, 0, 0, 28, kLabelPalette);
    text_style_table(img, "RecordTeamNameStyle", 10, 5, 0, 0, 0, kValuePalette);
    // The record card: text column and name x of players 1-4.
    img.align(4);
    img.begin_table("RecordCardColumnList");
    const int text_x[4] = {54, 150, 248, 344}, name_x[4] = {60, 151, 254, 345};
    for (int p = 0; p < 4; ++p) {
        img.add_record("RecordCardColumnList", img.here());
        img.put_s16(static_cast<s16>(text_x[p]));
        img.put_s16(static_cast<s16>(name_x[p]));
    }
    img.end_table("RecordCardColumnList");
    text_style_table(img, "RecordCardNameStyle", 10, 5, 0, 0, 204, kValuePalette);
    text_style_table(img, "RecordCardTextStyle", 3, 3, 0, 0, 25, kLabelPalette);
    // Played when a statistics page is turned.
    img.align(4);
    img.begin_table("RecordPageSound");
    img.put_record_ref("SoundCallTable", 130);
    img.end_table("RecordPageSound");
}

// Rows 2-8 of the lists, and the source of the colour cycle that row 1
// and the titles of other pages run on: 48 colours of gold text, then 63
// that a window of 31 slides over, a hue wheel kept light, so the text
// shimmers through the colours while its shading holds.
void record_palettes(Gen& g) {
    g.palette_set(552, text_palette({200, 225, 255}));
    std::vector<u16> cycle = text_palette({255, 215, 90}, 48);
    for (int i = 0; i < 63; ++i) {
        const double t = i / 63.0;
        const Rgb wheel = {static_cast<int>(128 + 127 * std::cos(6.2832 * t)),
                           static_cast<int>(128 + 127 * std::cos(6.2832 * (t - 1.0 / 3))),
                           static_cast<int>(128 + 127 * std::cos(6.2832 * (t - 2.0 / 3)))};
        cycle.push_back(rgb15(mix(wheel, {255, 255, 255}, 0.35)));
    }
    g.palette_set(1464, cycle);
}

}  // namespace

void build_record_page_tables(Gen& g) {
    record_palettes(g);
    ranking_tables(g.img);
    record_table_tables(g.img);
    record_page_text_tables(g.img);
}
