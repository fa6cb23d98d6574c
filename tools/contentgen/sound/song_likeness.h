// How far apart the songs sound: each song's long-term spectrum, as the
// game decodes it, compared with every other's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

// The long-term spectrum of 16-bit samples at `rate`: the average power of
// 2048-point Hann-windowed FFTs a hop of 1024 apart, summed into 40 bands
// even on the mel scale from 30 Hz to 11 kHz, in dB.
constexpr int SPECTRUM_BANDS = 40;
std::vector<double> long_term_spectrum(const std::vector<int16_t>& samples, int rate);

// The Pearson correlation of two spectra's band values.
double correlation(const std::vector<double>& a, const std::vector<double>& b);

// Songs whose spectra correlate this much or more sound too much alike.
constexpr double SONGS_APART_BELOW = 0.8;

// Compares every two songs (decoded samples at `rate`, named by `names`),
// prints the range of their correlations and their loudness, and refuses
// any two at SONGS_APART_BELOW or above.
void check_songs_apart(const std::vector<std::vector<int16_t>>& songs, const std::vector<std::string>& names, int rate);

}  // namespace snd
