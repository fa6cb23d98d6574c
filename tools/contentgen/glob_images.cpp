// GlobImageTable and the Glob block: 3,564 records of fifteen families in
// four forms, with the three raw lists, laid out in one pixel chain that
// ends at 2^32. "Glob.bin" is the block; "Glob.SLZ" the same LZ-packed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

#include "codec/lz.h"
#include "tools/contentgen/arena/arena_plan.h"
#include "tools/contentgen/clock/clock_art.h"
#include "tools/contentgen/create/create_art.h"
#include "tools/contentgen/fx/fx_art.h"
#include "tools/contentgen/attract/attract.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"
#include "tools/contentgen/league/league.h"
#include "tools/contentgen/panels/panel_art.h"
#include "tools/contentgen/players/glob_pictures.h"
#include "tools/contentgen/players/referee_art.h"
#include "tools/contentgen/records/record_tables.h"
#include "tools/contentgen/select/select_art.h"
#include "tools/contentgen/text/fonts.h"

u16 depth_code(int colours) {
    int code = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 24 ? 3 : colours <= 36 ? 4 : colours <= 48 ? 5
             : colours <= 64 ? 6 : colours <= 128 ? 7 : 0;
    return static_cast<u16>(code << 12);
}

void put_picture(GlobRecord& r, const Canvas& pic, int palette, int ax, int ay, const Gen& g) {
    r.w = pic.w;
    r.h = pic.h;
    r.pic = pic;
    r.ax = ax;
    r.ay = ay;
    r.form = Form::Header;
    r.palette = palette;
    r.control = depth_code(g.palette_count(palette));
}

namespace {

struct FamilyRun {
    int first, last;
    const char* family;
};
// Which family holds each record number; the numbers that game code names
// fix where the families lie.
const FamilyRun kRuns[] = {
    {0, 12, "FrontEndImageTable"},      {13, 37, "PortraitImageTable"},    {38, 195, "NameBannerImageTable"},
    {196, 206, "FrontEndImageTable"},   {207, 215, "HudImageTable"},       {216, 470, "FrontEndImageTable"},
    {471, 551, "NamePlateImageTable"},  {552, 566, "FrontEndImageTable"},  {567, 701, "NamePlateImageTable"},
    {702, 718, "HudImageTable"},        {719, 804, "FrontEndImageTable"},  {805, 941, "FontGlyphTable"},
    {942, 943, "FrontEndImageTable"},   {944, 1262, "FontGlyphTable"},     {1263, 1265, "FrontEndImageTable"},
    {1266, 1396, "FontGlyphTable"},     {1397, 1412, "FrontEndImageTable"}, {1413, 2132, "BallImageTable"},
    {2133, 2303, "FontGlyphTable"},     {2304, 2311, "FrontEndImageTable"}, {2312, 2336, "FontGlyphTable"},
    {2337, 2340, "HudImageTable"},      {2341, 2364, "ShadowImageTable"},  {2365, 2379, "FontGlyphTable"},
    {2380, 2577, "ArenaImageTable"},    {2578, 2636, "EffectImageTable"},  {2637, 2656, "HudImageTable"},
    {2657, 2687, "TeamLogoImageTable"}, {2688, 2729, "RefereeFrameTable"}, {2730, 2764, "TeamNameImageTable"},
    {2765, 2798, "FontGlyphTable"},     {2799, 2881, "HudImageTable"},     {2882, 2882, "FrontEndImageTable"},
    {2883, 2942, "HudImageTable"},      {2943, 2944, "FrontEndImageTable"}, {2945, 2945, "PaletteCycleList"},
    {2946, 3090, "BackgroundBlockTable"}, {3091, 3127, "FrontEndImageTable"}, {3128, 3128, "HudImageTable"},
    {3129, 3191, "FrontEndImageTable"}, {3192, 3192, "HudImageTable"},     {3193, 3343, "ArenaImageTable"},
    {3344, 3563, "PortraitImageTable"},
};
constexpr int kStatusBarGlyph = 2336;   // a 6 x 8 glyph, then StatusBarFrameList
constexpr int kNumberHeader = 2799;     // a 17 x 9 number picture, then NumberFrameList

// The numbered palettes each family's pictures are drawn with: the family
// takes these before any palette of its own.
std::vector<int> numbers(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [a, b] : runs)
        for (int n = a; n <= b; ++n) out.push_back(n);
    return out;
}
const std::vector<int> kHudPalettes = numbers({{0, 4}, {47, 60}, {495, 495}, {602, 602}});
const std::vector<int> kFrontEndPalettes = numbers({{455, 455}, {471, 472}, {474, 477}, {484, 485}, {487, 487}, {494, 494},
                                                    {496, 509}, {512, 515}, {537, 537}, {1321, 1321}, {1356, 1356}, {1359, 1359}});
