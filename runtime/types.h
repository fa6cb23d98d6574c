// Fixed-width names used throughout the game code.
#pragma once
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// A game address: a place in game memory (see memory.h).
using Addr = u32;
// A code reference: a registered routine's name hash (see coderef.h).
using CodeRef = u32;
