// The between-games and create-player screen tables: two blocks of text
// styles, layouts, position and image lists, sound-call lists and strings,
// each item in its stored order. Roster and team tables of their own
// families sit between these items in the game's layout; the markers below
// say where.
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"
#include "tools/contentgen/text/fonts.h"

namespace {

struct StyleEntry {
    int font, word_space, gap, x, y, palette;
    const char* routine = nullptr;
};

// A TextStyle in its 20-byte slot: the font's glyph table (FontTable - 0x80),
// spacing, origin, palette and line-start routine.
void put_style(ImageBuilder& img, const StyleEntry& s) {
    img.put_record_ref("FontTableList", static_cast<u32>(s.font), -0x80);
    img.put_s16(static_cast<s16>(s.word_space));
    img.put_s16(static_cast<s16>(s.gap));
    img.put_s16(static_cast<s16>(s.x));
    img.put_s16(static_cast<s16>(s.y));
    img.put_record_ref("PaletteTable", static_cast<u32>(s.palette));
    if (s.routine) img.put_code_ref(s.routine, CodeKind::Routine);
    else img.put_u32(0);
}
void style_table(ImageBuilder& img, const char* name, const StyleEntry& s) {
    img.begin_table(name);
    put_style(img, s);
    img.end_table(name);
}

// Whole pixels in 16.16, or plain pixels.
void fixed_list(ImageBuilder& img, const char* name, const std::vector<int>& v, bool fixed = true) {
    img.begin_table(name);
    for (int x : v) {
        img.add_record(name, img.here());
        img.put_u32(static_cast<u32>(fixed ? x << 16 : x));
    }
    img.end_table(name);
}

void ref_list(ImageBuilder& img, const char* name, const char* table, const std::vector<int>& records) {
    img.begin_table(name);
    for (int n : records) {
        img.add_record(name, img.here());
        img.put_record_ref(table, static_cast<u32>(n));
    }
    img.end_table(name);
}

// Strings back to back, each ended by its 0, each a record of the list.
struct NamedText {
    const char* name;
    const char* text;
    int font;
};
void strings(ImageBuilder& img, const char* name, const std::vector<NamedText>& texts) {
    img.begin_table(name);
    for (const auto& [inner, s, font] : texts) {
        img.add_record(name, img.here());
        text_table(img, inner, s, font);
    }
    img.end_table(name);
}

// A kerned line {s16 x, u32 palette, PrintString}: a letter with a step
// after it is followed by a 1 byte and the signed step.
struct KernedLine {
    int x, palette;
    const char* text;
    std::vector<std::pair<int, int>> steps;  // (letter index, step after it)
};
void put_kerned_string(ImageBuilder& img, const KernedLine& l) {
    const std::string t = l.text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        img.put_u8(static_cast<u8>(t[i]));
        if (i + 1 == t.size()) break;
        for (const auto& [at, step] : l.steps)
            if (at == static_cast<int>(i) && step != 0) {
                img.put_u8(1);
                img.put_u8(static_cast<u8>(static_cast<s8>(step)));
            }
    }
    img.put_u8(0);
}
void put_kerned_line(ImageBuilder& img, const KernedLine& l) {
    require_glyphs(0, l.text, "a grand champion line");
    img.put_s16(static_cast<s16>(l.x));
    img.put_record_ref("PaletteTable", static_cast<u32>(l.palette));
    put_kerned_string(img, l);
}

