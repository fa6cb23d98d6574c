// The table image under construction: bytes laid out from TABLE_BASE, a
// symbol directory, record indices, relocations by game-variable name and
// code references by routine name. Families append their tables in order;
// a reference to a record not laid out yet is noted and patched at finish.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "content/table_image_format.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"

// A whole number in 16.16 fixed point.
inline u32 fixed_point(int v) { return static_cast<u32>(v) << 16; }

class ImageBuilder {
public:
    Addr here() const { return TABLE_BASE + static_cast<Addr>(mem_.size()); }
    void align(u32 n);

    // A named table from here to the matching end_table; nested names
    // (inner lists) are allowed.
    void begin_table(const std::string& name, bool writable = false);
    void end_table(const std::string& name);
    // A name for an address range laid out elsewhere (inner lists).
    void add_symbol(const std::string& name, Addr addr, u32 size, bool writable = false);
    // Appends the address of record n of a table to its index.
    void add_record(const std::string& table, Addr addr);

    void put_u8(u8 v) { mem_.push_back(v); }
    void put_u16(u16 v);
    void put_s16(s16 v) { put_u16(static_cast<u16>(v)); }
    void put_u32(u32 v);
    void put_bytes(const void* p, std::size_t n);
    void patch_u32(Addr a, u32 v);
    void patch_u16(Addr a, u16 v);
    u32 read_u32(Addr a) const;
    u16 read_u16(Addr a) const;

    // A u32 slot holding the address of record n of a table (+ addend),
    // resolved now or at finish().
    void put_record_ref(const std::string& table, u32 n, s32 addend = 0);
    // A u32 slot holding a named table's address.
    void put_table_ref(const std::string& name, s32 addend = 0);
    // A u32 slot filled at start-up with a game variable's address.
    void put_game_var(const std::string& var, s32 addend = 0);
    // A u32 slot holding a routine's reference.
    void put_code_ref(const std::string& routine, CodeKind kind);

    bool has_symbol(const std::string& name) const { return syms_.count(name) != 0; }
    Addr symbol_addr(const std::string& name) const;
    u32 symbol_size(const std::string& name) const;
    Addr record_addr(const std::string& table, u32 n) const;
    u32 record_count(const std::string& table) const;

    // Resolves the pending references and writes the whole image.
    std::vector<u8> finish(u64 stamp);

private:
    struct Sym { Addr addr; u32 size; bool writable; bool open; };
    struct Fixup { Addr slot; std::string table; u32 n; s32 addend; bool is_table; };
    struct Named { Addr slot; std::string name; s32 addend; u32 kind; };
    std::vector<u8> mem_;
    std::map<std::string, Sym> syms_;
    std::vector<std::string> sym_order_;
    std::map<std::string, std::vector<Addr>> records_;
    std::vector<std::string> record_order_;
    std::vector<Fixup> fixups_;
    std::vector<Named> relocs_, coderefs_;
};
