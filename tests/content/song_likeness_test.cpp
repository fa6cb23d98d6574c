// The generator's measure of how far apart the songs sound, on signals
// whose spectra are known: where a tone lands and at what level, how
// spectra of different shapes correlate, and the check's refusal of songs
// that sound alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/contentgen/sound/song_likeness.h"

namespace {

constexpr int RATE = 22050;

double mel(double hz) { return 2595 * std::log10(1 + hz / 700); }
double hz_of_mel(double m) { return 700 * (std::pow(10.0, m / 2595) - 1); }

std::vector<int16_t> tone(double hz, double amplitude, double seconds = 2) {
    std::vector<int16_t> s(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / RATE)));
    return s;
}

// Noise with its low part (under about `corner` Hz) or its high part.
std::vector<int16_t> noise(uint32_t seed, double corner, bool low, double amplitude = 0.3) {
    std::vector<int16_t> s(3 * RATE);
    const double a = 1 - std::exp(-2 * M_PI * corner / RATE);
    double y = 0;
    for (int16_t& v : s) {
        seed = seed * 1664525u + 1013904223u;
        const double x = static_cast<int32_t>(seed) / 2147483648.0;
        y += a * (x - y);
        v = static_cast<int16_t>(std::lround(32767 * amplitude * std::clamp(low ? 2 * y : x - y, -1.0, 1.0)));
    }
    return s;
}

std::size_t loudest(const std::vector<double>& bands) {
    return static_cast<std::size_t>(std::max_element(bands.begin(), bands.end()) - bands.begin());
}
double loudest_level(const std::vector<double>& bands) { return *std::max_element(bands.begin(), bands.end()); }

TEST(SongLikeness, AToneLandsInItsBandAtItsLevel) {
    const double lo = mel(30), step = (mel(11000) - lo) / snd::SPECTRUM_BANDS;
    for (std::size_t band : {1, 6, 15, 27, 38}) {
        const double hz = hz_of_mel(lo + (band + 0.5) * step);
        const std::vector<double> loud = snd::long_term_spectrum(tone(hz, 0.5), RATE);
        const std::vector<double> soft = snd::long_term_spectrum(tone(hz, 0.05), RATE);
        ASSERT_EQ(loud.size(), std::size_t(snd::SPECTRUM_BANDS));
        EXPECT_EQ(loudest(loud), band) << hz << " Hz";
        EXPECT_NEAR(loud[band] - soft[band], 20, 0.1) << hz << " Hz";
        // The window keeps a low tone out of the top bands.
        if (band == 1) {
            EXPECT_LT(loud.back(), loud[band] - 85);
        }
    }
    // Four FFT bins either side of a band's lower edge.
    for (std::size_t band : {20, 30, 38}) {
        const double edge = hz_of_mel(lo + band * step), bins = 4.0 * RATE / 2048;
        EXPECT_EQ(loudest(snd::long_term_spectrum(tone(edge + bins, 0.5), RATE)), band) << edge << " Hz";
        EXPECT_EQ(loudest(snd::long_term_spectrum(tone(edge - bins, 0.5), RATE)), band - 1) << edge << " Hz";
    }
    // A burst counts the same in whichever frame it falls.
    auto burst_at = [](std::size_t at) {
        std::vector<int16_t> s(12 * 1024), t = tone(1000, 0.5);
        std::copy(t.begin(), t.begin() + 2048, s.begin() + static_cast<std::ptrdiff_t>(at));
        return loudest_level(snd::long_term_spectrum(s, RATE));
    };
    EXPECT_NEAR(burst_at(1024), burst_at(2048), 0.2);
    EXPECT_NEAR(burst_at(5120), burst_at(2048), 0.2);
    // A tone a quarter cycle on from one frame to the next (the frames
    // run through the FFT two at a time) at the level of one a whole cycle on.
    const double bin = double(RATE) / 2048;
    EXPECT_NEAR(loudest_level(snd::long_term_spectrum(tone(92.5 * bin, 0.5), RATE)),
                loudest_level(snd::long_term_spectrum(tone(92 * bin, 0.5), RATE)), 0.6);
}

TEST(SongLikeness, ShapesAlikeCorrelateAndShapesApartDoNot) {
    const auto dark = snd::long_term_spectrum(noise(1, 300, true), RATE);
    const auto dark_again = snd::long_term_spectrum(noise(2, 300, true, 0.05), RATE);
    const auto bright = snd::long_term_spectrum(noise(3, 300, false), RATE);
    EXPECT_GT(snd::correlation(dark, dark_again), 0.99);
    EXPECT_LT(snd::correlation(dark, bright), 0.0);
    // The check refuses two songs alike among others and names them.
    const std::vector<std::string> names = {"dark", "bright", "dark again"};
    EXPECT_NO_THROW(snd::check_songs_apart({noise(1, 300, true), noise(3, 300, false)}, {"dark", "bright"}, RATE));
    try {
        snd::check_songs_apart({noise(1, 300, true), noise(3, 300, false), noise(2, 300, true, 0.05)}, names, RATE);
        ADD_FAILURE() << "two dark noises passed as songs apart";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("dark and dark again"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("bright ("), std::string::npos) << e.what();
    }
}

}  // namespace
