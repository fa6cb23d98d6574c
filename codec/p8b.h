#pragma once
// The .p8b picture record, also the form of every player-frame chunk:
//   u32 size (whole record), s16 stride, s16 width, s16 height,
//   u8 bits (8 with a 768-byte RGB palette after the header; 0xF8 8-bit
//   using the current palette; 16; 24), u8 compression (bits 0-6: 0 raw,
//   1 or 2 LZ; bit 7: the first 80 data bytes are scrambled), then the
//   palette and the pixel rows, stride bytes each.
//
// The readers take damaged files: any record that is inconsistent (sizes,
// dimensions, stride, compression, a short file or a bad LZ stream) leaves
// the bitmap empty, and nothing is read or written out of bounds. Memory
// running out while a record is read throws std::bad_alloc, the bitmap
// empty: the file is not blamed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "codec/bitmap.h"

inline constexpr std::size_t p8b_header_size = 12;
inline constexpr std::size_t p8b_palette_size = 768;
inline constexpr std::uint8_t p8b_bits_own_palette = 8;
inline constexpr std::uint8_t p8b_bits_current_palette = 0xF8;
inline constexpr std::uint8_t p8b_scrambled = 0x80;

// Combined by exclusive-or with the first 80 data bytes of a scrambled
// record; the writer and the readers share it.
inline constexpr char p8b_scramble_key[80] =
    "Skybrawl pictures: two on two, four quarters, one ball and not a second to lose";
static_assert(sizeof(p8b_scramble_key) == 80);

// Scrambles or unscrambles (the same operation) the start of a data block.
void p8b_scramble(std::span<std::uint8_t> data);

struct P8bHeader {
    std::uint32_t size;
    std::int16_t stride, width, height;
    std::uint8_t bits, compression;
};
P8bHeader p8b_parse_header(const std::uint8_t bytes[p8b_header_size]);

// 8-bit pictures stay 8-bit; a palette in the file goes to rgb_palette.
void image_read(std::FILE* f, Bitmap& bm);
// Every picture becomes 16-bit display pixels.
void image_read_16bit(std::FILE* f, Bitmap& bm);
void image_load(const char* name, Bitmap& bm);
void image_load_16bit(const char* name, Bitmap& bm);
// Moves past the record at the file position; false for a size word that
// cannot be read or is smaller than a header.
bool image_skip(std::FILE* f);

// The writer of the content generator.
enum class P8bPacking : std::uint8_t { raw = 0, lz_search = 1, lz_hashed = 2 };
struct P8bPicture {
    int width = 0, height = 0, stride = 0;
    std::uint8_t bits = p8b_bits_own_palette;   // 8, 0xF8, 16 or 24
    std::span<const std::uint8_t> data;        // stride x height bytes
    const RgbPalette* palette = nullptr;        // required for bits 8
    P8bPacking packing = P8bPacking::raw;
    bool scramble = false;
};
// The whole record; throws std::invalid_argument for an inconsistent picture.
std::vector<std::uint8_t> p8b_build(const P8bPicture& picture);
