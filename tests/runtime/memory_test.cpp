/*
 * Checks a flat 32-bit address space in which named variables, game RAM and a table image are
 * reached by numeric address as well as by C++ reference. The variables below are bound once and
 * shared by the tests, so each test sets the values it relies on before reading them. The
 * installed table image is also global state, so the tests that depend on it install their own
 * first. Bad accesses are expected to throw FatalError.
 */
#include <gtest/gtest.h>

#include "runtime/fatal.h"
#include "runtime/memory.h"

namespace {

u32& test_word = game_var<u32>("test_word");
u16 (&test_pair)[2] = game_var<u16[2]>("test_pair");
u32& test_kept = persistent_var<u32>("test_kept");

TEST(Memory, NamedVariablesShareOneAddressAndAreAligned) {
    EXPECT_EQ(&game_var<u32>("test_word"), &test_word);
    EXPECT_EQ(mem_find_named("test_word"), addr_of(test_word));
    EXPECT_EQ(addr_of(test_word) % 4, 0u);
    EXPECT_GE(addr_of(test_word), GAME_RAM_BASE);
    EXPECT_LT(addr_of(test_kept), GAME_RAM_BASE);
    EXPECT_THROW(game_var<u16>("test_word"), FatalError);  // another size
    EXPECT_EQ(mem_find_named("no_such_variable"), 0u);
}

TEST(Memory, LittleEndianUnalignedAccess) {
    test_word = 0x11223344;
    Addr a = addr_of(test_word);
    EXPECT_EQ(mem_u8(a), 0x44);
    // Memory holds 44 33 22 11, so the two bytes from offset 1 are 33 22, read as 0x2233.
    EXPECT_EQ(mem_u16(a + 1), 0x2233);
    EXPECT_EQ(mem_u32(a), 0x11223344u);
    // -2 is stored as 0xFFFE in the upper half only; the lower 0x3344 must survive.
    set_s16(a + 2, -2);
    EXPECT_EQ(mem_s16(a + 2), -2);
    EXPECT_EQ(test_word, 0xFFFE3344u);
    test_pair[1] = 7;
    EXPECT_EQ(mem_u16(addr_of(test_pair) + 2), 7);
}

TEST(Memory, GameRamClearKeepsPersistentRegion) {
    test_word = 5;
    test_kept = 6;
    game_ram_clear();
    EXPECT_EQ(test_word, 0u);
    EXPECT_EQ(test_kept, 6u);
}

TEST(Memory, WildAddressesAreFatalAndNamed) {
    const u8 none = 0;
    mem_install_tables(&none, 0);  // an empty table image, whatever ran before
    // The spans include ones that start inside a region and run out of it, and 0xFFFFFFFF with 4
    // bytes, whose end wraps to 3 in 32-bit arithmetic.
    struct Case {
        Addr a;
        std::size_t n;
    } cases[] = {
        {0, 1}, {0x40, 4}, {MEM_LOW - 1, 2}, {GAME_RAM_END - 2, 4}, {GAME_RAM_END + 16, 1},
        {TABLE_BASE, 1},  // past the empty image
        {0xFFFFFFFF, 4},  {0x7FFFFFF0, 16},
    };
    for (auto c : cases) {
        try {
            (void)mem_read_span(c.a, c.n);
            ADD_FAILURE() << "no error for " << std::hex << c.a;
        } catch (const FatalError& e) {
            char want[16];
            std::snprintf(want, sizeof want, "0x%08X", c.a);
            EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(addr_of_host(&cases), FatalError);
}

TEST(Memory, TablesAreReadOnlyButWhereOpened) {
    u8 image[64] = {1, 2, 3, 4};
    mem_install_tables(image, sizeof image);
    EXPECT_EQ(mem_u32(TABLE_BASE), 0x04030201u);
    EXPECT_THROW(set_u8(TABLE_BASE, 9), FatalError);
    // A mutable reference is refused when it is taken, before any write through it.
    EXPECT_THROW(mem_ref<u32>(TABLE_BASE), FatalError);
    EXPECT_NO_THROW((void)mem_cref<u32>(TABLE_BASE));
    EXPECT_THROW((void)mem_u8(TABLE_BASE + 64), FatalError);
    // Opens offsets 16 to 23, so the four bytes at 22 would reach 25.
    mem_allow_write(TABLE_BASE + 16, 8);
    set_u32(TABLE_BASE + 16, 0xAABBCCDD);
    set_u32(TABLE_BASE + 20, 1);
    EXPECT_THROW(set_u32(TABLE_BASE + 22, 1), FatalError);  // runs past the range
    EXPECT_EQ(mem_u32(TABLE_BASE + 16), 0xAABBCCDDu);

    // A range opened inside another, or touching it, leaves the whole of
    // both writable.
    mem_allow_write(TABLE_BASE + 18, 2);
    // Offsets 16 to 31 are now writable: a write at 22 crosses the seam, 28 ends exactly at 31,
    // and 30 would reach 33.
    mem_allow_write(TABLE_BASE + 24, 8);
    EXPECT_NO_THROW(set_u32(TABLE_BASE + 22, 1));
    EXPECT_NO_THROW(set_u32(TABLE_BASE + 28, 1));
    EXPECT_THROW(set_u32(TABLE_BASE + 30, 1), FatalError);

    // A new image starts with every table read-only again.
    mem_install_tables(image, sizeof image);
    EXPECT_THROW(set_u32(TABLE_BASE + 16, 1), FatalError);
}

TEST(Memory, AnAlignmentPastTheRegionEndIsFatal) {
    // Rounding up to the alignment lands beyond the end of game_ram.
    EXPECT_THROW(game_block("test_aligned_past_end", 16, 0x01000000), FatalError);
    // The failed allocation must not leave its name registered.
    EXPECT_EQ(mem_find_named("test_aligned_past_end"), 0u);
}

TEST(Memory, FixedPointHalves) {
    // The integer part sits in the high half and is signed, the fraction counts upward from it:
    // 0xFFFD8000 is -2.5.
    s32 v = fx_make(-3, 0x8000);
    EXPECT_EQ(fx_int(v), -3);
    EXPECT_EQ(fx_frac(v), 0x8000);
    fx_set_int(v, 10);
    EXPECT_EQ(v, 0x000A8000);
    fx_set_frac(v, 1);
    EXPECT_EQ(v, 0x000A0001);
}

}  // namespace
