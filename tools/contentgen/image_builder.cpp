/*
 * Builds one flat byte buffer together with the directories that describe it, and writes both out
 * as a single table image. The put calls append at the buffer's end, so the address of new data is
 * TABLE_BASE plus the buffer's size at that moment. A reference may point at something not laid
 * out yet: its slot starts as 0 and finish fills it in. A table name laid out twice or a table
 * left open throws a runtime_error, so no image is written.
 */
#include "tools/contentgen/image_builder.h"

#include <cstring>
#include <stdexcept>

static void fail(const std::string& what) { throw std::runtime_error(what); }

void ImageBuilder::align(u32 n) {
    while (mem_.size() % n) mem_.push_back(0);
}

// The address is known from here on, so symbol_addr works inside an open table, while symbol_size
// gives 0 until end_table.
void ImageBuilder::begin_table(const std::string& name, bool writable) {
    if (syms_.count(name)) fail("table laid out twice: " + name);
    syms_[name] = {here(), 0, writable, true};
    sym_order_.push_back(name);
}

void ImageBuilder::end_table(const std::string& name) {
    auto it = syms_.find(name);
    if (it == syms_.end() || !it->second.open) fail("end_table without begin: " + name);
    it->second.size = here() - it->second.addr;
    it->second.open = false;
}

void ImageBuilder::add_symbol(const std::string& name, Addr addr, u32 size, bool writable) {
    if (syms_.count(name)) fail("symbol defined twice: " + name);
    syms_[name] = {addr, size, writable, false};
    sym_order_.push_back(name);
}

// A record's number is its place in the order of these calls: the first address added for a table
// is record 0. Skipping or swapping a call renumbers the records that put_record_ref names.
void ImageBuilder::add_record(const std::string& table, Addr addr) {
    auto [it, fresh] = records_.try_emplace(table);
    if (fresh) record_order_.push_back(table);
    it->second.push_back(addr);
}

void ImageBuilder::put_u16(u16 v) {
    put_u8(static_cast<u8>(v));
    put_u8(static_cast<u8>(v >> 8));
}
void ImageBuilder::put_u32(u32 v) {
    put_u16(static_cast<u16>(v));
    put_u16(static_cast<u16>(v >> 16));
}
void ImageBuilder::put_bytes(const void* p, std::size_t n) {
    const u8* b = static_cast<const u8*>(p);
    mem_.insert(mem_.end(), b, b + n);
}
void ImageBuilder::patch_u32(Addr a, u32 v) {
    // The lower bound is tested first because the subtraction is unsigned and would wrap for an
    // address below TABLE_BASE.
    if (a < TABLE_BASE || a - TABLE_BASE + 4 > mem_.size()) fail("patch outside the image");
    std::memcpy(&mem_[a - TABLE_BASE], &v, 4);
}
void ImageBuilder::patch_u16(Addr a, u16 v) {
    if (a < TABLE_BASE || a - TABLE_BASE + 2 > mem_.size()) fail("patch outside the image");
    std::memcpy(&mem_[a - TABLE_BASE], &v, 2);
}
u32 ImageBuilder::read_u32(Addr a) const {
    u32 v;
    // at() is asked for the last of the four bytes, so a read running past the end throws; the
    // pointer then steps back 3 to the first byte.
    std::memcpy(&v, &mem_.at(a - TABLE_BASE + 3) - 3, 4);
    return v;
}
u16 ImageBuilder::read_u16(Addr a) const {
    u16 v;
    std::memcpy(&v, &mem_.at(a - TABLE_BASE + 1) - 1, 2);
    return v;
}

// The address is not looked up here even when the record exists already, so the slot reads as 0
// until finish.
void ImageBuilder::put_record_ref(const std::string& table, u32 n, s32 addend) {
    fixups_.push_back({here(), table, n, addend, false});
    put_u32(0);
}
void ImageBuilder::put_table_ref(const std::string& name, s32 addend) {
    fixups_.push_back({here(), name, 0, addend, true});
    put_u32(0);
}
// Unlike a table reference, this slot is still 0 in the finished image; the relocation entry
// carries the name and addend with it.
void ImageBuilder::put_game_var(const std::string& var, s32 addend) {
    relocs_.push_back({here(), var, addend, 0});
    put_u32(0);
}
void ImageBuilder::put_code_ref(const std::string& routine, CodeKind kind) {
    coderefs_.push_back({here(), routine, 0, static_cast<u32>(kind)});
    put_u32(code_hash(routine));
}

