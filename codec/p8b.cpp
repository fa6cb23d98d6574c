/*
 * Turns picture records into bitmaps and builds such records. A reader pulls the whole record into
 * memory through read_record, which checks the header before the pixel data is read. make_exact
 * then creates a bitmap with the expected row length, and the bytes are copied, unpacked or looked
 * up in a palette. Both readers empty the bitmap on entry and again on failure. rgb_palette and
 * converted_palette outlive a call, so the order of reading matters to pictures that use the
 * current palette. p8b_build lays out the same form for writing.
 */
#include "codec/p8b.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "codec/lz.h"

void p8b_scramble(std::span<std::uint8_t> data) {
    // A block shorter than the key is changed over its own length, so a second call on the same
    // block still restores it.
    const std::size_t n = std::min(data.size(), sizeof(p8b_scramble_key));
    for (std::size_t i = 0; i < n; ++i)
        data[i] ^= static_cast<std::uint8_t>(p8b_scramble_key[i]);
}

P8bHeader p8b_parse_header(const std::uint8_t b[p8b_header_size]) {
    auto u16 = [b](int o) { return static_cast<std::uint16_t>(b[o] | (b[o + 1] << 8)); };
    P8bHeader h;
    h.size = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
             (std::uint32_t{b[3]} << 24);
    h.stride = static_cast<std::int16_t>(u16(4));
    h.width = static_cast<std::int16_t>(u16(6));
    h.height = static_cast<std::int16_t>(u16(8));
    h.bits = b[10];
    h.compression = b[11];
    return h;
}

namespace {

// One record read whole and checked against itself, before any bitmap is
// made: the pixel data is stride x height bytes, raw or LZ.
struct Record {
    P8bHeader header;
    int depth = 0;      // 8, 16 or 24 for a valid record
    bool lz;
    std::size_t pixel_bytes;  // stride x height
    std::vector<std::uint8_t> data;
};

// Reads n bytes in pieces, so that a size word larger than the file never
// turns into one large allocation.
bool read_exact(std::FILE* f, std::vector<std::uint8_t>& out, std::size_t n) {
    constexpr std::size_t piece = 1 << 16;
    out.clear();
    while (out.size() < n) {
        const std::size_t want = std::min(piece, n - out.size());
        const std::size_t at = out.size();
        out.resize(at + want);
        if (std::fread(out.data() + at, 1, want, f) != want) return false;
    }
    return true;
}

bool read_record(std::FILE* f, Record& r) {
    std::uint8_t raw[p8b_header_size];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
    const P8bHeader h = p8b_parse_header(raw);
    r.header = h;
    const bool own_palette = h.bits == p8b_bits_own_palette;
    // 0xF8 becomes 8; for other values the mask keeps the low five bits, so 24 stays 24. It is set
    // before the checks that can refuse the record, because image_read_16bit needs the depth even
    // then.
    r.depth = (h.bits == p8b_bits_current_palette ? 8 : h.bits) & 0x1F;
    // The palette is taken before the record is judged: a later 0xF8
    // picture uses it even when this one is refused.
    if (own_palette) {
        // Read into a local first, so that a file ending inside the palette leaves rgb_palette as
        // it was.
        RgbPalette pal;
        if (std::fread(pal.data(), 1, pal.size(), f) != pal.size()) return false;
        rgb_palette = pal;
    }
    const std::size_t head = p8b_header_size + (own_palette ? p8b_palette_size : 0);
    // Keeps the subtraction for data_size below from wrapping round.
    if (h.size < head) return false;
    const int method = h.compression & 0x7F;
    if (method > 2) return false;
    r.lz = method != 0;
    if (h.width < 1 || h.height < 1 || h.stride < 1) return false;
    r.pixel_bytes = std::size_t(h.stride) * std::size_t(h.height);
    const std::size_t data_size = h.size - head;
    // Raw data may be longer than the pixels but not shorter. For LZ the test is whether the
    // stream could fill them at all: 30 data bytes describe at most 1 + 11 * 273 = 3004, so a
    // larger picture is refused before its data is read or a bitmap is made.
    if (r.lz ? r.pixel_bytes > lz_max_output(data_size) : data_size < r.pixel_bytes) return false;

    if (!read_exact(f, r.data, data_size)) return false;
    // Undone before unpacking, since p8b_build scrambles the payload after packing it.
    if (h.compression & p8b_scrambled) p8b_scramble(r.data);
    return true;
}

// Fills an 8-, 16- or 24-bit bitmap of the record's stride with its bytes.
bool fill_bytes(const Record& r, Bitmap& bm) {
    if (!r.lz) {
        std::memcpy(bm.pixels, r.data.data(), r.pixel_bytes);
        return true;
    }
    // The capacity stops a stream that runs too long, and the comparison refuses one that ends
    // early and would leave rows unfilled.
    const auto n = lz_decode(r.data.data(), r.data.size(), bm.pixels, r.pixel_bytes);
    return n && *n == r.pixel_bytes;
}

// False for a depth or stride the bitmap cannot take; the sizes are those of
// a record read whole, so a bitmap that still cannot be made is memory
// running out.
bool make_exact(Bitmap& bm, const Record& r, int bits, std::int32_t stride) {
    if (bits != 8 && bits != 16 && bits != 24) return false;
    // The pixels are written as one block without regard to rows, so a bitmap with any other
    // stride would shift each row after the first.
    if (bitmap_stride_for(r.header.width, bits, stride) != stride) return false;
    if (!bm.bitmap_create_stride(r.header.width, r.header.height, bits, stride)) throw std::bad_alloc();
    return true;
}

}  // namespace

