/*
 * Checks the generated scale tables: sample rows against known numbers, the arithmetic inside each
 * row, the order between body classes, and the row picked for a depth. The tests of table contents
 * read one shared list, built on the first call of tables(), and do not change it. Steps may
 * differ by one from the sample numbers, while the magnification must always follow exactly from
 * the step.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "content/scale_tables.h"

namespace {

// The static list is built once and lives until the program ends, so references to its rows stay
// valid throughout a test.
const auto& tables() {
    static const auto list = scale_table_list_build();
    return list;
}

TEST(ScaleTables, TellingRows) {
    struct {
        int table, row;
        u16 x_step, y_step, x_mag, y_mag;
    } rows[] = {
        {0, 0, 555, 544, 1889, 1927},   {0, 15, 482, 471, 2175, 2226},
        {0, 30, 353, 342, 2970, 3066},  {5, 0, 471, 471, 2226, 2226},
        {5, 30, 299, 296, 3506, 3542},  {122, 0, 288, 350, 3640, 2995},
        {122, 30, 183, 220, 5729, 4766}, {124, 0, 767, 752, 1367, 1394},
        {246, 0, 697, 683, 1504, 1535}, {125, 0, 397, 428, 2641, 2449},
    };
    for (auto c : rows) {
        const ScaleRow& r = tables()[c.table].rows[c.row];
        SCOPED_TRACE(testing::Message() << "table " << c.table << " row " << c.row);
        // A step one unit off the nearest integer is equally valid content;
        // the magnification must then follow that step.
        EXPECT_NEAR(r.x_step, c.x_step, 1);
        EXPECT_NEAR(r.y_step, c.y_step, 1);
        // The sample magnification belongs to the sample step: 555 gives 1889, but 556 would give
        // 1885. For a neighbouring step the invariants test checks the value instead.
        if (r.x_step == c.x_step) { EXPECT_EQ(r.x_mag, c.x_mag); }
        if (r.y_step == c.y_step) { EXPECT_EQ(r.y_mag, c.y_mag); }
    }
}

TEST(ScaleTables, InvariantsOfEveryTable) {
    for (int t = 0; t < SCALE_TABLE_COUNT; ++t) {
        SCOPED_TRACE(t);
        const ScaleTable& st = tables()[t];
        for (int r = 0; r < SCALE_ROWS; ++r) {
            const ScaleRow& row = st.rows[r];
            // The magnification is 2^20 divided by the step, rounded down: 1048576 / 544 gives
            // 1927.
            ASSERT_EQ(row.x_mag, (1u << 20) / row.x_step);
            ASSERT_EQ(row.y_mag, (1u << 20) / row.y_step);
            // Rows from 30 on repeat row 30, which is why the comparison with the row before
            // allows equality.
            if (r >= 30) { ASSERT_EQ(std::memcmp(&row, &st.rows[30], sizeof row), 0); }
            if (r > 0) {
                ASSERT_GE(row.x_mag, st.rows[r - 1].x_mag);
                ASSERT_GE(row.y_mag, st.rows[r - 1].y_mag);
            }
        }
    }
}

TEST(ScaleTables, FamiliesKeepTheirOrder) {
    // Within a height class the y columns agree; width class 1 is the
    // narrowest and 4 the widest.
    for (int h = 0; h < 24; ++h) {
        // Width class 2 is the yardstick for its height class.
        const ScaleRow& mid = tables()[scale_body_table(h, 2)].rows[0];
        for (int w = 0; w < 5; ++w) EXPECT_EQ(tables()[scale_body_table(h, w)].rows[0].y_step, mid.y_step);
        EXPECT_LT(tables()[scale_body_table(h, 1)].rows[0].x_mag, mid.x_mag);
        EXPECT_GT(tables()[scale_body_table(h, 4)].rows[0].x_mag, tables()[scale_body_table(h, 0)].rows[0].x_mag);
        // Height class 0 has no class below it to compare with.
        if (h > 0) { EXPECT_GT(mid.y_mag, tables()[scale_body_table(h - 1, 2)].rows[0].y_mag); }
    }
    EXPECT_EQ(scale_body_table(24, 4), 123);
    EXPECT_GT(tables()[123].rows[0].y_mag, tables()[122].rows[0].y_mag);
    // Set 2: 122 tables further on is the same class drawn 1.1 times larger.
    for (int k = 3; k <= 124; ++k) {
        // The cast comes before the division, which would otherwise drop the fraction. Tables 3 to
        // 124 pair with 125 to 246.
        double ratio = double(tables()[k + SCALE_SET2_OFFSET].rows[10].y_mag) / tables()[k].rows[10].y_mag;
        EXPECT_NEAR(ratio, 1.1, 0.01) << k;
    }
    // Big and huge heads.
    EXPECT_NEAR(double(tables()[1].rows[0].x_mag) / tables()[0].rows[0].x_mag, 1.45, 0.01);
    EXPECT_NEAR(double(tables()[2].rows[0].y_mag) / tables()[0].rows[0].y_mag, 1.9, 0.01);
}

TEST(ScaleTables, RowOfDepth) {
    struct {
        s32 depth;
        int row;
    } cases[] = {{-5, 0}, {893, 0}, {894, 0}, {909, 0}, {910, 1}, {1374, 30},
                 {1501, 37}, {1502, 37}, {4000, 37}};
    // The cases fit 16 units of depth a row from 894 on, held within 0 and 37: 909 is still row 0,
    // 910 is row 1, and 1374 is 480 further on, row 30.
    for (auto c : cases) EXPECT_EQ(scale_row_of_depth(c.depth), c.row) << c.depth;
}

}  // namespace
