// Writes pictures as PNG files, for people to look at: the content
// generator's contact sheets and the frames tests capture.
#pragma once
#include <cstdint>
#include <string>

// 8-bit RGB rows, width * 3 bytes each, back to back. False on failure.
bool png_write_rgb(const std::string& path, int width, int height, const std::uint8_t* rgb);
// 8-bit RGBA rows, width * 4 bytes each (alpha not premultiplied).
bool png_write_rgba(const std::string& path, int width, int height, const std::uint8_t* rgba);
// 16-bit 5:6:5 display pixels, pitch pixels from one row to the next.
bool png_write_565(const std::string& path, int width, int height, const std::uint16_t* pixels, int pitch);
