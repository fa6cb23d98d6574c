/*
 * Holds what the table family builders share: lookups in the manifest, the palette plan, file
 * output and the pictures kept for the contact sheet. The constructor reserves the palette numbers
 * that the manifest's PaletteTable rows name; builders then fill a chosen number or take the next
 * free one. The layout step gives every palette still empty a ramp and writes them all into the
 * image, so colours set after it do not reach the table.
 */
#include "tools/contentgen/gen.h"

#include "codec/p8b.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

Gen::Gen(std::vector<ManifestRow> m, std::string out) : manifest(std::move(m)), out_dir(std::move(out)), palettes_(PALETTES) {
    for (const ManifestRow* r : rows_of("PaletteTable"))
        for (int n : r->records) reserved_.insert(n);
}

// The pointers refer into the manifest member, so they are good only while this Gen lives.
std::vector<const ManifestRow*> Gen::rows_of(const std::string& table) const {
    std::vector<const ManifestRow*> out;
    for (const auto& r : manifest)
        if (r.table == table) out.push_back(&r);
    return out;
}

Gen::RecordSpec Gen::spec_of(const std::string& table, int n) const {
    RecordSpec s;
    for (const auto& r : manifest) {
        if (r.table != table) continue;
        bool hit = false;
        for (int k : r.records) hit |= (k == n);
        if (!hit) continue;
        // A row about one record or a uniform run is more precise than a
        // row about a whole family's range: narrower ranges win.
        auto narrow = [](std::optional<ValueRange>& have, const std::optional<ValueRange>& row) {
            // On equal spans the earlier row stays. With 10..200 and then 65..65, the span 0 beats
            // 190 and the later row wins.
            if (row && (!have || row->hi - row->lo < have->hi - have->lo)) have = row;
        };
        narrow(s.width, r.width);
        narrow(s.height, r.height);
        narrow(s.colours, r.colours);
        // Anchor, control and extra keys have no span to compare, so the last matching row wins.
        if (r.anchor) s.anchor = r.anchor;
        if (r.control) s.control = r.control;
        for (const auto& [k, v] : r.extra) s.extra[k] = v;
    }
    return s;
}

// The search only moves upward, stepping over reserved numbers and those palette_set has filled.
int Gen::palette_new(std::vector<u16> colours) {
    while (next_free_ < PALETTES && (reserved_.count(next_free_) || !palettes_[next_free_].empty())) ++next_free_;
    if (next_free_ >= PALETTES) throw std::runtime_error("out of palette numbers");
    palettes_[next_free_] = std::move(colours);
    return next_free_++;
}

int Gen::palettes_free() const {
    int n = 0;
    // Counts from the same cursor and by the same test as palette_new.
    for (int k = next_free_; k < PALETTES; ++k) n += !reserved_.count(k) && palettes_[k].empty();
    return n;
}

// Reserved numbers are accepted here, since this is how they get their colours; n must lie in
// 0..PALETTES-1.
void Gen::palette_set(int n, std::vector<u16> colours) {
    if (!palettes_[n].empty()) throw std::runtime_error("palette " + std::to_string(n) + " defined twice");
    palettes_[n] = std::move(colours);
}

void Gen::palette_replace(int n, std::vector<u16> colours) {
    if (palettes_.at(n).empty()) throw std::runtime_error("palette " + std::to_string(n) + " replaced before it was defined");
    palettes_[n] = std::move(colours);
}

// The first row that lists n and has a colour range decides, and its low end is the count.
int Gen::palette_wanted(int n) const {
    for (const auto& r : manifest) {
        if (r.table != "PaletteTable" || !r.colours) continue;
        for (int k : r.records)
            if (k == n) return static_cast<int>(r.colours->lo);
    }
    return 0;
}

void Gen::lay_out_palettes() {
    img.align(4);
    img.begin_table("PaletteTable", true);
    img.put_u16(0xFFFF);  // not converted yet
    for (int n = 0; n < PALETTES; ++n) {
        if (palettes_[n].empty()) {
            int want = palette_wanted(n);
            // Each channel falls in 40..239, and the ramp starts from a fifth of it: n = 3 gives
            // 131, 211, 133 and a dark end of 26, 42, 26.
            Rgb hue{(n * 97) % 200 + 40, (n * 57) % 200 + 40, (n * 31) % 200 + 40};
            palettes_[n] = ramp_palette(want ? want : 16, {hue.r / 5, hue.g / 5, hue.b / 5}, hue);
        }
        if (palettes_[n].size() < 2 || palettes_[n].size() > 256)
            throw std::runtime_error("palette " + std::to_string(n) + " has a bad colour count");
        img.add_record("PaletteTable", img.here());
        img.put_u16(static_cast<u16>(palettes_[n].size()));
        // Bit 15 is cleared, leaving the 15 colour bits.
        for (u16 c : palettes_[n]) img.put_u16(c & 0x7FFF);
    }
    img.put_u16(0xFFFF);
    img.end_table("PaletteTable");
}

void Gen::write_file(const std::string& rel, const std::vector<u8>& bytes) const {
    std::filesystem::path p = std::filesystem::path(out_dir) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, because writing to an unopened stream leaves it in a
    // failed state.
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

void Gen::sheet(const std::string& name, const RgbCanvas& pic) {
    if (want_sheets) sheets.push_back({name, pic.w, pic.h, {}, {}, pic.px});
}
void Gen::sheet(const std::string& name, int w, int h, const u8* px, const std::vector<u16>& colours) {
    // Copies w * h bytes, so px must hold that many.
    if (want_sheets) sheets.push_back({name, w, h, std::vector<u8>(px, px + std::size_t(w) * h), colours, {}});
}

std::vector<u8> p8b_picture(const Canvas& c, const std::vector<u16>& pal, bool scramble) {
    RgbPalette rgb{};
    // Colours past 256 are dropped, and unused entries stay black.
    for (std::size_t i = 0; i < pal.size() && i < 256; ++i) {
        Rgb q = rgb_of15(pal[i]);
        rgb[i * 3] = static_cast<u8>(q.r), rgb[i * 3 + 1] = static_cast<u8>(q.g), rgb[i * 3 + 2] = static_cast<u8>(q.b);
    }
    // Rows are padded with zeros to a multiple of four: width 17 gives 20, 16 stays 16.
    const int stride = (c.w + 3) & ~3;
    std::vector<u8> rows(std::size_t(stride) * c.h, 0);
    for (int y = 0; y < c.h; ++y) std::copy_n(&c.px[std::size_t(y) * c.w], c.w, &rows[std::size_t(y) * stride]);
    P8bPicture pic;
    pic.width = c.w;
    pic.height = c.h;
    pic.stride = stride;
    pic.bits = p8b_bits_own_palette;
    pic.data = rows;
    pic.palette = &rgb;
    pic.packing = P8bPacking::lz_hashed;
    pic.scramble = scramble;
    return p8b_build(pic);
}
