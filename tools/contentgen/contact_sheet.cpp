// Contact sheets: every generated picture through its palette, packed on
// PNG pages, so a person can look at the art. Transparent pixels show as
// a dark checker.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tools/contentgen/gen.h"
#include "tools/png/png_write.h"

namespace {

constexpr int kPageW = 1800, kPageH = 1000, kGap = 3;

void write_png(const std::string& path, const std::vector<u8>& rgb) {
    if (!png_write_rgb(path, kPageW, kPageH, rgb.data())) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void write_contact_sheet(const Gen& g, const std::string& dir) {
    std::vector<u8> page(std::size_t(kPageW) * kPageH * 3, 40);
    int x = kGap, y = kGap, shelf = 0, pages = 0;
    bool dirty = false;
    // Where each picture lies, so a person can find a record on a page.
    std::ofstream index(dir + "/index.tsv", std::ios::trunc);
    index << "page\tx\ty\tw\th\tpicture\n";
    auto flush = [&] {
        if (!dirty) return;
        char name[32];
        std::snprintf(name, sizeof name, "/sheet-%03d.png", pages++);
        write_png(dir + name, page);
        std::fill(page.begin(), page.end(), 40);
        dirty = false;
    };
    // Each kind of picture (a Glob family, heads, frames...) starts on a
    // fresh page, in the order the kinds first appear.
    auto kind_of = [](const std::string& name) {
        return name.rfind("Glob", 0) == 0 ? name.substr(name.rfind(' ') + 1) : name.substr(0, name.find(' '));
    };
    std::vector<std::string> kinds;
    for (const auto& p : g.sheets)
        if (std::find(kinds.begin(), kinds.end(), kind_of(p.name)) == kinds.end()) kinds.push_back(kind_of(p.name));
    std::vector<const SheetPicture*> order;
    for (const auto& k : kinds)
        for (const auto& p : g.sheets)
            if (kind_of(p.name) == k) order.push_back(&p);
    std::string group;
    for (const SheetPicture* pp : order) {
        const SheetPicture& p = *pp;
        const std::string kind = kind_of(p.name);
        if (kind != group) {
            flush();
            x = y = kGap;
            shelf = 0;
            group = kind;
        }
        const int w = std::min(p.w, kPageW - 2 * kGap), h = std::min(p.h, kPageH - 2 * kGap);
        if (x + w + kGap > kPageW) x = kGap, y += shelf + kGap, shelf = 0;
        if (y + h + kGap > kPageH) flush(), x = y = kGap, shelf = 0;
        index << pages << '\t' << x << '\t' << y << '\t' << w << '\t' << h << '\t' << p.name << '\n';
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                u8* o = &page[(std::size_t(y + j) * kPageW + x + i) * 3];
                if (!p.rgb.empty()) {
                    const Rgb c = p.rgb[std::size_t(j) * p.w + i];
                    o[0] = static_cast<u8>(c.r), o[1] = static_cast<u8>(c.g), o[2] = static_cast<u8>(c.b);
                    continue;
                }
                const u8 v = p.px[std::size_t(j) * p.w + i];
                if (v == 0) {
                    const u8 c = ((i / 4 + j / 4) % 2) ? 60 : 75;
                    o[0] = o[1] = o[2] = c;
                } else {
                    const Rgb c = rgb_of15(v < p.colours.size() ? p.colours[v] : 0x7C1F);
                    o[0] = static_cast<u8>(c.r), o[1] = static_cast<u8>(c.g), o[2] = static_cast<u8>(c.b);
                }
            }
        x += w + kGap;
        shelf = std::max(shelf, h);
        dirty = true;
    }
    flush();
    std::printf("contentgen: %d contact-sheet pages in %s\n", pages, dir.c_str());
}
