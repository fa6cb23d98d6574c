/*
 * Keeps pictures in heap blocks with padded rows and turns 8-bit and 24-bit ones into the
 * display's 16-bit format. An 8-bit picture is looked up in converted_palette, which
 * bitmap_to_16bit rebuilds from the shared rgb_palette each time, while 24-bit pixels go straight
 * through display_colour. The channel layout and the picture's own palette must therefore be in
 * place before a conversion; later changes do not reach pixels already converted.
 */
#include "codec/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int red_shift = 11, green_shift = 5, blue_shift = 0;
int red_loss = 3, green_loss = 2, blue_loss = 3;

RgbPalette rgb_palette{};
std::array<std::uint16_t, 256> converted_palette{};

// In 5:6:5, (255, 128, 8) gives 31 << 11 | 32 << 5 | 1 = 0xFC01.
std::uint16_t display_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r >> red_loss) << red_shift) |
                                      ((g >> green_loss) << green_shift) |
                                      ((b >> blue_loss) << blue_shift));
}

std::uint16_t lowest_blue_step() { return static_cast<std::uint16_t>(1u << blue_shift); }

void palette_get(std::uint8_t out[768]) { std::memcpy(out, rgb_palette.data(), 768); }
void palette_set(const std::uint8_t in[768]) { std::memcpy(rgb_palette.data(), in, 768); }

int palette_load_file(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return 0;
    // Read into a local so that a short file cannot leave rgb_palette half replaced; bytes after
    // the first 768 are ignored.
    RgbPalette read{};
    const bool whole = std::fread(read.data(), 1, read.size(), f) == read.size();
    std::fclose(f);
    if (!whole) return 0;
    rgb_palette = read;
    return 1;
}

void palette_convert() {
    for (int i = 0; i < 256; ++i)
        converted_palette[i] =
            display_colour(rgb_palette[3 * i], rgb_palette[3 * i + 1], rgb_palette[3 * i + 2]);
}

void palette_convert_opaque() {
    palette_convert();
    converted_palette[0] = 0;
    // A dark entry such as (7, 3, 7) loses all its bits in 5:6:5 and would turn transparent.
    for (int i = 1; i < 256; ++i)
        if (converted_palette[i] == 0) converted_palette[i] = lowest_blue_step();
}

// Five pixels of 24 bits take 15 bytes, so the stride is 16; with 18 wanted it is 20.
std::int64_t bitmap_stride_for(std::int64_t width, int bits, std::int64_t wanted) {
    auto round4 = [](std::int64_t v) { return (v + 3) & ~std::int64_t{3}; };
    return std::max(round4(width * (bits / 8)), round4(wanted));
}

int Bitmap::bitmap_create(std::int32_t w, std::int32_t h, int bits) {
    return bitmap_create_stride(w, h, bits, 0);
}

int Bitmap::bitmap_create_stride(std::int32_t w, std::int32_t h, int bits,
                                 std::int32_t wanted_stride) {
    // Released before the checks, so a refused request loses the old picture too.
    bitmap_release();
    if (bits != 8 && bits != 16 && bits != 24) return 0;
    if (w < 1 || h < 1) return 0;
    const std::int64_t s = bitmap_stride_for(w, bits, wanted_stride);
    // The stride is tested first because a 24-bit row of the greatest width times the greatest
    // height would overflow even 64 bits.
    if (s > INT32_MAX || s * h > std::int64_t{INT32_MAX}) return 0;
    auto* p = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(s * h), 1));
    if (!p) return 0;
    pixels = p;
    stride = static_cast<std::int32_t>(s);
    width = w;
    height = h;
    bits_per_pixel = static_cast<std::uint16_t>(bits);
    bytes_per_pixel = static_cast<std::uint16_t>(bits / 8);
    return 1;
}

void Bitmap::bitmap_release() {
    std::free(pixels);
    pixels = nullptr;
    bytes_per_pixel = 0;
    bits_per_pixel = 0;
}

void Bitmap::bitmap_to_16bit(int flags) {
    if (!pixels || bits_per_pixel == 16) return;
    Bitmap out;
    // Without memory for the result the picture stays as it was, at its old depth.
    if (!out.bitmap_create(width, height, 16)) return;
    const bool keep_clear = (flags & 1) != 0;
    if (bits_per_pixel == 8) {
        if (keep_clear)
            palette_convert_opaque();
        else
            palette_convert();
    }
    // Rows are stepped by each picture's own stride: 5 pixels take 8 bytes at 8 bits but 12 at 16
    // bits.
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = pixels + std::int64_t{y} * stride;
        std::uint16_t* dst = reinterpret_cast<std::uint16_t*>(out.pixels + std::int64_t{y} * out.stride);
        for (std::int32_t x = 0; x < width; ++x) {
            if (bits_per_pixel == 8) {
                dst[x] = converted_palette[src[x]];
            } else {
                const std::uint8_t* px = src + 3 * x;
                std::uint16_t c = display_colour(px[0], px[1], px[2]);
                if (keep_clear && c == 0 && (px[0] | px[1] | px[2]) != 0) c = lowest_blue_step();
                dst[x] = c;
            }
        }
    }
    // The old pixels pass to `out`, whose destructor frees them.
    std::swap(pixels, out.pixels);
    std::swap(stride, out.stride);
    bits_per_pixel = 16;
    bytes_per_pixel = 2;
}

int Bitmap::bitmap_copy(const Bitmap& other) {
    // Releasing first would free the very pixels to be copied.
    if (&other == this) return pixels ? 1 : 0;
    bitmap_release();
    // The sizes are taken even if the copy then fails, so test pixels, not byte_size(), for an
    // empty bitmap.
    stride = other.stride;
    width = other.width;
    height = other.height;
    if (!other.pixels) return 0;
    auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(other.byte_size())));
    if (!p) return 0;
    std::memcpy(p, other.pixels, static_cast<std::size_t>(other.byte_size()));
    pixels = p;
    bytes_per_pixel = other.bytes_per_pixel;
    bits_per_pixel = other.bits_per_pixel;
    return 1;
}

int Bitmap::bitmap_copy_to_16bit(const Bitmap& other, int flags) {
    if (!bitmap_copy(other)) return 0;
    bitmap_to_16bit(flags);
    return 1;
}
