/*
 * Draws small made-up pictures with blit_sprite and reads the resulting pixels back. A Picture
 * supplies the palette indices, record() wraps it in a SpriteRecord that uses the Canvas's
 * palette, and the Canvas then shows what was drawn and whether its border was touched.
 * blit_sprite is not handed the Canvas, so one has to exist before each draw. The first tests use
 * cases worked out by hand for flips, transparency, scaling and clipping. The last two compare the
 * whole game area with expected_pixel, a second and simpler statement of the same rules.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell/blitter.h"
#include "shell/palette_rows.h"
#include "shell/picture_copies.h"
#include "tests/shell/drawing_fixture.h"

namespace {

// An 8-bit picture w x h with guard bytes before, after and at each row end.
struct Picture {
    int w, h, stride;
    std::vector<u8> bytes;
    // Everything starts as GUARD and only the w x h pixels are overwritten, so the 64 bytes on
    // either side and the last three of each row keep the guard value.
    Picture(int w_, int h_, u8 (*value)(int col, int row))
        : w(w_), h(h_), stride(w_ + 3), bytes(size_t(stride) * h_ + 2 * 64, GUARD) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) bytes[64 + r * stride + c] = value(c, r);
    }
    const u8* pixels() const { return bytes.data() + 64; }
};

// Adding 1 keeps row 0 off index 0, which is transparent. Tests therefore look up source row n as
// palette[n + 1].
u8 by_row(int, int r) { return static_cast<u8>(r + 1); }

// The record only points at the picture's bytes and the canvas's palette, so both must outlive it,
// and a later palette change shows in the next draw. Scales are 16.16 fixed point: 0x10000 is full
// size.
SpriteRecord record(const Picture& p, const Canvas& cv, u8 mode, int x, int y, u8 flips = 0,
                    s32 xs = 0x10000, s32 ys = 0x10000) {
    SpriteRecord r;
    r.mode = mode;
    r.clip = 1;
    r.flips = flips;
    r.pixels = p.pixels();
    r.stride = p.stride;
    r.x = x;
    r.y = y;
    r.width = p.w;
    r.height = p.h;
    r.palette = cv.palette;
    r.x_scale = xs;
    r.y_scale = ys;
    return r;
}

TEST(Blitter, HorizontalFlipAtTheRightEdgeColumn) {
    // Mode 3 through the palette and mode 0 with 16-bit pixels.
    Picture p(10, 1, by_column);
    std::vector<u16> wide(10);
    for (int c = 0; c < 10; ++c) wide[c] = static_cast<u16>(0x2000 + c);
    for (u8 mode : {BLIT_PALETTE, BLIT_COPY16}) {
        Canvas cv;
        SpriteRecord r = record(p, cv, mode, 9, 3, BLIT_FLIP_X);
        // The stride counts bytes, so ten 16-bit pixels make 20.
        if (mode == BLIT_COPY16) r.pixels = reinterpret_cast<const u8*>(wide.data()), r.stride = 20;
        blit_sprite(r);
        for (int x = 0; x < 10; ++x) {
            int src = 9 - x;  // source column 0 lands on column 9
            EXPECT_EQ(cv.at(x, 3), mode == BLIT_COPY16 ? 0x2000 + src : cv.palette[src + 1]) << x;
        }
        EXPECT_EQ(cv.at(10, 3), BACKGROUND);
        EXPECT_TRUE(cv.border_intact());
    }
}

TEST(Blitter, TransparencyByMode) {
    // Index 0 is skipped in modes 3 and 6 and its palette entry never
    // shown; index 1 takes colour number 1.
    Picture p(2, 1, [](int c, int) { return static_cast<u8>(c); });
    for (u8 mode : {BLIT_PALETTE, BLIT_SCALED}) {
        Canvas cv;
        // A colour unlike the background, so that drawing index 0 by mistake would show.
        cv.palette[0] = 0x7777;
        blit_sprite(record(p, cv, mode, 0, 0));
        EXPECT_EQ(cv.at(0, 0), BACKGROUND);
        EXPECT_EQ(cv.at(1, 0), cv.palette[1]);
    }
    std::vector<u16> zero(2, 0);
    Canvas cv;
    SpriteRecord r = record(p, cv, BLIT_COPY16, 0, 0);
    r.pixels = reinterpret_cast<const u8*>(zero.data());
    r.stride = 4;
    blit_sprite(r);
    EXPECT_EQ(cv.at(0, 0), 0);  // mode 0 copies every pixel
}

TEST(Blitter, ScalesThatDrawNothing) {
    Picture p(3, 3, by_column);
    struct {
        // The drawn size is size * scale >> 16. Three pixels at 0x5000 give 0xF000 >> 16 = 0, so a
        // picture can vanish at a scale above zero.
        s32 xs, ys;
    } cases[] = {{0x5000, 0x10000}, {0x10000, 0x5000}, {0, 0x10000}, {-0x10000, 0x10000}};
    for (auto c : cases) {
        Canvas cv;
        blit_sprite(record(p, cv, BLIT_SCALED, 5, 5, 0, c.xs, c.ys));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) ASSERT_EQ(cv.at(x, y), BACKGROUND) << std::hex << c.xs;
    }
}

TEST(Blitter, ColumnSamplingAtHalfScale) {
    Picture p(100, 1, by_column);
    for (u8 flips : {u8{0}, BLIT_FLIP_X}) {
        Canvas cv;
        // At half scale 100 columns become 50. With the flip, x names the last column drawn, so 59
        // covers 10 to 59, the same columns as the unflipped draw from 10.
        blit_sprite(record(p, cv, BLIT_SCALED, flips ? 59 : 10, 0, flips, 0x8000, 0x10000));
        EXPECT_EQ(cv.at(9, 0), BACKGROUND);
        EXPECT_EQ(cv.at(60, 0), BACKGROUND);
        for (int j = 0; j < 50; ++j) {
            int col = flips ? 99 - 2 * j : 1 + 2 * j;  // 1, 3, 5 ... or mirrored
            ASSERT_EQ(cv.at(10 + j, 0), cv.palette[col + 1]) << j << " flips " << int(flips);
        }
    }
}

TEST(Blitter, ClipTopAndBottomWithAndWithoutVerticalFlip) {
    Picture p(1, 10, by_row);
    // The area's rows are 0 to 254. Flipped at y 4, the ten rows cover -5 to 4 with source row 9
    // on top; five are cut off and row 0 shows source row 4.
    struct {
        int y;
        u8 flips;
        int first_row;     // first area row drawn
        int rows[5];       // source rows shown there, top down
    } cases[] = {
        {-5, 0, 0, {5, 6, 7, 8, 9}},
        {4, BLIT_FLIP_Y, 0, {4, 3, 2, 1, 0}},
        {250, 0, 250, {0, 1, 2, 3, 4}},
        {259, BLIT_FLIP_Y, 250, {9, 8, 7, 6, 5}},
    };
    for (u8 mode : {BLIT_PALETTE, BLIT_SCALED})
        for (auto c : cases) {
            Canvas cv;
            blit_sprite(record(p, cv, mode, 7, c.y, c.flips));
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(cv.at(7, c.first_row + k), cv.palette[c.rows[k] + 1])
                    << "mode " << int(mode) << " y " << c.y << " k " << k;
            // The row next to the visible part on its inner side; the border check covers the
            // outer side.
            int other = c.first_row == 0 ? 5 : 249;
            EXPECT_EQ(cv.at(7, other), BACKGROUND);
            EXPECT_TRUE(cv.border_intact());
        }
}

TEST(Blitter, WhollyOutsideDrawsNothing) {
    Picture p(4, 4, by_column);
    struct {
        int x, y;
    } cases[] = {{0, 255}, {400, 0}, {-6, 0}, {0, -6}, {0, 300}};  // 4 x 4, or 6 x 6 scaled
    for (auto c : cases) {
        Canvas cv;
        blit_sprite(record(p, cv, BLIT_PALETTE, c.x, c.y));
        blit_sprite(record(p, cv, BLIT_SCALED, c.x, c.y, 0, 0x18000, 0x18000));
        for (int y = 0; y < GAME_AREA_HEIGHT; ++y)
            for (int x = 0; x < GAME_AREA_WIDTH; ++x) ASSERT_EQ(cv.at(x, y), BACKGROUND);
        EXPECT_TRUE(cv.border_intact());
    }
}

// What a record must show, pixel by pixel, from the closed-form geometry.
u16 expected_pixel(const SpriteRecord& r, const Canvas& cv, const Picture& p, int x, int y, u16 under) {
    // Maps screen coordinate d to a source coordinate along one axis, or returns false where the
    // sprite does not reach. Zero and negative scales leave at n <= 0, before the division below.
    auto axis = [](s32 pos, s32 size, s32 scale, bool flip, bool scaled, s64 d, s64& src) {
        s64 n = scaled ? (s64{size} * scale) >> 16 : size;
        if (n <= 0) return false;
        s64 left = flip ? pos - n + 1 : pos;
        s64 j = d - left;
        if (j < 0 || j >= n) return false;
        if (!scaled) {
            src = flip ? size - 1 - j : j;
            return true;
        }
        s64 step = s64((u64{1} << 32) / u64(scale));
        // Sampling starts half a step in, from the far end when flipped. Four pixels at 0x18000
        // have step 43690 and draw six: columns 0, 0, 1, 2, 2, 3. Flipped they are 3, 3, 2, 1, 1,
        // 0, which is not the exact mirror image, because positions are always rounded down.
        s64 start = flip ? (s64{size} << 16) + ((-step) >> 1) : step >> 1;
        src = (start + j * (flip ? -step : step)) >> 16;
        return true;
    };
    bool scaled = r.mode == BLIT_SCALED;
    s64 c, rr;
    if (!axis(r.x, r.width, r.x_scale, r.flips & 1, scaled, x, c)) return under;
    if (!axis(r.y, r.height, r.y_scale, r.flips & 2, scaled, y, rr)) return under;
    // Reads the Picture, not r.pixels, so it also serves records that point at a copy of the same
    // bytes.
    u8 v = p.pixels()[rr * p.stride + c];
    return v ? cv.palette[v] : under;
}

TEST(Blitter, RandomSpritesStayInsideAreaAndSource) {
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        int w = pick(1, 90), h = pick(1, 90);
        Picture p(w, h, [](int c, int r) { return static_cast<u8>((c * 7 + r * 3) % 200); });
        Canvas cv;
        u8 mode = pick(0, 1) ? BLIT_SCALED : BLIT_PALETTE;
        // From an eighth of full size to three times; the smallest pictures can shrink to nothing.
        s32 xs = pick(0x2000, 0x30000), ys = pick(0x2000, 0x30000);
        SpriteRecord r = record(p, cv, mode, pick(-150, 520), pick(-150, 380), u8(pick(0, 3)), xs, ys);
        blit_sprite(r);
        ASSERT_TRUE(cv.border_intact()) << round;
        for (int y = 0; y < GAME_AREA_HEIGHT; ++y)
            for (int x = 0; x < GAME_AREA_WIDTH; ++x) {
                u16 got = cv.at(x, y);
                // Checked before the exact comparison, so that a stray read is reported as such.
                ASSERT_NE(got, GUARD_COLOUR) << "read outside the source, round " << round;
                ASSERT_EQ(got, expected_pixel(r, cv, p, x, y, BACKGROUND))
                    << "round " << round << " at " << x << "," << y;
            }
    }
}

// Pictures in the Glob block, drawn off the wide path from their 16-bit
// form: opaque ones, ones with a transparent surround and holes, and
// speckled ones the form does not keep. The same pixels as the plain rule
// on every path, mirrored either way and clipped, and the new colours
// once the palette changes.
TEST(Blitter, GlobPicturesOnEveryPathAndAfterAPaletteChange) {
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The block is global, so its contents are kept here and put back after the last round.
    const std::vector<u8> glob_before = glob_data;
    const u32 glob_size_before = glob_size;
    for (RowPath path : {RowPath::portable, RowPath::avx2, RowPath::wide}) {
        // Relies on RowPath's values being in ascending order, to skip paths beyond the best one
        // available.
        if (path > PaletteRows::best_path()) continue;
        PaletteRows::use_path(path);
        for (int round = 0; round < 40; ++round) {
            const int w = pick(1, 70), h = pick(1, 40);
            u8 (*const kinds[])(int, int) = {
                [](int c, int r) { return static_cast<u8>(1 + (c * 5 + r * 11) % 230); },
                [](int c, int r) {
                    // A slanted left edge up to six pixels wide, a clear column every 19, and
                    // scattered single holes.
                    const bool clear = c < r % 7 || c % 19 == 9 || (c * 13 + r * 7) % 31 == 0;
                    return static_cast<u8>(clear ? 0 : 1 + (c * 5 + r * 11) % 230);
                },
                [](int c, int r) { return static_cast<u8>((c + r) % 3 ? 0 : 1 + (c * 5 + r * 11) % 230); },
            };
            Picture p(w, h, kinds[round % 3]);
            glob_data.assign(p.bytes.begin(), p.bytes.end());
            glob_size = static_cast<u32>(glob_data.size());
            picture_copies_clear();  // as a new load of the block does
            Canvas cv;
            // One round in four is scaled, at full size. As the kinds repeat every three rounds,
            // each kind meets both modes.
            SpriteRecord r = record(p, cv, round % 4 ? BLIT_PALETTE : BLIT_SCALED, pick(-30, 420), pick(-30, 270),
                                    u8(pick(0, 3)));
            // Taken after the assign above, which may move the block's storage. The guard bytes
            // were copied too, so the pixels again start at 64.
            r.pixels = glob_data.data() + 64;
            for (int colouring = 0; colouring < 2; ++colouring) {
                // The index is never 0, so transparent pixels stay clear. The second draw lands
                // exactly on the first, and any pixel left in the old colour fails the comparison.
                if (colouring) cv.palette[1 + round % 200] ^= 0x0F0F;  // the same picture, one colour changed
                blit_sprite(r);
                ASSERT_TRUE(cv.border_intact());
                for (int y = 0; y < GAME_AREA_HEIGHT; ++y)
                    for (int x = 0; x < GAME_AREA_WIDTH; ++x)
                        ASSERT_EQ(cv.at(x, y), expected_pixel(r, cv, p, x, y, BACKGROUND))
                            << "path " << int(path) << " round " << round << " colouring " << colouring << " at "
                            << x << "," << y;
            }
        }
    }
    PaletteRows::use_path(RowPath::wide);
    glob_data = glob_before;
    glob_size = glob_size_before;
}

}  // namespace
