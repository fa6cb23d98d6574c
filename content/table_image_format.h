// The table image: every constant table laid out at TABLE_BASE, as the
// content generator writes it and start-up reads it. All little-endian:
//   TableImageHeader
//   memory       memory_size bytes, copied to TABLE_BASE
//   symbols      symbol_count x ImageSymbol (table and inner-list names)
//   record sets  record_set_count x ImageRecordSet, then the u32 record
//                addresses they index (record_addr_count in all)
//   relocations  reloc_count x ImageReloc (u32 slots that take a game
//                variable's address at start-up)
//   code refs    coderef_count x ImageCodeRef (u32 slots holding a routine's
//                name hash, checked against the registry at start-up)
//   strings      strings_size bytes of 0-terminated names
#pragma once
#include "runtime/types.h"

inline constexpr char TABLE_IMAGE_MAGIC[8] = {'S', 'B', 'T', 'A', 'B', 'L', 'E', 'S'};
inline constexpr u32 TABLE_IMAGE_VERSION = 1;

#pragma pack(push, 1)
struct TableImageHeader {
    char magic[8];
    u32 version;
    u32 base;               // TABLE_BASE when written
    u64 stamp;              // hash of the manifest the image was built from
    u32 memory_size;
    u32 symbol_count;
    u32 record_set_count;
    u32 record_addr_count;
    u32 reloc_count;
    u32 coderef_count;
    u32 strings_size;
};
struct ImageSymbol {
    u32 name;   // offset into strings
    u32 addr;
    u32 size;
    u32 flags;  // SYMBOL_WRITABLE
};
struct ImageRecordSet {
    u32 name;
    u32 first;  // index of its first address
    u32 count;
};
struct ImageReloc {
    u32 addr;    // the u32 slot
    u32 name;    // game variable
    s32 addend;
};
struct ImageCodeRef {
    u32 addr;
    u32 name;
    u32 kind;    // CodeKind
};
#pragma pack(pop)
static_assert(sizeof(TableImageHeader) == 52);

inline constexpr u32 SYMBOL_WRITABLE = 1;
