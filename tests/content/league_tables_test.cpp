// The league's tables as the build made them: row tables agree, lineups
// are the ordered member pairs, records stay in their ranges, head lists
// and palettes hang together, codes are unique, and the body frames that
// code names by number are what the code expects.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "content/table_image.h"

namespace {

// The tables are installed once for the suite and shared by its tests, so a test must only read
// them; a write would leak into the tests that run after it.
class League : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        table_image_reset_for_tests();
        table_image_install_embedded();
    }
    static const PlayerRosterRecord& roster(u32 n) { return mem_cref<PlayerRosterRecord>(table_record("PlayerRosterTable", n)); }
    // The first halfword of a palette is taken as its number of colours.
    static int colours(Addr palette) { return mem_u16(palette); }
    // A roster record's eight uniform palettes: a1 b1 a2 b2 a3 b3 a4 b4.
    static std::vector<u32> uniform_of(u32 n) {
        const Addr r = table_record("PlayerRosterTable", n);
        std::vector<u32> u;
        // The offsets fall in two runs of four addresses, 20 to 35 and 46 to 61. The second run
        // ends the 62-byte record, so a change to the record layout must change this list as well.
        for (u32 off : {20u, 24u, 28u, 32u, 46u, 50u, 54u, 58u}) u.push_back(mem_u32(r + off));
        return u;
    }
    // Linear search for the player whose name plate is at this address. Gives ~0u when no roster
    // player has it, which the hidden character test relies on.
    static u32 plate_row(Addr plate) {
        for (u32 r = 0; r < ROSTER_PLAYERS; ++r)
            if (mem_u32(table_record("NamePlateTable", r)) == plate) return r;
        return ~0u;
    }
};

TEST_F(League, RowsPlatesAndLineupsAgree) {
    ASSERT_EQ(table_size("NamePlateTable"), 4u * 146);
    // Row 145, after the last player, holds a zero address.
    EXPECT_EQ(mem_u32(table_addr("NamePlateTable") + 4 * 145), 0u);
    std::set<u32> plates;
    for (u32 r = 0; r < ROSTER_PLAYERS; ++r) plates.insert(mem_u32(table_record("NamePlateTable", r)));
    EXPECT_EQ(plates.size(), 145u);
    // Each team takes 160 bytes: five players give 5 * 4 = 20 ordered pairs, and a pair is two
    // 4-byte addresses.
    ASSERT_EQ(table_size("LineupTable"), 29u * 160);
    ASSERT_EQ(table_size("LineupPortraitTable"), 29u * 160);
    const Addr lineups = table_addr("LineupTable"), portraits = table_addr("LineupPortraitTable");
    for (u32 t = 0; t < 29; ++t) {
        int l = 0;
        for (u32 i = 0; i < 5; ++i)
            for (u32 j = 0; j < 5; ++j) {
                // A player is not paired with himself. Skipping before l is raised keeps l dense,
                // from 0 to 19: i = 1, j = 0 is lineup 4 and i = 1, j = 2 is lineup 5.
                if (i == j) continue;
                const Addr e = lineups + 160 * t + 8 * l, p = portraits + 160 * t + 8 * l;
                EXPECT_EQ(plate_row(mem_u32(e)), 5 * t + i) << t << " lineup " << l;
                EXPECT_EQ(plate_row(mem_u32(e + 4)), 5 * t + j) << t << " lineup " << l;
                // the same player shows the same portrait in every lineup
                EXPECT_EQ(mem_u32(p), mem_u32(portraits + 160 * t + 8 * (4 * i)));
                EXPECT_NE(mem_u32(p), mem_u32(p + 4));
                ++l;
            }
    }
    // A team's roster entry is the address of its first player's record, so team 3 points at
    // record 15.
    for (u32 t = 0; t < 29; ++t) EXPECT_EQ(mem_u32(table_record("RosterTable", t)), table_record("PlayerRosterTable", 5 * t));
}

