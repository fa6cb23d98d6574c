/*
 * Draws the court into a canvas and compares it pixel by pixel with a picture worked out from the
 * court image, its palette and the scroll. The fixture fills the global court bitmap with a known
 * pattern; a test then sets camera_y and court_scroll_x, normally calls dlist_build to prepare the
 * row shifts, and calls court_draw. The checks cover the bands above and below the image, rows
 * that reach past its edges, and each way of copying rows that the machine supports.
 */
#include <gtest/gtest.h>

#include "shell/court.h"
#include "shell/palette_rows.h"
#include "tests/shell/drawing_fixture.h"

namespace {

constexpr int IMAGE_W = 1200, IMAGE_H = 150;
// Neighbouring columns differ by 7 and neighbouring rows by 13, modulo 256, so a picture that is
// off by one pixel shows. As 7 is odd, a row repeats only after 256 columns.
u8 court_pixel(int col, int row) { return static_cast<u8>((col * 7 + row * 13) & 0xFF); }

// The bitmap, palette and court_shown are globals, so a test must not have two of these at once:
// the second would replace the first one's image.
struct CourtFixture {
    DrawWorld world;
    Canvas canvas;
    CourtFixture(int width = IMAGE_W) {
        court_bitmap.bitmap_create(width, IMAGE_H, 8);
        for (int r = 0; r < IMAGE_H; ++r)
            for (int c = 0; c < width; ++c) court_bitmap.pixels[r * court_bitmap.stride + c] = court_pixel(c, r);
        court_palette = world.colours;
        court_shown = 1;
    }
    ~CourtFixture() { court_bitmap.bitmap_release(); }
    u16 colour(int col, int row) const { return static_cast<u16>(0x1000 + court_pixel(col, row)); }
    // Area row y shows image row `row` from image column `col`.
    ::testing::AssertionResult shows(int y, int row, int col) {
        for (int i = 0; i < GAME_AREA_WIDTH; ++i)
            if (canvas.at(i, y) != colour(col + i, row))
                return ::testing::AssertionFailure() << "area row " << y << " column " << i;
        return ::testing::AssertionSuccess();
    }
    bool filled(int y, u16 colour) {
        for (int i = 0; i < GAME_AREA_WIDTH; ++i)
            if (canvas.at(i, y) != colour) return false;
        return true;
    }
};

// camera_y has 16 fraction bits, and image row 0 lies at area row 110 less its whole part:
// 0x6D0000 is 109 and gives row 1, -0x400000 is -64 and gives 174. Rows above the image are 0 and
// rows below it 0xFFFF. The last two cases put the image wholly outside the area.
TEST(Court, BandsAndRowsByCamera) {
    struct {
        s32 camera_y;
        int top;  // area row of image row 0
    } cases[] = {{0, 110}, {0x6D0000, 1}, {-0x400000, 174}, {0x780000, -10}, {0x7FFF0000, -32657},
                 {-0x1000000, 366}};
    for (auto c : cases) {
        CourtFixture f;
        camera_y = c.camera_y;
        court_scroll_x = 0;
        dlist_build();
        court_draw();
        SCOPED_TRACE(c.camera_y);
        for (int y = 0; y < GAME_AREA_HEIGHT; ++y) {
            int row = y - c.top;
            if (row < 0) ASSERT_TRUE(f.filled(y, 0)) << y;
            else if (row < COURT_IMAGE_ROWS) ASSERT_TRUE(f.shows(y, row, COURT_FIRST_COLUMN));
            else ASSERT_TRUE(f.filled(y, 0xFFFF)) << y;
        }
        EXPECT_TRUE(f.canvas.border_intact());
    }
}

TEST(Court, RowsFollowTheShiftsAndTheSavedShiftRepeatsThem) {
    CourtFixture f;
    camera_y = 0;
    court_scroll_x = 0x3A8000;  // 58.5
    dlist_build();
    court_draw();
    for (int r = 0; r < COURT_IMAGE_ROWS; ++r)
        ASSERT_TRUE(f.shows(110 + r, r, COURT_FIRST_COLUMN + court_row_offsets[COURT_FIRST_ROW + r]));
    // The shift is consumed; the saved copy paints the same picture again.
    std::vector<u16> first = f.canvas.surface;
    court_first_row_shift = court_first_row_shift_saved;
    court_draw();
    EXPECT_EQ(f.canvas.surface, first);
}

TEST(Court, MissingPixelsShowColourZero) {
    // Scrolled left past the image's first column, and no image at all.
    {
        CourtFixture f;
        camera_y = 0;
        court_scroll_x = -0x2B00000;  // -688.0: far past the supported scroll
        // The shifts are set by hand, without dlist_build: with a step of 0 each row keeps the
        // shift of the first, -688 columns.
        court_row_step = 0;
        court_first_row_shift = court_scroll_x;
        court_draw();
        const int col = COURT_FIRST_COLUMN - 688;  // -7
        // Area columns 0 to 6 would show image columns -7 to -1 and so are 0; area column 7 shows
        // image column 0.
        for (int i = 0; i < GAME_AREA_WIDTH; ++i)
            ASSERT_EQ(f.canvas.at(i, 110), col + i < 0 ? 0 : f.colour(col + i, 0)) << i;
        EXPECT_TRUE(f.canvas.border_intact());
    }
    {
        CourtFixture f(900);  // narrower than column 681 + 400
        // Without an image its rows are 0, but the bands above and below are still drawn.
        court_bitmap.bitmap_release();
        camera_y = 0;
        court_scroll_x = 0;
        dlist_build();
        court_draw();
        EXPECT_TRUE(f.filled(109, 0));
        EXPECT_TRUE(f.filled(110, 0));
        EXPECT_TRUE(f.filled(254, 0xFFFF));
    }
    {
        CourtFixture f(900);
        camera_y = 0;
        court_scroll_x = 0;
        dlist_build();
        court_draw();
        // The image ends after column 899, so area columns 0 to 218 show it and those from 219 on
        // are 0. Area row 111 is image row 1.
        for (int i = 0; i < GAME_AREA_WIDTH; ++i)
            ASSERT_EQ(f.canvas.at(i, 111), 681 + i < 900 ? f.colour(681 + i, 1) : 0) << i;
    }
}

TEST(Court, DefaultPaletteIsPalette333) {
    CourtFixture f;
    court_palette = 0;
    camera_y = 0;
    court_scroll_x = 0;
    dlist_build();
    court_draw();
    for (int i = 0; i < GAME_AREA_WIDTH; ++i) {
        u8 v = court_pixel(COURT_FIRST_COLUMN + i, 0);
        // The palette has two bytes for each colour, so entry 255 is at byte 510. It does not
        // follow the 0x3000 pattern of the others and is read from memory.
        ASSERT_EQ(f.canvas.at(i, 110), v < 255 ? 0x3000 + v : mem_u16(court_default_palette + 510));
    }
}

// The court rows are copied from a 16-bit form off the wide path. On every
// path the picture follows the image and its palette: scrolled a little
// and far, image pixels changed in place, a palette colour changed, and
// an image of the same size made again with other pixels.
TEST(Court, RowsFollowTheImageAndPaletteOnEveryPath) {
    // Works out the wanted colours from the bitmap and palette as they are now, so it stays right
    // after either was changed.
    auto shown_right = [](CourtFixture& f) -> ::testing::AssertionResult {
        const u16* pal = palette_host(court_palette);
        for (int r = 0; r < COURT_IMAGE_ROWS; ++r) {
            const int col = COURT_FIRST_COLUMN + court_row_offsets[COURT_FIRST_ROW + r];
            for (int i = 0; i < GAME_AREA_WIDTH; ++i) {
                const u16 want = pal[court_bitmap.pixels[r * court_bitmap.stride + col + i]];
                if (f.canvas.at(i, 110 + r) != want)
                    return ::testing::AssertionFailure() << "image row " << r << " area column " << i;
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (RowPath path : {RowPath::portable, RowPath::avx2, RowPath::wide}) {
        // The paths are in rising order, and those above the best one of this machine are left
        // out.
        if (path > PaletteRows::best_path()) continue;
        PaletteRows::use_path(path);
        CourtFixture f;
        camera_y = 0;
        auto draw_at = [&](s32 scroll) {
            court_scroll_x = scroll;
            dlist_build();
            court_draw();
        };
        SCOPED_TRACE(int(path));
        draw_at(0);
        ASSERT_TRUE(shown_right(f));
        draw_at(0x3A8000);  // 58.5: the rows reach further right
        ASSERT_TRUE(shown_right(f));
        draw_at(-0x100000);  // -16: and further left
        ASSERT_TRUE(shown_right(f));
        // The pixels change without any call that tells the drawing code. The next draw has the
        // same scroll as the last, so rows copied earlier and used again would show the old
        // pixels.
        for (int r = 0; r < IMAGE_H; ++r)
            for (int c = 600; c < 1100; c += 37) court_bitmap.pixels[r * court_bitmap.stride + c] ^= 0x55;
        draw_at(-0x100000);
        ASSERT_TRUE(shown_right(f));
        // The index is (700 * 7 + 3 * 13) & 0xFF = 75, so the colour at byte 150 of the palette
        // changes while the image stays as it was.
        set_u16(f.world.colours + 2 * court_pixel(700, 3), 0x7BCD);
        draw_at(0x3A8000);
        ASSERT_TRUE(shown_right(f));
        draw_at(-0x12C0000);  // -300: the lower rows share no column with those drawn before
        ASSERT_TRUE(shown_right(f));
        court_bitmap.bitmap_release();
        // The new image has the same size as the old one, so the size alone cannot tell that it is
        // another; only the pixels differ.
        court_bitmap.bitmap_create(IMAGE_W, IMAGE_H, 8);
        for (int i = 0; i < court_bitmap.stride * IMAGE_H; ++i) court_bitmap.pixels[i] = static_cast<u8>(i * 29 >> 3);
        draw_at(-0x12C0000);
        ASSERT_TRUE(shown_right(f));
    }
    // The chosen path outlasts this test, so the wide one is set again for those that follow.
    PaletteRows::use_path(RowPath::wide);
}

}  // namespace
