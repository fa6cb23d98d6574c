// The league's tables: name plates, lineups, roster and hidden records,
// ratings, head lists, created-player heads and uniforms, team names, the
// team wheel, logos and the computer's opponent order.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "content/roster_records.h"
#include "content/scale_tables.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"
#include "tools/contentgen/players/colours.h"
#include "tools/contentgen/players/roster_tables.h"
#include "tools/contentgen/text/fonts.h"

namespace {

const int kSpeedValue[11] = {4098, 4164, 4230, 4296, 4362, 4428, 4494, 4560, 4724, 4806, 4888};
const int kShootingValue[12] = {860, 890, 920, 970, 1040, 1070, 1080, 1100, 1130, 1150, 1200, 1201};

int clampi(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The select screens' figures and the records are separate content: in
// these rows the record plays a notch off the figure the screens show, in
// the columns listed.
struct OffRow {
    int row;
    std::vector<int> columns;
};
const OffRow kOffRows[] = {{16, {0, 4}}, {33, {2, 5}}, {50, {1, 3}}, {59, {6}},
                           {81, {3, 7}}, {106, {0, 2}}, {110, {5}}, {143, {4, 1}}};

// The ratings a roster record is written from.
PlayerRatings record_ratings(int r) {
    PlayerRatings pr = ratings_of(r);
    for (const OffRow& o : kOffRows)
        if (o.row == r)
            for (int c : o.columns) pr.rating[c] += pr.rating[c] < 10 ? 1 : -1;  // stays inside every field's range
    return pr;
}

}  // namespace

PlayerRatings ratings_of(int r) {
    const LeaguePlayer& p = league_players().at(r);
    // speed, power, shooting, dunks, steal, block, pass, eighth; then height and width class
    struct Base { int v[8]; int height, width; };
    static const Base by_style[4] = {
        {{8, 3, 7, 4, 7, 2, 8, 6}, 5, 1},    // guard: quick, passes, steals
        {{7, 5, 7, 6, 5, 4, 6, 5}, 10, 2},   // wing: shoots and finishes
        {{5, 7, 5, 7, 4, 6, 4, 5}, 15, 3},   // forward: strong, dunks
        {{4, 9, 3, 8, 3, 8, 3, 4}, 20, 4},   // centre: power and blocks
    };
    const int s = p.style == Style::Guard ? 0 : p.style == Style::Wing ? 1 : p.style == Style::Forward ? 2 : 3;
    const Base& b = by_style[s];
    Rng rng(static_cast<u64>(r) * 7919 + 13);
    PlayerRatings out{};
    static const int lo[8] = {3, 1, 1, 0, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i) out.rating[i] = clampi(b.v[i] + rng.range(-2, 1) + p.star, lo[i], 10);
    out.height_class = clampi(b.height + rng.range(-2, 3), 0, 23);
    out.width_class = s == 0 ? rng.range(0, 2) == 1 ? 1 : 0 : clampi(b.width + rng.range(-1, 0), 0, 4);
    out.skill_base = clampi(-6 + 3 * p.star + rng.range(-3, 2), -11, 5);
    return out;
}

namespace {

void put_record(ImageBuilder& img, int scale, const PlayerRatings& pr, int head_pal, int head_list, const std::array<int, 8>& u) {
    const auto* v = pr.rating;
    img.put_record_ref("ScaleTableList", static_cast<u32>(scale));
    img.put_u16(static_cast<u16>(kSpeedValue[v[0]]));
    img.put_u16(static_cast<u16>(kShootingValue[v[2]]));
    img.put_s16(static_cast<s16>(v[3]));  // dunk
    img.put_s16(static_cast<s16>(v[5]));  // block
    img.put_s16(static_cast<s16>(v[4]));  // steal
    img.put_s16(static_cast<s16>(pr.skill_base));
    img.put_record_ref("PaletteTable", static_cast<u32>(head_pal));
    for (int i = 0; i < 4; ++i) img.put_record_ref("PaletteTable", static_cast<u32>(u[i]));
    img.put_record_ref("HeadImageListTable", static_cast<u32>(head_list));
    img.put_s16(static_cast<s16>(v[6]));  // pass
    img.put_s16(static_cast<s16>(v[1]));  // power
    img.put_s16(static_cast<s16>(v[7]));  // eighth
    for (int i = 4; i < 8; ++i) img.put_record_ref("PaletteTable", static_cast<u32>(u[i]));
}

void pointer_list(ImageBuilder& img, const std::string& name, const std::string& target, const std::vector<int>& records) {
    img.begin_table(name);
    for (int n : records) {
        img.add_record(name, img.here());
        img.put_record_ref(target, static_cast<u32>(n));
    }
    img.end_table(name);
}

}  // namespace

void build_roster_tables(Gen& g) {
    ImageBuilder& img = g.img;
    const Cast& c = cast();
    const PlayerPalettes& pal = player_palettes(g);
    const auto& hidden = league_hidden();
    img.align(4);

    // Name plates by row, then a zero dword.
    img.begin_table("NamePlateTable");
    for (int r = 0; r < ROSTER_PLAYERS; ++r) {
        img.add_record("NamePlateTable", img.here());
        img.put_record_ref("NamePlateImageTable", static_cast<u32>(c.roster_plate[r]));
    }
    img.put_u32(0);
    img.end_table("NamePlateTable");

    // The 20 ordered pairs of each team's members, first member major.
    auto pairs = [] {
        std::vector<std::pair<int, int>> p;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                if (i != j) p.push_back({i, j});
        return p;
    }();
    img.begin_table("LineupTable");
    for (int t = 0; t < LEAGUE_TEAMS; ++t)
        for (auto [i, j] : pairs) {
            img.add_record("LineupTable", img.here());
            img.put_record_ref("NamePlateImageTable", static_cast<u32>(c.roster_plate[5 * t + i]));
            img.put_record_ref("NamePlateImageTable", static_cast<u32>(c.roster_plate[5 * t + j]));
        }
    img.end_table("LineupTable");
    img.begin_table("LineupPortraitTable");
    for (int t = 0; t < LEAGUE_TEAMS; ++t)
        for (auto [i, j] : pairs) {
            img.add_record("LineupPortraitTable", img.here());
            img.put_record_ref("PortraitImageTable", static_cast<u32>(c.roster_portrait[5 * t + i]));
            img.put_record_ref("PortraitImageTable", static_cast<u32>(c.roster_portrait[5 * t + j]));
        }
    img.end_table("LineupPortraitTable");

    // Roster records: 145 players, then 11 uniform sources for created players.
    const int teams_uniforms = LEAGUE_TEAMS;
    img.begin_table("PlayerRosterTable");
    for (int r = 0; r < ROSTER_PLAYERS; ++r) {
        const PlayerRatings pr = record_ratings(r);
        img.add_record("PlayerRosterTable", img.here());
        const int list = c.roster_list[r];
        put_record(img, scale_body_table(pr.height_class, pr.width_class), pr, pal.head[list], list, pal.uniform[r / 5]);
    }
    for (int k = 0; k < 11; ++k) {
        PlayerRatings src{};
        const int fixed[8] = {8, 2, 8, 3, 7, 4, 5, 8};  // speed 4,724, shooting 1,130
        std::copy(fixed, fixed + 8, src.rating);
        src.skill_base = -5;
        img.add_record("PlayerRosterTable", img.here());
        const int u = k == 0 ? teams_uniforms - 1 : teams_uniforms + k - 1;
        put_record(img, 63, src, pal.head[c.roster_list[142]], c.roster_list[142], pal.uniform[u]);
    }
    img.end_table("PlayerRosterTable");

    img.begin_table("RosterTable");
    for (int t = 0; t < LEAGUE_TEAMS; ++t) {
        img.add_record("RosterTable", img.here());
        img.put_record_ref("PlayerRosterTable", static_cast<u32>(5 * t));
    }
    img.end_table("RosterTable");

    // Created-player uniforms: five teams, the own-team stand-in, the other
    // 24 teams, the ten extra sets, and five more repeating the first five.
    std::vector<int> choice = {0, 5, 10, 15, 20, 145};
    for (int t = 5; t < LEAGUE_TEAMS; ++t) choice.push_back(5 * t);
    for (int k = 146; k <= 155; ++k) choice.push_back(k);
    for (int k = 0; k < 5; ++k) choice.push_back(choice[k]);
    pointer_list(img, "UniformChoiceTable", "PlayerRosterTable", choice);

    // Hidden characters: their own strengths; alter egos play a notch above
    // the roster player they are.
    img.begin_table("HiddenRosterTable");
    for (int h = 0; h < HIDDEN_CHARACTERS; ++h) {
        const HiddenCharacter& ch = hidden[h];
        PlayerRatings pr;
        if (ch.roster_row >= 0) {
            pr = ratings_of(ch.roster_row);
            for (int i = 0; i < 8; ++i) pr.rating[i] = clampi(pr.rating[i] + 1, 0, 10);
            pr.skill_base = clampi(pr.skill_base + 2, -11, 5);
        } else {
            Rng rng(static_cast<u64>(h) * 31 + 7);
            for (int i = 0; i < 8; ++i) pr.rating[i] = rng.range(i == 0 ? 5 : 3, 10);
            pr.height_class = rng.range(2, 23);
            pr.width_class = rng.range(0, 4);
            pr.skill_base = rng.range(-2, 5);
        }
        img.add_record("HiddenRosterTable", img.here());
        const int list = c.hidden_list[h];
        const int team = ch.roster_row >= 0 ? ch.roster_row / 5 : h % LEAGUE_TEAMS;
        put_record(img, scale_body_table(pr.height_class, pr.width_class), pr, pal.head[list], list, pal.uniform[team]);
    }
    img.end_table("HiddenRosterTable");

    img.begin_table("PlayerRatingTable");
    for (int r = 0; r < ROSTER_PLAYERS; ++r) {
        img.add_record("PlayerRatingTable", img.here());
        const PlayerRatings pr = ratings_of(r);
        for (int v : pr.rating) img.put_u16(static_cast<u16>(v));
    }
    img.end_table("PlayerRatingTable");

    std::vector<int> bars;
    for (int i = 0; i < 12; ++i) bars.push_back(RATING_BAR_FIRST + std::min(i, 10));
    pointer_list(img, "RatingBarImageList", "GlobImageTable", bars);

    // Height and weight of a created player: 11 row pointers, then the rows.
    static const int height_of[11] = {0, 2, 4, 5, 7, 9, 13, 16, 19, 21, 23};
    static const int width_of[6] = {1, 1, 2, 0, 3, 4};
    img.begin_table("HeightWeightScaleTable");
    const Addr rows = img.here() + 11 * 4;
    for (int h = 0; h < 11; ++h) img.put_u32(rows + 24u * h);
    for (int h = 0; h < 11; ++h)
        for (int w = 0; w < 6; ++w) img.put_record_ref("ScaleTableList", static_cast<u32>(scale_body_table(height_of[h], width_of[w])));
    img.end_table("HeightWeightScaleTable");

    // Created-player heads: list, palette and portrait by head number.
    std::vector<int> heads(c.created_list, c.created_list + 57), head_pals, portraits(c.created_portrait, c.created_portrait + 57);
    for (int l : heads) head_pals.push_back(pal.head[l]);
    pointer_list(img, "CreatedHeadTable", "HeadImageListTable", heads);
    pointer_list(img, "CreatedHeadPaletteTable", "PaletteTable", head_pals);
    pointer_list(img, "CreatedPortraitList", "PortraitImageTable", portraits);

    pointer_list(img, "HiddenNamePlateList", "NamePlateImageTable", std::vector<int>(c.hidden_plate, c.hidden_plate + 57));
    std::vector<int> hp(c.hidden_portrait, c.hidden_portrait + 57);
    hp.push_back(hp[1]);
    hp.push_back(hp[1]);
    pointer_list(img, "HiddenPortraitList", "PortraitImageTable", hp);

    // Names and PINs in the form the entry writes: letters 1-26 ('!' 27),
    // 0 after a short name; digit d as d + 1.
    img.begin_table("HiddenNameCodeTable");
    std::set<std::string> seen;
    for (int h = 0; h < HIDDEN_CHARACTERS; ++h) {
        const HiddenCharacter& ch = hidden[h];
        img.add_record("HiddenNameCodeTable", img.here());
        const std::string code = ch.code, pin = ch.pin;
        if (code.size() > 6 || pin.size() != 4 || !seen.insert(code + "/" + pin).second)
            throw std::runtime_error("hidden character " + std::to_string(h) + " has a bad or repeated code");
        for (int i = 0; i < 6; ++i) {
            const char l = i < static_cast<int>(code.size()) ? code[i] : 0;
            img.put_u8(l == '!' ? 27 : l ? static_cast<u8>(l - 'A' + 1) : 0);
        }
        for (char d : pin) img.put_u8(static_cast<u8>(d - '0' + 1));
    }
    img.end_table("HiddenNameCodeTable");

    // Team names: 29 pointer pairs, then the strings.
    img.begin_table("TeamNameTable");
    const Addr strings = img.here() + 8 * LEAGUE_TEAMS;
    Addr at = strings;
    std::vector<std::string> texts;
    for (const LeagueTeam& t : league_teams()) {
        img.add_record("TeamNameTable", img.here());
        for (std::string s : {std::string(t.city), std::string(t.nickname)}) {
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            img.put_u32(at);
            at += static_cast<Addr>(s.size() + 1);
            texts.push_back(s);
        }
    }
    // The match-up prints cities in font 4 and nicknames in font 6, the
    // showcase both in font 6.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % 2 == 0) require_glyphs(4, texts[i], "a team's city");
        require_glyphs(6, texts[i], "a team's name");
        img.put_bytes(texts[i].c_str(), texts[i].size() + 1);
    }
    img.end_table("TeamNameTable");
    img.align(2);