// Front-end records that game code draws in a numbered palette: the
// picture carries it too (the box and panel frames, the title strip, the
// banner cycles, the stat-column headers).
const std::map<int, int> kFrontEndRecordPalettes = {
    {242, 455}, {365, 494}, {417, 515}, {719, 527}, {720, 527}, {804, 532},
    {3174, 397}, {3175, 398}, {3176, 399}, {3177, 400},
};
constexpr int kHudCount = 33;

struct Families {
    Gen& g;
    Rng rng{20260101};
    std::map<std::string, std::vector<int>> pools;

    // A family's palettes: the numbered ones its pictures are drawn with
    // first, then new ones up to the family's count.
    int pool(const std::string& fam, int k, int count, std::function<std::vector<u16>(int)> make,
             const std::vector<int>& numbered = {}) {
        auto& p = pools[fam];
        if (p.empty()) {
            for (int n : numbered) p.push_back(claim(n, make(static_cast<int>(p.size()))));
            while (static_cast<int>(p.size()) < count) p.push_back(g.palette_new(make(static_cast<int>(p.size()))));
        }
        return p[k % p.size()];
    }
    // Numbered palette n, given these colours (in the count the manifest
    // asks) unless it has its colours already.
    int claim(int n, const std::vector<u16>& colours) {
        if (!g.palette_defined(n)) {
            const int want = g.palette_wanted(n);
            g.palette_set(n, want ? resized(colours, want) : colours);
        }
        return n;
    }
    // The ramp resampled to n colours, colour 0 kept.
    static std::vector<u16> resized(const std::vector<u16>& c, int n) {
        std::vector<u16> out(n, c[0]);
        for (int i = 1; i < n; ++i) out[i] = c[1 + (i - 1) * (c.size() - 2) / std::max(1, n - 2)];
        return out;
    }
    Rgb hue(int i) const {
        static const Rgb hs[] = {{230, 60, 40}, {40, 120, 230}, {240, 190, 40}, {60, 190, 90}, {170, 70, 210},
                                 {240, 120, 30}, {40, 200, 210}, {220, 220, 230}, {200, 40, 120}, {120, 200, 40}};
        return hs[i % 10];
    }

    // A plain panel picture in the given palette size.
    Canvas panel_pic(int w, int h, int colours) {
        Canvas c(w, h);
        int top = std::min(colours - 1, 255);
        c.panel(0, 0, w, h, static_cast<u8>(std::max(1, top / 4)), static_cast<u8>(std::max(1, top * 2 / 3)));
        return c;
    }

    GlobRecord make(int n, const std::string& fam, int k);
};

