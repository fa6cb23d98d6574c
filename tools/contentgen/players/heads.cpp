// HeadViewTable, "gHD.bin" and HeadImageListTable: every head list's 16
// views (five turns in three poses and one more pose) drawn from its face
// in its head palette. Entry 0 of the table is a 1 x 1 picture never
// loaded; lists 194-203 begin on the last view of the list before.
#include <cmath>
#include <set>
#include <stdexcept>

#include "content/image_headers.h"
#include "content/roster_records.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/players/colours.h"
#include "tools/contentgen/players/faces.h"
#include "tools/contentgen/players/heads.h"

namespace {

constexpr int kHeadPalettes = 442;
constexpr int kSpecialView = 811;  // view 5 of the colour-selectable head
constexpr int kAfroRoom = 6;       // how much wider (and half that taller) an afro's pictures are

struct View {
    int w, h, pal;
    Canvas pic;
};

}  // namespace

double head_turn(int d) { return (4 - d) * M_PI / 4; }

Canvas draw_head_view(const Face& f, int w, int h, int view) {
    Canvas c(w, h);
    if (view == 0) {
        c.fill_rect(0, 0, w, h, static_cast<u8>(HEAD_SKIN + 8));
        return c;
    }
    const int d = view == 16 ? 4 : (view - 1) % 5;
    const int pose = view == 16 ? 3 : (view - 1) / 5;
    const double tilt = pose == 1 ? -1.0 : pose == 2 ? 0.8 : pose == 3 ? -1.8 : 0.0;
    // The head fills the picture but for the room its hair stands out in.
    const int extra = f.hair == 3 ? kAfroRoom : 0;
    const double ry = (h - extra / 2) * 0.36, rx = std::min((w - extra) * 0.4, ry * 0.82);
    draw_face(c, f, w / 2.0, h - ry - 2.5, rx, ry, head_turn(d), tilt);
    return c;
}

std::pair<int, int> head_view_size(const Face& f) {
    // The head table draws heads at 0.46-0.73 of their size: about 33
    // pixels of head and hair stand 16-24 high on court.
    const int extra = f.hair == 3 ? kAfroRoom : 0;
    return {30 + f.jaw + extra, 40 + extra / 2 + f.seed % 2};
}

