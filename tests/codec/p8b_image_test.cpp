/*
 * Tests reading, skipping and writing of P8B picture records, and the basic operations of Bitmap.
 * Records are built in memory, either by p8b_build or, for headers it would refuse, by the record
 * helper, and reach the readers through a FILE over those bytes. The 8-bit and 16-bit readers
 * often get the same record, so their results can be compared. Both work with global state, the
 * palette read last and the channel layout, which the fixture sets before each test; a refused
 * record shows as a bitmap with null pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/bitmap.h"
#include "codec/lz.h"
#include "codec/p8b.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A FILE over a copy of some bytes.
class MemFile {
public:
    explicit MemFile(Bytes bytes) : bytes_(std::move(bytes)) {
        // fmemopen may refuse a size of 0, so an empty record gets an empty temporary file, which
        // is at its end from the first read.
        f_ = bytes_.empty() ? std::tmpfile() : fmemopen(bytes_.data(), bytes_.size(), "rb");
    }
    // The stream reads straight from bytes_, so it is closed here, before the members are
    // destroyed.
    ~MemFile() { std::fclose(f_); }
    std::FILE* get() { return f_; }

private:
    Bytes bytes_;
    std::FILE* f_;
};

// A record with any header, so that tests can build what the writer refuses.
Bytes record(std::uint32_t size, int stride, int width, int height, std::uint8_t bits,
             std::uint8_t compression, const Bytes& body) {
    // The header takes 12 bytes, low byte first: size, stride, width, height, bits, compression.
    // Negative values go in as two's complement, so a stride of -12 becomes 0xF4 0xFF.
    Bytes r = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
               std::uint8_t(size >> 24), std::uint8_t(stride), std::uint8_t(stride >> 8),
               std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
               std::uint8_t(height >> 8), bits, compression};
    r.insert(r.end(), body.begin(), body.end());
    return r;
}
Bytes record(int stride, int width, int height, std::uint8_t bits, std::uint8_t compression,
             const Bytes& body) {
    // The size word counts the header too: a palette of 768 bytes and 48 bytes of data give 12 +
    // 768 + 48 = 828.
    return record(std::uint32_t(12 + body.size()), stride, width, height, bits, compression, body);
}

RgbPalette test_palette() {
    RgbPalette p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = std::uint8_t(i);
        p[3 * i + 1] = std::uint8_t(255 - i);
        // Wraps modulo 256: entry 37 gets blue 259 - 256 = 3. Entry 7 is (7, 248, 49), the colour
        // that later tests spell out.
        p[3 * i + 2] = std::uint8_t(i * 7);
    }
    return p;
}

Bytes picture(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    // About five bytes in six are 3 and the rest are random, so the LZ packings have runs to
    // shorten while misplaced bytes still show.
    for (auto& x : b) x = std::uint8_t(rng() % 6 == 0 ? rng() : 3);
    return b;
}

Bytes with_palette(const RgbPalette& pal, const Bytes& data) {
    Bytes b(pal.begin(), pal.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void read8(const Bytes& file, Bitmap& bm) {
    MemFile f(file);
    image_read(f.get(), bm);
}
void read16(const Bytes& file, Bitmap& bm) {
    MemFile f(file);
    image_read_16bit(f.get(), bm);
}

class P8b : public ::testing::Test {
protected:
    void SetUp() override {
        // A 5-6-5 layout. It has to be set again for each test because one of them moves the
        // shifts. converted_palette is not cleared here, so a test that depends on its old content
        // must clear it itself.
        red_shift = 11, green_shift = 5, blue_shift = 0;
        red_loss = 3, green_loss = 2, blue_loss = 3;
        rgb_palette = {};
    }
};

TEST_F(P8b, StrideIsCheckedPerReader) {
    struct Case {
        int stride;
        bool ok8, ok16;
    };
    // The width is 10. Stride 10 makes rows of 10 bytes, no multiple of 4, but 20 bytes once
    // doubled for 16 bits; 11 gives 22 and fails there too. Stride 8 is narrower than the picture.
    const Case cases[] = {{12, true, true}, {10, false, true}, {11, false, false},
                          {8, false, false}, {16, true, true}, {-12, false, false}};
    const RgbPalette pal = test_palette();
    for (const auto& c : cases) {
        SCOPED_TRACE("stride " + std::to_string(c.stride));
        const int rows = 3;
        // Sized by the absolute stride, so the record with -12 carries its full 36 bytes and is
        // refused for its stride, not for short data.
        const Bytes data = picture(std::size_t(std::abs(c.stride)) * rows, 1);
        const Bytes file = record(c.stride, 10, rows, 8, 0, with_palette(pal, data));
        Bitmap a, b;
        read8(file, a);
        read16(file, b);
        EXPECT_EQ(a.pixels != nullptr, c.ok8);
        EXPECT_EQ(b.pixels != nullptr, c.ok16);
        if (a.pixels) {
            EXPECT_EQ(a.stride, c.stride);
            EXPECT_EQ(a.bits_per_pixel, 8);
            EXPECT_EQ(std::memcmp(a.pixels, data.data(), data.size()), 0);
        }
        if (b.pixels) {
            EXPECT_EQ(b.stride, 2 * c.stride);
            EXPECT_EQ(b.bits_per_pixel, 16);
        }
    }
}

TEST_F(P8b, CompressionCodes) {
    const RgbPalette pal = test_palette();
    const Bytes data = picture(12 * 4, 2);
    // The low seven bits name the method and 0x80 marks scrambling, so 0x83 is still the unknown
    // method 3.
    for (std::uint8_t code : {3, 4, 0x7F, 0x83}) {
        Bitmap bm;
        read8(record(12, 10, 4, 8, code, with_palette(pal, data)), bm);
        EXPECT_EQ(bm.pixels, nullptr) << int(code);
    }
    // Scrambled LZ, written by the writer, reads back as the picture.
    for (auto packing : {P8bPacking::lz_search, P8bPacking::lz_hashed, P8bPacking::raw}) {
        P8bPicture pic;
        pic.width = 10, pic.height = 4, pic.stride = 12;
        pic.data = data;
        pic.palette = &pal;
        pic.packing = packing;
        pic.scramble = true;
        const Bytes file = p8b_build(pic);
        // Byte 11 is the last of the header, the compression code.
        EXPECT_EQ(file[11], 0x80 | int(packing));
        Bitmap bm;
        read8(file, bm);
        ASSERT_NE(bm.pixels, nullptr);
        EXPECT_EQ(std::memcmp(bm.pixels, data.data(), data.size()), 0);
        EXPECT_EQ(rgb_palette, pal);
        // Without undoing the scramble the bytes differ.
        pic.scramble = false;
        Bytes plain = p8b_build(pic);
        // Compares from byte 780 on, after the 12-byte header and the 768-byte palette, where the
        // picture data starts.
        EXPECT_NE(Bytes(plain.begin() + 780, plain.end()), Bytes(file.begin() + 780, file.end()));
    }
}

// A refused record still leaves its palette behind, as the last palette
// read, for the 0xF8 pictures that follow it.
TEST_F(P8b, RefusedRecordStillSetsThePalette) {
    const RgbPalette pal = test_palette();
    const Bytes data = picture(12 * 4, 4);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"compression 3", record(12, 10, 4, 8, 3, with_palette(pal, data))},
        {"stride mismatch", record(11, 10, 4, 8, 0, with_palette(pal, data))},
        {"width 0", record(12, 0, 4, 8, 0, with_palette(pal, data))},
        {"data short", record(12, 10, 4, 8, 0, with_palette(pal, Bytes(data.begin(), data.begin() + 20)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool sixteen : {false, true}) {
            // Cleared before each read, so a match below can come from this record alone and not
            // from the case before it.
            rgb_palette = {};
            converted_palette = {};
            Bitmap bm;
            if (sixteen)
                read16(c.file, bm);
            else
                read8(c.file, bm);
            EXPECT_EQ(bm.pixels, nullptr);
            EXPECT_EQ(rgb_palette, pal);
            if (sixteen) {
                // Entry 7 starts at byte 3 * 7 = 21 of the palette.
                EXPECT_EQ(converted_palette[7], display_colour(pal[21], pal[22], pal[23]));
            }
        }
    }
    // The next picture without a palette of its own is drawn in it.
    Bitmap bm;
    // Depth 0xF8 carries no palette, so the data follows the header directly and the colours come
    // from the last refused record above.
    read16(record(12, 10, 4, 0xF8, 0, data), bm);
    ASSERT_NE(bm.pixels, nullptr);
    EXPECT_EQ(bm.pixels16()[0], converted_palette[data[0]]);
    EXPECT_EQ(converted_palette[9], display_colour(pal[27], pal[28], pal[29]));
}

TEST_F(P8b, RawAndLzGiveTheSameBitmaps) {
    const RgbPalette pal = test_palette();
    const Bytes data = picture(20 * 30, 3);
    P8bPicture pic;
    // Three bytes of padding in each row of 20; they are compared along with the pixels, since the
    // data covers whole rows.
    pic.width = 17, pic.height = 30, pic.stride = 20;
    pic.data = data;
    pic.palette = &pal;
    Bitmap raw8, raw16;
    const Bytes raw_file = p8b_build(pic);
    read8(raw_file, raw8);
    read16(raw_file, raw16);
    ASSERT_NE(raw16.pixels, nullptr);
    for (auto packing : {P8bPacking::lz_search, P8bPacking::lz_hashed}) {
        pic.packing = packing;
        const Bytes file = p8b_build(pic);
        // Guards against a packing that stores the picture unshortened and would still pass the
        // comparisons below.
        EXPECT_LT(file.size(), raw_file.size());
        Bitmap lz8, lz16;
        read8(file, lz8);
        read16(file, lz16);
        ASSERT_NE(lz16.pixels, nullptr);
        EXPECT_EQ(lz16.stride, raw16.stride);
        EXPECT_EQ(std::memcmp(lz16.pixels, raw16.pixels, std::size_t(raw16.byte_size())), 0);
        EXPECT_EQ(std::memcmp(lz8.pixels, raw8.pixels, std::size_t(raw8.byte_size())), 0);
    }
    // Every 16-bit pixel is the palette colour, and none but 0 is 0.
    const std::uint16_t* px = raw16.pixels16();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::uint8_t v = data[i];
        const std::uint16_t want =
            v == 0 ? 0 : display_colour(pal[3 * v], pal[3 * v + 1], pal[3 * v + 2]);
        // A colour other than entry 0 that converts to 0 must become 1, the lowest blue step while
        // blue_shift is 0, because pixel value 0 is kept for clear.
        ASSERT_EQ(px[i], want == 0 && v != 0 ? 1 : want) << i;
    }
}

TEST_F(P8b, BlackPaletteEntryStaysVisibleAndZeroStaysClear) {
    RgbPalette pal = test_palette();
    pal[15] = pal[16] = pal[17] = 0;  // entry 5 black
    pal[0] = pal[1] = pal[2] = 200;    // entry 0 not black
    const Bytes data = {5, 0, 7, 5, 0, 0, 0, 0};
    Bitmap bm;
    read16(record(4, 4, 2, 8, 0, with_palette(pal, data)), bm);
    ASSERT_NE(bm.pixels, nullptr);
    const std::uint16_t* px = bm.pixels16();
    // Entry 5 is black but not clear, so it moves up to the lowest blue step. Entry 0 is the
    // reverse: clear, whatever colour the palette gives it.
    EXPECT_EQ(px[0], 1u << blue_shift);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], display_colour(7, 248, 49));

    // 0xF8 pictures take the palette read last, converted for the channel
    // layout of the moment.
    blue_shift = 10, red_shift = 0;
    Bitmap again;
    read16(record(4, 4, 2, 0xF8, 0, data), again);
    ASSERT_NE(again.pixels, nullptr);
    EXPECT_EQ(again.pixels16()[0], 1u << 10);
    EXPECT_EQ(again.pixels16()[2], display_colour(7, 248, 49));
}

TEST_F(P8b, TrueColourConversionKeepsBlackClear) {
    // 24-bit, 3 pixels a row: black, near-black, white; stride 12.
    const Bytes row = {0, 0, 0, 2, 1, 3, 255, 255, 255, 0, 0, 0};
    Bitmap bm;
    read16(record(12, 3, 1, 24, 0, row), bm);
    ASSERT_NE(bm.pixels, nullptr);
    EXPECT_EQ(bm.bits_per_pixel, 16);
    // Three pixels of 2 bytes make 6, rounded up to a multiple of 4.
    EXPECT_EQ(bm.stride, 8);
    const std::uint16_t* px = bm.pixels16();
    EXPECT_EQ(px[0], 0);
    // The channels 2, 1 and 3 lose their low 3, 2 or 3 bits and all become 0. The pixel was not
    // black, so it must not turn clear.
    EXPECT_EQ(px[1], lowest_blue_step());
    EXPECT_EQ(px[2], 0xFFFF);
    EXPECT_EQ(px[3], 0);  // row padding
    // The 8-bit reader keeps it 24-bit.
    Bitmap keep;
    read8(record(12, 3, 1, 24, 0, row), keep);
    ASSERT_NE(keep.pixels, nullptr);
    EXPECT_EQ(keep.bits_per_pixel, 24);
    EXPECT_EQ(std::memcmp(keep.pixels, row.data(), row.size()), 0);
}

TEST_F(P8b, DamagedRecordsLeaveTheBitmapEmpty) {
    const RgbPalette pal = test_palette();
    const Bytes data = picture(12 * 4, 4);
    Bytes lz(lz_encode_bound(data.size()));
    lz.resize(lz_encode_search(data.data(), data.size(), lz.data()));
    // Holds the first 40 of the 48 bytes: a complete stream that decodes without error but leaves
    // a 12 x 4 picture 8 bytes short.
    Bytes lz_short(lz_encode_bound(40));
    lz_short.resize(lz_encode_search(data.data(), 40, lz_short.data()));
    const Bytes good = record(12, 10, 4, 0xF8, 0, data);
    struct Case {
        const char* name;
        Bytes file;
    };
    // Each case breaks one thing. The size word 700 is less than the 12 + 768 that header and
    // palette need; height 5 needs 60 raw bytes and has 48; height 3 has room for 36 when the
    // stream gives 48. The last header claims 32764 x 32000, over a billion bytes, for a stream
    // made from 48.
    const Case cases[] = {
        {"empty file", {}},
        {"header cut", Bytes(good.begin(), good.begin() + 9)},
        {"size word beyond the file", record(std::uint32_t(good.size() + 1), 12, 10, 4, 0xF8, 0, data)},
        {"size word smaller than the header", record(4, 12, 10, 4, 0xF8, 0, data)},
        {"size word leaves no room for the palette", record(700, 12, 10, 4, 8, 0, with_palette(pal, data))},
        {"raw data shorter than stride x height", record(12, 10, 5, 0xF8, 0, data)},
        {"negative width", record(12, -10, 4, 0xF8, 0, data)},
        {"negative height", record(12, 10, -4, 0xF8, 0, data)},
        {"zero width", record(12, 0, 4, 0xF8, 0, data)},
        {"unknown depth", record(12, 10, 4, 12, 0, data)},
        {"LZ decoding past stride x height", record(12, 10, 3, 0xF8, 1, lz)},
        {"LZ decoding short of stride x height", record(12, 10, 4, 0xF8, 1, lz_short)},
        {"LZ stream cut", record(12, 10, 4, 0xF8, 1, Bytes(lz.begin(), lz.end() - 3))},
        {"LZ for a huge picture from a small stream", record(32764, 32000, 32000, 0xF8, 2, lz)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap a, b;
        ASSERT_TRUE(a.bitmap_create(5, 5, 8));  // reading releases what was there
        read8(c.file, a);
        read16(c.file, b);
        EXPECT_EQ(a.pixels, nullptr);
        EXPECT_EQ(b.pixels, nullptr);
    }
    // The undamaged raw and LZ records must load, which shows that the refusals above come from
    // the damage and not from the way the records are built.
    Bitmap ok;
    read8(good, ok);
    EXPECT_NE(ok.pixels, nullptr);
    read8(record(12, 10, 4, 0xF8, 1, lz), ok);
    EXPECT_NE(ok.pixels, nullptr);
}

TEST_F(P8b, RecordsFollowEachOtherInOneFile) {
    const RgbPalette pal = test_palette();
    P8bPicture a;
    const Bytes da = picture(8 * 2, 5), db = picture(4 * 3, 6);
    a.width = 7, a.height = 2, a.stride = 8, a.data = da, a.palette = &pal;
    a.packing = P8bPacking::lz_hashed;
    P8bPicture b;
    b.width = 4, b.height = 3, b.stride = 4, b.data = db, b.bits = 0xF8;
    Bytes file = p8b_build(a);
    const Bytes rb = p8b_build(b);
    // Added twice, so that one copy can be skipped and the next read. Each call must leave the
    // file at the end of its record, or the next would take its header from the wrong place.
    file.insert(file.end(), rb.begin(), rb.end());
    file.insert(file.end(), rb.begin(), rb.end());

    MemFile f(file);
    Bitmap bm;
    image_read(f.get(), bm);
    ASSERT_NE(bm.pixels, nullptr);
    EXPECT_EQ(bm.width, 7);
    EXPECT_TRUE(image_skip(f.get()));
    image_read(f.get(), bm);
    ASSERT_NE(bm.pixels, nullptr);
    EXPECT_EQ(bm.width, 4);
    EXPECT_EQ(std::memcmp(bm.pixels, db.data(), db.size()), 0);
    // The third record was the last, so nothing is left to skip.
    EXPECT_FALSE(image_skip(f.get()));
}

TEST_F(P8b, WriterRefusesInconsistentPictures) {
    const RgbPalette pal = test_palette();
    const Bytes data(12 * 2, 1);
    // The data stays at 24 bytes, two rows of 12, while the arguments vary, so one wrong value at
    // a time is put to the writer.
    auto build = [&](int w, int stride, std::uint8_t bits, const RgbPalette* p) {
        P8bPicture pic;
        pic.width = w, pic.height = 2, pic.stride = stride, pic.bits = bits;
        pic.data = data, pic.palette = p;
        return p8b_build(pic);
    };
    EXPECT_NO_THROW(build(10, 12, 8, &pal));
    EXPECT_THROW(build(10, 12, 8, nullptr), std::invalid_argument);
    EXPECT_THROW(build(13, 12, 8, &pal), std::invalid_argument);
    EXPECT_THROW(build(10, 16, 8, &pal), std::invalid_argument);  // data is for stride 12
    // At 24 bits, 5 pixels need 15 bytes, more than the stride of 12; the 4 pixels of the next
    // line fill it exactly.
    EXPECT_THROW(build(5, 12, 24, nullptr), std::invalid_argument);
    EXPECT_NO_THROW(build(4, 12, 24, nullptr));
    EXPECT_THROW(build(10, 12, 32, nullptr), std::invalid_argument);
}

TEST(BitmapOps, CreateCopyAndRelease) {
    Bitmap a;
    // A depth of 12 bits is refused with 0, and the bitmap stays empty.
    EXPECT_EQ(a.bitmap_create(10, 3, 12), 0);
    EXPECT_EQ(a.pixels, nullptr);
    ASSERT_EQ(a.bitmap_create(10, 3, 24), 1);
    // 10 pixels of 3 bytes make 30, rounded up to a multiple of 4.
    EXPECT_EQ(a.stride, 32);
    ASSERT_EQ(a.bitmap_create_stride(10, 3, 8, 13), 1);
    EXPECT_EQ(a.stride, 16);
    // A negative stride is not used: the result is the width of 10 rounded up to 12, whereas the
    // 13 asked for above became 16.
    ASSERT_EQ(a.bitmap_create_stride(10, 3, 8, -40), 1);
    EXPECT_EQ(a.stride, 12);
    for (int i = 0; i < a.byte_size(); ++i) a.pixels[i] = std::uint8_t(i);
    Bitmap b;
    ASSERT_EQ(b.bitmap_copy(a), 1);
    EXPECT_EQ(std::memcmp(a.pixels, b.pixels, 36), 0);
    EXPECT_NE(a.pixels, b.pixels);
    a.bitmap_release();
    // Release leaves width and stride as they were, so emptiness has to be read from pixels or
    // bits_per_pixel.
    EXPECT_EQ(a.stride, 12);
    EXPECT_EQ(a.width, 10);
    EXPECT_EQ(a.bits_per_pixel, 0);
    // b still held its 36 bytes here; the failed copy must drop them too and not leave the old
    // picture in place.
    EXPECT_EQ(b.bitmap_copy(a), 0);  // an empty bitmap copies as empty
    EXPECT_EQ(b.pixels, nullptr);
}

}  // namespace
