// The register file: 32 global 32-bit registers through which every game
// routine takes its arguments and gives its results.
//   r0 first argument / result     r1 second argument, ID, mask
//   r11 entry or resume point      r13 current object (kept across sleeps)
//   r15 r25 r26 process locals     r24 condition image
//   r27 process stack pointer      r28 current process
#pragma once
#include <initializer_list>

#include "runtime/types.h"

struct RegisterFile {
    u32 r[32];
    u32& operator[](int i) { return r[i]; }
    u32 operator[](int i) const { return r[i]; }
};
static_assert(sizeof(RegisterFile) == 128);

// The one register file, in the persistent region of game memory.
extern RegisterFile& R;

// Keeps registers for a scope: C++ that calls the register routines on its
// caller's behalf leaves the caller's registers as it found them, all of
// them or only those listed (the rest then carry the routines' results).
// A register read in the return statement is read before the restore.
struct KeptRegisters {
    KeptRegisters() = default;
    explicit KeptRegisters(std::initializer_list<int> only) : mask(0) {
        for (int r : only) mask |= 1u << r;
    }
    KeptRegisters(const KeptRegisters&) = delete;
    KeptRegisters& operator=(const KeptRegisters&) = delete;
    ~KeptRegisters() {
        for (int r = 0; r < 32; ++r)
            if (mask >> r & 1) R[r] = saved[r];
    }

private:
    RegisterFile saved = R;
    u32 mask = 0xFFFFFFFFu;
};

// The condition image in r24: the flags of a routine's last comparison, in
// bits 8-15 (bit 8 below/carry, bit 14 equal/zero, bit 15 negative/sign,
// bit 9 always 1). The other bits carry no meaning.
inline constexpr u32 COND_BELOW = 1u << 8;
inline constexpr u32 COND_ALWAYS = 1u << 9;
inline constexpr u32 COND_EQUAL = 1u << 14;
inline constexpr u32 COND_NEGATIVE = 1u << 15;

inline void cond_set(bool below, bool equal, bool negative) {
    R[24] = (R[24] & 0xFFFF00FFu) | COND_ALWAYS | (below ? COND_BELOW : 0) |
            (equal ? COND_EQUAL : 0) | (negative ? COND_NEGATIVE : 0);
}
// The flags of comparing a with b (a - b).
inline void cond_set_compare(u32 a, u32 b) {
    cond_set(a < b, a == b, static_cast<s32>(a - b) < 0);
}
// The flags of testing a value: equal when zero, negative by its sign.
inline void cond_set_value(u32 v) { cond_set(false, v == 0, static_cast<s32>(v) < 0); }

inline bool cond_equal() { return R[24] & COND_EQUAL; }
inline bool cond_below() { return R[24] & COND_BELOW; }
inline bool cond_negative() { return R[24] & COND_NEGATIVE; }
