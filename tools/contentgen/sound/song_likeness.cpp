/*
 * Measures how alike the songs' average tone colour is and throws when two come too close. Each
 * song is cut into overlapping frames, their power is averaged per FFT bin, and the bins are
 * gathered into mel bands in dB; songs are then compared by correlating their band values. Four
 * threads make the spectra, and all must be joined before the comparison on the calling thread
 * reads them.
 */
#include "tools/contentgen/sound/song_likeness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace snd {

namespace {

constexpr int FFT_SIZE = 2048, HOP = 1024;
constexpr double LOW_HZ = 30, HIGH_HZ = 11000;

double mel(double hz) { return 2595 * std::log10(1 + hz / 700); }
double hz(double mel) { return 700 * (std::pow(10.0, mel / 2595) - 1); }

// An in-place radix-2 FFT of FFT_SIZE points.
void fft(std::vector<std::complex<double>>& x, const std::vector<std::complex<double>>& twiddle) {
    const std::size_t n = x.size();
    // Puts the input in the bit-reversed order the butterflies below need; j counts up with its
    // bits mirrored. For 2048 points, i = 1, 2, 3 gives j = 1024, 512, 1536. Testing i < j keeps a
    // pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                // The table holds the roots for the full length, so shorter stages stride through
                // it: of 2048 points, len 4 uses entries 0 and 512.
                const std::complex<double> t = x[i + k + len / 2] * twiddle[k * (n / len)];
                x[i + k + len / 2] = x[i + k] - t;
                x[i + k] += t;
            }
}

}  // namespace

std::vector<double> long_term_spectrum(const std::vector<int16_t>& samples, int rate) {
    std::vector<double> window(FFT_SIZE);
    for (int i = 0; i < FFT_SIZE; ++i) window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (FFT_SIZE - 1));
    std::vector<std::complex<double>> twiddle(FFT_SIZE / 2);
    for (int k = 0; k < FFT_SIZE / 2; ++k) twiddle[static_cast<std::size_t>(k)] = std::polar(1.0, -2 * M_PI * k / FFT_SIZE);
    // Two frames at once: one as the real part, the next as the imaginary.
    std::vector<double> power(FFT_SIZE / 2 + 1, 0.0);
    // Below 2048 samples there are no frames, and each band ends at the -120 dB floor.
    const std::size_t frames = samples.size() >= FFT_SIZE ? (samples.size() - FFT_SIZE) / HOP : 0;
    std::vector<std::complex<double>> x(FFT_SIZE);
    for (std::size_t f = 0; f < frames; f += 2) {
        // With an odd number of frames the last is paired with zeros, which add no power.
        const bool pair = f + 1 < frames;
        for (std::size_t i = 0; i < FFT_SIZE; ++i) {
            const double a = samples[f * HOP + i] / 32768.0 * window[i];
            const double b = pair ? samples[(f + 1) * HOP + i] / 32768.0 * window[i] : 0.0;
            x[i] = {a, b};
        }
        fft(x, twiddle);
        // The two frames' powers at bin k sum to the mean of bins k and -k.
        for (std::size_t k = 0; k <= FFT_SIZE / 2; ++k) power[k] += 0.5 * (std::norm(x[k]) + std::norm(x[(FFT_SIZE - k) % FFT_SIZE]));
    }
    std::vector<double> bands(SPECTRUM_BANDS, 0.0);
    // A step is about 78 mel, so the first band runs from 30 to about 82 Hz and later ones are
    // wider in Hz.
    const double lo = mel(LOW_HZ), step = (mel(HIGH_HZ) - lo) / SPECTRUM_BANDS;
    for (std::size_t k = 0; k <= FFT_SIZE / 2; ++k) {
        const double f = static_cast<double>(k) * rate / FFT_SIZE;
        for (int b = 0; b < SPECTRUM_BANDS; ++b)
            if (f >= hz(lo + b * step) && f < hz(lo + (b + 1) * step)) bands[static_cast<std::size_t>(b)] += power[k];
    }
    for (double& b : bands) b = 10 * std::log10(b / std::max<std::size_t>(frames, 1) + 1e-12);
    return bands;
}

// Taking the means away cancels a plain change of loudness, which shifts the bands by equal dB.
// Both lists need the same length, and neither may be flat, since its zero variance would be in
// the divisor.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return ab / std::sqrt(aa * bb);
}

void check_songs_apart(const std::vector<std::vector<int16_t>>& songs, const std::vector<std::string>& names, int rate) {
    std::vector<std::vector<double>> spectra(songs.size());
    {
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < 4; ++w)
            workers.emplace_back([&, w] {
                // Worker w takes songs w, w + 4, w + 8 and so on, and writes only those elements
                // of the presized vector, so no lock is needed.
                for (std::size_t i = w; i < songs.size(); i += 4) spectra[i] = long_term_spectrum(songs[i], rate);
            });
        for (std::thread& t : workers) t.join();
    }
    double lo = 1, hi = -1, quiet = 0, loud = -200;
    std::string closest, alike;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        double sum = 0;
        for (int16_t v : songs[i]) sum += double(v) * v;
        const double db = 10 * std::log10(sum / std::max<std::size_t>(songs[i].size(), 1) / (32768.0 * 32768.0) + 1e-12);
        quiet = i ? std::min(quiet, db) : db, loud = std::max(loud, db);
        for (std::size_t j = i + 1; j < songs.size(); ++j) {
            const double c = correlation(spectra[i], spectra[j]);
            char pair[96];
            std::snprintf(pair, sizeof pair, " %s and %s (%.3f)", names[i].c_str(), names[j].c_str(), c);
            if (c > hi) hi = c, closest = pair;
            lo = std::min(lo, c);
            // Pairs are gathered rather than thrown at once, so the range is still printed and the
            // error names more than the first pair.
            if (c >= SONGS_APART_BELOW) alike += pair;
        }
    }
    std::printf("contentgen: songs' spectra correlate %.3f to %.3f (closest%s), RMS %.1f to %.1f dBFS\n", lo, hi, closest.c_str(), quiet, loud);
    if (!alike.empty()) {
        char what[96];
        std::snprintf(what, sizeof what, "songs sound too much alike, their spectra correlating %.2f or more:", SONGS_APART_BELOW);
        throw std::runtime_error(what + alike);
    }
}

}  // namespace snd
