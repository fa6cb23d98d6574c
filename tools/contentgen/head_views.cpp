// HeadViewTable and "gHD.bin": entry 0 (a 1 x 1 picture never loaded),
// then heads of 17 pictures (a small stand-in for entry 0 of a head list
// and 16 views), their pixels back to back in table order.
#include <stdexcept>

#include "content/image_headers.h"
#include "tools/contentgen/gen.h"

namespace {

constexpr int kHeadPalettes = 442;
// Palette layout shared with the body frames: colours 1-20 skin, 21-36
// hair, 37-44 eyes and mouth, the rest a light accent ramp.
std::vector<u16> head_palette(int i) {
    static const Rgb skins[] = {{250, 215, 180}, {225, 175, 130}, {190, 135, 90}, {140, 95, 60}, {100, 65, 40}};
    static const Rgb hairs[] = {{30, 20, 10}, {90, 60, 30}, {200, 160, 80}, {140, 50, 20}, {60, 60, 60}};
    Rgb s = skins[i % 5], h = hairs[(i / 5) % 5];
    int n = 53 + (i * 7) % 12;
    return multi_ramp_palette(n, {{{s.r / 3, s.g / 3, s.b / 3}, s}, {{h.r / 3, h.g / 3, h.b / 3}, h},
                                  {{10, 10, 10}, {200, 60, 60}}, {{120, 120, 120}, {255, 255, 255}}},
                              20);
}

// View v (1-16): turn d = (v - 1) % 5 follows body direction d (0 away from
// the viewer, 2 facing right, 4 facing the viewer); poses tilt the head.
Canvas draw_head(int w, int h, int view) {
    Canvas c(w, h);
    if (w < 4 || h < 4) {
        c.fill_rect(0, 0, w, h, 10);
        return c;
    }
    const int turn = view == 16 ? 4 : (view - 1) % 5;
    const int pose = view == 16 ? 3 : (view - 1) / 5;
    const int tilt = pose == 1 ? -1 : pose == 2 ? 1 : 0;
    c.ellipse(1, 1 + tilt, w - 2, h - 3, 18, 10);                 // face
    c.ellipse(1, 0, w - 2, h * (turn == 0 ? 9 : 4) / 10, 34, 10); // hair, all of it from behind
    const int ey = h / 2 + tilt;
    if (turn >= 2) {
        // eyes shift toward the facing side as the head turns to the viewer
        const int e1 = turn == 2 ? w * 3 / 4 : turn == 3 ? w * 3 / 5 : w / 3;
        c.fill_rect(e1, ey, 2, 2, 37);
        if (turn == 4) c.fill_rect(w * 2 / 3 - 1, ey, 2, 2, 37);
        c.fill_rect(turn == 2 ? w * 3 / 4 : w / 2 - 1, ey + h / 5, w / 5, 1, 40);  // mouth
    } else if (turn == 1) {
        c.fill_rect(w - 4, ey, 2, 2, 37);
    }
    return c;
}

}  // namespace

void build_head_views(Gen& g) {
    std::vector<int> pals;
    for (int i = 0; i < kHeadPalettes; ++i) pals.push_back(g.palette_new(head_palette(i)));
    struct View {
        int w, h, pal;
        Canvas pic;
    };
    std::vector<View> views;
    views.push_back({1, 1, pals[0], Canvas(1, 1, 10)});
    for (int n = 1; n < HEAD_VIEW_COUNT; ++n) {
        const int head = (n - 1) / 17, slot = (n - 1) % 17;
        const int pal = pals[(head * 2 + (slot > 8 ? 1 : 0)) % kHeadPalettes];
        const auto spec = g.spec_of("HeadViewTable", n);
        int w = slot == 0 ? 4 : 22 + head % 5, h = slot == 0 ? 3 : 28 + head % 7;
        if (spec.width) w = static_cast<int>(spec.width->lo);
        if (spec.height) h = static_cast<int>(spec.height->lo);
        Canvas pic = slot == 0 ? Canvas(w, h, 18) : draw_head(w, h, slot);
        pic.clamp(static_cast<u8>(g.palette_count(pal) - 1));
        views.push_back({w, h, pal, std::move(pic)});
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
        if (n < 18 * 17) g.sheet("Head " + std::to_string(n), v.w, v.h, v.pic.px.data(), g.palette(v.pal));
    }
    g.img.end_table("HeadViewTable");
    g.img.add_symbol("head_view_file_size", g.img.here(), 4);
    g.img.put_u32(S);
    g.write_file("gHD.bin", file);
}
