/*
 * Draws pictures whose pixel values encode their position, presents them and reads the screen
 * back, so that each screen pixel tells which source pixel it came from. This covers the
 * stretched, centred and windowed modes, with and without a flip chain. The later tests make
 * surface locks or restores fail and follow the return values, the present counter and the
 * lost-screen counter. Tests that go through several setups call dd_shutdown between them, since a
 * mode takes up new limits when it is set from scratch.
 */
#include <vector>

#include "display_fixture.h"

namespace {

// rows is the height of the stretched picture and first_row the black band above it. An empty
// first_sources leaves the exact row pattern open, and just the general rules are checked.
struct StretchCase {
    DisplayMode mode;
    int32_t max_back_buffers;
    int32_t first_row, rows;
    std::vector<int> first_sources;   // source rows of the first destination rows
};

class DisplayStretch : public DisplayTest, public ::testing::WithParamInterface<StretchCase> {};

// Each destination row shows one whole source row; rows run in order, each
// source row once or twice, and the bands outside the picture stay black.
TEST_P(DisplayStretch, RowPattern) {
    const StretchCase& c = GetParam();
    hp->faults.max_back_buffers = c.max_back_buffers;
    ASSERT_EQ(dd_set_mode(c.mode), 1);
    // This makes sure the case really runs with the chain length it names; otherwise the wrong
    // copying path could be tested unnoticed.
    ASSERT_EQ(back_buffer_count, c.max_back_buffers);
    draw(row_id);
    ASSERT_EQ(dd_present(), 1);
    ASSERT_EQ(hp->screen_width, 640);
    ASSERT_EQ(hp->screen_height, 480);

    std::vector<int> source;
    for (int y = 0; y < 480; ++y) {
        uint16_t v = screen(0, y);
        for (int x = 1; x < 640; ++x) ASSERT_EQ(screen(x, y), v) << "row " << y << " column " << x;
        bool inside = y >= c.first_row && y < c.first_row + c.rows;
        if (!inside) {
            EXPECT_EQ(v, 0) << "band row " << y;
            continue;
        }
        ASSERT_NE(v, 0) << "row " << y << " left empty";
        // Source row y is drawn as y + 1, which keeps 0 free to mean black; taking 1 off gives the
        // row back.
        source.push_back(v - 1);
    }
    ASSERT_EQ(source.size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(source.front(), 0);
    EXPECT_EQ(source.back(), 254);
    int doubled = 0;
    for (size_t j = 1; j < source.size(); ++j) {
        ASSERT_TRUE(source[j] == source[j - 1] || source[j] == source[j - 1] + 1) << "row " << j;
        if (source[j] == source[j - 1]) {
            ++doubled;
            // Two equal neighbours are a doubled row; a match two places back as well would be a
            // third copy. The guard keeps j - 2 from going below zero.
            if (j >= 2) {
                ASSERT_NE(source[j], source[j - 2]) << "a row shown three times at " << j;
            }
        }
    }
    // Each of the 255 source rows appears once, so whatever exceeds 255 must be doubles: 408 - 255
    // = 153 in mode 6 and 480 - 255 = 225 in mode 7.
    EXPECT_EQ(doubled, c.rows - 255);
    for (size_t j = 0; j < c.first_sources.size(); ++j) EXPECT_EQ(source[j], c.first_sources[j]) << j;
}

// Columns: every five source pixels p0..p4 become p0 p1 p1 p2 p2 p3 p4 p4.
TEST_P(DisplayStretch, ColumnPattern) {
    const StretchCase& c = GetParam();
    hp->faults.max_back_buffers = c.max_back_buffers;
    ASSERT_EQ(dd_set_mode(c.mode), 1);
    draw(col_id);
    ASSERT_EQ(dd_present(), 1);
    // Eight screen columns come from five source columns, which turns 400 into 640. Column 9 is in
    // the second group at place 1, so it shows source 5 + 1 = 6, drawn as 7; column 639 shows
    // source 399, drawn as 400.
    const int pick[8] = {0, 1, 1, 2, 2, 3, 4, 4};
    for (int y : {c.first_row, c.first_row + 1, c.first_row + c.rows / 2, c.first_row + c.rows - 1})
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(screen(x, y), 5 * (x / 8) + pick[x % 8] + 1) << "row " << y << " column " << x;
}

// In mode 6 the picture is 255 * 8 / 5 = 408 rows high, leaving bands of 36 above and below. The
// doubled rows depend on the path: without a back buffer row 1 is doubled first, with one or two
// back buffers it is row 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, DisplayStretch,
    ::testing::Values(StretchCase{6, 0, 36, 408, {0, 1, 1, 2, 3, 3}},
                      StretchCase{6, 2, 36, 408, {0, 0, 1, 2, 2, 3}},
                      StretchCase{6, 1, 36, 408, {0, 0, 1, 2, 2, 3}},
                      StretchCase{7, 0, 0, 480, {}},
                      StretchCase{7, 2, 0, 480, {}}),
    [](const auto& info) {
        return "mode" + std::to_string(info.param.mode) + "_buffers" + std::to_string(info.param.max_back_buffers);
    });

TEST_F(DisplayTest, StretchWithAndWithoutFlipChainDiffer) {
    std::vector<uint16_t> pictures[2];
    for (int chain = 0; chain < 2; ++chain) {
        hp->faults.max_back_buffers = chain * 2;
        ASSERT_EQ(dd_set_mode(7), 1);
        draw(row_id);
        ASSERT_EQ(dd_present(), 1);
        // The screen is kept in a separate vector because the display is shut down before the two
        // pictures are compared.
        pictures[chain] = hp->screen();
        dd_shutdown();
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

// Mode 4 shows the picture unscaled at (120, 112), black around it: with a
// flip chain the game draws into the back buffer and presenting flips it,
// without one the picture is copied into the primary surface.
TEST_F(DisplayTest, CentredModeWithAndWithoutFlipChain) {
    for (int32_t buffers : {2, 1, 0}) {
        SCOPED_TRACE(buffers);
        hp->faults.max_back_buffers = buffers;
        ASSERT_EQ(dd_set_mode(4), 1);
        int presents = hp->presents;
        // The remainder keeps the value within 16 bits: the largest is 1 + 399 + 400 * 99 = 40000,
        // while using y itself would pass 65535. The added 1 keeps every picture pixel apart from
        // the black border.
        draw([](int x, int y) { return static_cast<uint16_t>(1 + x + 400 * (y % 100)); });
        if (buffers > 0) {
            EXPECT_EQ(hp->presents, presents) << "drawing in the back buffer showed";
        }
        ASSERT_EQ(dd_present(), 1);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                bool inside = x >= 120 && x < 520 && y >= 112 && y < 367;
                uint16_t want = inside ? 1 + (x - 120) + 400 * ((y - 112) % 100) : 0;
                ASSERT_EQ(screen(x, y), want) << x << "," << y;
            }
        dd_shutdown();
    }
}

TEST_F(DisplayTest, WindowedModeStretchesOverTheClientArea) {
    ASSERT_EQ(dd_set_mode(0), 1);
    draw([](int x, int y) { return static_cast<uint16_t>(1 + x + 400 * (y % 100)); });
    // Whole multiples, odd sizes and a window smaller than the picture:
    // pixel (x, y) shows source (x * 400 / w, y * 255 / h).
    for (auto [w, h] : {std::pair{400, 255}, std::pair{800, 510}, std::pair{401, 256}, std::pair{333, 700},
                        std::pair{160, 120}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The window is resized with the mode already set, so dd_present has to work from the
        // current client size and not from the one at setup.
        hp->resize_client(w, h);
        ASSERT_EQ(dd_present(), 1);
        ASSERT_EQ(hp->screen_width, w);
        ASSERT_EQ(hp->screen_height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(screen(x, y), 1 + x * 400 / w + 400 * ((y * 255 / h) % 100)) << x << "," << y;
    }
}

TEST_F(DisplayTest, PresentReportsAFailedLockWithoutFlipChain) {
    hp->faults.max_back_buffers = 0;
    ASSERT_EQ(dd_set_mode(6), 1);
    auto* drawing = static_cast<MemorySurface*>(drawing_surface);
    auto* primary = static_cast<MemorySurface*>(primary_surface);
    drawing->lock_fails = true;
    EXPECT_EQ(dd_present(), 0);
    // A failed lock on the source must not leave the destination locked. The successful present at
    // the end confirms that neither failure blocks later frames.
    EXPECT_FALSE(primary->locked());
    drawing->lock_fails = false;
    primary->lock_fails = true;
    EXPECT_EQ(dd_present(), 0);
    primary->lock_fails = false;
    EXPECT_EQ(dd_present(), 1);
}

// Unlike the case without a chain, a failed lock here does not fail the present: the flip still
// happens, is counted once and returns 1.
TEST_F(DisplayTest, FlipChainStillFlipsWhenALockFails) {
    hp->faults.max_back_buffers = 2;
    ASSERT_EQ(dd_set_mode(7), 1);
    static_cast<MemorySurface*>(drawing_surface)->lock_fails = true;
    int presents = hp->presents;
    EXPECT_EQ(dd_present(), 1);
    EXPECT_EQ(hp->presents, presents + 1);
    EXPECT_FALSE(static_cast<MemorySurface*>(back_buffer)->locked());
}

TEST_F(DisplayTest, LostScreenIsNotPresented) {
    for (DisplayMode mode : {0, 7}) {
        ASSERT_EQ(dd_set_mode(mode), 1);
        auto* primary = static_cast<MemorySurface*>(primary_surface);
        primary->set_lost(true);
        // With -1 the restore goes on failing however often it is tried, whereas a positive number
        // is the count of failures before one succeeds.
        primary->restore_failures = -1;
        int presents = hp->presents;
        EXPECT_EQ(dd_present(), 0);
        EXPECT_EQ(hp->presents, presents);
        dd_shutdown();
    }
}

// 30 consecutive lost checks while active ask for the next mode, and every
// further failed one asks again; checks while inactive do not count.
TEST_F(DisplayTest, LostChecksWhileActiveRequestAModeChange) {
    ASSERT_EQ(dd_set_mode(7), 1);
    auto* primary = static_cast<MemorySurface*>(primary_surface);
    primary->set_lost(true);
    primary->restore_failures = -1;
    // Each round makes two inactive checks and one active one. If the inactive ones counted, 30
    // would be reached in the tenth round; instead the counter equals the round number.
    for (int i = 1; i <= 29; ++i) {
        app_active = 0;   // checks while inactive must not count
        EXPECT_EQ(dd_check_lost(), 0);
        EXPECT_EQ(dd_check_lost(), 0);
        app_active = 1;
        EXPECT_EQ(dd_check_lost(), 0);
        EXPECT_EQ(screen_lost_count, i);
        EXPECT_EQ(mode_change_requested, 0) << i;
    }
    EXPECT_EQ(dd_check_lost(), 0);
    EXPECT_EQ(mode_change_requested, 1);
    EXPECT_EQ(screen_lost_count, 30);
    // The request is cleared by hand to show that the next failed check raises it again, with the
    // counter staying at 30 instead of climbing.
    mode_change_requested = 0;
    EXPECT_EQ(dd_check_lost(), 0);
    EXPECT_EQ(mode_change_requested, 1);
    EXPECT_EQ(screen_lost_count, 30);

    // The counter already stands at 30 here, so it is the changed option value alone that holds
    // the request back.
    display_options = 1;   // lost screens may not ask
    mode_change_requested = 0;
    EXPECT_EQ(dd_check_lost(), 0);
    EXPECT_EQ(mode_change_requested, 0);
    display_options = 15;
}

TEST_F(DisplayTest, RestoredScreenIsClearedInEveryBuffer) {
    hp->faults.max_back_buffers = 2;
    ASSERT_EQ(dd_set_mode(6), 1);
    auto* primary = static_cast<MemorySurface*>(primary_surface);
    // Nonzero colours in the front and back buffer make sure that the zeros found later come from
    // clearing and not from the initial state.
    primary->fill(nullptr, 0x5555);
    back_buffer->fill(nullptr, 0x6666);
    primary->set_lost(true);
    // Two checks fail and count up to 2; the third restores the screen, returns 1 and sets the
    // counter back to 0.
    primary->restore_failures = 2;
    app_active = 1;
    EXPECT_EQ(dd_check_lost(), 0);
    EXPECT_EQ(dd_check_lost(), 0);
    EXPECT_EQ(screen_lost_count, 2);
    EXPECT_EQ(dd_check_lost(), 1);
    EXPECT_EQ(screen_lost_count, 0);
    // Three flips bring every buffer of the chain to the front once.
    for (int f = 0; f < 3; ++f) {
        // Sampling every seventh row and fifth column keeps the check short while still reaching
        // across the whole screen. The same primary pointer is read each time, because a flip
        // brings the next buffer's contents to it.
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 5) ASSERT_EQ(primary->pixel(x, y), 0) << f << ":" << x << "," << y;
        ASSERT_EQ(primary->flip(), DdResult::ok);
    }
}

}  // namespace