// The grand champion's closing text, one record per line, ended by 4000.
void champion_text(ImageBuilder& img) {
    const std::vector<KernedLine> lines = {
        {0, 391, "", {}},
        {67, 391, "YOU HAVE", {{0, -5}, {1, -2}, {2, 1}, {3, 1}, {4, -7}, {5, 2}, {6, -7}}},
        {62, 391, "DEFEATED", {{0, -5}, {1, -6}, {2, -6}, {3, -6}, {4, 1}, {5, -6}, {6, -5}}},
        {100, 391, "ALL 29", {{1, -1}, {2, 2}, {4, -1}}},
        {38, 391, "ZBL TEAMS", {{0, -6}, {1, -5}, {2, 1}, {4, -6}, {5, -6}, {6, 1}, {7, -4}}},
        {0, 391, "", {}},
        {113, 391, "BUT A", {{0, -3}, {1, -1}}},
        {74, 391, "GREATER", {{0, -4}, {1, -5}, {2, -7}, {4, -6}, {5, -5}}},
        {42, 391, "CHALLENGE", {{0, -4}, {1, -6}, {4, -2}, {5, -5}, {6, -3}, {7, -4}}},
        {83, 391, "AWAITS", {{0, 1}, {1, -11}, {2, 1}, {4, -5}}},
        {0, 391, "", {}},
        {87, 391, "COMING", {{0, -3}, {1, -3}, {2, -5}, {3, -5}, {4, -4}}},
        {121, 391, "SOON", {{0, -3}, {1, -2}, {2, -4}}},
        {0, 391, "", {}},
        // The coming game's title.
        {134, 392, "THE", {{0, -6}, {1, -7}}},
        {55, 392, "SKYBRAWL", {{0, -3}, {1, -5}, {2, -6}, {3, -4}, {4, -5}, {5, 1}, {6, -11}}},
        {53, 392, "ROOFTOPS", {{0, -5}, {1, -2}, {2, -4}, {3, -6}, {4, -2}, {5, -4}, {6, -3}}},
        {0, 391, "", {}},
        {45, 391, "AVAILABLE", {{0, 2}, {1, -14}, {2, 1}, {3, -6}, {4, -2}, {6, -4}, {7, -1}}},
        {121, 391, "SOON", {{0, -3}, {1, -2}, {2, -4}}},
        {0, 391, "", {}},
        {44, 391, "THANK YOU", {{0, -6}, {1, -7}, {3, -6}, {6, -6}, {7, -2}}},
        {27, 391, "FOR PLAYING", {{0, -4}, {1, -4}, {4, -4}, {5, -2}, {6, 1}, {7, -5}, {8, -5}, {9, -4}}},
    };
    img.align(4);
    img.begin_table("ChampionTextList");
    const Addr first = img.here() + 4 * static_cast<u32>(lines.size() + 1);
    Addr at = first;
    std::vector<Addr> starts;
    for (const KernedLine& l : lines) {
        starts.push_back(at);
        at += 6 + static_cast<u32>(std::char_traits<char>::length(l.text)) + 1;
        for (const auto& [i, s] : l.steps)
            if (s != 0 && i + 1 < static_cast<int>(std::char_traits<char>::length(l.text))) at += 2;
    }
    for (Addr a : starts) {
        img.add_record("ChampionTextList", img.here());
        img.put_u32(a);
    }
    img.put_u32(4000);
    for (const KernedLine& l : lines) put_kerned_line(img, l);
    if (img.here() != at) throw std::runtime_error("champion text lines misplaced");
    img.end_table("ChampionTextList");
    img.align(4);
}

// The winning team's nickname over the court, by team: its start x and
// the kerned string. A league nickname is centred as the large capitals
// print it, letters drawn closer where it would not fit the screen.
void winner_banners(ImageBuilder& img) {
    constexpr int kFont = 0, kWordSpace = 14, kWidest = 380;
    img.begin_table("WinnerBannerTable");
    for (int t = 0; t < LEAGUE_TEAMS; ++t) {
        std::string name = league_teams()[t].nickname;
        for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int width = 0, letters = 0;
        for (char ch : name) width += ch == ' ' ? kWordSpace : (++letters, font_glyph_width(kFont, ch));
        const int squeeze = width > kWidest && letters > 1 ? (width - kWidest + letters - 2) / (letters - 1) : 0;
        KernedLine line{0, 0, nullptr, {}};
        for (int i = 0; i + 1 < static_cast<int>(name.size()); ++i)
            if (squeeze && name[i] != ' ' && name[i + 1] != ' ') line.steps.push_back({i, -squeeze}), width -= squeeze;
        img.add_record("WinnerBannerTable", img.here());
        img.put_u16(static_cast<u16>(200 - width / 2));
        line.text = name.c_str();
        require_glyphs(kFont, name, "a winner banner");
        put_kerned_string(img, line);
    }
    img.add_record("WinnerBannerTable", img.here());
    img.put_u16(29);
    put_kerned_string(img, {0, 0, "THE CHAMPS", {{0, -6}, {1, -6}, {4, -4}, {5, -6}, {6, 2}, {7, -5}, {8, -2}}});
    img.end_table("WinnerBannerTable");
    img.align(4);
}

