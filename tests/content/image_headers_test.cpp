/*
 * Checks that a 32-bit graphics field is sorted into the right kind, and that block offsets and
 * head view numbers are recovered from it.
 */
#include <gtest/gtest.h>

#include "content/image_headers.h"

TEST(GraphicsAddress, ClassesInResolveOrder) {
    struct {
        u32 g;
        GraphicsKind kind;
    } cases[] = {
        {0xFFFFFFFF, GraphicsKind::NotLoaded},  {0xFFFFFFFE, GraphicsKind::BlockOffset},
        {0x80000000, GraphicsKind::BlockOffset}, {3668u << 16, GraphicsKind::HeadView},
        {1u << 16, GraphicsKind::HeadView},      {1843, GraphicsKind::PlayerFrame},
        {0, GraphicsKind::PlayerFrame},
    };
    for (auto c : cases) EXPECT_EQ(graphics_kind(c.g), c.kind) << std::hex << c.g;
    // The first picture of a block of S bytes has the field 2^32 - S.
    EXPECT_EQ(graphics_block_offset(0xFFC49AA5u, 3892571), 0u);
    // Round trip: packing view 42 and unpacking it must give 42 back.
    EXPECT_EQ(graphics_head_view(graphics_of_head_view(42)), 42u);
}
