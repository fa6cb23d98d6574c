/*
 * A small toolkit for making and shaping mono sound held as a vector of float samples. Generators
 * such as glide(), modes() and noise() return new signals, most of the shaping functions change
 * their argument in place, and mix() and concat() join signals. A signal doesn't know its own
 * rate, so every step that depends on time or frequency must be given the rate the samples were
 * made at. Levels may pass 1 along the way, because to_pcm() scales by the peak at the end, ahead
 * of write_wav().
 */
#include "tools/contentgen/sound/synth.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace snd {

void filter(Signal& s, Filter kind, double freq, double q, int rate, double gain_db) {
    // Keeps the corner below half the rate, where the formulas stop working; at 22,050 Hz the
    // highest corner is 9922.5 Hz.
    freq = std::min(freq, rate * 0.45);
    const double w = 2 * PI * freq / rate, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
    double b0, b1, b2, a0, a1, a2;
    switch (kind) {
        case Filter::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Filter::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Filter::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        default: {
            // The gain at the centre is A squared, hence 40 and not 20: for 5 dB, A is about 1.33
            // and the centre rises about 1.78 times.
            const double A = std::pow(10.0, gain_db / 40);
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
        }
    }
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : s) {
        const double x = v, y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        // The older values must move first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        v = static_cast<float>(y);
    }
}

void one_pole_lowpass(Signal& s, double freq, int rate) {
    const double a = 1 - std::exp(-2 * PI * freq / rate);
    double y = 0;
    for (float& v : s) v = static_cast<float>(y += a * (v - y));
}

Signal silence(double seconds, int rate) { return Signal(samples_of(seconds, rate), 0.0f); }

Signal noise(double seconds, uint32_t seed, int rate) {
    Noise n(seed);
    Signal s(samples_of(seconds, rate));
    for (float& v : s) v = n.white();
    return s;
}

namespace {
// Phase of an exponential glide from f0 to f1 over n samples.
template <class Wave>
Signal glide(double seconds, double f0, double f1, int rate, Wave wave) {
    // Adding up the phase step by step keeps the wave continuous while the pitch moves. The pitch
    // changes by equal ratios, so a glide from 200 to 800 Hz passes 400 at its middle; f0 must not
    // be zero.
    Signal s(samples_of(seconds, rate));
    double phase = 0;
    const double n = std::max<double>(1, s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double f = f0 * std::pow(f1 / f0, i / n);
        s[i] = static_cast<float>(wave(phase));
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return s;
}
}  // namespace

Signal sweep(double seconds, double f0, double f1, int rate) {
    return glide(seconds, f0, f1, rate, [](double p) { return std::sin(2 * PI * p); });
}

Signal square(double seconds, double f0, double f1, double duty, int rate) {
    Signal s = glide(seconds, f0, f1, rate, [duty](double p) { return p < duty ? 0.7 : -0.7; });
    one_pole_lowpass(s, rate * 0.3, rate);
    return s;
}

Signal saw(double seconds, double f0, double f1, int rate) {
    Signal s = glide(seconds, f0, f1, rate, [](double p) { return 2 * p - 1; });
    one_pole_lowpass(s, rate * 0.3, rate);
    return s;
}

Signal modes(double seconds, const std::vector<Mode>& m, int rate) {
    Signal s(samples_of(seconds, rate), 0.0f);
    for (const Mode& k : m)
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            // `decay` is the time in seconds for a mode to fall to about 37%, and must not be
            // zero. Each sine starts at 0, so the onset has no jump.
            s[i] += static_cast<float>(k.amp * std::exp(-t / k.decay) * std::sin(2 * PI * k.freq * t));
        }
    return s;
}

void decay(Signal& s, double tau, int rate) {
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(std::exp(-static_cast<double>(i) / rate / tau));
}

void attack_release(Signal& s, double attack, double release, int rate) {
    const double n = static_cast<double>(s.size());
    const double a = attack * rate, r = release * rate;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double g = 1;
        if (a > 0 && i < a) g = i / a;
        // When attack and release overlap in a short signal, the smaller gain wins. The first
        // sample becomes 0 but the last keeps 1/r of its level.
        if (r > 0 && n - i < r) g = std::min(g, (n - i) / r);
        s[i] *= static_cast<float>(g);
    }
}

void fade_edges(Signal& s, double seconds, int rate) { attack_release(s, seconds, seconds, rate); }

void gain(Signal& s, double g) {
    for (float& v : s) v = static_cast<float>(v * g);
}

void mix(Signal& a, const Signal& b, double at, double g, int rate) {
    const std::size_t off = static_cast<std::size_t>(std::max(0.0, at) * rate + 0.5);
    // Grows the target when needed and never shortens it, so mixing into an empty signal works. A
    // negative start time counts as 0.
    if (a.size() < off + b.size()) a.resize(off + b.size(), 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i) a[off + i] += static_cast<float>(b[i] * g);
}