Addr ImageBuilder::symbol_addr(const std::string& name) const {
    auto it = syms_.find(name);
    if (it == syms_.end()) fail("no table named " + name);
    return it->second.addr;
}
u32 ImageBuilder::symbol_size(const std::string& name) const {
    auto it = syms_.find(name);
    if (it == syms_.end()) fail("no table named " + name);
    return it->second.size;
}
Addr ImageBuilder::record_addr(const std::string& table, u32 n) const {
    auto it = records_.find(table);
    if (it == records_.end() || n >= it->second.size())
        fail(table + " has no record " + std::to_string(n));
    return it->second[n];
}
// An unknown table counts as having 0 records, where record_addr would throw.
u32 ImageBuilder::record_count(const std::string& table) const {
    auto it = records_.find(table);
    return it == records_.end() ? 0 : static_cast<u32>(it->second.size());
}

std::vector<u8> ImageBuilder::finish(u64 stamp) {
    // Patching must come before mem_ is copied to the output. A negative addend works through
    // unsigned wrap-around: -4 gives the address four bytes lower.
    for (const auto& f : fixups_) {
        const Addr a = f.is_table ? symbol_addr(f.table) : record_addr(f.table, f.n);
        patch_u32(f.slot, a + static_cast<u32>(f.addend));
    }
    for (const auto& [name, s] : syms_)
        if (s.open) fail("table never ended: " + name);

    // The leading zero byte keeps offset 0 from belonging to a real name. A first name "AB" gets
    // offset 1 and the next one 4; a name used again, say as symbol and record set, shares its
    // offset.
    std::string strings(1, '\0');
    std::map<std::string, u32> offsets;
    auto str = [&](const std::string& s) {
        auto [it, fresh] = offsets.try_emplace(s, static_cast<u32>(strings.size()));
        if (fresh) {
            strings += s;
            strings += '\0';
        }
        return it->second;
    };
    std::vector<ImageSymbol> syms;
    // The order vectors are walked, not the maps, so entries keep the order of their creation
    // instead of being sorted by name.
    for (const auto& n : sym_order_) {
        const Sym& s = syms_.at(n);
        syms.push_back({str(n), s.addr, s.size, s.writable ? SYMBOL_WRITABLE : 0u});
    }
    std::vector<ImageRecordSet> sets;
    std::vector<u32> addrs;
    for (const auto& n : record_order_) {
        const auto& v = records_.at(n);
        // A set stores where its addresses start in the joined list, and how many there are: sets
        // of 3 and 2 records start at 0 and 3.
        sets.push_back({str(n), static_cast<u32>(addrs.size()), static_cast<u32>(v.size())});
        addrs.insert(addrs.end(), v.begin(), v.end());
    }
    std::vector<ImageReloc> rels;
    for (const auto& r : relocs_) rels.push_back({r.slot, str(r.name), r.addend});
    std::vector<ImageCodeRef> codes;
    for (const auto& c : coderefs_) codes.push_back({c.slot, str(c.name), c.kind});

    TableImageHeader h{};
    std::memcpy(h.magic, TABLE_IMAGE_MAGIC, sizeof h.magic);
    h.version = TABLE_IMAGE_VERSION;
    h.base = TABLE_BASE;
    h.stamp = stamp;
    h.memory_size = static_cast<u32>(mem_.size());
    h.symbol_count = static_cast<u32>(syms.size());
    h.record_set_count = static_cast<u32>(sets.size());
    h.record_addr_count = static_cast<u32>(addrs.size());
    h.reloc_count = static_cast<u32>(rels.size());
    h.coderef_count = static_cast<u32>(codes.size());
    h.strings_size = static_cast<u32>(strings.size());

    std::vector<u8> out;
    auto append = [&](const void* p, std::size_t n) {
        const u8* b = static_cast<const u8*>(p);
        out.insert(out.end(), b, b + n);
    };
    // The sections follow one another without offsets, so a reader finds them from the header's
    // counts and this order.
    append(&h, sizeof h);
    append(mem_.data(), mem_.size());
    append(syms.data(), syms.size() * sizeof(ImageSymbol));
    append(sets.data(), sets.size() * sizeof(ImageRecordSet));
    append(addrs.data(), addrs.size() * 4);
    append(rels.data(), rels.size() * sizeof(ImageReloc));
    append(codes.data(), codes.size() * sizeof(ImageCodeRef));
    append(strings.data(), strings.size());
    return out;
}
