// Start-up binding of the generated table image: copies it into game
// memory, patches the slots that hold game-variable addresses, opens the
// writable tables, checks every code reference, and answers name lookups.
// Any inconsistency is a fatal error naming what failed.
#pragma once
#include <cstddef>
#include <string>

#include "runtime/memory.h"

// Installs an image (bytes as the generator wrote them). expected_stamp 0
// accepts any stamp. Installing twice in one run is refused: the image is
// copied once, or converted palettes and head-view fields would be lost.
void table_image_install(const u8* image, std::size_t size, u64 expected_stamp);
// Installs the image embedded in the program.
void table_image_install_embedded();
bool table_image_installed();
// Forgets the installed image (tests only).
void table_image_reset_for_tests();

// Table or inner-list address / size by name; fatal when the name is unknown.
Addr table_addr(const std::string& name);
u32 table_size(const std::string& name);
bool table_known(const std::string& name);
// Record n of a table whose records are indexed (fatal when out of range).
Addr table_record(const std::string& name, u32 n);
u32 table_record_count(const std::string& name);
u64 table_image_stamp();

// A table that code uses, named once at namespace scope where it is used.
// Installing the image checks that every such name is in it, so a missing
// table stops the program at start-up rather than when first reached.
class TableName {
public:
    explicit TableName(const char* name);
    ~TableName();
    TableName(const TableName&) = delete;
    TableName& operator=(const TableName&) = delete;
    Addr addr() const { return table_addr(name_); }
    const char* name() const { return name_; }

private:
    const char* name_;
};
