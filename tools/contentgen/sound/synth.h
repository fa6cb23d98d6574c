// A small toolkit for making sounds: float signals at a given rate,
// oscillators, deterministic noise, envelopes, filters, mixing, and the
// conversion to the 16-bit samples the encoder takes.
#pragma once
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace snd {

constexpr double PI = 3.14159265358979323846;
constexpr int SAMPLE_RATE = 11025;  // the sample file's rate
constexpr int MUSIC_RATE = 22050;   // the music files' rate

using Signal = std::vector<float>;

// Deterministic noise: the same seed gives the same sound on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
    float white() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<int32_t>(s_)) / 2147483648.0f;
    }
    float uniform() { return 0.5f * (white() + 1.0f); }  // 0 to 1

private:
    uint32_t s_;
};

inline int samples_of(double seconds, int rate = SAMPLE_RATE) { return static_cast<int>(seconds * rate + 0.5); }
inline double seconds_of(const Signal& s, int rate = SAMPLE_RATE) { return static_cast<double>(s.size()) / rate; }

// Biquad filters (RBJ forms), run over a whole signal.
enum class Filter { LowPass, HighPass, BandPass, Peak };
void filter(Signal& s, Filter kind, double freq, double q, int rate = SAMPLE_RATE, double gain_db = 0);
void one_pole_lowpass(Signal& s, double freq, int rate = SAMPLE_RATE);

// Sounds built from parts.
Signal silence(double seconds, int rate = SAMPLE_RATE);
Signal noise(double seconds, uint32_t seed, int rate = SAMPLE_RATE);
// A sine whose frequency glides exponentially from f0 to f1.
Signal sweep(double seconds, double f0, double f1, int rate = SAMPLE_RATE);
// A square or saw with a glide, band-limited enough for short tones.
Signal square(double seconds, double f0, double f1, double duty = 0.5, int rate = SAMPLE_RATE);
Signal saw(double seconds, double f0, double f1, int rate = SAMPLE_RATE);
// A struck body: decaying partials (frequency, amplitude, decay time in s).
struct Mode {
    double freq, amp, decay;
};
Signal modes(double seconds, const std::vector<Mode>& m, int rate = SAMPLE_RATE);

// Envelopes, applied in place.
void decay(Signal& s, double tau, int rate = SAMPLE_RATE);                   // exp(-t / tau)
void attack_release(Signal& s, double attack, double release, int rate = SAMPLE_RATE);
void fade_edges(Signal& s, double seconds, int rate = SAMPLE_RATE);
void gain(Signal& s, double g);
// Adds b into a at `at` seconds, growing a as needed.
void mix(Signal& a, const Signal& b, double at = 0, double g = 1, int rate = SAMPLE_RATE);
Signal concat(const std::vector<Signal>& parts);
// A simple room: a few feedback combs and an all-pass, wet mixed in.
void reverb(Signal& s, double wet, double room, int rate = SAMPLE_RATE);
// Soft saturation, for excitement.
void drive(Signal& s, double amount);
// Linear resampling by the ratio of two rates.
Signal resample(const Signal& s, int from_rate, int to_rate);
// Trims leading and trailing quiet below `floor` (of the peak).
void trim(Signal& s, double floor = 0.01, double keep = 0.01, int rate = SAMPLE_RATE);

double peak(const Signal& s);
double rms(const Signal& s);
// Scales to a peak of `level` (0..1) and converts; nothing clips.
std::vector<int16_t> to_pcm(const Signal& s, double level);

// Held by whatever draws on the C library's random numbers (the speech
// synthesizer, the songs' synthesizers while they are set up), each
// seeding them first, so the sounds do not depend on which thread drew
// first.
std::mutex& c_random_lock();

// A mono 16-bit WAV, for listening.
void write_wav(const std::string& path, const std::vector<int16_t>& pcm, int rate);

}  // namespace snd