GlobRecord Families::make(int n, const std::string& fam, int k) {
    GlobRecord r;
    r.family = fam;
    r.k = k;
    const auto spec = g.spec_of("GlobImageTable", n);
    const auto fspec = g.spec_of(fam, k);
    auto W = [&](int d) { return size_within(spec.width ? spec.width : fspec.width, d); };
    auto H = [&](int d) { return size_within(spec.height ? spec.height : fspec.height, d); };
    int colours = 0;

    if (player_glob_picture(g, n, fam, k, r)) {
        // the players' own pictures
    } else if (fam == "NameBannerImageTable") {
        r.palette = pool(fam, k, 1, [&](int) { return ramp_palette(4, {120, 20, 20}, {255, 240, 200}); });
        // Banner k names roster player k (the showcase reads them so).
        std::string name = spoken_name(league_players()[k % 145]);
        for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        TextStyle st;
        st.px = 20;
        st.first = 3;
        st.outline = 1;
        r.w = W(std::max(105, text_width(name, st) + 8));
        r.h = H(22);
        r.control = 0x2000;
        const std::string what = "name banner " + std::to_string(k);
        st = narrowed_to(name, st, r.w - 8, what);
        Canvas c(r.w, r.h);
        require_ink_inside(draw_text(c, name, st, 4, 0, r.h), c, 1, what);
        r.pic = c;
    } else if (fam == "BackgroundBlockTable") {
        const BlockArt& b = background_blocks().at(k);
        r.form = Form::Block;
        r.w = b.w;
        r.h = b.h;
        r.pic = b.pic;
    } else if (fam == "HudImageTable") {
        // the 17 x 9 number picture's palette is one of the family's
        // the fx overlays' palettes count with the family's
        r.palette = pool(fam, k, kHudCount - 1 - FX_HUD_PALETTES, [&](int i) { return ramp_palette(8 + (i * 7) % 57, {10, 10, 30}, hue(i)); },
                         kHudPalettes);
        colours = g.palette_count(r.palette);
        if (n == kNumberHeader) {
            r.palette = g.palette_new(ramp_palette(4, {0, 0, 0}, {255, 255, 120}));
            colours = 4;
            r.w = 17;
            r.h = 9;
        } else {
            r.w = W(20 + (k * 13) % 100);
            r.h = H(8 + (k * 7) % 32);
        }
        if (n == 3192) r.form = Form::NoPalette, r.palette = -1;
        // A plain panel until the area's art draws the record: no record
        // the game shows is left at it, and none carries a word.
        r.pic = n == kNumberHeader ? Canvas(17, 9) : panel_pic(r.w, r.h, colours ? colours : 16);
        if (n == kNumberHeader) {
            TextStyle st;
            st.px = 10;
            st.condensed = true;
            st.first = 3;
            draw_text(r.pic, "0", st, 0, 0, 9, true);
        }
    } else if (fam == "FrontEndImageTable") {
        const bool own = spec.extra.count("own_palette") != 0;
        const auto numbered = kFrontEndRecordPalettes.find(n);
        if (numbered != kFrontEndRecordPalettes.end()) {
            r.palette = claim(numbered->second, ramp_palette(32, {20, 10, 40}, hue(k)));
        } else if (own) {
            r.palette = g.palette_new(ramp_palette(32, {20, 10, 40}, hue(k)));
        } else {
            r.palette = pool(fam, k, 0, [&](int i) {
                int cnt = i == 0 ? 2 : i == 1 ? 256 : 3 + (i * 23) % 120;
                return ramp_palette(cnt, {15, 15, 40}, hue(i + 3));
            }, kFrontEndPalettes);
        }
        colours = g.palette_count(r.palette);
        r.w = W(40 + (k * 17) % 160);
        r.h = H(10 + (k * 11) % 70);
        if (n >= 3187 && n <= 3191) r.form = Form::NoPalette;
        r.pic = panel_pic(r.w, r.h, colours);  // plain, as above
        if (r.form == Form::NoPalette) r.palette = -1;
    } else if (fam == "TeamNameImageTable") {
        static const char* words[] = {"HOME", "AWAY", "VS", "CPU", "TEAM", "ALL"};
        r.palette = k < 2 ? pool(fam, 0, 1, [&](int) { return ramp_palette(16, {40, 40, 80}, {255, 255, 255}); }) : -1;
        if (k >= 2) r.form = Form::NoPalette;
        std::string t = k < 29 ? league_teams()[k].nickname : words[k - 29];
        for (auto& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        TextStyle st;
        st.px = 10;
        st.condensed = true;
        // Full ink in a dark rim, so the name reads on any panel.
        st.first = 13;
        st.outline = 1;
        r.w = std::clamp(text_width(t, st) + 4, 28, 79);
        r.h = 9;
        r.control = 0x3000;
        r.pic = Canvas(r.w, r.h);
        draw_text(r.pic, t, st, 0, 0, r.h, true);
    } else if (fam == "RefereeFrameTable") {
        r.form = Form::Extended;
        r.palette = pool(fam, 0, 1, [&](int) {
            return multi_ramp_palette(64, {{{10, 10, 10}, {250, 250, 250}}, {{80, 50, 30}, {240, 190, 150}}, {{20, 20, 20}, {90, 90, 90}}}, 21);
        });
        referee_frame(k, r);
    } else if (fam == "FontGlyphTable") {
        r = GlobRecord{};  // filled by the glyph plan
        r.family = fam;
        r.k = k;
    } else if (fam == "PaletteCycleList") {
        r.form = Form::NoPalette;
        r.w = 72;
        r.h = 47;
        r.control = 0x6000;
        r.list = GlobRecord::List::PaletteCycle;
        for (int i = 0; i < 10; ++i) {
            Rgb a = hue(i), b = hue(i + 5);
            r.list_palettes.push_back(g.palette_new(multi_ramp_palette(57, {{a, b}, {b, {255, 255, 255}}}, 28)));
        }
        r.list_palettes.push_back(r.list_palettes[0]);
        Canvas c(72, 47);
        c.ellipse(0, 0, 72, 47, 28, 20);
        TextStyle st;
        st.px = 22;
        st.first = 56;
        st.outline = 2;
        draw_text(c, "3 PTS", st, 0, 0, 47, true);
        r.pic = c;
    } else if (fam == "BallImageTable") {
        r = ball_record(g, k);
    } else if (fam == "ShadowImageTable") {
        int pal = pool(fam, 0, 1, [&](int) { return std::vector<u16>{0, rgb15({20, 20, 30})}; });
        r.form = k < 19 ? Form::Header : Form::NoPalette;
        r.palette = k < 19 ? pal : -1;
        // The players' shadows by size (ShadowList picks them), then the ball's.
        static const int sizes[24][2] = {{59, 9}, {55, 7}, {51, 7}, {49, 7}, {47, 7}, {45, 7}, {43, 6}, {43, 5},
                                         {39, 5}, {37, 5}, {35, 5}, {31, 5}, {29, 5}, {27, 5}, {25, 5}, {23, 5},
                                         {21, 5}, {19, 5}, {14, 4}, {17, 5}, {16, 5}, {15, 5}, {13, 3}, {11, 3}};
        r.w = W(sizes[k % 24][0]);
        r.h = H(sizes[k % 24][1]);
        r.ax = r.w / 2;
        r.ay = r.h / 2;
        r.control = 0x1000;
        r.pic = Canvas(r.w, r.h);
        r.pic.ellipse(0, 0, r.w, r.h, 1);
    } else if (fam == "ArenaImageTable") {
        if (!arena_glob_picture(g, n, r)) {  // the one picture of the family that is not the arena's
            r.palette = g.palette_new(ramp_palette(32, {20, 20, 40}, {240, 240, 255}));
            r.w = W(65);
            r.h = H(65);
            r.pic = panel_pic(r.w, r.h, 32);
        }
    } else if (fam == "EffectImageTable") {
        r = effect_record(g, k);
    } else {
        throw std::runtime_error("no family " + fam);
    }
    if (r.form == Form::Header && r.palette >= 0 && r.control == 0 && fam != "PortraitImageTable")
        r.control = depth_code(g.palette_count(r.palette));
    if (spec.control) r.control = static_cast<u16>(*spec.control);
    if (spec.anchor) r.ax = spec.anchor->first, r.ay = spec.anchor->second;
    return r;
}

std::vector<u8> pack_glob(const std::vector<u8>& block) {
    std::vector<u8> out(lz_encode_bound(block.size()));
    out.resize(lz_encode_hashed(block.data(), block.size(), out.data()));
    if (out.empty()) throw std::runtime_error("LZ encoder failed");
    return out;
}

}  // namespace