TEST_F(League, RosterRecordsKeepTheirRangesAndFollowTheRatings) {
    ASSERT_EQ(table_size("PlayerRosterTable"), 62u * ROSTER_RECORDS);
    ASSERT_EQ(table_size("HiddenRosterTable"), 62u * HIDDEN_CHARACTERS);
    ASSERT_EQ(table_size("PlayerRatingTable"), 16u * ROSTER_PLAYERS);
    // The record value expected for each rating, indexed by the rating itself: a rating of 8 gives
    // speed 4724 and shooting 1130.
    const u16 speed[11] = {4098, 4164, 4230, 4296, 4362, 4428, 4494, 4560, 4724, 4806, 4888};
    const u16 shooting[12] = {860, 890, 920, 970, 1040, 1070, 1080, 1100, 1130, 1150, 1200, 1201};
    std::set<std::vector<int>> styles;
    std::map<u32, int> off;  // rows where a record field and its rating differ, and how often
    // Range checks shared by roster players and hidden characters; the text passed in only names
    // the failing record.
    auto check = [&](const PlayerRosterRecord& r, const std::string& where) {
        const Addr scale = table_addr("ScaleTableList");
        // Scale tables lie 304 bytes apart. The address must fall on a table boundary, between
        // tables 3 and 123.
        EXPECT_GE(u32{r.scale_table}, scale + 304 * 3) << where;
        EXPECT_LE(u32{r.scale_table}, scale + 304 * 123) << where;
        EXPECT_EQ((r.scale_table - scale) % 304, 0u) << where;
        // These limits match the rating minimums below: speed[3] is 4296 and shooting[1] is 890,
        // while a rating of 10 gives 4888 and 1200.
        EXPECT_TRUE(r.speed_value >= 4296 && r.speed_value <= 4888) << where;
        EXPECT_TRUE(r.shooting_value >= 890 && r.shooting_value <= 1200) << where;
        for (s16 v : {s16{r.dunk_rating}, s16{r.block_rating}, s16{r.steal_rating}, s16{r.power_rating}}) EXPECT_TRUE(v >= 0 && v <= 10) << where;
        EXPECT_TRUE(r.pass_rating >= 1 && r.pass_rating <= 10) << where;
        EXPECT_TRUE(r.skill_base >= -11 && r.skill_base <= 5) << where;
        EXPECT_EQ(colours(r.head_palette), 53) << where;
        for (u32 p : {u32{r.uniform_a1}, u32{r.uniform_b1}}) EXPECT_EQ(colours(p), 25) << where;
        for (u32 p : {u32{r.uniform_a2}, u32{r.uniform_b2}}) EXPECT_EQ(colours(p), 17) << where;
        for (u32 p : {u32{r.uniform_a3}, u32{r.uniform_b3}, u32{r.uniform_a4}, u32{r.uniform_b4}}) EXPECT_EQ(colours(p), 12) << where;
        // the head's views draw with the record's head palette
        for (int v = 1; v <= 16; ++v) EXPECT_EQ(mem_u32(mem_u32(r.head_list + 4 * v) + 14), u32{r.head_palette}) << where;
    };
    for (u32 n = 0; n < ROSTER_PLAYERS; ++n) {
        const PlayerRosterRecord& r = roster(n);
        check(r, "roster " + std::to_string(n));
        const Addr row = table_record("PlayerRatingTable", n);
        auto col = [&](int c) { return mem_u16(row + 2 * c); };
        // Lowest rating allowed in each column, in column order. Speed starts at 3, the fourth and
        // sixth columns may be 0, and the rest start at 1.
        static const int lo[8] = {3, 1, 1, 0, 1, 0, 1, 1};
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(col(c) >= lo[c] && col(c) <= 10) << n << " column " << c;
        // speed, power, shooting, dunks, steal, block, pass, eighth
        const int fields[8] = {r.speed_value, r.power_rating, r.shooting_value, r.dunk_rating,
                               r.steal_rating, r.block_rating, r.pass_rating, r.eighth_rating};
        // What the record would hold if it followed the rating row exactly. Speed and shooting go
        // through the arrays above; the other six ratings are copied as they are.
        const int follow[8] = {speed[col(0)], col(1), shooting[col(2)], col(3), col(4), col(5), col(6), col(7)};
        for (int c = 0; c < 8; ++c)
            if (fields[c] != follow[c]) off[n]++;
        // the same team wears the same uniform
        EXPECT_EQ(uniform_of(n), uniform_of(n - n % 5)) << n;
        // Four values together make up a style, so two players count as one style only when all
        // four agree.
        styles.insert({int{r.speed_value}, int{r.power_rating}, int{r.block_rating}, int(r.scale_table)});
    }
    EXPECT_GT(styles.size(), 100u);  // teams play differently
    // the two tables are separate content: 14 of the 1,160 pairs differ, in eight rows
    int pairs = 0;
    for (auto [n, k] : off) pairs += k;
    EXPECT_EQ(pairs, 14);
    // A key enters the map only when a field differs, so the keys are exactly the rows with a
    // mismatch. Changing a rating or a record on one side only alters the count or this set.
    std::set<u32> rows;
    for (auto [n, k] : off) rows.insert(n);
    EXPECT_EQ(rows, (std::set<u32>{16, 33, 50, 59, 81, 106, 110, 143}));
    for (u32 n = 0; n < HIDDEN_CHARACTERS; ++n)
        check(mem_cref<PlayerRosterRecord>(table_record("HiddenRosterTable", n)), "hidden " + std::to_string(n));
    // the created players' uniform sources
    std::set<u32> uniforms;
    // These records share one set of ratings and the head of record 142, a player of the last
    // team; they differ in their uniforms.
    for (u32 n = 145; n < ROSTER_RECORDS; ++n) {
        const PlayerRosterRecord& r = roster(n);
        EXPECT_EQ(u32{r.scale_table}, table_addr("ScaleTableList") + 304 * 63);
        EXPECT_EQ(u16{r.speed_value}, 4724);
        EXPECT_EQ(u16{r.shooting_value}, 1130);
        EXPECT_EQ(std::vector<int>({r.dunk_rating, r.block_rating, r.steal_rating, r.skill_base, r.pass_rating, r.power_rating, r.eighth_rating}),
                  std::vector<int>({3, 4, 7, -5, 5, 2, 8}));
        EXPECT_EQ(u32{r.head_list}, u32{roster(142).head_list});
        EXPECT_EQ(u32{r.head_palette}, u32{roster(142).head_palette});
        uniforms.insert(u32{r.uniform_a1});
    }
    // Record 145 reuses the uniform of record 140, the last team's first player. The 11 distinct
    // addresses then show that no two of these records share one.
    EXPECT_EQ(u32{roster(145).uniform_a1}, u32{roster(140).uniform_a1});
    EXPECT_EQ(uniforms.size(), 11u);
    ASSERT_EQ(table_size("UniformChoiceTable"), 4u * 45);
    // Expected order of the choices, as roster record numbers: 6 here, 24 for teams 5 to 28, 10
    // for records 146 to 155, then the first five again, which makes 45. Entry 5 is record 145, so
    // team 5 comes at entry 6.
    std::vector<u32> want = {0, 5, 10, 15, 20, 145};
    for (u32 t = 5; t < 29; ++t) want.push_back(5 * t);
    for (u32 k = 146; k <= 155; ++k) want.push_back(k);
    for (int k = 0; k < 5; ++k) want.push_back(want[k]);
    for (u32 i = 0; i < 45; ++i) EXPECT_EQ(mem_u32(table_record("UniformChoiceTable", i)), table_record("PlayerRosterTable", want[i])) << i;
}

