// The one random generator, fixed point helpers and BCD conversion.
#pragma once
#include "runtime/types.h"

extern u32& random_seed;   // persistent: 0 at program start, kept by a restart
extern u32& random_word;   // game_ram: the seed rotated right by 12 after rand_step

u32 rand_advance();        // seed := seed * 214013 + 2531011; the new seed
void rand_next();          // r0 := bits 16-30 of the new seed
void rand_step();          // random_word := rotr(new seed, 12); registers kept
u32 rand_step_seed();      // advance and give the new seed to the caller
void rand_upto();          // r0 = n: r0 := 0..n; r24 of r0
void rand_permille();      // r0 = p: r0 := 0..999; r24 of comparing p with it
void rand_mask();          // r0 = mask: r0 := mask & (seed >> 8); r24 of it
u32 rand_range(u32 m);     // 0..m-1 from the next seed (the draw of the two above)

void bcd_from_binary();    // r0 = n: six BCD digits (clamped to 999999)
u32 bcd_of(u32 n);         // the same as a plain function
extern const u16 BcdTable[1000];

// 16.16 products and quotients in 64 bits.
inline s32 fx_mul(s32 a, s32 b) { return static_cast<s32>((static_cast<s64>(a) * b) >> 16); }
s32 fx_div(s32 a, s32 b);