    img.begin_table("TeamOrderList");
    for (int t : {27, 19, 25, 5, 14, 15, 1, 11, 16, 6, 8, 22, 28, 21, 20, 2, 13, 0, 4, 7, 17, 10, 9, 12, 26, 23, 18, 24, 3}) {
        img.add_record("TeamOrderList", img.here());
        img.put_s16(static_cast<s16>(t));
    }
    img.put_s16(-1);
    img.end_table("TeamOrderList");

    img.begin_table("LetterLineupList");
    for (int v : {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 3, 0, 0, 0, 3, 1, 1}) {
        img.add_record("LetterLineupList", img.here());
        img.put_s16(static_cast<s16>(v));
    }
    img.end_table("LetterLineupList");

    // The wheel: teams 25-28, 0-28, 0-6, so seven rows never wrap.
    img.begin_table("TeamWheelTable");
    for (int e = 0; e < 40; ++e) {
        const int t = e < 4 ? 25 + e : e < 33 ? e - 4 : e - 33;
        img.add_record("TeamWheelTable", img.here());
        img.put_record_ref("TeamNameImageTable", static_cast<u32>(t));
        img.put_u16(static_cast<u16>(t));
    }
    img.end_table("TeamWheelTable");
    img.align(4);

    // Logos: frames are family records 0 and 1, team t's logo record t + 2;
    // the special team 29 shows team 28's.
    std::vector<int> logos;
    for (int t = 0; t < 30; ++t) logos.push_back(2 + std::min(t, 28));
    pointer_list(img, "TeamLogoList", "TeamLogoImageTable", logos);
}