TEST_F(League, HeadListsViewsAndPalettes) {
    ASSERT_EQ(table_size("HeadImageListTable"), 68u * HEAD_LIST_COUNT);
    const Addr views = table_addr("HeadViewTable");
    // Entry e of head list l. A list is 17 view addresses, 68 bytes, with entries numbered 0 to
    // 16.
    auto list = [](u32 l, u32 e) { return mem_u32(table_record("HeadImageListTable", l) + 4 * e); };
    std::set<u32> pointed;
    // Marks the list at this address as used. An address that matches no list is passed over here
    // and shows up only as a wrong total below.
    auto point = [&](Addr a) {
        for (u32 l = 0; l < HEAD_LIST_COUNT; ++l)
            if (table_record("HeadImageListTable", l) == a) pointed.insert(l);
    };
    for (u32 l = 0; l < HEAD_LIST_COUNT; ++l) {
        for (u32 e = 0; e <= 16; ++e) {
            const Addr v = list(l, e);
            // These are assertions because the checks below read through the address; it must be
            // the start of an 18-byte view inside the table.
            ASSERT_EQ((v - views) % 18, 0u);
            ASSERT_LT((v - views) / 18, u32(HEAD_VIEW_COUNT));
        }
        // These six lists have only five views in a row, and entries 6 to 15 repeat them: entry 6
        // gives (6 - 1) % 5 + 1 = 1, and entry 15 gives 5. Their entry 16 is left out of the order
        // check. In the other lists, entries 1 to 16 are consecutive views.
        const bool six = l == 4 || l == 5 || l == 6 || l == 12 || l == 16 || l == 35;
        for (u32 e = 2; e <= 16; ++e)
            if (six && e >= 6 && e <= 15) { EXPECT_EQ(list(l, e), list(l, (e - 1) % 5 + 1)) << l; }
            else if (!(six && e == 16)) { EXPECT_EQ(list(l, e), list(l, e - 1) + 18) << l; }
        if (l < 193) { EXPECT_EQ(mem_u16(list(l, 0)), 4); }
        // From list 194 on, entry 0 is the last view of the list before it.
        if (l > 193) { EXPECT_EQ(list(l, 0), list(l - 1, 16)) << l; }
    }
    EXPECT_EQ(mem_u16(list(193, 0)), 1);
    // Lists are reached from three places: roster records, hidden characters and created heads.
    // All three must be gathered before the unused lists are checked.
    for (u32 r = 0; r < ROSTER_PLAYERS; ++r) point(roster(r).head_list);
    for (u32 h = 0; h < HIDDEN_CHARACTERS; ++h) point(mem_cref<PlayerRosterRecord>(table_record("HiddenRosterTable", h)).head_list);
    for (u32 c = 0; c < 57; ++c) point(mem_u32(table_record("CreatedHeadTable", c)));
    for (u32 l : {27u, 37u, 177u}) EXPECT_EQ(pointed.count(l), 0u) << l;
    EXPECT_EQ(pointed.size(), 201u);
    // created heads: the palette goes with the list; 53-56 repeat 0-3; one
    // of them is the colour-selectable head whose view 5 is view 811
    int special = 0;
    for (u32 c = 0; c < 57; ++c) {
        const Addr l = mem_u32(table_record("CreatedHeadTable", c));
        EXPECT_EQ(mem_u32(table_record("CreatedHeadPaletteTable", c)), mem_u32(mem_u32(l + 4) + 14)) << c;
        if (c >= 53) { EXPECT_EQ(l, mem_u32(table_record("CreatedHeadTable", c - 53))); }
        // Offset 20 is entry 5 of the list. Only the first 53 heads are counted, since a repeat at
        // 53 to 56 would count the same head twice.
        special += c < 53 && mem_u32(l + 20) == views + 18 * 811;
    }
    EXPECT_EQ(special, 1);
    // every palette the head views name is a head palette, and the loose
    // views use up the rest instead of wrapping onto the first ones: all
    // 442 are used
    std::map<u32, int> uses;
    // Counts views per palette address, so the size of the map is the number of different palettes
    // in use.
    for (int n = 0; n < HEAD_VIEW_COUNT; ++n) uses[mem_u32(views + 18 * n + 14)]++;
    EXPECT_EQ(uses.size(), 442u);
    for (auto [p, k] : uses) EXPECT_TRUE(colours(p) >= 53 && colours(p) <= 64) << std::hex << p;
    for (Addr p : {table_record("PaletteTable", 758), table_record("PaletteTable", 765)}) EXPECT_TRUE(uses.count(p));
}

