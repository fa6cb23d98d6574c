#pragma once
// The LZ77 stream of the game's bulk pixel data: byte 0 as it is, then
// groups of a flag byte (read from bit 7 down; 1 = match) and up to eight
// items. A match is A, B and for N = A & 15 == 0 a length byte:
//   distance = (A >> 4) * 256 + B (1-4095), length = 18 - N or 18 + length byte.
// A match of distance 0 ends the stream.
//
// The decoders take the source length and the destination capacity: data
// read from disk may be damaged, so a truncated stream, a distance reaching
// before the first output byte, or output past the capacity gives nullopt
// and nothing is written past the destination.
#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr std::size_t lz_window = 4095;     // longest distance
inline constexpr std::size_t lz_max_match = 273;   // longest match

// Bytes an encoder may write for n input bytes (all literals and the end).
constexpr std::size_t lz_encode_bound(std::size_t n) {
    return n + (n == 0 ? 0 : (n - 1 + 7) / 8) + 3;
}

// The most output a stream of src_len bytes can describe: every group of
// eight longest matches takes 25 bytes and gives 8 x 273.
constexpr std::size_t lz_max_output(std::size_t src_len) {
    return 1 + (src_len / 3 + 1) * lz_max_match;
}

// Decodes into dst (capacity bytes); the number of bytes written, byte 0
// included, or nullopt for a damaged stream.
std::optional<std::size_t> lz_decode(const std::uint8_t* src, std::size_t src_len,
                                     std::uint8_t* dst, std::size_t capacity);

// Decodes into 16-bit pixels: every output byte b becomes palette[b], and
// matches copy pixels already converted (distances count pixels). The
// number of pixels written, or nullopt for a damaged stream.
std::optional<std::size_t> lz_decode_to_pixels16(const std::uint8_t* src, std::size_t src_len,
                                                 std::uint16_t* dst, std::size_t capacity,
                                                 const std::uint16_t palette[256]);

// Encoders for the content generator. src holds n >= 1 bytes, dst at least
// lz_encode_bound(n). Both return the stream's length (0 for n == 0).
// Exhaustive search: the longest match in the window, the nearest of equal
// length, the first of the full 273 bytes.
std::size_t lz_encode_search(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
// One hashed candidate per position; 0 when its table cannot be allocated.
std::size_t lz_encode_hashed(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
