/*
 * Tries the move assembler on small hand-made libraries and on the authored one, then reads the
 * finished SequenceTable out of the installed table image. The assembler tests drive resolve(),
 * which throws std::runtime_error for a library it refuses. The table tests share a fixture that
 * installs the image once, and reach a move through its number, its header address and then its
 * eight octant scripts. The table must be installed before a header is read, since the addresses
 * come from the image.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "content/table_image.h"
#include "game/moves/move_formats.h"
#include "runtime/coderef.h"
#include "tools/contentgen/moves/move_assembler.h"

namespace {

// --- The assembler refuses what the interpreter could not run ---------------

TEST(MoveAssembler, ARunningMoveWhoseOctantsDifferInLayoutIsRefused) {
    moves::Library lib;
    moves::Sequence& s = lib.sequence({13, 14}, 0).same_layout();
    // Both octants hold one command and two frames, so a comparison of counts would find them
    // equal. The order differs: command, frame, frame here against frame, command, frame in octant
    // 1.
    s.octants({0}).cmd("hook_turbo_branch").f(1065, 3).f(1066, 3);
    s.octants({1}).f(1076, 3).cmd("hook_turbo_branch").f(1077, 3);  // the command one frame later
    try {
        lib.resolve();
        // FAIL leaves the test at once, so a library that resolves cannot pass. The text is
        // matched below because another refusal would throw the same exception type.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("differ in layout"), std::string::npos) << e.what();
    }
}

TEST(MoveAssembler, MirroredOctantsMustRepeatThreeTwoOne) {
    moves::Library lib;
    moves::Sequence& s = lib.sequence({2}, 0x10);
    s.octants({3}).f(1766, 5);
    s.octants({5}).f(1766, 5);  // a script of its own where 3's is drawn mirrored
    EXPECT_THROW(lib.resolve(), std::runtime_error);

    moves::Library own;
    // With own_mirror() octant 5 may show 1625 where octant 3 shows 1624. Six octants are left
    // out, so an error must speak of those and not of this pair.
    moves::Sequence& t = own.sequence({58}, 0x3804, "anim_start_run_sequence").own_mirror();
    t.octants({3}).f(1624, 2);
    t.octants({5}).f(1625, 2);
    try {
        own.resolve();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();  // only the others are missing
    }
}

TEST(MoveAssembler, TheLibraryDefinesEveryMoveOnce) {
    moves::Library lib;
    // All three authoring calls fill one library before resolve() runs, so moves from different
    // calls are checked against each other.
    author_standing_and_jumps(lib);
    author_shots_and_dunks(lib);
    author_second_library(lib);
    EXPECT_NO_THROW(lib.resolve());
}

// --- The generated SequenceTable --------------------------------------------

struct MoveLibrary : ::testing::Test {
    static void SetUpTestSuite() {
        // Another suite in the same process may have installed the image already; it is then used
        // as it is.
        if (!table_image_installed()) table_image_install_embedded();
    }
    // The table is an array of 4-byte header addresses indexed by move number, so move 58 is read
    // at offset 232. Entry 0 holds no address, so n must be at least 1.
    static const MoveSequence& header(int n) { return mem_cref<MoveSequence>(mem_u32(table_addr("SequenceTable") + 4 * n)); }
    static Addr header_addr(int n) { return mem_u32(table_addr("SequenceTable") + 4 * n); }
};

TEST_F(MoveLibrary, SharedHeadersMirroredOctantsAndEmptyMoves) {
    ASSERT_EQ(table_size("SequenceTable"), 153u * 4);
    EXPECT_EQ(header_addr(0), 0u);
    // Moves with equal addresses share one header, so a change to one changes the other. Moves 9
    // and 12 have the same flags and routine but separate headers.
    EXPECT_EQ(header_addr(27), header_addr(28));
    EXPECT_EQ(header_addr(9), header_addr(11));
    EXPECT_EQ(header_addr(13), header_addr(14));
    EXPECT_EQ(header_addr(15), header_addr(16));
    EXPECT_NE(header_addr(12), header_addr(9));
    for (int n = 1; n <= 152; ++n) {
        SCOPED_TRACE(n);
        // The assertion stops the test before header() would follow a zero address.
        ASSERT_NE(header_addr(n), 0u);
        const MoveSequence& h = header(n);
        if (n != 25 && n != 26 && n != 58) {
            // Octants 5, 6 and 7 must hold the very addresses of 3, 2 and 1. Octants 0 and 4 have
            // no partner in this pairing.
            for (int o = 5; o < 8; ++o) EXPECT_EQ(u32{h.scripts[o]}, u32{h.scripts[8 - o]}) << "octant " << o;
        }
        const bool empty = n == 91 || (n >= 94 && n <= 97) || n == 129;
        // A leading zero is the end mark of a script, so these moves end before their first entry.
        for (int o = 0; o < 8 && empty; ++o) EXPECT_EQ(mem_s16(h.scripts[o]), 0);
    }
    for (int o = 5; o < 8; ++o) EXPECT_NE(u32{header(58).scripts[o]}, u32{header(58).scripts[8 - o]});
}

TEST_F(MoveLibrary, FlagsAndRoutinesOfEveryMove) {
    std::map<int, u16> flags;
    // Fills an inclusive range of move numbers.
    auto set = [&](int a, int b, u16 f) { for (int n = a; n <= b; ++n) flags[n] = f; };
    set(13, 14, 0x0000), set(9, 12, 0x0001), set(1, 3, 0x0010), set(4, 5, 0x0018), set(15, 16, 0x0100);
    set(6, 8, 0x0110), set(45, 45, 0x200C), set(17, 19, 0x20C4), set(22, 22, 0x20C4), set(23, 33, 0x2204);
    set(135, 135, 0x2204), set(34, 38, 0x2400), set(41, 43, 0x2400), set(39, 40, 0x2404), set(136, 136, 0x2404);
    set(44, 44, 0x280C), set(52, 54, 0x280C), set(20, 20, 0x28C4), set(57, 57, 0x3004), set(59, 122, 0x3006);
    set(138, 146, 0x3006), set(152, 152, 0x3006), set(55, 56, 0x3024), set(58, 58, 0x3804), set(21, 21, 0x38C4);
    set(46, 47, 0x602C), set(50, 50, 0x700C), set(48, 49, 0x702C), set(51, 51, 0x780C), set(123, 134, 0xB006);
    set(137, 137, 0xB006), set(147, 151, 0xB006);
    // The ranges stay within 1 to 152, so 152 keys mean that no move was left out. A gap would
    // otherwise read as 0 through flags[n], which is also the true value for moves 13 and 14.
    ASSERT_EQ(flags.size(), 152u);
    for (int n = 1; n <= 152; ++n) {
        SCOPED_TRACE(n);
        const MoveSequence& h = header(n);
        EXPECT_EQ(static_cast<u16>(h.flags), flags[n]);
        // The default gives way to the cases below, which do not overlap: move 10 gets
        // hook_idle_or_restart, and move 14 gets none, stored as 0.
        const char* routine = "hook_choose_idle_move";
        if (n <= 8 || (n >= 13 && n <= 16) || n == 55) routine = nullptr;
        if (n >= 9 && n <= 12) routine = "hook_idle_or_restart";
        if (n == 44) routine = "hook_choose_idle_unless_pass";
        if (n == 58) routine = "anim_start_run_sequence";
        EXPECT_EQ(u32{h.routine}, routine ? code_ref(routine) : 0u);
    }
}

// Every octant script of the running moves has one layout: a turn carries
// the position within the script into the new octant's.
TEST_F(MoveLibrary, RunningMovesHaveOneLayoutInEveryOctant) {
    // Moves 14 and 16 share the headers of 13 and 15, so these two cover all four.
    for (int n : {13, 15}) {
        const MoveSequence& h = header(n);
        auto layout = [](Addr s) {
            std::vector<u32> kinds;
            for (;;) {
                const s16 k = mem_s16(s);
                if (k == 0) return kinds;
                // A positive word is a frame entry and is recorded as 0 whatever its value; a
                // negative one is a command, recorded by the word after it. Scripts with different
                // frames thus compare equal as long as frames and commands come in the same order.
                if (k > 0) kinds.push_back(0), s += FRAME_ENTRY_SIZE;
                else kinds.push_back(mem_u32(s + 2)), s += COMMAND_ENTRY_SIZE;  // no arguments in these
            }
        };
        for (int o = 1; o < 8; ++o) EXPECT_EQ(layout(h.scripts[o]), layout(h.scripts[0])) << n << " octant " << o;
    }
}

}  // namespace
