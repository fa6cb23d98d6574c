#pragma once
// Whole pictures outside the object system (splash, court) and the colour
// conversions into the display's 16-bit format.
#include <array>
#include <cstdint>

// The display's channel layout: an 8-bit channel c becomes
// (c >> loss) << shift. The display code sets these when it reads the
// surface format; they start as 5:6:5.
extern int red_shift, green_shift, blue_shift;
extern int red_loss, green_loss, blue_loss;

// The colour formula for 8-bit channels.
std::uint16_t display_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The smallest visible colour, used where a colour must not come out 0.
std::uint16_t lowest_blue_step();

// The last palette read (256 x red, green, blue) and its display form.
using RgbPalette = std::array<std::uint8_t, 768>;
extern RgbPalette rgb_palette;
extern std::array<std::uint16_t, 256> converted_palette;

void palette_get(std::uint8_t out[768]);
void palette_set(const std::uint8_t in[768]);
// 1, or 0 when the file cannot be opened or holds fewer than 768 bytes
// (the palette is then unchanged).
int palette_load_file(const char* name);
// All 256 entries by the formula.
void palette_convert();
// Entry 0 becomes 0 (transparent); no other entry comes out 0.
void palette_convert_opaque();

// The stride a bitmap of this width and depth gets when `wanted` bytes per
// row are asked for: the larger of width x bytes per pixel and wanted, each
// rounded up to a multiple of 4.
std::int64_t bitmap_stride_for(std::int64_t width, int bits, std::int64_t wanted);

class Bitmap {
public:
    std::int32_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bytes_per_pixel = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint8_t* pixels = nullptr;  // stride x height bytes, zeroed when made

    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap() { bitmap_release(); }

    // bits 8, 16 or 24; width and height at least 1. 1, or 0 with the
    // bitmap empty.
    int bitmap_create(std::int32_t w, std::int32_t h, int bits);
    int bitmap_create_stride(std::int32_t w, std::int32_t h, int bits, std::int32_t wanted_stride);
    // Frees the pixels; stride, width and height keep their values.
    void bitmap_release();
    // In place to 16 bits in the display format; flag bit 0 keeps colour 0
    // (or a black 24-bit pixel) transparent and every other colour non-zero.
    void bitmap_to_16bit(int flags);
    // 1, or 0 with null pixels (also when the other bitmap is empty).
    int bitmap_copy(const Bitmap& other);
    int bitmap_copy_to_16bit(const Bitmap& other, int flags);

    std::uint16_t* pixels16() { return reinterpret_cast<std::uint16_t*>(pixels); }
    const std::uint16_t* pixels16() const { return reinterpret_cast<const std::uint16_t*>(pixels); }
    std::int64_t byte_size() const { return std::int64_t{stride} * height; }
};