Signal concat(const std::vector<Signal>& parts) {
    Signal out;
    for (const Signal& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void reverb(Signal& s, double wet, double room, int rate) {
    const double scale = rate / 44100.0;
    const int comb_len[4] = {1557, 1617, 1491, 1422};
    // Leaves room for the tail: 1.5 * room seconds are added, so a room of 0.8 adds 1.2 s even to
    // an empty signal.
    Signal out(s.size() + static_cast<std::size_t>(rate * room * 1.5), 0.0f);
    Signal in = s;
    in.resize(out.size(), 0.0f);
    for (int len : comb_len) {
        const std::size_t d = static_cast<std::size_t>(len * scale * (0.6 + room));
        std::vector<float> line(d, 0.0f);
        std::size_t p = 0;
        double lp = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const float y = line[p];
            // The low-pass dulls each echo more than the last. Its gain at low frequencies is 0.7
            // / (1 - 0.3) = 1, so the loop gain stays at 0.78 and the echoes die away.
            lp = 0.7 * y + 0.3 * lp;
            line[p] = static_cast<float>(in[i] + lp * 0.78);
            out[i] += y * 0.25f;
            p = (p + 1) % d;
        }
    }
    // One all-pass smooths the echoes.
    const std::size_t d = static_cast<std::size_t>(225 * scale) + 1;
    std::vector<float> line(d, 0.0f);
    std::size_t p = 0;
    for (float& v : out) {
        const float b = line[p];
        const float x = v;
        line[p] = x + b * 0.5f;
        v = b - x * 0.5f;
        p = (p + 1) % d;
    }
    // Only the echoes are scaled by `wet`; the dry sound stays at full level.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(in[i] + wet * out[i]);
    s = std::move(out);
}

void drive(Signal& s, double amount) {
    // The floor avoids dividing by zero on silence. Dividing by tanh(amount) keeps the peak where
    // it was: at 1.6, a sample at half the peak rises to about 0.72 of it. `amount` must not be 0,
    // which speak() checks first.
    const double p = std::max(peak(s), 1e-9);
    for (float& v : s) v = static_cast<float>(std::tanh(amount * v / p) / std::tanh(amount) * p);
}

Signal resample(const Signal& s, int from_rate, int to_rate) {
    if (from_rate == to_rate || s.empty()) return s;
    Signal src = s;
    if (to_rate < from_rate) {
        // Keep what the lower rate cannot hold from folding back, and
        // leave little near its top for the player's doubling of the rate
        // to mirror above it: an eighth-order Butterworth low-pass.
        for (double q : {0.5098, 0.6013, 0.9000, 2.5629}) filter(src, Filter::LowPass, to_rate * 0.42, q, from_rate);
    }
    const double step = static_cast<double>(from_rate) / to_rate;
    Signal out(static_cast<std::size_t>(src.size() / step));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = i * step;
        const std::size_t k = static_cast<std::size_t>(x);
        const double f = x - k;
        // The last sample has no right neighbour, so it is used twice. Going from 22,050 to 11,025
        // Hz the step is 2 and every second sample is taken.
        const float a = src[k], b = k + 1 < src.size() ? src[k + 1] : src[k];
        out[i] = static_cast<float>(a + (b - a) * f);
    }
    return out;
}

void trim(Signal& s, double floor, double keep, int rate) {
    // The threshold is relative to the peak. For a silent signal it is 0 and no sample lies below
    // it, so nothing is cut.
    const double lim = peak(s) * floor;
    std::size_t a = 0, b = s.size();
    while (a < b && std::fabs(s[a]) < lim) ++a;
    while (b > a && std::fabs(s[b - 1]) < lim) --b;
    const std::size_t k = static_cast<std::size_t>(keep * rate);
    a = a > k ? a - k : 0;
    b = std::min(s.size(), b + k);
    s = Signal(s.begin() + static_cast<std::ptrdiff_t>(a), s.begin() + static_cast<std::ptrdiff_t>(b));
}

double peak(const Signal& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

double rms(const Signal& s) {
    double e = 0;
    for (float v : s) e += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(e / s.size());
}

std::vector<int16_t> to_pcm(const Signal& s, double level) {
    const double p = peak(s);
    // A silent signal gets a gain of 0 and so stays silent, with no division by zero. At level 0.5
    // the peak lands near 16,384.
    const double g = p > 0 ? level * 32767.0 / p : 0;
    std::vector<int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(s[i] * g), -32767L, 32767L));
    return out;
}

// Whoever seeds and then draws from the C library's rand() should hold this throughout, as
// speak_raw() does, or another thread's draws would change the sequence.
std::mutex& c_random_lock() {
    static std::mutex m;
    return m;
}

void write_wav(const std::string& path, const std::vector<int16_t>& pcm, int rate) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    // The size field counts what follows it: 36 header bytes plus the samples, so 100 samples give
    // 236. Numbers are written in the machine's own byte order, and WAV needs little-endian.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * 2)), u16(2), u16(16);
    f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    // A failed open or write leaves the stream in a failed state that later writes don't clear, so
    // one test here covers them.
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace snd