void image_read(std::FILE* f, Bitmap& bm) {
    bm.bitmap_release();
    Record r;
    if (!read_record(f, r)) return;
    if (!make_exact(bm, r, r.depth, r.header.stride) || !fill_bytes(r, bm)) bm.bitmap_release();
}

void image_read_16bit(std::FILE* f, Bitmap& bm) {
    bm.bitmap_release();
    Record r;
    const bool whole = read_record(f, r);
    // Done even for a refused record, whose palette may already have replaced rgb_palette, and
    // ahead of the lookups in converted_palette below.
    if (r.depth == 8) palette_convert_opaque();
    if (!whole) return;
    if (r.depth != 8) {
        if (!make_exact(bm, r, r.depth, r.header.stride) || !fill_bytes(r, bm)) {
            bm.bitmap_release();
            return;
        }
        bm.bitmap_to_16bit(1);
        if (bm.bits_per_pixel != 16) {
            bm.bitmap_release();
            throw std::bad_alloc();  // no room for the 16-bit copy
        }
        return;
    }
    // Each source byte, row padding included, becomes one 16-bit pixel, so a stride of 8 bytes
    // gives rows of 16 bytes. pixel_bytes therefore counts pixels from here on. The product is
    // 32-bit because a stride of 32767 doubles to 65534, too large for the header's type.
    if (!make_exact(bm, r, 16, 2 * std::int32_t{r.header.stride})) {
        bm.bitmap_release();
        return;
    }
    std::uint16_t* px = bm.pixels16();
    if (!r.lz) {
        for (std::size_t i = 0; i < r.pixel_bytes; ++i) px[i] = converted_palette[r.data[i]];
        return;
    }
    const auto n = lz_decode_to_pixels16(r.data.data(), r.data.size(), px, r.pixel_bytes,
                                         converted_palette.data());
    if (!n || *n != r.pixel_bytes) bm.bitmap_release();
}

namespace {
void load_with(const char* name, Bitmap& bm, void (*reader)(std::FILE*, Bitmap&)) {
    std::FILE* f = name && *name ? std::fopen(name, "rb") : nullptr;
    if (!f) {
        bm.bitmap_release();
        return;
    }
    reader(f, bm);
    std::fclose(f);
}
}  // namespace

void image_load(const char* name, Bitmap& bm) { load_with(name, bm, image_read); }
void image_load_16bit(const char* name, Bitmap& bm) { load_with(name, bm, image_read_16bit); }

bool image_skip(std::FILE* f) {
    std::uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    const std::uint32_t size = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                               (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    if (size < p8b_header_size) return false;
    // The size word counts itself and those 4 bytes are already consumed, so a record of 12 bytes
    // moves on by 8.
    return std::fseek(f, static_cast<long>(size - 4), SEEK_CUR) == 0;
}

std::vector<std::uint8_t> p8b_build(const P8bPicture& pic) {
    auto bad = [](const char* why) { throw std::invalid_argument(std::string("p8b: ") + why); };
    if (pic.width < 1 || pic.height < 1 || pic.width > 32767 || pic.height > 32767)
        bad("width and height must be 1-32767");
    const int depth = pic.bits == p8b_bits_current_palette ? 8 : pic.bits;
    if (depth != 8 && depth != 16 && depth != 24) bad("bits must be 8, 0xF8, 16 or 24");
    if (pic.stride % 4 != 0 || pic.stride < pic.width * (depth / 8) || pic.stride > 32767)
        bad("stride must be a multiple of 4 covering the width");
    if (pic.data.size() != std::size_t(pic.stride) * std::size_t(pic.height))
        bad("data must be stride x height bytes");
    const bool own_palette = pic.bits == p8b_bits_own_palette;
    if (own_palette && !pic.palette) bad("bits 8 needs a palette");

    std::vector<std::uint8_t> payload;
    if (pic.packing == P8bPacking::raw) {
        payload.assign(pic.data.begin(), pic.data.end());
    } else {
        // Sized for the worst case, as the encoders take no capacity: 1000 bytes of pixels reserve
        // 1000 + 125 + 3 = 1128.
        payload.resize(lz_encode_bound(pic.data.size()));
        const std::size_t n = pic.packing == P8bPacking::lz_search
                                  ? lz_encode_search(pic.data.data(), pic.data.size(), payload.data())
                                  : lz_encode_hashed(pic.data.data(), pic.data.size(), payload.data());
        // The checks above guarantee at least one data byte, so 0 can only mean that the hashed
        // encoder got no memory for its table.
        if (n == 0) throw std::bad_alloc();
        payload.resize(n);
    }
    if (pic.scramble) p8b_scramble(payload);

    const std::size_t size = p8b_header_size + (own_palette ? p8b_palette_size : 0) + payload.size();
    if (size > UINT32_MAX) bad("record larger than 4 GiB");
    std::vector<std::uint8_t> out;
    out.reserve(size);
    auto put16 = [&out](unsigned v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The low half goes first, and put16 writes its low byte first, which together give the byte
    // order p8b_parse_header expects: 0x00012345 is stored as 45 23 01 00.
    put16(static_cast<unsigned>(size));
    put16(static_cast<unsigned>(size >> 16));
    put16(static_cast<unsigned>(pic.stride));
    put16(static_cast<unsigned>(pic.width));
    put16(static_cast<unsigned>(pic.height));
    out.push_back(pic.bits);
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(pic.packing) |
                                            (pic.scramble ? p8b_scrambled : 0)));
    if (own_palette) out.insert(out.end(), pic.palette->begin(), pic.palette->end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
