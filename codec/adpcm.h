// The 4-bit ADPCM codec of the sample file and the music files: two codes
// per byte, high nibble first. The content generator encodes with it, so it
// depends on nothing of the game.
#pragma once

#include <cstddef>
#include <cstdint>

struct AdpcmState {
    int32_t predictor = 0;  // the last sample
    int32_t index = 0;      // into the step table, 0 to 88
};

// Two samples per byte.
void adpcm_decode(const uint8_t* src, int16_t* dst, size_t bytes, AdpcmState& state);
// The music files' decoder: the same as adpcm_decode.
inline void adpcm_decode_music(const uint8_t* src, int16_t* dst, size_t bytes, AdpcmState& state) {
    adpcm_decode(src, dst, bytes, state);
}
// Four samples per byte: every decoded sample is preceded by its mean with
// the one before, doubling 11,025 samples per second to 22,050.
void adpcm_decode_upsample(const uint8_t* src, int16_t* dst, size_t bytes, AdpcmState& state);
// `samples` samples into (samples + 1) / 2 bytes; an odd count leaves the
// low nibble of the last byte 0.
void adpcm_encode(const int16_t* src, uint8_t* dst, size_t samples, AdpcmState& state);
