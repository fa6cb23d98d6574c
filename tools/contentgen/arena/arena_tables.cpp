// The arena's tables: the two placement scripts, the net sequences, the
// hoop support frames, the crowd's cheer sequences, the teams' court and
// banner palettes and the roof-top court palettes.
#include <stdexcept>
#include <variant>

#include "tools/contentgen/arena/arena_plan.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"

namespace arena {
namespace {

// These codes stand where an object row has its x, and such a row has no code of its own. An
// object's x must therefore keep clear of 4000-4002; those used here lie between -344 and 740.
constexpr u16 SCRIPT_END = 4000, SCRIPT_PROCESS = 4001, SCRIPT_STORE = 4002;
// The two flags share no bits, so they can be joined with |: a mirrored object in perspective
// carries 0x1050.
constexpr u16 PERSPECTIVE = 0x1040, MIRROR = 0x10;

// One placed picture. Rows that give no flags are drawn with PERSPECTIVE, so flat pieces have to
// pass 0 or MIRROR themselves.
struct Obj {
    int record;
    s16 x, y, z, dz;
    u16 flags = PERSPECTIVE;
};
// A Proc or Store names no object, so its place directly behind one is the only tie between them.
// Keep each group together when moving rows.
struct Proc {
    const char* entry;
};
// index counts slots of an object array; single variables leave it at 0.
struct Store {
    const char* var;
    int index = 0;
};
using Word = std::variant<Obj, Proc, Store>;

// Adds five objects indoors and four on the roof-top, which count towards the totals checked by
// put_script. The right hoop is the left one mirrored, at 644 instead of -246. In each row z plus
// dz comes to 1144, so a piece moved in z needs its dz changed by the opposite amount to keep that
// sum.
void hoop(std::vector<Word>& s, bool right, bool rooftop) {
    const u16 f = right ? PERSPECTIVE | MIRROR : PERSPECTIVE;
    const s16 x = right ? 644 : -246;
    const char* support_process = right ? "hoop_support_register" : "hoop_support_process";
    if (!rooftop) {
        s.push_back(Obj{2381, x, -4, 1126, 18, f});
        s.push_back(Obj{2380, x, -4, 1144, 0, f});
        s.push_back(Obj{2382, x, -4, 1127, 17, f});
        s.push_back(Proc{support_process});
        s.push_back(Obj{2392, x, -4, 1134, 10, f});
    } else {
        // The posts stand two units further out than the rim and net on either side.
        const s16 post = right ? 646 : -248;
        s.push_back(Obj{2577, post, -4, 1144, 0, f});
        s.push_back(Obj{2576, post, -4, 1127, 17, f});
        s.push_back(Proc{support_process});
        s.push_back(Obj{2497, x, -4, 1134, 10, f});
    }
    s.push_back(Store{right ? "right_rim_object" : "left_rim_object"});
    // This net and the rim before it are the pictures that rest_net and rest_rim return, the same
    // ones the net sequences come back to. Change them together.
    s.push_back(Obj{rooftop ? 2487 : 2393, x, -4, 1154, -10, f});
    s.push_back(Store{right ? "right_net_object" : "left_net_object"});
}

std::vector<Word> main_script() {
    std::vector<Word> s;
    hoop(s, false, false);
    hoop(s, true, false);
    const s16 decal_x[8] = {-108, -108, 76, 76, 304, 304, 508, 508};
    const s16 decal_z[8] = {1006, 1112, 1038, 1130, 1034, 1134, 1014, 1114};
    // Records 3212-3219 go down in pairs that share an x: 3214 and 3215 both take 76, at z 1038
    // and 1130.
    for (int i = 0; i < 8; ++i) {
        s.push_back(Obj{3212 + i, decal_x[i], 0, decal_z[i], 90});
        s.push_back(Proc{"arena_court_palette_process"});
    }
    // z plus dz gives 910, 926 and 947, the same sums as the crowd rows from back to front. Moving
    // a crowd row means looking at its partner here.
    const struct { int record; s16 y, dz; } rows[3] = {{3231, 3, 705}, {3232, -3, 721}, {3233, -11, 742}};
    for (const auto& r : rows)
        for (s16 x : {-167, 76, 324, 567}) s.push_back(Obj{r.record, x, r.y, 205, r.dz, PERSPECTIVE | MIRROR});
    // These two and the three pieces of the next line share x, y and a z plus dz of 982; only z
    // itself sets them apart, 700 against 980.
    s.push_back(Obj{3223, 201, 7, 700, 282});
    s.push_back(Obj{3224, 201, 7, 700, 282});
    for (int r : {3220, 3221, 3222}) s.push_back(Obj{r, 201, 7, 980, 2});
    // Slots 0 and 1 of banner_objects take the two 3236 pictures, one for each team palette, and
    // slots 2 and 3 the two 3235 overlays. The 3234 pictures further down run a process but are
    // not stored.
    s.push_back(Obj{3236, -320, 2, 970, 6}), s.push_back(Proc{"make_team_palette_1"}), s.push_back(Store{"banner_objects", 0});
    s.push_back(Obj{3236, 528, 2, 970, 6}), s.push_back(Proc{"make_team_palette_2"}), s.push_back(Store{"banner_objects", 1});
    s.push_back(Obj{3235, -116, 2, 970, 6}), s.push_back(Proc{"arena_team_overlay_process"}), s.push_back(Store{"banner_objects", 2});
    s.push_back(Obj{3235, 516, 2, 970, 6, PERSPECTIVE | MIRROR}), s.push_back(Proc{"arena_team_overlay_process"}),
        s.push_back(Store{"banner_objects", 3});
    s.push_back(Obj{3234, -6, 2, 970, 6}), s.push_back(Proc{"arena_team_colour_process"});
    s.push_back(Obj{3234, 346, 2, 970, 6}), s.push_back(Proc{"arena_team_colour_process"});
    // The crowd, back row last; the sections in the middle, behind the
    // scorer's table, never cheer.
    int stored = 0;
    // Slots are handed out only to cheering places, so they stay without gaps: the front row fills
    // 0-3, the next 4-9 and the last 10-15.
    for (const CrowdRow& row : crowd_rows())
        for (const CrowdPlace& c : row.places) {
            s.push_back(Obj{c.record, c.x, row.y, row.z, row.dz, static_cast<u16>(c.mirrored ? PERSPECTIVE | MIRROR : PERSPECTIVE)});
            if (c.cheers) s.push_back(Store{"crowd_objects", stored++});
        }
    if (stored != 16) throw std::runtime_error("the main arena needs 16 cheering crowd sections");
    s.push_back(Obj{3226, -300, 0, 1112, 0, PERSPECTIVE | MIRROR});
    s.push_back(Obj{3226, 700, 0, 1112, 0});
    const struct { int record; s16 x; u16 f; } wall[5] = {
        {3227, -238, PERSPECTIVE | MIRROR}, {3229, -30, PERSPECTIVE}, {3229, 200, PERSPECTIVE}, {3229, 431, PERSPECTIVE}, {3227, 639, PERSPECTIVE}};
    // The slot number follows x from left to right, so the order of the wall list decides which
    // piece back_wall_objects holds at each index.
    for (int i = 0; i < 5; ++i) s.push_back(Obj{wall[i].record, wall[i].x, -61, 220, 700, wall[i].f}), s.push_back(Store{"back_wall_objects", i});
    // The only objects of this script without PERSPECTIVE. They lie evenly about x 200, as -326
    // and 726 do, with the left-hand ones mirrored.
    const struct { int record; s16 x, y; u16 f; } edge[7] = {{3225, -326, 78, MIRROR}, {3228, -274, 18, MIRROR}, {3230, -49, 18, 0},
                                                          {3230, 200, 18, 0},      {3230, 449, 18, 0},      {3228, 674, 18, 0},
                                                          {3225, 726, 78, 0}};
    for (const auto& e : edge) s.push_back(Obj{e.record, e.x, e.y, 210, 0, e.f});
    return s;
}

std::vector<Word> rooftop_script() {
    std::vector<Word> s;
    hoop(s, false, true);
    hoop(s, true, true);
    // Pairs mirror about x 200, where 3326 itself is placed both ways round: -293 answers 693, and
    // -126 answers 526.
    for (auto [r, x, m] : {std::tuple{3325, -293, false}, {3325, 693, true}, {3326, -126, false}, {3326, 200, true},
                           {3326, 200, false}, {3326, 526, true}})
        s.push_back(Obj{r, static_cast<s16>(x), -14, 960, 35, static_cast<u16>(m ? PERSPECTIVE | MIRROR : PERSPECTIVE)});
    // z plus dz is 958 here, as it is for the 3319 and 3320 pieces below.
    for (s16 x : {-296, -130, 35, 200, 366, 531}) s.push_back(Obj{3327, x, -16, 960, -2});
    s.push_back(Obj{3321, -268, -130, 220, 676});
    s.push_back(Obj{3321, 664, -130, 220, 676, PERSPECTIVE | MIRROR});
    s.push_back(Obj{3322, -34, -130, 220, 676});
    s.push_back(Obj{3322, 270, -130, 220, 676});
    // 3193 and 3203 are the resting pictures of the two roof-top cheer plans. CheerSequenceTable
    // is keyed by those numbers, so a new picture here needs a plan of its own.
    s.push_back(Obj{3193, -224, 0, 976, 0}), s.push_back(Proc{"crowd_special_1_process"});
    s.push_back(Obj{3203, 628, 0, 976, 0}), s.push_back(Proc{"crowd_special_2_process"});
    s.push_back(Obj{3319, -344, -33, 961, -3});
    s.push_back(Obj{3319, 740, -33, 961, -3, PERSPECTIVE | MIRROR});
    s.push_back(Obj{3320, -344, -33, 290, 668});
    s.push_back(Obj{3320, 740, -33, 290, 668, PERSPECTIVE | MIRROR});
    // Drawn flat, with flags and dz both 0. The list order gives the slot in
    // rooftop_scenery_objects.
    const struct { int record; s16 x, y, z; } scenery[5] = {
        {3328, -100, -92, 210}, {3329, 100, -92, 210}, {3330, 300, -92, 210}, {3324, 172, -140, 211}, {3343, 264, -140, 211}};
    for (int i = 0; i < 5; ++i)
        s.push_back(Obj{scenery[i].record, scenery[i].x, scenery[i].y, scenery[i].z, 0, 0}), s.push_back(Store{"rooftop_scenery_objects", i});
    return s;
}

// Writes the words in list order and closes with SCRIPT_END. Only objects are counted, not Proc or
// Store words, and a total other than the expected one throws, so adding or removing a picture
// means changing the number at the call too.
void put_script(ImageBuilder& img, const std::string& name, const std::vector<Word>& words, int objects) {
    int count = 0;
    img.begin_table(name);
    for (const Word& w : words) {
        if (const Obj* o = std::get_if<Obj>(&w)) {
            for (s16 v : {o->x, o->y, o->z, o->dz}) img.put_s16(v);
            img.put_u16(o->flags);
            img.put_record_ref("GlobImageTable", static_cast<u32>(o->record));
            ++count;
        } else if (const Proc* p = std::get_if<Proc>(&w)) {
            img.put_u16(SCRIPT_PROCESS);
            img.put_code_ref(p->entry, CodeKind::Stretch);
        } else {
            const Store& st = std::get<Store>(w);
            img.put_u16(SCRIPT_STORE);
            // The index becomes a byte offset of four per slot, so crowd_objects slot 15 lies at
            // 60.
            img.put_game_var(st.var, 4 * st.index);
        }
    }
    img.put_u16(SCRIPT_END);
    img.end_table(name);
    if (count != objects) throw std::runtime_error(name + " places " + std::to_string(count) + " objects");
}

// A net sequence: pauses (negative) and image pairs, ended by 0.
void put_net_sequence(ImageBuilder& img, const NetSequence& seq) {
    for (const NetStep& st : seq) {
        if (st.pause) {
            // Negating keeps a pause apart from the closing 0: 4 ticks become 0xFFFFFFFC. A pause
            // is one word with no pictures behind it, hence the continue.
            img.put_u32(static_cast<u32>(-st.pause));
            continue;
        }
        img.put_record_ref("GlobImageTable", static_cast<u32>(st.net));
        img.put_record_ref("GlobImageTable", static_cast<u32>(st.rim));
    }
    // For an empty sequence, as entry 1 is, this 0 is all that gets written.
    img.put_u32(0);
}

// The closing 0 stands where the next picture reference would be. Ticks are halfwords, so an odd
// number of steps can leave the output off a word boundary; the align before CheerSequenceTable
// makes up for that.
void put_cheer_sequence(ImageBuilder& img, const CheerSequence& seq) {
    for (const CheerStep& st : seq) {
        img.put_record_ref("GlobImageTable", static_cast<u32>(st.record));
        img.put_u16(static_cast<u16>(st.ticks));
    }
    img.put_u32(0);
}

}  // namespace
}  // namespace arena

