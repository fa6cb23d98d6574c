/*
 * Checks the two LZ encoders and the decoders against fixed byte streams, against each other in
 * round trips, and against damaged input. The encode and decode helpers size the buffers and trim
 * them to what was produced, while items_of parses a stream on its own, so match distances and
 * lengths can be checked without relying on the decoder. Inputs come from seeded generators, so a
 * failure repeats with the same bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec/lz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Encoder = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*);

// The encoder is given no output capacity, so the buffer must have the full lz_encode_bound size
// before the call.
Bytes encode(Encoder enc, const Bytes& in) {
    Bytes out(lz_encode_bound(in.size()));
    const std::size_t n = enc(in.data(), in.size(), out.data());
    EXPECT_LE(n, out.size());
    out.resize(n);
    return out;
}

// A refused stream becomes nullopt, which differs from a stream that decodes to few bytes: there
// the result is cut to the decoded length.
std::optional<Bytes> decode(const Bytes& stream, std::size_t capacity) {
    Bytes out(capacity);
    const auto n = lz_decode(stream.data(), stream.size(), out.data(), out.size());
    if (!n) return std::nullopt;
    out.resize(*n);
    return out;
}

// The items of a stream, read independently of the decoder.
struct Item {
    bool match;
    std::size_t distance, length;  // literal: length 1
};
std::vector<Item> items_of(const Bytes& s) {
    std::vector<Item> items;
    // Byte 0 is the first literal and has no flag bit, so the items start at byte 1 and describe
    // the output from position 1 on.
    std::size_t i = 1;
    for (;;) {
        // The at() calls throw on a stream that lacks its end marker instead of reading past it.
        const std::uint8_t flags = s.at(i++);
        for (int bit = 7; bit >= 0; --bit) {
            if (!(flags >> bit & 1)) {
                items.push_back({false, 0, 1});
                ++i;
                continue;
            }
            const std::uint8_t a = s.at(i), b = s.at(i + 1);
            i += 2;
            // The high nibble of a and the whole of b form the distance, 4095 at most. Distance 0
            // is the end marker and is not added to the items.
            const std::size_t d = (a >> 4) * 256 + b;
            if (d == 0) return items;
            // A nonzero low nibble gives lengths 3 to 17: 0x0F means 18 - 15 = 3 and 0x01 means
            // 17. Nibble 0 takes a third byte, so 0xFF means 255 + 18 = 273, the longest match.
            std::size_t len = a & 15 ? 18 - (a & 15) : s.at(i++) + 18;
            items.push_back({true, d, len});
        }
    }
}

// A smaller alphabet makes repeats, and so matches, more frequent.
Bytes random_symbols(std::size_t n, unsigned seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() % alphabet);
    return b;
}

TEST(LzStreams, FixedExamples) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    const std::uint8_t x = 0x5A;
    Bytes nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Bytes nine_stream = {1, 0x00, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF, 0x00, 0x00};
    // In the second stream 0xE0 flags three matches: 0x01 0x01 copies 17 bytes from distance 1,
    // 0x0F 0x01 copies 3, and 0x00 0x00 ends it. With the first literal that makes 1 + 17 + 3 =
    // 21.
    const Case cases[] = {
        {"one byte", {x}, {x, 0x80, 0, 0}},
        {"21 equal bytes: 17 + 3, never 20", Bytes(21, x),
         {x, 0xE0, 0x01, 0x01, 0x0F, 0x01, 0x00, 0x00}},
        {"300 equal bytes: 273 + 26, marker third", Bytes(300, x),
         {x, 0xE0, 0x00, 0x01, 0xFF, 0x00, 0x01, 0x08, 0x00, 0x00}},
        {"end marker opens a new group", nine, nine_stream},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(lz_encode_search, c.input), c.stream);
        EXPECT_EQ(decode(c.stream, c.input.size()), c.input);
    }
    // The hashed encoder ends its streams the same way.
    EXPECT_EQ(encode(lz_encode_hashed, {x}), (Bytes{x, 0x80, 0, 0}));
    EXPECT_EQ(encode(lz_encode_hashed, nine), nine_stream);
}

TEST(LzStreams, SearchPrefersNearestOfEqualLengthButFarthestFullLength) {
    // "abc" occurs at distances 8 and 4 from the last "abc": the nearer wins.
    const Bytes near = {'a', 'b', 'c', 'X', 'a', 'b', 'c', 'Y', 'a', 'b', 'c'};
    const auto n = items_of(encode(lz_encode_search, near));
    ASSERT_FALSE(n.empty());
    EXPECT_TRUE(n.back().match);
    EXPECT_EQ(n.back().distance, 4u);
    EXPECT_EQ(n.back().length, 3u);

    // Four copies of 300 random bytes: items of 273 bytes at distance 300
    // start at 300 and 573; at 846 the copies at distances 300 and 600 both
    // give a full 273-byte match, and the earliest is taken.
    const Bytes block = random_symbols(300, 7);
    Bytes data;
    for (int i = 0; i < 4; ++i) data.insert(data.end(), block.begin(), block.end());
    const auto items = items_of(encode(lz_encode_search, data));
    // Starts at 1 for the literal that items_of leaves out.
    std::size_t pos = 1;
    bool seen = false;
    for (const auto& it : items) {
        if (pos == 300 || pos == 573) {
            EXPECT_EQ(it.distance, 300u) << pos;
        }
        if (pos == 846) {
            EXPECT_TRUE(it.match);
            EXPECT_EQ(it.length, 273u);
            EXPECT_EQ(it.distance, 600u);
            seen = true;
        }
        pos += it.length;
    }
    // Without this the test would pass even if no item started at 846.
    EXPECT_TRUE(seen);
    EXPECT_EQ(pos, data.size());
}

TEST(LzStreams, RoundTripsThroughBothEncoders) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    // The sizes sit on both sides of the format's limits: short and long match lengths, the
    // longest match of 273, and the farthest distance of 4095.
    for (std::size_t n : {1, 2, 3, 17, 18, 20, 21, 273, 274, 4095, 4096, 4097, 9000})
        inputs.push_back({"random " + std::to_string(n), random_symbols(n, unsigned(n))});
    inputs.push_back({"small alphabet", random_symbols(20000, 3, 3)});
    inputs.push_back({"zeros", Bytes(10000, 0)});
    Bytes runs;
    std::mt19937 rng(11);
    while (runs.size() < 30000) runs.insert(runs.end(), rng() % 600, std::uint8_t(rng()));
    inputs.push_back({"runs", runs});
    // A picture-like block: rows that repeat with small changes and
    // repeats just beyond the window.
    Bytes rows;
    // Rows of 4100 bytes put the same column of the row above 5 bytes out of reach of the longest
    // distance.
    const Bytes row = random_symbols(4100, 5, 16);
    for (int r = 0; r < 6; ++r) {
        Bytes copy = row;
        copy[r * 97 % copy.size()] ^= 1;
        rows.insert(rows.end(), copy.begin(), copy.end());
    }
    inputs.push_back({"rows", rows});

    for (const auto& [name, in] : inputs) {
        for (Encoder enc : {lz_encode_search, lz_encode_hashed}) {
            SCOPED_TRACE(name + (enc == lz_encode_search ? " search" : " hashed"));
            const Bytes s = encode(enc, in);
            ASSERT_LE(s.size(), lz_encode_bound(in.size()));
            EXPECT_EQ(decode(s, in.size()), in);
            for (const auto& it : items_of(s)) {
                if (!it.match) continue;
                EXPECT_GE(it.distance, 1u);
                EXPECT_LE(it.distance, 4095u);
                // Lengths 18 to 20 could be written with a third byte, but the encoders are held
                // to splitting them, as with 17 + 3 above.
                EXPECT_TRUE(it.length <= 17 || it.length > 20) << it.length;
            }
        }
    }
    // The exhaustive search never does worse than one candidate.
    EXPECT_LE(encode(lz_encode_search, rows).size(), encode(lz_encode_hashed, rows).size());
    // A run of 300 equal bytes needs about one literal and two 3-byte matches, 7 bytes plus flag
    // bits, well under 300 / 20 = 15.
    EXPECT_LT(encode(lz_encode_search, runs).size(), runs.size() / 20);
}

TEST(LzDecode, RefusesDamagedStreams) {
    const Bytes data = random_symbols(3000, 21, 4);
    const Bytes s = encode(lz_encode_search, data);
    // Every cut short of the end marker fails.
    for (std::size_t len = 0; len < s.size(); ++len) {
        Bytes cut(s.begin(), s.begin() + len);
        Bytes out(data.size());
        EXPECT_FALSE(lz_decode(cut.data(), cut.size(), out.data(), out.size())) << len;
    }
    // The exact capacity suffices; one byte less does not.
    EXPECT_TRUE(decode(s, data.size()));
    EXPECT_FALSE(decode(s, data.size() - 1));
    EXPECT_FALSE(decode(s, 0));

    struct Case {
        const char* name;
        Bytes stream;
    };
    // In the first stream 0x60 flags a literal and then a match; 0x0F 0x03 asks for distance 3
    // when just 2 bytes are out. The third asks for 273 bytes, and the fourth holds 1 + 8
    // literals, against a capacity of 8.
    const Case bad[] = {
        {"distance before the first byte", {7, 0x60, 0x11, 0x0F, 0x03, 0, 0}},
        {"long match without its length byte", {7, 0x80, 0x00, 0x01}},
        {"match overflows capacity", {7, 0x80, 0x00, 0x01, 0xFF, 0, 0}},
        {"literal overflows capacity", {7, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0, 0}},
        {"no flag byte", {7}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.stream, 8));
    }
    // A short match reaching back exactly to byte 0 is fine.
    EXPECT_EQ(decode({7, 0x60, 8, 0x0F, 0x02, 0, 0}, 8), (Bytes{7, 8, 7, 8, 7}));
}

TEST(LzDecode, PixelsMatchBytesThroughThePalette) {
    std::uint16_t palette[256];
    // Puts i in both bytes before the XOR, so the 256 entries all differ and a wrong index shows
    // up as a wrong pixel.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint16_t>(i * 257 ^ 0x1234);
    for (unsigned seed : {1u, 2u, 3u}) {
        const Bytes data = random_symbols(5000 + seed, seed, 5);
        const Bytes s = encode(lz_encode_hashed, data);
        std::vector<std::uint16_t> px(data.size());
        ASSERT_EQ(lz_decode_to_pixels16(s.data(), s.size(), px.data(), px.size(), palette),
                  data.size());
        for (std::size_t i = 0; i < data.size(); ++i) ASSERT_EQ(px[i], palette[data[i]]) << i;
        EXPECT_FALSE(lz_decode_to_pixels16(s.data(), s.size(), px.data(), px.size() - 1, palette));
        // One byte less cuts the end marker in half, which must fail although every pixel has been
        // coded by then.
        EXPECT_FALSE(lz_decode_to_pixels16(s.data(), s.size() - 1, px.data(), px.size(), palette));
    }
}

}  // namespace
