/*
 * Steps one shared linear congruential seed and shapes its bits into ranges, masks and flags,
 * alongside BCD conversion and fixed point division. Each draw goes through rand_advance, so all
 * callers share a single sequence, and one draw more or less shifts the results of those that
 * follow. The ROUTINE forms work on the register file, partly through plain functions that C++ can
 * call directly.
 */
#include "runtime/random.h"

#include <array>
#include <bit>
#include <limits>

#include "runtime/coderef.h"
#include "runtime/memory.h"
#include "runtime/registers.h"

u32& random_seed = persistent_var<u32>("random_seed");
u32& random_word = game_var<u32>("random_word");

namespace {
constexpr std::array<u16, 1000> make_bcd() {
    std::array<u16, 1000> t{};
    for (int i = 0; i < 1000; ++i) t[i] = static_cast<u16>((i / 100) << 8 | (i / 10 % 10) << 4 | i % 10);
    return t;
}
constexpr auto bcd = make_bcd();
static_assert(bcd[123] == 0x0123 && bcd[999] == 0x0999);
}  // namespace

const u16 BcdTable[1000] = {
#define ROW(i) bcd[i], bcd[i + 1], bcd[i + 2], bcd[i + 3], bcd[i + 4], bcd[i + 5], bcd[i + 6], bcd[i + 7], bcd[i + 8], bcd[i + 9]
#define HUNDRED(h) ROW(h), ROW(h + 10), ROW(h + 20), ROW(h + 30), ROW(h + 40), ROW(h + 50), ROW(h + 60), ROW(h + 70), ROW(h + 80), ROW(h + 90)
    HUNDRED(0), HUNDRED(100), HUNDRED(200), HUNDRED(300), HUNDRED(400),
    HUNDRED(500), HUNDRED(600), HUNDRED(700), HUNDRED(800), HUNDRED(900)
#undef HUNDRED
#undef ROW
};

u32 rand_advance() {
    random_seed = random_seed * 214013u + 2531011u;
    return random_seed;
}

// Takes the high half of a 64-bit product, so the result stays below m, and m = 0 gives 0. With u
// = 0x80000000 and m = 1000 it gives 500.
u32 rand_range(u32 m) {
    u32 u = rand_advance() << 1;  // the seed's top bit is dropped
    return static_cast<u32>((static_cast<u64>(u) * m) >> 32);
}

ROUTINE(rand_next) { R[0] = (rand_advance() >> 16) & 0x7FFF; }
ROUTINE(rand_step) { random_word = std::rotr(rand_advance(), 12); }
u32 rand_step_seed() { return rand_advance(); }

ROUTINE(rand_upto) {
    // The + 1 makes n itself reachable; n = 0xFFFFFFFF wraps to a range of 0 and gives 0.
    R[0] = rand_range(R[0] + 1);
    cond_set_value(R[0]);
}

ROUTINE(rand_permille) {
    u32 p = R[0];
    R[0] = rand_range(1000);
    cond_set_compare(p, R[0]);
}

ROUTINE(rand_mask) {
    R[0] &= rand_advance() >> 8;
    cond_set_value(R[0]);
}

u32 bcd_of(u32 n) {
    if (n > 999999) n = 999999;  // the digit displays hold six digits
    // 123456 splits into 123 and 456: 0x123000 | 0x456 = 0x123456.
    return static_cast<u32>(BcdTable[n / 1000]) << 12 | BcdTable[n % 1000];
}

ROUTINE(bcd_from_binary) { R[0] = bcd_of(R[0]); }

s32 fx_div(s32 a, s32 b) {
    // A zero divisor or a quotient past 32 bits saturates instead of trapping.
    if (b == 0) return a < 0 ? std::numeric_limits<s32>::min() : std::numeric_limits<s32>::max();
    // Widened before the shift so that no bit of a is lost; 0x10000 / 0x20000 gives 0x8000, one
    // half.
    s64 q = (static_cast<s64>(a) << 16) / b;
    if (q > std::numeric_limits<s32>::max()) return std::numeric_limits<s32>::max();
    if (q < std::numeric_limits<s32>::min()) return std::numeric_limits<s32>::min();
    return static_cast<s32>(q);
}
