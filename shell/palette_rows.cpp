#include "shell/palette_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SKYBRAWL_VECTOR_ROWS 1
#endif

namespace {

RowPath path_wanted = RowPath::wide;

// Without a branch: transparent pixels are frequent and unpredictable at
// the edges of a picture. Colour 0 is looked up but never shown.
inline void keep_or_paint(u16& d, u8 v, const u16* pal) {
    const u16 keep = static_cast<u16>((v != 0) - 1);  // 0xFFFF for index 0
    d = static_cast<u16>((pal[v] & ~keep) | (d & keep));
}

// Source pixel j of a row read rightwards from s, or leftwards from s.
template <bool Reversed>
inline u8 pixel_at(const u8* s, int j) {
    return Reversed ? s[-j] : s[j];
}

// Source pixels j .. j + 7, pixel j in the low byte.
template <bool Reversed>
inline u64 eight_at(const u8* s, int j) {
    u64 q;
    std::memcpy(&q, Reversed ? s - j - 7 : s + j, 8);
    return Reversed ? __builtin_bswap64(q) : q;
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
template <bool Reversed>
void portable_paint(u16* d, const u8* s, int n, const u16* pal) {
    constexpr u64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const u64 q = eight_at<Reversed>(s, j);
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
    for (; j < n; ++j) keep_or_paint(d[j], pixel_at<Reversed>(s, j), pal);
}

void portable_copy(u16* d, const u8* s, int n, const u16* pal) {
    for (int j = 0; j < n; ++j) d[j] = pal[s[j]];
}

#ifdef SKYBRAWL_VECTOR_ROWS
#define AVX2 __attribute__((target("avx2")))

AVX2 void avx2_table(const u16* pal, u32* colours) {
    for (int i = 0; i < 256; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pal + i));
        _mm256_store_si256(reinterpret_cast<__m256i*>(colours + i), _mm256_cvtepu16_epi32(_mm256_castsi256_si128(p)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(colours + i + 8),
                           _mm256_cvtepu16_epi32(_mm256_extracti128_si256(p, 1)));
    }
}

// The colours of the eight indices in the low bytes of v, as 32-bit lanes.
AVX2 inline __m256i avx2_gather8(__m128i v, const u32* colours) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours), _mm256_cvtepu8_epi32(v), 4);
}

// Sixteen indices per step through two gathers, packed to 16-bit pixels;
// transparent pixels keep the destination's, read back and blended. A
// remainder of eight or more takes one gather, the rest goes one by one.
template <bool Reversed, bool Transparent>
AVX2 void avx2_rows(u16* d, const u8* s, int n, const u32* colours) {
    const __m128i reverse16 = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i reverse8 = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i v = Reversed ? _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - j - 15)), reverse16)
                                   : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i clear = _mm_cmpeq_epi8(v, zero);
        const int clear_bits = Transparent ? _mm_movemask_epi8(clear) : 0;
        if (clear_bits == 0xFFFF) continue;
        const __m256i a = avx2_gather8(v, colours), b = avx2_gather8(_mm_srli_si128(v, 8), colours);
        __m256i c = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        __m256i* at = reinterpret_cast<__m256i*>(d + j);
        if (clear_bits) c = _mm256_blendv_epi8(c, _mm256_loadu_si256(at), _mm256_cvtepi8_epi16(clear));
        _mm256_storeu_si256(at, c);
    }
    if (j + 8 <= n) {
        const __m128i v = Reversed ? _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s - j - 7)), reverse8)
                                   : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + j));
        const __m128i clear = _mm_cmpeq_epi8(v, zero);
        const int clear_bits = Transparent ? _mm_movemask_epi8(clear) & 0xFF : 0;
        if (clear_bits != 0xFF) {
            const __m256i a = avx2_gather8(v, colours);
            __m128i c = _mm_packus_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
            __m128i* at = reinterpret_cast<__m128i*>(d + j);
            if (clear_bits) c = _mm_blendv_epi8(c, _mm_loadu_si128(at), _mm_cvtepi8_epi16(clear));
            _mm_storeu_si128(at, c);
        }
        j += 8;
    }
    for (; j < n; ++j) {
        const u8 v = pixel_at<Reversed>(s, j);
        if (!Transparent || v) d[j] = static_cast<u16>(colours[v]);
    }
}

