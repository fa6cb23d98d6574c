/*
 * Checks the random draws, the decimal conversion and the fixed-point helpers against worked
 * numbers. A draw first advances random_seed to seed * 214013 + 2531011 and then takes its result
 * from the new seed, so a seed of 0 makes the whole sequence predictable.
 */
#include <gtest/gtest.h>

#include <bit>

#include "runtime/random.h"
#include "runtime/registers.h"

namespace {

struct Random : ::testing::Test {
    void SetUp() override { random_seed = 0; }
};

TEST_F(Random, FirstAdvanceFromZero) {
    rand_next();
    EXPECT_EQ(random_seed, 2531011u);
    // The result comes from the upper half of the new seed: 2531011 / 65536 is 38 and a remainder.
    EXPECT_EQ(R[0], 38u);
    random_seed = 0;
    R[5] = 77;
    rand_step();
    EXPECT_EQ(random_word, std::rotr(2531011u, 12));
    EXPECT_EQ(R[5], 77u);
}

TEST_F(Random, DrawsFromSeedZero) {
    const u32 permille[] = {1, 235, 648, 74};
    for (u32 want : permille) {
        R[0] = 500;
        rand_permille();
        EXPECT_EQ(R[0], want);
    }
    random_seed = 0;
    const u32 upto10[] = {0, 2, 7, 0};
    for (u32 want : upto10) {
        R[0] = 10;
        rand_upto();
        EXPECT_EQ(R[0], want);
    }
}

TEST_F(Random, ConditionsOfDraws) {
    R[0] = 0;
    rand_upto();
    EXPECT_EQ(R[0], 0u);
    EXPECT_TRUE(cond_equal());
    EXPECT_EQ(random_seed, 2531011u);  // still advanced

    random_seed = 0;  // first permille draw is 1
    R[0] = 1;
    rand_permille();
    EXPECT_TRUE(cond_equal());
    random_seed = 0;
    R[0] = 0;
    rand_permille();
    EXPECT_TRUE(cond_below());
    random_seed = 0;
    R[0] = 2;
    rand_permille();
    EXPECT_FALSE(cond_below() || cond_equal());  // chance 2 beats a draw of 1

    for (int i = 0; i < 20; ++i) {
        // This is the seed the coming draw will reach; mask 1 then picks its bit 8.
        u32 before = random_seed * 214013u + 2531011u;
        R[0] = 1;
        rand_mask();
        EXPECT_EQ(R[0], (before >> 8) & 1);
        EXPECT_EQ(cond_equal(), R[0] == 0);
    }
}

TEST(Bcd, Conversions) {
    struct {
        u32 n, bcd;
    } cases[] = {{0, 0}, {1234, 0x1234}, {999999, 0x999999}, {1000000, 0x999999}, {0xFFFFFFFF, 0x999999}};
    // Six decimal digits are the limit, so 1000000 and above give 0x999999.
    for (auto c : cases) {
        R[0] = c.n;
        bcd_from_binary();
        EXPECT_EQ(R[0], c.bcd) << c.n;
    }
    EXPECT_EQ(BcdTable[123], 0x0123);
}

TEST(FixedPoint, ProductsAndQuotients) {
    EXPECT_EQ(fx_mul(0x18000, 0x20000), 0x30000);   // 1.5 * 2
    EXPECT_EQ(fx_mul(-0x10000, 0x8000), -0x8000);
    EXPECT_EQ(fx_div(0x30000, 0x20000), 0x18000);
    // Division by zero and a quotient too large for 32 bits both give the largest positive value.
    EXPECT_EQ(fx_div(1, 0), 0x7FFFFFFF);
    EXPECT_EQ(fx_div(0x7FFF0000, 0x100), 0x7FFFFFFF);
}

}  // namespace