void build_head_views(Gen& g) {
    const Cast& c = cast();
    const PlayerPalettes& pal = player_palettes(g);
    std::vector<View> views;
    std::vector<std::array<int, 17>> lists(CAST_HEAD_LISTS);
    // Headers nobody's list points to take the loose palettes; count them first.
    std::vector<int> loose;
    auto size_of = [&](const Face& f, int list, int slot, int n) {
        const auto spec = g.spec_of("HeadViewTable", n);
        auto [w, h] = head_view_size(f);
        if (list == c.special_list) w = 24, h = 38;
        if (slot == 0) w = 4, h = 3;
        if (spec.width) w = static_cast<int>(spec.width->lo);
        if (spec.height) h = static_cast<int>(spec.height->lo);
        return std::pair<int, int>{w, h};
    };
    auto add = [&](const Face& f, int list, int slot, int palette) {
        const int n = static_cast<int>(views.size());
        auto [w, h] = size_of(f, list, slot, n);
        views.push_back({w, h, palette, draw_head_view(f, w, h, slot)});
        return n;
    };
    views.push_back({1, 1, pal.head[0], Canvas(1, 1, HEAD_SKIN + 8)});
    // The special head's views sit where view 811 is its view 5; the other
    // lists follow in number order around it.
    if (c.special_list >= 193) throw std::runtime_error("the special head must not be an overlapping list");
    auto emit = [&](int l) {
        const Face& f = c.list_face[l];
        if (l == 193) {
            views.push_back({1, 1, pal.head[l], Canvas(1, 1, HEAD_SKIN + 8)});
            lists[l][0] = static_cast<int>(views.size()) - 1;
        } else if (l > 193) {
            lists[l][0] = lists[l - 1][16];
        } else {
            lists[l][0] = add(f, l, 0, pal.head[l]);
        }
        for (int v = 1; v <= 16; ++v) {
            const bool repeat = c.list_six_views[l] && v >= 6 && v <= 15;
            const int n = add(f, l, v, repeat ? -1 : pal.head[l]);
            if (repeat) loose.push_back(n);
            lists[l][v] = repeat ? lists[l][(v - 1) % 5 + 1] : n;
        }
    };
    bool special_done = false;
    for (int l = 0; l < CAST_HEAD_LISTS; ++l) {
        if (l == c.special_list) continue;
        if (!special_done && static_cast<int>(views.size()) + 17 + 5 > kSpecialView) {
            while (static_cast<int>(views.size()) + 5 < kSpecialView) loose.push_back(add(c.list_face[l], l, 1, -1));
            emit(c.special_list);
            special_done = true;
        }
        emit(l);
    }
    if (lists[c.special_list][5] != kSpecialView) throw std::runtime_error("the special head's view 5 is not view 811");
    while (views.size() < HEAD_VIEW_COUNT) loose.push_back(add(c.list_face[views.size() % CAST_HEAD_LISTS], 0, 1 + views.size() % 16, -1));
    // Loose headers: the special head's other colour variants, then faces
    // of their own, until every head palette is in use.
    std::set<int> used(pal.head.begin(), pal.head.end());
    std::vector<std::pair<int, Face>> pool;
    for (int v = 1; v < 8; ++v) pool.push_back({SPECIAL_HEAD_VARIANTS[v], special_variant(c.list_face[c.special_list], v)});
    for (int k = 0; static_cast<int>(used.size() + pool.size()) < kHeadPalettes; ++k) {
        Face f = c.list_face[(k * 7) % CAST_HEAD_LISTS];
        f.skin = (f.skin + 1 + k) % 6;
        f.seed += 101 * k;
        pool.push_back({g.palette_new(head_palette_colours(f)), f});
    }
    if (loose.size() < pool.size()) throw std::runtime_error("too few loose head views for the head palettes");
    for (std::size_t i = 0; i < loose.size(); ++i) {
        View& v = views[loose[i]];
        const auto& [p, f] = pool[i % pool.size()];
        v.pal = p;
        v.pic = draw_head_view(f, v.w, v.h, 1 + static_cast<int>(i) % 16);
    }

    u64 total = 0;
    for (const auto& v : views) total += u64(v.w) * v.h;
    const u32 S = static_cast<u32>(total);
    std::vector<u8> file;
    g.img.align(4);
    g.img.begin_table("HeadViewTable", true);
    for (std::size_t n = 0; n < views.size(); ++n) {
        const View& v = views[n];
        g.img.add_record("HeadViewTable", g.img.here());
        g.img.put_u16(static_cast<u16>(v.w));
        g.img.put_u16(static_cast<u16>(v.h));
        g.img.put_s16(static_cast<s16>(v.w / 2));
        g.img.put_s16(static_cast<s16>(v.h - 2));
        g.img.put_u32(static_cast<u32>(file.size()) - S);
        g.img.put_u16(0x6000);
        g.img.put_record_ref("PaletteTable", static_cast<u32>(v.pal));
        file.insert(file.end(), v.pic.px.begin(), v.pic.px.end());
    }
    g.img.end_table("HeadViewTable");
    g.img.add_symbol("head_view_file_size", g.img.here(), 4);
    g.img.put_u32(S);
    g.write_file("gHD.bin", file);

    g.img.begin_table("HeadImageListTable");
    for (int l = 0; l < CAST_HEAD_LISTS; ++l) {
        g.img.add_record("HeadImageListTable", g.img.here());
        for (int e : lists[l]) g.img.put_record_ref("HeadViewTable", static_cast<u32>(e));
    }
    g.img.end_table("HeadImageListTable");

    // The contact sheet: a few heads by view.
    for (int l : {0, 1, 7, 33, 90, 150, c.special_list})
        for (int v = 1; v <= 16; ++v) {
            const View& vw = views[lists[l][v]];
            g.sheet("Head list " + std::to_string(l) + " view " + std::to_string(v), vw.w, vw.h, vw.pic.px.data(), g.palette(vw.pal));
        }
}
