// The record banners that drop into a player's column on the select
// screens, with their column palettes and flash lists, the frame of the
// record tables, and the tables the banner processes read.
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/records/record_tables.h"

namespace {

// Players 1-4: the column palette, its flash list (brightest first, then
// fading back) and the player's colour.
struct ColumnLook {
    int palette;
    int flash_first;  // four fading steps from flash_first to flash_first + 3, the flash at + 4
    Rgb colour;
    int x;
    int drop_sound, landing_sound;
};
const ColumnLook kColumns[4] = {
    {530, 1322, {215, 45, 35}, 13, 112, 192},
    {529, 1332, {40, 95, 220}, 105, 113, 194},
    {531, 1327, {225, 170, 20}, 207, 114, 196},
    {528, 1337, {35, 165, 65}, 299, 115, 197},
};

// A banner palette: 1 the outline, 2-15 the body from dark to light in the
// player's colour, 16-31 the lettering from grey to white.
constexpr int kBannerColours = 32;
std::vector<u16> banner_palette(Rgb colour, double flash) {
    std::vector<u16> p(kBannerColours, 0);
    auto lit = [&](Rgb c) { return rgb15(mix(c, {255, 255, 255}, flash)); };
    p[1] = lit(mix(colour, {0, 0, 0}, 0.75));
    for (int v = 2; v <= 15; ++v) p[v] = lit(mix(mix(colour, {0, 0, 0}, 0.55), mix(colour, {255, 255, 255}, 0.3), (v - 2) / 13.0));
    for (int v = 16; v < kBannerColours; ++v) p[v] = lit(mix({150, 150, 160}, {255, 255, 255}, (v - 16) / 15.0));
    return p;
}

struct Banner {
    int list;                // RecordBannerTable list, or -1 for a leader banner
    const char* top;
    const char* bottom;
    int records[4];          // GlobImageTable records for players 1-4
};
const Banner kRecordBanners[13] = {
    {0, "CREATED", "PLAYER", {740, 741, 742, 743}},
    {1, "WORLD", "RECORD", {756, 757, 758, 759}},
    {2, "RANKED", "TOP 10", {723, 722, 724, 721}},
    {3, "RANKED", "TOP 5", {744, 745, 746, 747}},
    {4, "RANKED", "NO. 1", {736, 737, 738, 739}},
    {5, "NO. 1", "DEFENSE", {764, 765, 766, 767}},
    {6, "TOP 5", "DEFENSE", {772, 773, 774, 775}},
    {7, "TOP 10", "DEFENSE", {760, 761, 762, 763}},
    {8, "NO. 1", "OFFENSE", {768, 769, 770, 771}},
    {9, "TOP 5", "OFFENSE", {776, 777, 778, 779}},
    {10, "TOP 10", "OFFENSE", {780, 781, 782, 783}},
    {11, "HOT", "STREAK", {796, 797, 798, 799}},
    {12, "ALL 29", "BEATEN", {800, 801, 802, 803}},
};
// Fewest points allowed, longest win streak, best ranking, most points
// scored: one picture each, drawn through the column's palette.
const Banner kLeaderBanners[4] = {
    {-1, "BEST", "DEFENSE", {784}},
    {-1, "LONGEST", "STREAK", {785}},
    {-1, "BEST", "RANKING", {786}},
    {-1, "TOP", "SCORER", {787}},
};

Canvas banner_picture(const char* top, const char* bottom) {
    Canvas c(88, 49);
    c.panel(0, 0, 88, 49, 3, 14);
    c.frame_rect(0, 0, 88, 49, 1);
    c.frame_rect(3, 3, 82, 43, 15);
    TextStyle st;
    st.bold = true;
    st.condensed = true;
    st.first = 16;
    st.levels = 16;
    st.outline = 1;
    st.px = std::min(fit_text_px(top, 76, 18, true, true), fit_text_px(bottom, 76, 18, true, true));
    draw_text(c, top, st, 0, 6, 18, true);
    draw_text(c, bottom, st, 0, 25, 18, true);
    return c;
}

// The frame at the left of the record tables: a steel post with rivets.
Canvas frame_picture(int w, int h) {
    Canvas c(w, h);
    for (int x = 4; x < w - 4; ++x) {
        const int v = 2 + 13 * (x - 4) / (w - 9);
        c.fill_rect(x, 0, 1, h, static_cast<u8>(x < w / 2 ? v : 17 - v));
    }
    c.fill_rect(4, 0, 1, h, 1);
    c.fill_rect(w - 5, 0, 1, h, 1);
    for (int y = 10; y < h; y += 32) {
        c.ellipse(w / 2 - 3, y - 3, 7, 7, 15, 6);
    }
    return c;
}

void place_banner(GlobRecord& r, int palette, Canvas pic) {
    r.form = Form::Header;
    r.palette = palette;
    r.w = pic.w;
    r.h = pic.h;
    r.ax = r.ay = 0;
    r.control = depth_code(kBannerColours);
    r.pic = std::move(pic);
}

}  // namespace