// 39 uniforms (the teams' and the ten created-player sets), each home and
// away set four palettes of its own, none shared with another set or a head.
TEST_F(League, EveryUniformSetHasPalettesOfItsOwn) {
    std::vector<u32> sources;
    for (u32 t = 0; t < 29; ++t) sources.push_back(5 * t);
    // Starts at 146 because record 145 wears the uniform of record 140, already included as team
    // 28; adding it would bring no new palettes.
    for (u32 n = 146; n < ROSTER_RECORDS; ++n) sources.push_back(n);
    std::set<u32> palettes;
    for (u32 n : sources)
        for (u32 p : uniform_of(n)) palettes.insert(p);
    // A set drops duplicates, so the full 312 is reached only if no palette is shared within a
    // uniform or between two of them.
    EXPECT_EQ(palettes.size(), 39u * 8);
    EXPECT_EQ(uniform_of(145), uniform_of(140));
    const Addr views = table_addr("HeadViewTable");
    for (int n = 0; n < HEAD_VIEW_COUNT; ++n) EXPECT_EQ(palettes.count(mem_u32(views + 18 * n + 14)), 0u) << n;
}

TEST_F(League, HiddenCharactersCodesPlatesAndPortraits) {
    ASSERT_EQ(table_size("HiddenNameCodeTable"), 570u);
    std::set<std::string> codes;
    for (u32 h = 0; h < HIDDEN_CHARACTERS; ++h) {
        const auto& c = mem_cref<HiddenNameCode>(table_record("HiddenNameCodeTable", h));
        // The key is all ten bytes, zeros included, because the length is given. Two characters
        // may share a name as long as their pins differ.
        std::string s(reinterpret_cast<const char*>(&c), 10);
        EXPECT_TRUE(codes.insert(s).second) << h;
        EXPECT_GE(c.name[0], 1);
        bool ended = false;
        for (u8 b : c.name) {
            // A name is letters from 1 to 27 and then zeros up to its end. The flag is raised
            // after the test, so the first zero passes and any later nonzero byte fails: 3, 1, 0,
            // 0 is accepted, 3, 0, 1, 0 is not.
            EXPECT_TRUE(ended ? b == 0 : b <= 27) << h;
            ended |= b == 0;
        }
        for (u8 b : c.pin) EXPECT_TRUE(b >= 1 && b <= 10) << h;  // the keypad writes digit d as d + 1
    }
    auto plate = [](u32 h) { return mem_u32(table_record("HiddenNamePlateList", h)); };
    EXPECT_EQ(plate(7), plate(27));
    EXPECT_EQ(plate(7), plate(28));
    EXPECT_EQ(plate(8), plate(25));
    // Characters 32 to 56 use the plate of a roster player, except 44, whose plate belongs to
    // none.
    for (u32 h = 32; h <= 56; ++h)
        if (h != 44) { EXPECT_NE(plate_row(plate(h)), ~0u) << h; }
    EXPECT_EQ(plate_row(plate(44)), ~0u);
    ASSERT_EQ(table_size("HiddenPortraitList"), 4u * 59);
    EXPECT_EQ(mem_u32(table_record("HiddenPortraitList", 57)), mem_u32(table_record("HiddenPortraitList", 1)));
}

