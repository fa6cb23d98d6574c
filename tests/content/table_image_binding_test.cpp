// Start-up binding of a table image: names, record indices, relocations,
// code references, write permission and the refusals.
#include <gtest/gtest.h>

#include "content/table_image.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "tools/contentgen/image_builder.h"

namespace {

// Builds small table images in memory, installs them and checks what the lookups then return, or
// which message stops the bind. small_image lays out two tables that refer to each other, to a
// variable and to a routine by name, so the routine and variable defined here must exist under
// those exact names. Each install resets the earlier image first, and fatal_text turns a
// FatalError into text that the refusal cases search.
ROUTINE(binding_test_routine) {}

u32& bound_var = game_var<u32>("binding_test_var");

struct Built {
    std::vector<u8> bytes;
};

// A small image: a read-only table with two records of different sizes, a
// writable table, a slot relocated to a game variable and a code reference.
std::vector<u8> small_image(const std::string& var, const std::string& routine, CodeKind kind, u64 stamp = 7) {
    // ReadOnlyTable gets a u16 at 0, a u32 at 2 and a record reference at 6, which makes 10 bytes;
    // its second record therefore starts at offset 2, unaligned.
    ImageBuilder b;
    b.begin_table("ReadOnlyTable");
    b.add_record("ReadOnlyTable", b.here());
    b.put_u16(0x1234);
    b.add_record("ReadOnlyTable", b.here());
    b.put_u32(0xCAFEF00D);
    // WritableTable has not been begun here, so the reference can only be resolved later. It means
    // record 0 plus 2 bytes.
    b.put_record_ref("WritableTable", 0, 2);
    b.end_table("ReadOnlyTable");
    b.align(4);
    b.begin_table("WritableTable", true);
    b.add_record("WritableTable", b.here());
    b.put_u32(5);
    // The word at offset 4 must become the variable's address plus 4, and the code reference after
    // it lands at offset 8.
    b.put_game_var(var, 4);
    b.put_code_ref(routine, kind);
    b.end_table("WritableTable");
    return b.finish(stamp);
}

void install(const std::vector<u8>& img, u64 stamp = 7) {
    // Without the reset a second install in the same process is fatal, as the "installed twice"
    // case shows.
    table_image_reset_for_tests();
    table_image_install(img.data(), img.size(), stamp);
}

// Returns "" when nothing was fatal, so callers can tell a refusal from success by the text alone.
// Exceptions of other types pass through.
std::string fatal_text(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const FatalError& e) {
        return e.what();
    }
    return "";
}

TEST(TableImageBinding, NamesRecordsRelocationsAndCodeReferencesResolve) {
    install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine));
    const Addr ro = table_addr("ReadOnlyTable"), rw = table_addr("WritableTable");
    EXPECT_EQ(table_size("ReadOnlyTable"), 10u);
    EXPECT_EQ(table_record("ReadOnlyTable", 1), ro + 2);
    EXPECT_EQ(mem_u32(table_record("ReadOnlyTable", 1)), 0xCAFEF00Du);
    EXPECT_EQ(mem_u32(ro + 6), rw + 2);                      // a forward record reference
    EXPECT_EQ(mem_u32(rw + 4), addr_of(bound_var) + 4);      // relocated at start-up
    EXPECT_EQ(mem_u32(rw + 8), code_ref("binding_test_routine"));
    EXPECT_EQ(table_image_stamp(), 7u);
}

TEST(TableImageBinding, OnlyWritableTablesTakeWrites) {
    install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine));
    set_u32(table_addr("WritableTable"), 9);
    EXPECT_EQ(mem_u32(table_addr("WritableTable")), 9u);
    // The write must be refused by the memory layer itself; any fatal text will do here.
    EXPECT_NE(fatal_text([] { set_u16(table_addr("ReadOnlyTable"), 1); }), "");
}

TEST(TableImageBinding, RefusesWhatCannotBeBound) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* expect;
    };
    const std::vector<Case> cases = {
        {"unknown table", [] { install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine));
                               table_addr("NoSuchTable"); }, "NoSuchTable"},
        {"record out of range", [] { install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine));
                                     // The table's records are 0 and 1, so 2 is the first index
                                     // past the end.
                                     table_record("ReadOnlyTable", 2); }, "no record 2"},
        {"unknown game variable", [] { install(small_image("no_such_var", "binding_test_routine", CodeKind::Routine)); },
         "no_such_var"},
        {"unregistered routine", [] { install(small_image("binding_test_var", "no_such_routine", CodeKind::Routine)); },
         "no_such_routine"},
        {"routine of the wrong kind", [] { install(small_image("binding_test_var", "binding_test_routine", CodeKind::Stretch)); },
         "binding_test_routine"},
        {"other manifest", [] { install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine, 8)); },
         "stamp"},
        {"truncated", [] { auto img = small_image("binding_test_var", "binding_test_routine", CodeKind::Routine);
                           // The cut is made after finish, so the length no longer agrees with
                           // what was built.
                           img.resize(img.size() - 3);
                           install(img); }, "damaged"},
        {"installed twice", [] { auto img = small_image("binding_test_var", "binding_test_routine", CodeKind::Routine);
                                 install(img);
                                 // Calls the installer directly, since install would reset first
                                 // and hide the refusal.
                                 table_image_install(img.data(), img.size(), 7); }, "twice"},
    };
    for (const auto& c : cases) {
        const std::string text = fatal_text(c.run);
        // A case that is not refused yields "", in which no expected word is found, so it fails
        // too.
        EXPECT_NE(text.find(c.expect), std::string::npos) << c.what << ": " << text;
    }
}

}  // namespace

// The names live only in this test, so the tests after it bind as before.
TEST(TableImageBinding, ATableTheCodeNamesMustBeInTheImage) {
    {
        // Made before the install, because the names alive at that moment are the ones checked
        // against the image; its address is read only afterwards.
        const TableName wanted("ReadOnlyTable");
        EXPECT_NO_THROW(install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine)));
        EXPECT_EQ(wanted.addr(), table_addr("ReadOnlyTable"));
    }
    const TableName missing("TableNobodyGenerates");
    try {
        install(small_image("binding_test_var", "binding_test_routine", CodeKind::Routine));
        ADD_FAILURE() << "installed without a named table";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("TableNobodyGenerates"), std::string::npos);
    }
}