#define WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte picks that pair low byte k (0-63) with high byte k (64-127) for
// pixels 0-31 and 32-63, and one that reverses 64 bytes.
struct Picks {
    alignas(64) u8 first[64];
    alignas(64) u8 second[64];
    alignas(64) u8 reverse[64];
    constexpr Picks() : first{}, second{}, reverse{} {
        for (int k = 0; k < 32; ++k) {
            first[2 * k] = static_cast<u8>(k), first[2 * k + 1] = static_cast<u8>(64 + k);
            second[2 * k] = static_cast<u8>(32 + k), second[2 * k + 1] = static_cast<u8>(96 + k);
        }
        for (int k = 0; k < 64; ++k) reverse[k] = static_cast<u8>(63 - k);
    }
};
constexpr Picks picks;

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
// pixels and keep the loads and stores inside the row; a reversed row
// loads the 64 bytes that end at the step's first pixel and turns them.
// The 64 bytes of v in reverse order (the zero-masking form: the plain one
// trips a false uninitialised-value warning in GCC 12's header).
WIDE inline __m512i turn64(__m512i v, __m512i turn) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, turn, v);
}

// The colour tables in registers.
struct WideTables {
    __m512i l0, l1, l2, l3, h0, h1, h2, h3, ia, ib;
};

WIDE inline WideTables wide_load(const u8* low, const u8* high) {
    return {_mm512_load_si512(low),        _mm512_load_si512(low + 64),  _mm512_load_si512(low + 128),
            _mm512_load_si512(low + 192),  _mm512_load_si512(high),      _mm512_load_si512(high + 64),
            _mm512_load_si512(high + 128), _mm512_load_si512(high + 192), _mm512_load_si512(picks.first),
            _mm512_load_si512(picks.second)};
}

// The pixels of the 64 indices in v where show is set, into d (left of
// them inside the row).
WIDE inline void wide_paint64(u16* d, __m512i v, __mmask64 show, int left, const WideTables& t) {
    const __mmask64 upper = _mm512_movepi8_mask(v);
    const __m512i lo = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.l0, v, t.l1),
                                              _mm512_permutex2var_epi8(t.l2, v, t.l3));
    const __m512i hi = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.h0, v, t.h1),
                                              _mm512_permutex2var_epi8(t.h2, v, t.h3));
    _mm512_mask_storeu_epi16(d, static_cast<__mmask32>(show), _mm512_permutex2var_epi8(lo, t.ia, hi));
    if (left > 32)
        _mm512_mask_storeu_epi16(d + 32, static_cast<__mmask32>(show >> 32), _mm512_permutex2var_epi8(lo, t.ib, hi));
}

inline __mmask64 first_bits(int n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

template <bool Reversed>
WIDE inline void wide_row(u16* d, const u8* s, int n, bool transparent, const WideTables& t, __m512i turn) {
    for (int j = 0; j < n; j += 64) {
        const int left = n - j;
        const __mmask64 in = first_bits(left);
        const __m512i v = Reversed ? turn64(_mm512_maskz_loadu_epi8(in << (64 - std::min(left, 64)), s - j - 63), turn)
                                   : _mm512_maskz_loadu_epi8(in, s + j);
        const __mmask64 show = transparent ? _mm512_mask_test_epi8_mask(in, v, v) : in;
        if (show == 0) continue;
        wide_paint64(d + j, v, show, left, t);
    }
}

template <bool Reversed>
WIDE void wide_rows(u16* d, const u8* s, int n, const u8* low, const u8* high, bool transparent) {
    wide_row<Reversed>(d, s, n, transparent, wide_load(low, high), _mm512_load_si512(picks.reverse));
}

// Each 64 pixels' indices picked from the (at most 128) source bytes they
// span by one two-register permute, or one by one where they span more.
WIDE inline void wide_sampled_row(u16* d, const u8* s, SampledColumns& c, int n, const WideTables& t) {
    for (int j = 0, k = 0; j < n; j += 64, ++k) {
        const int left = n - j;
        const __mmask64 in = first_bits(left);
        __m512i v;
        if (c.first[k] >= 0) {
            const u8* at = s + c.first[k];
            const int span = c.span[k];
            const __m512i a = _mm512_maskz_loadu_epi8(first_bits(span), at);
            const __m512i b = span > 64 ? _mm512_maskz_loadu_epi8(first_bits(span - 64), at + 64) : a;
            v = _mm512_maskz_permutex2var_epi8(in, a, _mm512_maskz_loadu_epi8(in, c.offset.data() + j), b);
        } else {
            for (int i = 0; i < std::min(left, 64); ++i) c.samples[i] = s[c.column[j + i]];
            v = _mm512_maskz_loadu_epi8(in, c.samples.data());
        }
        const __mmask64 show = _mm512_mask_test_epi8_mask(in, v, v);
        if (show == 0) continue;
        wide_paint64(d + j, v, show, left, t);
    }
}

WIDE void wide_sampled(u16* d, const u8* s, SampledColumns& c, int n, const u8* low, const u8* high) {
    wide_sampled_row(d, s, c, n, wide_load(low, high));
}

// A whole block of rows with the tables loaded once.
template <RowWay Way>
WIDE void wide_block(const RowBlock& b, SampledColumns& c, const u8* low, const u8* high) {
    const WideTables t = wide_load(low, high);
    const __m512i turn = _mm512_load_si512(picks.reverse);
    s64 sy = b.sy;
    u8* dst = b.dst;
    for (s64 k = 0; k < b.count; ++k, sy += b.y_step, dst += b.dst_stride) {
        const u8* s = b.src + (sy >> 16) * b.src_stride;
        u16* d = reinterpret_cast<u16*>(dst);
        if (Way == RowWay::rightwards) wide_row<false>(d, s + b.x0, b.n, true, t, turn);
        if (Way == RowWay::leftwards) wide_row<true>(d, s + b.x0, b.n, true, t, turn);
        if (Way == RowWay::sampled) wide_sampled_row(d, s, c, b.n, t);
    }
}
#endif

bool avx2_present() {
#ifdef SKYBRAWL_VECTOR_ROWS
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

bool wide_present() {
#ifdef SKYBRAWL_VECTOR_ROWS
    static const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vbmi");
    return present;
#else
    return false;
#endif
}

}  // namespace

RowPath PaletteRows::best_path() {
    return wide_present() ? RowPath::wide : avx2_present() ? RowPath::avx2 : RowPath::portable;
}

void PaletteRows::use_path(RowPath p) { path_wanted = p; }

PaletteRows::PaletteRows(const u16* palette)
    : palette_(palette), path_(std::min(path_wanted, best_path())) {
    if (!palette) return;
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) wide_tables(palette, low_, high_);
    if (path_ == RowPath::avx2) avx2_table(palette, colours32_);
#endif
}

