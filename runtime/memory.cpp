#include "runtime/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "runtime/fatal.h"

namespace mem_detail {
u8* base = nullptr;
Addr table_end = TABLE_BASE;
}  // namespace mem_detail

namespace {

struct Region {
    Addr base, end, next;
};

struct Named {
    Addr addr;
    std::size_t size;
};

struct Arena {
    Region persistent{PERSIST_BASE, PERSIST_END, PERSIST_BASE};
    Region ram{GAME_RAM_BASE, GAME_RAM_END, GAME_RAM_BASE};
    std::map<std::string, Named> names;
    std::vector<std::pair<Addr, Addr>> writable;  // sorted [begin, end)

    Arena() {
        // Reserved once and never moved; untouched pages cost nothing.
        // Before main nothing can be told: without it the base stays null
        // and the tables' install, the program's first use, fails as any
        // allocation does.
        void* p = mmap(nullptr, MEM_END - MEM_LOW, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) mem_detail::base = static_cast<u8*>(p);
    }
};

Arena& arena() {
    static Arena a;
    return a;
}

// The arena must exist before any access; game variables bound at static
// initialisation create it on first use.
[[maybe_unused]] const Arena& arena_at_startup = arena();

}  // namespace

[[noreturn]] void mem_detail::wild(Addr a, std::size_t n, bool write) {
    fatalf("Wild game address 0x%08X (%s of %zu bytes)", a,
           write ? "write to a read-only table" : "access", n);
}

bool mem_detail::writable_table(Addr a, std::size_t n) {
    // The ranges are kept disjoint, so the last one starting at or before a
    // is the only one that can hold it.
    auto& w = arena().writable;
    auto it = std::upper_bound(w.begin(), w.end(), std::make_pair(a, ~Addr{0}));
    if (it == w.begin()) return false;
    --it;
    return a >= it->first && a + n <= it->second;
}

Addr addr_of_host(const void* p) {
    auto* b = static_cast<const u8*>(p);
    if (b < mem_detail::base || b >= mem_detail::base + (MEM_END - MEM_LOW))
        fatal("addr_of: host storage outside game memory");
    return static_cast<Addr>(b - mem_detail::base) + MEM_LOW;
}

Addr mem_alloc_named(const char* name, std::size_t size, std::size_t align, bool persistent) {
    Arena& A = arena();
    auto found = A.names.find(name);
    if (found != A.names.end()) {
        if (found->second.size != size)
            fatalf("Game variable %s bound with two sizes (%zu and %zu)", name,
                   found->second.size, size);
        return found->second.addr;
    }
    Region& r = persistent ? A.persistent : A.ram;
    Addr a = static_cast<Addr>((r.next + align - 1) / align * align);
    if (a > r.end || size > r.end - a)
        fatalf("Game memory region full allocating %s (%zu bytes)", name, size);
    r.next = a + static_cast<Addr>(size);
    A.names.emplace(name, Named{a, size});
    return a;
}

Addr mem_find_named(const std::string& name) {
    auto& n = arena().names;
    auto it = n.find(name);
    return it == n.end() ? 0 : it->second.addr;
}

Addr game_block(const char* name, std::size_t size, std::size_t align) {
    return mem_alloc_named(name, size, align, false);
}
Addr persistent_block(const char* name, std::size_t size, std::size_t align) {
    return mem_alloc_named(name, size, align, true);
}

void game_ram_clear() {
    std::memset(mem_detail::host(GAME_RAM_BASE), 0, GAME_RAM_END - GAME_RAM_BASE);
}

void persistent_region_clear() {
    std::memset(mem_detail::host(PERSIST_BASE), 0, PERSIST_END - PERSIST_BASE);
}

void mem_install_tables(const u8* image, std::size_t size) {
    if (!mem_detail::base) throw std::bad_alloc();  // the arena could not be reserved
    if (size > MEM_END - TABLE_BASE) fatal("Table image too large for game memory");
    std::memcpy(mem_detail::host(TABLE_BASE), image, size);
    mem_detail::table_end = TABLE_BASE + static_cast<Addr>(size);
    arena().writable.clear();  // ranges opened on an earlier image do not carry over
}

void mem_allow_write(Addr a, std::size_t n) {
    mem_detail::check(a, n);
    auto& w = arena().writable;
    w.emplace_back(a, a + static_cast<Addr>(n));
    std::sort(w.begin(), w.end());
    // Merge overlapping and touching ranges so that a write inside any opened
    // range finds it, even where one table's range lies inside another's.
    std::vector<std::pair<Addr, Addr>> merged;
    for (const auto& r : w) {
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    w = std::move(merged);
}

Addr mem_table_end() { return mem_detail::table_end; }
