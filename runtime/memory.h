// Game memory: one 32-bit address space in a fixed host allocation.
//
// Everything game code may hold as an address lives here, addressed by an
// Addr. Nothing is mapped below MEM_LOW, so small numbers (music numbers,
// frame numbers) are never valid addresses, and everything stays below
// 0x40000000 so an address never looks like a code reference. Three regions:
//   persistent  register file, process pool, random seed, shell words whose
//               address game code holds; survives a restart
//   game_ram    every other game variable; cleared in one step at boot and
//               at every restart
//   tables      the generated table image, copied in once per run; only the
//               ranges opened with mem_allow_write may be written
// Every access is bounds-checked; a wild address is a fatal error naming it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/types.h"

static_assert(std::endian::native == std::endian::little, "game memory is little-endian");

inline constexpr Addr MEM_LOW = 0x00100000;
inline constexpr Addr PERSIST_BASE = 0x00100000;
inline constexpr Addr PERSIST_END = 0x00200000;
inline constexpr Addr GAME_RAM_BASE = 0x00200000;
inline constexpr Addr GAME_RAM_END = 0x00600000;
inline constexpr Addr TABLE_BASE = 0x01000000;
inline constexpr Addr MEM_END = 0x04000000;

namespace mem_detail {
extern u8* base;          // host address of MEM_LOW
extern Addr table_end;    // end of the installed table image
[[noreturn]] void wild(Addr a, std::size_t n, bool write);
bool writable_table(Addr a, std::size_t n);

// Valid: inside the persistent region and game_ram (adjacent), or inside
// the installed table image.
inline bool valid(Addr a, std::size_t n) {
    if (a >= MEM_LOW && a < GAME_RAM_END) return n <= GAME_RAM_END - a;
    return a >= TABLE_BASE && a < table_end && n <= table_end - a;
}
inline void check(Addr a, std::size_t n) {
    if (!valid(a, n)) wild(a, n, false);
}
inline void check_write(Addr a, std::size_t n) {
    check(a, n);
    if (a >= TABLE_BASE && !writable_table(a, n)) wild(a, n, true);
}
inline u8* host(Addr a) { return base + (a - MEM_LOW); }
}  // namespace mem_detail

// Checked host pointers for a range: for loops that must not check per byte.
inline const u8* mem_read_span(Addr a, std::size_t n) {
    mem_detail::check(a, n);
    return mem_detail::host(a);
}
inline u8* mem_write_span(Addr a, std::size_t n) {
    mem_detail::check_write(a, n);
    return mem_detail::host(a);
}

template <class T>
inline T mem_load(Addr a) {
    T v;
    std::memcpy(&v, mem_read_span(a, sizeof(T)), sizeof(T));
    return v;
}
template <class T>
inline void mem_store(Addr a, T v) {
    std::memcpy(mem_write_span(a, sizeof(T)), &v, sizeof(T));
}

inline u8 mem_u8(Addr a) { return mem_load<u8>(a); }
inline u16 mem_u16(Addr a) { return mem_load<u16>(a); }
inline u32 mem_u32(Addr a) { return mem_load<u32>(a); }
inline s8 mem_s8(Addr a) { return mem_load<s8>(a); }
inline s16 mem_s16(Addr a) { return mem_load<s16>(a); }
inline s32 mem_s32(Addr a) { return mem_load<s32>(a); }
inline void set_u8(Addr a, u8 v) { mem_store<u8>(a, v); }
inline void set_u16(Addr a, u16 v) { mem_store<u16>(a, v); }
inline void set_u32(Addr a, u32 v) { mem_store<u32>(a, v); }
inline void set_s8(Addr a, s8 v) { mem_store<s8>(a, v); }
inline void set_s16(Addr a, s16 v) { mem_store<s16>(a, v); }
inline void set_s32(Addr a, s32 v) { mem_store<s32>(a, v); }

// Packed records in place. T must have alignment 1 (packed) or be a plain
// integer placed at its natural alignment.
template <class T>
inline T& mem_ref(Addr a) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (a % alignof(T)) mem_detail::wild(a, sizeof(T), false);
    return *reinterpret_cast<T*>(mem_write_span(a, sizeof(T)));
}
template <class T>
inline const T& mem_cref(Addr a) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (a % alignof(T)) mem_detail::wild(a, sizeof(T), false);
    return *reinterpret_cast<const T*>(mem_read_span(a, sizeof(T)));
}

// The game address of host storage inside the arena (fatal elsewhere).
Addr addr_of_host(const void* p);
template <class T>
inline Addr addr_of(const T& v) {
    return addr_of_host(&v);
}

// Named game variables, allocated at their natural alignment in a region.
// Asking twice for one name gives the same storage (sizes must agree).
Addr mem_alloc_named(const char* name, std::size_t size, std::size_t align, bool persistent);
// The address of a named variable, 0 when no such name was allocated.
Addr mem_find_named(const std::string& name);

template <class T>
inline T& game_var(const char* name) {
    static_assert(std::is_trivially_copyable_v<T>);
    return *reinterpret_cast<T*>(mem_detail::host(mem_alloc_named(name, sizeof(T), alignof(T), false)));
}
template <class T>
inline T& persistent_var(const char* name) {
    static_assert(std::is_trivially_copyable_v<T>);
    return *reinterpret_cast<T*>(mem_detail::host(mem_alloc_named(name, sizeof(T), alignof(T), true)));
}

// Raw blocks in game_ram or the persistent region (pools, record blocks).
Addr game_block(const char* name, std::size_t size, std::size_t align = 4);
Addr persistent_block(const char* name, std::size_t size, std::size_t align = 4);

// Boot and restart clear game_ram in one step; tests also reset the
// persistent region to make every boot repeatable.
void game_ram_clear();
void persistent_region_clear();

// The table image: copied once per run; writable ranges opened by name of
// the tables that game code writes.
void mem_install_tables(const u8* image, std::size_t size);
void mem_allow_write(Addr a, std::size_t n);
Addr mem_table_end();

// 16.16 fixed point: integer word = upper 16 bits read as signed.
inline s16 fx_int(s32 v) { return static_cast<s16>(static_cast<u32>(v) >> 16); }
inline u16 fx_frac(s32 v) { return static_cast<u16>(static_cast<u32>(v) & 0xFFFF); }
inline s32 fx_make(s32 integer, u16 frac = 0) {
    return static_cast<s32>((static_cast<u32>(integer) << 16) | frac);
}
inline void fx_set_int(s32& v, s32 integer) { v = fx_make(integer, fx_frac(v)); }
inline void fx_set_frac(s32& v, u16 frac) { v = fx_make(fx_int(v), frac); }