TEST_F(League, TeamsWheelOrderAndLogos) {
    // Starts empty, so the first city only has to be non-empty. The comparison is strict, so two
    // equal names would fail too.
    std::string last;
    for (u32 t = 0; t < 29; ++t) {
        std::string city;
        for (Addr a = mem_u32(table_record("TeamNameTable", t)); mem_u8(a); ++a) city += static_cast<char>(mem_u8(a));
        EXPECT_LT(last, city) << t;  // alphabetical by city
        last = city;
    }
    for (u32 t = 0; t < 29; ++t) {
        // The wheel has 40 entries of 6 bytes, an image address and a team number, with team 0 at
        // entry 4. The numbering wraps at both ends: entry 0 is team 25, four before team 0, and
        // entry 39 is 35 - 29 = 6.
        const Addr e = table_record("TeamWheelTable", t + 4);
        EXPECT_EQ(mem_u16(e + 4), t);
        EXPECT_EQ(mem_u32(e), table_record("TeamNameImageTable", t));
    }
    EXPECT_EQ(table_size("TeamWheelTable"), 240u);
    EXPECT_EQ(mem_u16(table_record("TeamWheelTable", 0) + 4), 25);
    EXPECT_EQ(mem_u16(table_record("TeamWheelTable", 39) + 4), 6);
    // The order list ends with -1 after its 29 teams.
    EXPECT_EQ(mem_s16(table_addr("TeamOrderList") + 2 * 29), -1);
    EXPECT_EQ(mem_s16(table_record("TeamOrderList", 2)), 25);
    EXPECT_EQ(mem_s16(table_record("LetterLineupList", 22)), 3);
    // Entry 29 repeats the logo of entry 28, so only the first 29 are required to differ.
    EXPECT_EQ(mem_u32(table_record("TeamLogoList", 28)), mem_u32(table_record("TeamLogoList", 29)));
    std::set<u32> logos;
    for (u32 t = 0; t < 29; ++t) logos.insert(mem_u32(table_record("TeamLogoList", t)));
    EXPECT_EQ(logos.size(), 29u);
    EXPECT_EQ(mem_u32(table_record("RatingBarImageList", 10)), mem_u32(table_record("RatingBarImageList", 11)));
}