void between_games_block(Gen& g) {
    ImageBuilder& img = g.img;
    champion_text(img);
    winner_banners(img);
    // The champion screen's last closing-text line {x, palette, kerned
    // string}: an empty line.
    img.begin_table("ChampionClosingLine");
    img.put_s16(45);
    img.put_record_ref("PaletteTable", 391);
    img.put_u8(0);
    img.end_table("ChampionClosingLine");
    img.align(4);
    put_screen_layout(g, "ChampionLayout");
    put_screen_layout(g, "FinalResultsLayout");
    style_table(img, "FinalResultsTitleStyle", {6, 10, 0, 200, 7, 578});
    style_table(img, "BoxScoreTotalsStyle", {4, 8, 0, 364, 205, 436});
    style_table(img, "ChampionTextStyle", {0, 14, 0, 200, 60, 391, "kern_next_char"});
    // The digits 1-10, read as entry n of a list that starts one dword
    // earlier, on the style's routine word: entry 0 is never an image.
    const Addr routine_word = img.here() - 4;
    img.add_record("CountdownDigitList", routine_word);
    for (int d = 1; d <= 10; ++d) {
        img.add_record("CountdownDigitList", img.here());
        img.put_record_ref("GlobImageTable", static_cast<u32>(1177 + d));
    }
    img.add_symbol("CountdownDigitList", routine_word, img.here() - routine_word);
    // (LetterLineupList, TeamOrderList, RatingBarImageList)
    fixed_list(img, "JoinSlotXList", {55, 150, 249, 344});
    fixed_list(img, "SidePromptXList", {101, 295});
    ref_list(img, "StatHeaderImageList", "GlobImageTable", {3174, 3175, 3176, 3177});
    img.begin_table("StatHeaderPositionList");
    const Addr sets = img.here() + 8;
    for (int s = 0; s < 2; ++s) {
        img.add_record("StatHeaderPositionList", img.here());
        img.put_u32(sets + 32u * s);
    }
    const int points[2][4][2] = {{{13, 103}, {179, 103}, {208, 103}, {374, 103}},
                                 {{12, 168}, {178, 168}, {208, 168}, {374, 168}}};
    for (const auto& set : points)
        for (const auto& p : set) {
            img.put_u32(static_cast<u32>(p[0] << 16));
            img.put_u32(static_cast<u32>(p[1] << 16));
        }
    img.end_table("StatHeaderPositionList");
    // (HiddenNamePlateList, HiddenPortraitList, TeamLogoList, TeamWheelTable, PlayerRatingTable)
    put_screen_layout(g, "MatchupLayout");
    put_screen_layout(g, "BuyInLayout");
    // (TeamNameTable)
    img.begin_table("MatchupStyleList");
    const std::pair<const char*, StyleEntry> matchup[] = {
        {"MatchupFavouredStyle", {10, 5, 0, 200, 195, 666}}, {"MatchupTitleStyle", {6, 13, 0, 200, 7, 578}},
        {"MatchupCity1Style", {4, 8, 0, 80, 44, 436}},       {"MatchupNickname1Style", {6, 8, 0, 80, 59, 576}},
        {"MatchupCity2Style", {4, 8, 0, 310, 44, 436}},      {"MatchupNickname2Style", {6, 8, 0, 310, 59, 576}},
    };
    for (const auto& [name, s] : matchup) {
        img.add_record("MatchupStyleList", img.here());
        style_table(img, name, s);
    }
    img.end_table("MatchupStyleList");
    style_table(img, "JoinNameStyle", {10, 5, 0, 200, 208, 543});
    // By min(period, 4): four 66x33 pictures, then one of 75x22.
    ref_list(img, "JoinPeriodImageList", "GlobImageTable", {1398, 1400, 1401, 1402, 2944});
    fixed_list(img, "JoinImageXList", {55, 151, 249, 344});
    fixed_list(img, "JoinNameXList", {56, 149, 250, 342}, false);
    strings(img, "BetweenGamesStringList",
            {{"GameOverPlayers12Text", "PLAYERS 1 - 2", 5}, {"GameOverPlayers34Text", "PLAYERS 3 - 4", 5},
             {"MatchupBasedOnText", "BASED ON STATS:", 10}, {"MatchupFavoredByText", " FAVORED BY ", 10},
             {"MatchupTitleText", "TONIGHT'S MATCHUP", 6}});
    // (team strings, HiddenNameCodeTable)
    text_table(img, "FinalResultsTitleText", "FINAL RESULTS", 6);
    img.align(4);
}