void PaletteRows::paint(u16* d, const u8* s, int n) const {
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) return wide_rows<false>(d, s, n, low_, high_, true);
    if (path_ == RowPath::avx2) return avx2_rows<false, true>(d, s, n, colours32_);
#endif
    portable_paint<false>(d, s, n, palette_);
}

void PaletteRows::paint_reversed(u16* d, const u8* s_last, int n) const {
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) return wide_rows<true>(d, s_last, n, low_, high_, true);
    if (path_ == RowPath::avx2) return avx2_rows<true, true>(d, s_last, n, colours32_);
#endif
    portable_paint<true>(d, s_last, n, palette_);
}

void SampledColumns::set(s64 src, s64 step, int n) {
    column.resize(n);
    offset.resize(n);
    samples.resize(std::max(n, 64));
    for (int j = 0; j < n; ++j, src += step) column[j] = static_cast<s32>(src >> 16);
    const int chunks = (n + 63) / 64;
    first.resize(chunks);
    span.resize(chunks);
    for (int k = 0; k < chunks; ++k) {
        const int from = 64 * k, to = std::min(n, from + 64);
        const auto [lo, hi] = std::minmax_element(column.begin() + from, column.begin() + to);
        span[k] = *hi - *lo + 1;
        first[k] = span[k] <= 128 ? *lo : -1;
        for (int j = from; j < to; ++j) offset[j] = static_cast<u8>(column[j] - *lo);
    }
}

void PaletteRows::paint_sampled(u16* d, const u8* s, SampledColumns& c, int n) const {
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) return wide_sampled(d, s, c, n, low_, high_);
#endif
    for (int j = 0; j < n; ++j) c.samples[j] = s[c.column[j]];
    paint(d, c.samples.data(), n);
}

void PaletteRows::paint_rows(const RowBlock& b, RowWay way, SampledColumns& c) const {
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) {
        if (way == RowWay::rightwards) return wide_block<RowWay::rightwards>(b, c, low_, high_);
        if (way == RowWay::leftwards) return wide_block<RowWay::leftwards>(b, c, low_, high_);
        return wide_block<RowWay::sampled>(b, c, low_, high_);
    }
#endif
    s64 sy = b.sy;
    u8* dst = b.dst;
    for (s64 k = 0; k < b.count; ++k, sy += b.y_step, dst += b.dst_stride) {
        const u8* s = b.src + (sy >> 16) * b.src_stride;
        u16* d = reinterpret_cast<u16*>(dst);
        if (way == RowWay::rightwards) paint(d, s + b.x0, b.n);
        else if (way == RowWay::leftwards) paint_reversed(d, s + b.x0, b.n);
        else paint_sampled(d, s, c, b.n);
    }
}

void PaletteRows::copy(u16* d, const u8* s, int n) const {
#ifdef SKYBRAWL_VECTOR_ROWS
    if (path_ == RowPath::wide) return wide_rows<false>(d, s, n, low_, high_, false);
    if (path_ == RowPath::avx2) return avx2_rows<false, false>(d, s, n, colours32_);
#endif
    portable_copy(d, s, n, palette_);
}
