/*
 * Encodes 8-bit RGB, 8-bit RGBA or 16-bit 5:6:5 pixels to a PNG file through libpng. The two 8-bit
 * entry points differ only in the alpha flag they hand to write_rows, while the 5:6:5 one first
 * expands its pixels into a packed RGB buffer and then takes the RGB path.
 */
#include "tools/png/png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {
bool write_rows(const std::string& path, int width, int height, const std::uint8_t* rows, bool alpha) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no custom error handler set, a libpng error in any later call jumps back here with a
    // nonzero value, so this one branch cleans up for setup and write failures alike.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast widens the offset before multiplying, so large images don't overflow int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows + static_cast<std::size_t>(y) * width * (alpha ? 4 : 3)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the disk at close, so its result decides success.
    return std::fclose(f) == 0;
}
}  // namespace

bool png_write_rgb(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    return write_rows(path, width, height, rgb, false);
}

bool png_write_rgba(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    return write_rows(path, width, height, rgba, true);
}

bool png_write_565(const std::string& path, int width, int height, const std::uint16_t* pixels, int pitch) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Scaling by 255/max maps full intensity to exactly 255; a 5-bit 16 gives 4080 / 31 =
            // 131, rounded down.
            std::uint16_t p = pixels[static_cast<std::size_t>(y) * pitch + x];
            *out++ = static_cast<std::uint8_t>((p >> 11) * 255 / 31);
            *out++ = static_cast<std::uint8_t>(((p >> 5) & 63) * 255 / 63);
            *out++ = static_cast<std::uint8_t>((p & 31) * 255 / 31);
        }
    return png_write_rgb(path, width, height, rgb.data());
}