void create_player_block(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    // Entries 1-5: the chooser's heads from right to left, the middle one
    // in front; entry 0 is not read.
    fixed_list(img, "HeadStripDepthList", {80, 80, 81, 85, 81, 80}, false);
    // A rising tone for each attribute value 0-10.
    ref_list(img, "CreatePlayerStepSoundList", "SoundCallTable", {199, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208});
    img.begin_table("PrivilegeItemList");
    for (int k = 0; k < 7; ++k) {
        img.add_record("PrivilegeItemList", img.here());
        img.put_u32(183u << 16);
        img.put_u32(static_cast<u32>(112 + 18 * k) << 16);
        img.put_record_ref("GlobImageTable", 3178);
        img.put_record_ref("GlobImageTable", static_cast<u32>(3179 + k));
    }
    img.end_table("PrivilegeItemList");
    std::vector<int> ticks;
    for (int k = 0; k < 7; ++k) ticks.push_back(103 + 18 * k);
    fixed_list(img, "PrivilegeTickList", ticks);
    // By player: the answer moves (entries 0-3), an answer is taken (4-7).
    const Addr sounds = img.here();
    ref_list(img, "CreatePlayerSoundList", "SoundCallTable", {170, 172, 173, 174, 134, 135, 136, 137});
    img.add_symbol("CreateConfirmMoveSoundList", sounds, 16);
    img.add_symbol("CreateConfirmSoundList", sounds + 16, 16);
    style_table(img, "CreateHeadLabelStyle", {3, 4, 0, 155, 83, 436});
    style_table(img, "CreatePointsLabelStyle", {3, 4, 0, 155, 90, 436});
    strings(img, "CreatePlayerStringList",
            {{"CreateHeadNumberText", "head number:", 3}, {"CreateTotalPointsText", "total points:", 3}, {"CreateSlashText", "/", 3}});
    img.align(4);
    // (CreatedHeadTable, CreatedHeadPaletteTable)
    put_screen_layout(g, "CreatePlayerScreenLayout");
}

}  // namespace

void build_text_tables(Gen& g) {
    build_font_tables(g);
    between_games_block(g);
    create_player_block(g);
}

void put_text_style(ImageBuilder& img, int font, int word_space, int gap, int x, int y, int palette,
                    const char* routine) {
    put_style(img, {font, word_space, gap, x, y, palette, routine});
}

void text_style_table(ImageBuilder& img, const std::string& name, int font, int word_space, int gap, int x, int y, int palette,
                      const char* routine) {
    img.align(4);
    img.begin_table(name);
    put_text_style(img, font, word_space, gap, x, y, palette, routine);
    img.end_table(name);
}

void text_table(ImageBuilder& img, const std::string& name, const std::string& s, int font) {
    require_glyphs(font, s, name);
    img.begin_table(name);
    img.put_bytes(s.c_str(), s.size() + 1);
    img.end_table(name);
}
