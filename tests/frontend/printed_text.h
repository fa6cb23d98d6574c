// Reads printed text back from the glyph objects: which characters of the
// given fonts stand on one line, left to right (blanks are not objects).
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/image_headers.h"
#include "content/table_image.h"
#include "runtime/objects.h"

inline std::string printed_line(u32 id, int y, const std::vector<int>& fonts) {
    std::map<Addr, char> chars;
    for (int f : fonts) {
        const Addr table = table_record("FontTableList", static_cast<u32>(f));
        const int last = f == 10 ? 0xAC : 0x9A;
        for (int c = 0x21; c <= last; ++c)
            if (const Addr g = mem_u32(table + 4u * static_cast<u32>(c - 0x20))) chars.emplace(g, static_cast<char>(c));
    }
    std::vector<std::pair<int, char>> line;
    for (Addr o = object_list; o; o = obj_record(o).link) {
        const ObjectRecord& r = obj_record(o);
        const auto& h = mem_cref<ImageHeaderNoPalette>(r.image);
        if ((r.id & 0xFFFF) != (id & 0xFFFF) || fx_int(r.y) + h.anchor_y != y) continue;
        auto it = chars.find(r.image);
        line.emplace_back(fx_int(r.x) + h.anchor_x, it == chars.end() ? '?' : it->second);
    }
    std::sort(line.begin(), line.end());
    std::string s;
    for (auto& [x, c] : line) s += c;
    return s;
}
