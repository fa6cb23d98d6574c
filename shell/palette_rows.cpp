#include "shell/palette_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SKYBRAWL_WIDE_ROWS 1
#endif

namespace {

bool wide_allowed = true;

// Without a branch: transparent pixels are frequent and unpredictable at
// the edges of a picture. Colour 0 is looked up but never shown.
inline void keep_or_paint(u16& d, u8 v, const u16* pal) {
    const u16 keep = static_cast<u16>((v != 0) - 1);  // 0xFFFF for index 0
    d = static_cast<u16>((pal[v] & ~keep) | (d & keep));
}

// Four pixels, the first in the low byte of q.
inline void paint4(u16* d, u32 q, const u16* pal) {
    if (q == 0) return;
    const u8 a = q & 0xFF, b = (q >> 8) & 0xFF, c = (q >> 16) & 0xFF, e = q >> 24;
    if (a && b && c && e) {
        const u64 four = u64{pal[a]} | u64{pal[b]} << 16 | u64{pal[c]} << 32 | u64{pal[e]} << 48;
        std::memcpy(d, &four, 8);
        return;
    }
    keep_or_paint(d[0], a, pal);
    keep_or_paint(d[1], b, pal);
    keep_or_paint(d[2], c, pal);
    keep_or_paint(d[3], e, pal);
}

// Eight source bytes at a time, held in a register: all transparent is
// skipped, all opaque is drawn four pixels per 64-bit store.
void portable_paint(u16* d, const u8* s, int n, const u16* pal) {
    constexpr u64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        u64 q;
        std::memcpy(&q, s + j, 8);
        if (q == 0) continue;
        if (((q - ones) & ~q & highs) == 0) {
            u64 lo = u64{pal[q & 0xFF]} | u64{pal[(q >> 8) & 0xFF]} << 16 |
                     u64{pal[(q >> 16) & 0xFF]} << 32 | u64{pal[(q >> 24) & 0xFF]} << 48;
            u64 hi = u64{pal[(q >> 32) & 0xFF]} | u64{pal[(q >> 40) & 0xFF]} << 16 |
                     u64{pal[(q >> 48) & 0xFF]} << 32 | u64{pal[q >> 56]} << 48;
            std::memcpy(d + j, &lo, 8);
            std::memcpy(d + j + 4, &hi, 8);
        } else {
            paint4(d + j, static_cast<u32>(q), pal);
            paint4(d + j + 4, static_cast<u32>(q >> 32), pal);
        }
    }
    for (; j < n; ++j) keep_or_paint(d[j], s[j], pal);
}

void portable_copy(u16* d, const u8* s, int n, const u16* pal) {
    for (int j = 0; j < n; ++j) d[j] = pal[s[j]];
}

#ifdef SKYBRAWL_WIDE_ROWS
#define WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte picks that pair low byte k (0-63) with high byte k (64-127) for
// pixels 0-31 and 32-63.
struct Interleave {
    alignas(64) u8 first[64];
    alignas(64) u8 second[64];
    constexpr Interleave() : first{}, second{} {
        for (int k = 0; k < 32; ++k) {
            first[2 * k] = static_cast<u8>(k), first[2 * k + 1] = static_cast<u8>(64 + k);
            second[2 * k] = static_cast<u8>(32 + k), second[2 * k + 1] = static_cast<u8>(96 + k);
        }
    }
};
constexpr Interleave interleave;

WIDE void wide_tables(const u16* pal, u8* low, u8* high) {
    for (int i = 0; i < 256; i += 32) {
        const __m512i p = _mm512_loadu_si512(pal + i);
        _mm512_mask_cvtepi16_storeu_epi8(low + i, ~__mmask32{0}, p);
        _mm512_mask_cvtepi16_storeu_epi8(high + i, ~__mmask32{0}, _mm512_srli_epi16(p, 8));
    }
}

// 64 indices per step: each byte of the colour comes from two 128-entry
// permutes chosen by the index's top bit, and the low and high bytes are
// then interleaved into 32 pixels per half. The masks skip transparent
// pixels and keep the loads and stores inside the row.
WIDE void wide_rows(u16* d, const u8* s, int n, const u8* low, const u8* high, bool transparent) {
    const __m512i l0 = _mm512_load_si512(low), l1 = _mm512_load_si512(low + 64),
                  l2 = _mm512_load_si512(low + 128), l3 = _mm512_load_si512(low + 192);
    const __m512i h0 = _mm512_load_si512(high), h1 = _mm512_load_si512(high + 64),
                  h2 = _mm512_load_si512(high + 128), h3 = _mm512_load_si512(high + 192);
    const __m512i ia = _mm512_load_si512(interleave.first), ib = _mm512_load_si512(interleave.second);
    for (int j = 0; j < n; j += 64) {
        const int left = n - j;
        const __mmask64 in = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(in, s + j);
        const __mmask64 show = transparent ? _mm512_mask_test_epi8_mask(in, v, v) : in;
        if (show == 0) continue;
        const __mmask64 upper = _mm512_movepi8_mask(v);
        const __m512i lo = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(l0, v, l1),
                                                  _mm512_permutex2var_epi8(l2, v, l3));
        const __m512i hi = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(h0, v, h1),
                                                  _mm512_permutex2var_epi8(h2, v, h3));
        _mm512_mask_storeu_epi16(d + j, static_cast<__mmask32>(show), _mm512_permutex2var_epi8(lo, ia, hi));
        if (left > 32)
            _mm512_mask_storeu_epi16(d + j + 32, static_cast<__mmask32>(show >> 32),
                                     _mm512_permutex2var_epi8(lo, ib, hi));
    }
}
#endif

}  // namespace

bool PaletteRows::wide_available() {
#ifdef SKYBRAWL_WIDE_ROWS
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available;
#else
    return false;
#endif
}

void PaletteRows::allow_wide(bool allowed) { wide_allowed = allowed; }

PaletteRows::PaletteRows(const u16* palette) : palette_(palette), wide_(wide_allowed && wide_available()) {
#ifdef SKYBRAWL_WIDE_ROWS
    if (wide_ && palette) wide_tables(palette, low_, high_);
#endif
}

void PaletteRows::paint(u16* d, const u8* s, int n) const {
#ifdef SKYBRAWL_WIDE_ROWS
    if (wide_) return wide_rows(d, s, n, low_, high_, true);
#endif
    portable_paint(d, s, n, palette_);
}

void PaletteRows::copy(u16* d, const u8* s, int n) const {
#ifdef SKYBRAWL_WIDE_ROWS
    if (wide_) return wide_rows(d, s, n, low_, high_, false);
#endif
    portable_copy(d, s, n, palette_);
}
