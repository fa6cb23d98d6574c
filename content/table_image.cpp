/*
 * Checks a generated image against the running program, then publishes it for lookups by name.
 * Installation patches a private copy of the table memory and fills a separate Bound; game memory
 * and the shared Bound change only after the checks have passed. TableName objects add their names
 * to a shared list as they are constructed, so those at namespace scope must exist before the
 * install that checks them. Later lookups read the shared Bound, and the code relies on fatal and
 * fatalf not returning.
 */
#include "content/table_image.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "content/table_image_format.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"

namespace {

struct Symbol {
    Addr addr;
    u32 size;
};
struct Bound {
    bool installed = false;
    u64 stamp = 0;
    std::unordered_map<std::string, Symbol> symbols;
    std::unordered_map<std::string, std::vector<Addr>> records;
};
// A function-local static is built on first use, so callers don't depend on the initialisation
// order of other source files.
Bound& bound() {
    static Bound b;
    return b;
}

// A bounds-checked reader over the image bytes: a damaged image is a fatal
// error, never a read past its end.
struct Reader {
    const u8* data;
    std::size_t size;
    // The two tests avoid computing off + n, which could wrap: once off <= size holds, size - off
    // can't go below zero. With size 100 and off 96, n = 4 passes and n = 8 is refused because
    // only 4 bytes remain.
    const u8* at(std::size_t off, std::size_t n, const char* what) const {
        if (off > size || n > size - off) fatalf("Table image damaged: %s runs past its end", what);
        return data + off;
    }
};

// Copies the bytes out instead of casting the pointer, because a record may start at an unaligned
// offset when memory_size is not a multiple of 4. T must be trivially copyable.
template <class T>
T read_at(const Reader& r, std::size_t off, const char* what) {
    T v;
    std::memcpy(&v, r.at(off, sizeof(T), what), sizeof(T));
    return v;
}

std::vector<const char*>& used_table_names() {
    static std::vector<const char*> names;
    return names;
}

}  // namespace

// Keeps the pointer, not the text, so the string must outlive the object; a literal does.
TableName::TableName(const char* name) : name_(name) { used_table_names().push_back(name); }

// The search compares pointers, not text. The constructor put this pointer in the list and the
// class can't be copied, so an entry is there to erase.
TableName::~TableName() {
    auto& names = used_table_names();
    names.erase(std::find(names.begin(), names.end(), name_));
}

