#include <gtest/gtest.h>

#include <cstdlib>

#include "game/players/geometry.h"

namespace {

// The count as the rule states it, where the step is at least 1.
s32 rule_direction(s32 dx, s32 dz) {
    s32 base, a, b;
    if (dx < 0) {
        if (dz >= 0) base = 0x40, a = -dx, b = dz;
        else base = 0x60, a = -dz, b = -dx;
    } else {
        if (dz <= 0) base = 0, a = dx, b = -dz;
        else base = 0x20, a = dz, b = dx;
    }
    if (a < b) {
        s32 n = 0;
        while (n * (b >> 4) < a) ++n;
        return (base + n) & 0x7F;
    }
    s32 n = 0;
    while (n * (a >> 4) < b) ++n;
    return (base + 31 - n) & 0x7F;
}

TEST(Geometry, DirectionsOfTheRulesCases) {
    EXPECT_EQ(geom_direction(100, 0), 0x1F);  // pure +x: 0x1F, not 0x20
    EXPECT_EQ(geom_direction(0, -100), 0x00);
    const s32 d = geom_direction(-100, 100);
    EXPECT_GE(d, 0x40);
    EXPECT_LE(d, 0x5F);
    EXPECT_EQ(geom_direction(0, 100), 0x3F);
    EXPECT_EQ(geom_direction(-100, 0), 0x5F);
    EXPECT_EQ(geom_direction(0, 0), 0x1F);
}

TEST(Geometry, DirectionsAgreeWithTheRuleWhereverItsCountEnds) {
    for (s32 dx = -300; dx <= 300; dx += 7)
        for (s32 dz = -300; dz <= 300; dz += 11) {
            if (std::max(std::abs(dx), std::abs(dz)) < 16) continue;  // a step of 0: the count never ends
            ASSERT_EQ(geom_direction(dx, dz), rule_direction(dx, dz)) << dx << ", " << dz;
        }
}

// Shorter than 16 the step would be 0; it counts in steps of 1 and keeps
// the quadrant and the side of the diagonal.
TEST(Geometry, ShortVectorsStayInTheirQuadrant) {
    for (s32 dx = -15; dx <= 15; ++dx)
        for (s32 dz = -15; dz <= 15; ++dz) {
            const s32 d = geom_direction(dx, dz);
            const s32 base = dx < 0 ? (dz >= 0 ? 0x40 : 0x60) : (dz <= 0 ? 0x00 : 0x20);
            ASSERT_GE(d, base) << dx << ", " << dz;
            ASSERT_LE(d, base + 31) << dx << ", " << dz;
        }
    EXPECT_EQ(geom_direction(1, -5), 0x01);   // mostly toward smaller depth
    EXPECT_EQ(geom_direction(5, -1), 0x1E);   // mostly toward +x
    EXPECT_EQ(geom_direction(-3, 0), 0x5F);   // toward -x
    EXPECT_EQ(geom_direction(2, 9), 0x3D);    // mostly toward larger depth
}

TEST(Geometry, Distances) {
    EXPECT_EQ(geom_distance(30, 40), 40 + 15 - 3);
    EXPECT_EQ(geom_distance(-40, 30), 52);
    EXPECT_EQ(geom_distance(100, 0), 100);
    EXPECT_EQ(geom_distance(7, 7), 7 + 3 - 0);
}

}  // namespace