// The frames code names by number: what each reader expects of them.
TEST_F(League, FramesTheCodeNames) {
    // Returns a copy of the header; binding it to a const reference in the loop keeps that copy
    // alive for the pass.
    auto frame = [](u32 n) { return mem_cref<PlayerFrameHeader>(table_record("PlayerFrameTable", n)); };
    for (u32 n = 0; n < PLAYER_FRAME_COUNT; ++n) {
        const PlayerFrameHeader& f = frame(n);
        EXPECT_LE(u32(f.image.width) * f.image.height, 22080u) << n;
        const bool dribble = (n >= 1142 && n <= 1218) || (n >= 1644 && n <= 1753);
        // Compared both ways: each frame in the two ranges must have -200, and no frame outside
        // them may.
        EXPECT_EQ(f.ball_y == -200, dribble) << n;
        EXPECT_TRUE(f.head_view >= 0 && f.head_view <= 16) << n;
        // Without a ball point both coordinates are -1. A dribble frame has -200 in ball_y, so its
        // ball_x must be zero or more.
        EXPECT_TRUE(f.ball_x >= 0 || (f.ball_x == -1 && f.ball_y == -1)) << n;
    }
    std::set<u32> no_head;
    for (u32 n = 0; n < PLAYER_FRAME_COUNT; ++n)
        if (frame(n).head_view == 0) no_head.insert(n);
    // Compared as a whole set, so a frame that loses its head view fails just as one that gains
    // it.
    EXPECT_EQ(no_head, (std::set<u32>{62, 63, 64, 65, 66, 413, 414, 419, 420}));
    // the block jump's hand frames and the ball-holding stance have a hand point
    for (u32 n : {1484u, 1488u, 1492u, 1496u, 1497u, 1824u, 1840u}) EXPECT_GE(frame(n).ball_x, 0) << n;
    // dunks and layups are drawn enlarged; the standing sets are not
    for (u32 n : {400u, 700u, 900u, 241u, 320u}) EXPECT_TRUE(frame(n).flags & FRAME_ENLARGED) << n;
    for (u32 n : {1794u, 1754u, 1065u, 1644u}) EXPECT_FALSE(frame(n).flags & FRAME_ENLARGED) << n;
    // jumps put the ground point below the picture
    EXPECT_GT(frame(400).image.anchor_y, s16(frame(400).image.height));
    // The standing frame is the opposite case: its ground point lies no lower than the picture's
    // height.
    EXPECT_LE(frame(1794).image.anchor_y, s16(frame(1794).image.height));
}

}  // namespace