// The in-place condition of the loader: the packed file is read to the end
// of a buffer of glob_size + 20 bytes, ending 16 bytes past the block, and
// decoded from there to the buffer's start. At every step the bytes
// written must stay below 16 + (glob_size - n) + the bytes read so far.
bool glob_slz_in_place(const std::vector<u8>& slz, std::size_t glob_size) {
    const std::size_t n = slz.size();
    if (n > glob_size + 16) return false;
    const std::size_t slack = 16 + (glob_size - n);
    std::size_t in = 1, out = 1;  // the first byte is a literal
    if (n == 0 || out >= slack + in) return false;
    while (in < n) {
        const u8 flags = slz[in++];
        for (int bit = 7; bit >= 0; --bit) {
            if (flags & (1u << bit)) {
                if (in + 1 >= n + 1) return false;
                const u8 a = slz[in], b = slz[in + 1];
                in += 2;
                const std::size_t dist = (std::size_t(a) >> 4) * 256 + b;
                if (dist == 0) return out == glob_size;
                std::size_t len = (a & 15) ? 18 - (a & 15) : 18 + slz[in++];
                // Each byte of a match is written before the next input byte
                // is read: the whole match must fit before the next read.
                out += len;
                if (out >= slack + in) return false;
            } else {
                if (in >= n) return false;
                ++in;
                ++out;
                if (out >= slack + in) return false;
            }
        }
    }
    return false;
}