void draw_record_art(Gen& g, std::vector<GlobRecord>& recs) {
    for (const ColumnLook& c : kColumns) {
        g.palette_set(c.palette, banner_palette(c.colour, 0));
        for (int k = 0; k <= 4; ++k) g.palette_set(c.flash_first + k, banner_palette(c.colour, 0.15 + 0.17 * k));
    }
    for (const Banner& b : kRecordBanners)
        for (int p = 0; p < 4; ++p) place_banner(recs[b.records[p]], kColumns[p].palette, banner_picture(b.top, b.bottom));
    for (const Banner& b : kLeaderBanners) place_banner(recs[b.records[0]], kColumns[0].palette, banner_picture(b.top, b.bottom));

    const int steel = g.palette_new(ramp_palette(18, {30, 35, 55}, {200, 210, 235}));
    place_banner(recs[466], steel, frame_picture(35, 255));
    place_banner(recs[467], steel, frame_picture(35, 64));
    recs[466].control = recs[467].control = depth_code(18);
    for (int n : {466, 467}) {
        if (g.want_sheets) g.sheet("Record tables frame " + std::to_string(n), recs[n].w, recs[n].h, recs[n].pic.px.data(), g.palette(steel));
    }
    if (g.want_sheets)
        for (const Banner& b : kRecordBanners)
            g.sheet(std::string("Record banner ") + b.top + " " + b.bottom, 88, 49, recs[b.records[0]].pic.px.data(),
                    g.palette(kColumns[0].palette));
}

void build_record_banner_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    img.begin_table("LeaderBannerList");
    for (const Banner& b : kLeaderBanners) {
        img.add_record("LeaderBannerList", img.here());
        img.put_record_ref("GlobImageTable", static_cast<u32>(b.records[0]));
    }
    img.end_table("LeaderBannerList");
    // Thirteen lists of four: the banner of each player column.
    img.begin_table("RecordBannerTable");
    for (const Banner& b : kRecordBanners) {
        img.add_record("RecordBannerTable", img.here());
        for (int n : b.records) img.put_record_ref("GlobImageTable", static_cast<u32>(n));
    }
    img.end_table("RecordBannerTable");
    // Per column: drop and landing sounds, the flash list, the column's
    // palette and x; then the four flash lists, each ended by -1.
    img.begin_table("FullGameBannerData");
    std::vector<Addr> list_slots;
    for (const ColumnLook& c : kColumns) {
        img.add_record("FullGameBannerData", img.here());
        img.put_record_ref("SoundCallTable", static_cast<u32>(c.drop_sound));
        img.put_record_ref("SoundCallTable", static_cast<u32>(c.landing_sound));
        list_slots.push_back(img.here());
        img.put_u32(0);
        img.put_record_ref("PaletteTable", static_cast<u32>(c.palette));
        img.put_s16(static_cast<s16>(c.x));
        img.put_s16(0);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const ColumnLook& c = kColumns[i];
        img.patch_u32(list_slots[i], img.here());
        const int f = c.flash_first;
        for (int p : {f + 4, c.palette, f + 4, c.palette, f + 3, f + 2, f + 1, f, c.palette})
            img.put_record_ref("PaletteTable", static_cast<u32>(p));
        img.put_u32(0xFFFFFFFF);
    }
    img.end_table("FullGameBannerData");
}
