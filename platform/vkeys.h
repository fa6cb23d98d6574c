// Virtual-key numbers. Letters and digits are their capital ASCII codes.
#pragma once

#include <cstdint>

namespace vk {
inline constexpr int32_t back = 0x08, tab = 0x09, return_ = 0x0D;
inline constexpr int32_t shift = 0x10, control = 0x11, menu = 0x12;   // menu = Alt
inline constexpr int32_t pause = 0x13, capital = 0x14, escape = 0x1B, space = 0x20;
inline constexpr int32_t prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
inline constexpr int32_t left = 0x25, up = 0x26, right = 0x27, down = 0x28;
inline constexpr int32_t snapshot = 0x2C, insert = 0x2D, delete_ = 0x2E;
inline constexpr int32_t lwin = 0x5B, rwin = 0x5C, apps = 0x5D;
inline constexpr int32_t numpad0 = 0x60;   // to numpad9 = 0x69
inline constexpr int32_t multiply = 0x6A, add = 0x6B, subtract = 0x6D, decimal = 0x6E, divide = 0x6F;
inline constexpr int32_t f1 = 0x70;        // to f24 = 0x87
inline constexpr int32_t numlock = 0x90, scroll = 0x91;
inline constexpr int32_t lshift = 0xA0, rshift = 0xA1, lcontrol = 0xA2, rcontrol = 0xA3;
inline constexpr int32_t lmenu = 0xA4, rmenu = 0xA5;
inline constexpr int32_t oem_1 = 0xBA, oem_plus = 0xBB, oem_comma = 0xBC, oem_minus = 0xBD;
inline constexpr int32_t oem_period = 0xBE, oem_2 = 0xBF, oem_3 = 0xC0, oem_4 = 0xDB;
inline constexpr int32_t oem_5 = 0xDC, oem_6 = 0xDD, oem_7 = 0xDE, oem_102 = 0xE2;

// The side-neutral key of a left or right modifier (lshift -> shift), else
// the key itself.
constexpr int32_t neutral(int32_t k) {
    switch (k) {
    case lshift: case rshift: return shift;
    case lcontrol: case rcontrol: return control;
    case lmenu: case rmenu: return menu;
    default: return k;
    }
}
}  // namespace vk