void table_image_install(const u8* image, std::size_t size, u64 expected_stamp) {
    Bound& b = bound();
    if (b.installed) fatal("Table image installed twice");
    Reader r{image, size};
    const auto h = read_at<TableImageHeader>(r, 0, "header");
    if (std::memcmp(h.magic, TABLE_IMAGE_MAGIC, sizeof h.magic) != 0) fatal("Table image has no valid header");
    if (h.version != TABLE_IMAGE_VERSION) fatalf("Table image version %u, expected %u", h.version, TABLE_IMAGE_VERSION);
    if (h.base != TABLE_BASE) fatalf("Table image built for base 0x%08X", h.base);
    if (expected_stamp && h.stamp != expected_stamp)
        fatal("Table image does not match this program (manifest stamp differs)");

    // The sections follow each other without padding, so each offset is the sum of the sizes
    // before it. With memory_size 100 and 2 symbols, symbols start at 52 + 100 = 152 and record
    // sets at 152 + 2 * 16 = 184. Entries of the middle sections are bounds-checked as they are
    // read.
    std::size_t off = sizeof(TableImageHeader);
    const u8* memory = r.at(off, h.memory_size, "table memory");
    off += h.memory_size;
    const std::size_t sym_off = off;
    off += std::size_t(h.symbol_count) * sizeof(ImageSymbol);
    const std::size_t set_off = off;
    off += std::size_t(h.record_set_count) * sizeof(ImageRecordSet);
    const std::size_t addr_off = off;
    off += std::size_t(h.record_addr_count) * 4;
    const std::size_t rel_off = off;
    off += std::size_t(h.reloc_count) * sizeof(ImageReloc);
    const std::size_t code_off = off;
    off += std::size_t(h.coderef_count) * sizeof(ImageCodeRef);
    const char* strings = reinterpret_cast<const char*>(r.at(off, h.strings_size, "strings"));
    // With a 0 as the last byte, a name that starts inside the section also ends inside it, so
    // name_at has to check only the start.
    if (h.strings_size == 0 || strings[h.strings_size - 1] != 0) fatal("Table image damaged: strings");
    auto name_at = [&](u32 o) -> std::string {
        if (o >= h.strings_size) fatal("Table image damaged: name offset");
        return std::string(strings + o);
    };
    // All four bytes of the slot must fit: with memory_size 16, offset 12 passes and 13 fails.
    // Below 4 the subtraction wraps to a huge value, which is why the size is tested as well.
    auto slot_ok = [&](u32 a) { return a >= TABLE_BASE && a - TABLE_BASE <= h.memory_size - 4 && h.memory_size >= 4; };

    // Patch the copy before it enters game memory, so the read-only tables
    // need no write permission for it.
    std::vector<u8> copy(memory, memory + h.memory_size);
    for (u32 i = 0; i < h.reloc_count; ++i) {
        const auto rel = read_at<ImageReloc>(r, rel_off + i * sizeof(ImageReloc), "relocations");
        const std::string var = name_at(rel.name);
        if (!slot_ok(rel.addr)) fatalf("Table image damaged: relocation at 0x%08X", rel.addr);
        const Addr target = mem_find_named(var);
        if (!target) fatal("Table image refers to an unknown game variable: " + var);
        // The addend is signed; unsigned addition wraps, so an addend of -4 gives the address 4
        // bytes before the variable.
        const u32 v = target + static_cast<u32>(rel.addend);
        std::memcpy(&copy[rel.addr - TABLE_BASE], &v, 4);
    }
    for (u32 i = 0; i < h.coderef_count; ++i) {
        const auto c = read_at<ImageCodeRef>(r, code_off + i * sizeof(ImageCodeRef), "code references");
        const std::string name = name_at(c.name);
        if (!slot_ok(c.addr)) fatalf("Table image damaged: code reference at 0x%08X", c.addr);
        u32 v;
        std::memcpy(&v, &copy[c.addr - TABLE_BASE], 4);
        const auto kind = static_cast<CodeKind>(c.kind);
        // Nothing is patched here. The slot must already hold the hash of the name, and that hash
        // must be registered as the same kind of code, so a routine can't stand in for a process
        // stretch.
        if (v != code_hash(name) || !code_known(v, kind))
            fatal("Table image refers to an unregistered " +
                  std::string(kind == CodeKind::Stretch ? "process stretch: " : "routine: ") + name);
    }

    Bound fresh;
    for (u32 i = 0; i < h.symbol_count; ++i) {
        const auto s = read_at<ImageSymbol>(r, sym_off + i * sizeof(ImageSymbol), "symbols");
        // A symbol may end exactly at the end of memory. With memory_size 16, offset 12 takes a
        // size up to 4, and offset 16 passes only with size 0.
        if (s.addr < TABLE_BASE || s.addr - TABLE_BASE > h.memory_size || s.size > h.memory_size - (s.addr - TABLE_BASE))
            fatal("Table image damaged: symbol " + name_at(s.name));
        fresh.symbols[name_at(s.name)] = {s.addr, s.size};
    }
    for (u32 i = 0; i < h.record_set_count; ++i) {
        const auto s = read_at<ImageRecordSet>(r, set_off + i * sizeof(ImageRecordSet), "record sets");
        if (s.first > h.record_addr_count || s.count > h.record_addr_count - s.first)
            fatal("Table image damaged: record set " + name_at(s.name));
        auto& v = fresh.records[name_at(s.name)];
        v.resize(s.count);
        for (u32 k = 0; k < s.count; ++k) v[k] = read_at<u32>(r, addr_off + 4 * (s.first + k), "record addresses");
    }

    // Runs before game memory is touched, so a name that code uses but the image lacks stops the
    // install early.
    for (const char* name : used_table_names())
        if (!fresh.symbols.count(name)) fatal(std::string("No table named ") + name + " in the table image");

    mem_install_tables(copy.data(), copy.size());
    for (u32 i = 0; i < h.symbol_count; ++i) {
        const auto s = read_at<ImageSymbol>(r, sym_off + i * sizeof(ImageSymbol), "symbols");
        // Write access is opened per symbol, so a writable inner list doesn't open the rest of its
        // table. Empty symbols are skipped.
        if ((s.flags & SYMBOL_WRITABLE) && s.size) mem_allow_write(s.addr, s.size);
    }
    fresh.installed = true;
    fresh.stamp = h.stamp;
    b = std::move(fresh);
}

bool table_image_installed() { return bound().installed; }
// Clears the lookups and the installed flag only. The TableName list stays, so the next install
// checks those names again.
void table_image_reset_for_tests() { bound() = Bound{}; }
u64 table_image_stamp() { return bound().stamp; }

// The reference points into the shared map and is good until the next reset or install.
static const Symbol& symbol(const std::string& name) {
    const auto& s = bound().symbols;
    auto it = s.find(name);
    if (it == s.end()) fatal("No table named " + name + " in the table image");
    return it->second;
}
Addr table_addr(const std::string& name) { return symbol(name).addr; }
u32 table_size(const std::string& name) { return symbol(name).size; }
bool table_known(const std::string& name) { return bound().symbols.count(name) != 0; }

Addr table_record(const std::string& name, u32 n) {
    const auto& rs = bound().records;
    auto it = rs.find(name);
    if (it == rs.end()) fatal("No record index for table " + name + " in the table image");
    if (n >= it->second.size()) fatalf("%s has no record %u (%zu records)", name.c_str(), n, it->second.size());
    return it->second[n];
}
// A table without a record index counts as 0 records here, while table_record treats it as fatal.
u32 table_record_count(const std::string& name) {
    const auto& rs = bound().records;
    auto it = rs.find(name);
    return it == rs.end() ? 0 : static_cast<u32>(it->second.size());
}