void build_arena_tables(Gen& g) {
    using namespace arena;
    ImageBuilder& img = g.img;
    img.align(4);
    // 77 is 10 hoop pieces, 8 decals, 12 in the three rows, 5 at x 201, 6 banner pieces, 22 crowd
    // places, 2 of 3226, 5 walls and 7 edges.
    put_script(img, "arena_script_main", main_script(), 77);
    // 35 is 8 hoop pieces, 12 at z 960, 4 at y -130, 2 crowd pictures, 4 side pieces and 5 of
    // scenery.
    put_script(img, "arena_script_rooftop", rooftop_script(), 35);

    // The sequences first, then the table of their addresses.
    img.align(4);
    std::vector<Addr> seq_addr;
    img.begin_table("NetSequenceList");
    for (int court = 0; court < 2; ++court)
        for (int e = 0; e < NET_ENTRIES; ++e) {
            // Taken before the sequence is written, so it is the address of its first word. The
            // indoor court fills 0-20 and the roof-top 21-41, which puts roof-top entry 2 at 23.
            seq_addr.push_back(img.here());
            put_net_sequence(img, net_sequence(court == 1, e));
        }
    img.end_table("NetSequenceList");
    img.begin_table("NetSequenceTable");
    for (Addr a : seq_addr) img.add_record("NetSequenceTable", img.here()), img.put_u32(a);
    img.end_table("NetSequenceTable");

    img.begin_table("HoopSupportFrameList");
    // Thirteen records for each court, so the roof-top ones begin at 13.
    for (int court = 0; court < 2; ++court)
        for (int f : support_frames(court == 1)) img.add_record("HoopSupportFrameList", img.here()), img.put_record_ref("GlobImageTable", static_cast<u32>(f));
    img.end_table("HoopSupportFrameList");

    std::vector<std::pair<int, Addr>> cheers;
    img.begin_table("CheerSequenceList");
    for (const CheerPlan& c : cheer_plans()) {
        // Keeps the resting picture beside the start of its sequence, as the table below is
        // written from these pairs once all sequences are out.
        cheers.push_back({c.resting, img.here()});
        put_cheer_sequence(img, cheer_sequence(c));
    }
    img.end_table("CheerSequenceList");
    img.align(4);
    img.begin_table("CheerSequenceTable");
    for (auto [resting, at] : cheers) {
        img.add_record("CheerSequenceTable", img.here());
        img.put_record_ref("GlobImageTable", static_cast<u32>(resting));
        img.put_u32(at);
    }
    img.end_table("CheerSequenceTable");

    // Each team's court palette and its own 16 colours.
    img.begin_table("TeamCourtPaletteTable");
    // Both numbers go through the team mapping, so the exceptions are settled here: team 3 gets
    // 337 and 365, team 7 gets 340 and 390.
    for (int t = 0; t < 29; ++t) {
        img.add_record("TeamCourtPaletteTable", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(court_palette_of_team(t)));
        img.put_record_ref("PaletteTable", static_cast<u32>(team_palette_of_team(t)));
    }
    img.end_table("TeamCourtPaletteTable");
    // The roof-top court palettes are those of twelve small arena pictures.
    img.add_symbol("RooftopPaletteList", img.record_addr("GlobImageTable", ROOFTOP_PALETTE_IMAGES),
                   img.record_addr("GlobImageTable", ROOFTOP_PALETTE_IMAGES + 12) - img.record_addr("GlobImageTable", ROOFTOP_PALETTE_IMAGES));
    // No data is written for this list; its entries are addresses inside GlobImageTable. Records
    // 3331-3342 must lie one after another, because the size above is the distance from 3331 to
    // 3343.
    for (int i = 0; i < 12; ++i) img.add_record("RooftopPaletteList", img.record_addr("GlobImageTable", ROOFTOP_PALETTE_IMAGES + i));
}
