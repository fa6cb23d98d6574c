/*
 * Packs 16-bit samples into 4-bit codes and back, each code a sign bit and 0 to 7 quarter steps.
 * Both decoders run decode_code on each nibble and the encoder runs it on each code it picks, so
 * the two sides pass through the same predictors and steps. The caller keeps the state, and the
 * blocks of a stream must go through in order with one state.
 */
#include "codec/adpcm.h"

#include <algorithm>

namespace {

constexpr int32_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int32_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Applies one code to the state and answers the new sample. The step is the
// one before the index moves, and the difference has no step/8 term.
inline int32_t decode_code(uint32_t code, AdpcmState& s) {
    // From predictor 0 and index 0, code 7 uses step 7: the difference is 7 * 7 >> 2 = 12, and the
    // index moves to 8, so the next step is 16.
    int32_t step = kStepTable[s.index];
    s.index = std::clamp(s.index + kIndexTable[code], 0, 88);
    int32_t diff = (step * static_cast<int32_t>(code & 7)) >> 2;
    int32_t p = (code & 8) ? s.predictor - diff : s.predictor + diff;
    s.predictor = std::clamp(p, -32768, 32767);
    return s.predictor;
}

inline uint32_t encode_sample(int32_t x, AdpcmState& s) {
    int32_t step = kStepTable[s.index];
    int32_t e = x - s.predictor;
    uint32_t sign = 0;
    if (e < 0) {
        sign = 8;
        e = -e;
    }
    // Rounded down and capped at what three bits hold: step 7 and e = 10 give 40 / 7 = 5, which
    // decodes to 8.
    uint32_t m = static_cast<uint32_t>(std::min<int64_t>(7, (4 * int64_t{e}) / step));
    uint32_t code = m | sign;
    decode_code(code, s);  // the encoder tracks exactly what the decoder will see
    return code;
}

}  // namespace

void adpcm_decode(const uint8_t* src, int16_t* dst, size_t bytes, AdpcmState& state) {
    for (size_t i = 0; i < bytes; ++i) {
        *dst++ = static_cast<int16_t>(decode_code(src[i] >> 4, state));
        *dst++ = static_cast<int16_t>(decode_code(src[i] & 15, state));
    }
}

void adpcm_decode_upsample(const uint8_t* src, int16_t* dst, size_t bytes, AdpcmState& state) {
    for (size_t i = 0; i < bytes; ++i) {
        for (uint32_t code : {uint32_t{src[i]} >> 4, uint32_t{src[i]} & 15u}) {
            // Read before decode_code overwrites it; a block's first mean thus reaches back to the
            // previous block's last sample.
            int32_t prev = state.predictor;
            int32_t p = decode_code(code, state);
            *dst++ = static_cast<int16_t>((prev + p) >> 1);
            *dst++ = static_cast<int16_t>(p);
        }
    }
}

void adpcm_encode(const int16_t* src, uint8_t* dst, size_t samples, AdpcmState& state) {
    for (size_t i = 0; i < samples; i += 2) {
        uint32_t high = encode_sample(src[i], state);
        // The filler 0 skips encode_sample, yet a decoder runs it as a code and may lower its
        // index, so only a stream's last block can be odd.
        uint32_t low = i + 1 < samples ? encode_sample(src[i + 1], state) : 0;
        *dst++ = static_cast<uint8_t>(high << 4 | low);
    }
}