void build_glob_images(Gen& g) {
    std::vector<GlobRecord> recs(GLOB_RECORDS);
    Families fam{g, Rng(20260101), {}};
    std::map<std::string, int> counts;
    std::vector<int> glyph_numbers;
    int expect = 0;
    for (const FamilyRun& run : kRuns) {
        if (run.first != expect) throw std::runtime_error("family runs leave a gap");
        for (int n = run.first; n <= run.last; ++n) {
            int k = counts[run.family]++;
            recs[n] = fam.make(n, run.family, k);
            if (recs[n].family == "FontGlyphTable") glyph_numbers.push_back(n);
        }
        expect = run.last + 1;
    }
    if (expect != GLOB_RECORDS) throw std::runtime_error("family runs do not cover the table");
    // The labelled panels a family draws by default, to tell which records
    // no area's art replaced.
    std::vector<std::vector<u8>> plain(recs.size());
    for (int n = 0; n < GLOB_RECORDS; ++n)
        if (recs[n].family == "FrontEndImageTable" || recs[n].family == "HudImageTable") plain[n] = recs[n].pic.px;
    build_font_glyphs(g, recs, glyph_numbers);
    draw_record_art(g, recs);
    draw_clock_art(g, recs);
    draw_fx_art(g, recs);
    draw_attract_art(g, recs);
    draw_select_art(g, recs);
    draw_create_art(g, recs);
    draw_panel_art(g, recs);
    if (g.want_sheets) {
        std::string left;
        for (int n = 0; n < GLOB_RECORDS; ++n)
            if (!plain[n].empty() && plain[n] == recs[n].pic.px) left += " " + std::to_string(n);
        std::printf("contentgen: panels no art replaced:%s\n", left.c_str());
    }

    // The two frame lists.
    GlobRecord& bars = recs[kStatusBarGlyph];
    bars.list = GlobRecord::List::StatusBars;
    bars.list_pics = status_bar_level_pictures();
    GlobRecord& nums = recs[kNumberHeader];
    nums.list = GlobRecord::List::Numbers;
    for (int i = 0; i < 162; ++i) {
        std::string t = i < 152 ? std::to_string(i) : "0" + std::to_string(i - 152);
        Canvas c(17, 9);
        TextStyle st;
        st.condensed = true;
        st.first = 3;
        st.px = fit_text_px(t, 17, 8, true, true) + 2;
        draw_text(c, t, st, 0, 0, 9, true);
        nums.list_pics.push_back(c);
    }

    // The pixel chain: S first, then every address counts back from it.
    u64 total = 0;
    for (const auto& r : recs) {
        total += u64(r.w) * r.h;
        for (const auto& p : r.list_pics) total += u64(p.w) * p.h;
    }
    const u32 S = static_cast<u32>(total);
    std::vector<u8> block;
    block.reserve(S);
    auto place = [&](const Canvas& c, int w, int h) {
        if (c.w != w || c.h != h) throw std::runtime_error("picture size differs from its header");
        u32 addr = static_cast<u32>(block.size()) - S;
        block.insert(block.end(), c.px.begin(), c.px.end());
        return addr;
    };

    ImageBuilder& img = g.img;
    img.align(4);
    img.begin_table("GlobImageTable");
    std::map<std::string, std::pair<Addr, Addr>> span;
    for (int n = 0; n < GLOB_RECORDS; ++n) {
        GlobRecord& r = recs[n];
        if (r.w < 1 || r.h < 1) throw std::runtime_error("empty picture at record " + std::to_string(n));
        if (r.palette >= 0) r.pic.clamp(static_cast<u8>(g.palette_count(r.palette) - 1));
        const Addr at = img.here();
        img.add_record("GlobImageTable", at);
        if (r.list != GlobRecord::List::PaletteCycle) img.add_record(r.family, at);  // the list takes that name
        auto& sp = span.try_emplace(r.family, at, at).first->second;
        const u32 pixels = place(r.pic, r.w, r.h);
        img.put_u16(static_cast<u16>(r.w));
        img.put_u16(static_cast<u16>(r.h));
        if (r.form == Form::Block) {
            img.put_u32(pixels);
        } else {
            img.put_s16(static_cast<s16>(r.ax));
            img.put_s16(static_cast<s16>(r.ay));
            img.put_u32(pixels);
            img.put_u16(r.control);
            if (r.form != Form::NoPalette) {
                if (r.palette < 0) throw std::runtime_error("header without palette at record " + std::to_string(n));
                img.put_record_ref("PaletteTable", static_cast<u32>(r.palette));
            }
            if (r.form == Form::Extended)
                for (s16 v : r.ext) img.put_s16(v);
        }
        if (r.list == GlobRecord::List::PaletteCycle) {
            img.begin_table("PaletteCycleList");
            for (int p : r.list_palettes) {
                img.add_record("PaletteCycleList", img.here());
                img.put_record_ref("PaletteTable", static_cast<u32>(p));
            }
            img.end_table("PaletteCycleList");
        } else if (r.list != GlobRecord::List::None) {
            const char* name = r.list == GlobRecord::List::StatusBars ? "StatusBarFrameList" : "NumberFrameList";
            img.begin_table(name);
            for (const auto& p : r.list_pics) {
                img.add_record(name, img.here());
                img.put_u32(place(p, p.w, p.h));
            }
            img.end_table(name);
        }
        sp.second = img.here();
        const bool block = r.family == "BackgroundBlockTable";
        g.sheet("Glob " + std::to_string(n) + " " + r.family, r.w, r.h, r.pic.px.data(),
                r.palette >= 0 ? g.palette(r.palette)
                : block        ? background_blocks()[r.k].colours
                               : ramp_palette(256, {0, 0, 0}, {255, 255, 255}));
    }
    img.end_table("GlobImageTable");
    img.add_symbol("glob_size", img.here(), 4);
    img.put_u32(S);
    // Contiguous families are tables of their own.
    for (const char* f : {"BallImageTable", "ShadowImageTable", "RefereeFrameTable", "EffectImageTable",
                          "TeamLogoImageTable", "BackgroundBlockTable", "TeamNameImageTable", "NameBannerImageTable"})
        img.add_symbol(f, span.at(f).first, span.at(f).second - span.at(f).first);
    if (block.size() != S) throw std::runtime_error("Glob block size mismatch");

    g.write_file("Glob.bin", block);
    std::vector<u8> slz = pack_glob(block);
    if (!glob_slz_in_place(slz, S)) throw std::runtime_error("Glob.SLZ fails the in-place condition");
    g.write_file("Glob.SLZ", slz);
}
