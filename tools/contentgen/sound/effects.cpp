/*
 * Synthesises the game's sounds from scratch, as sample buffers. Small builders shape noise,
 * struck partials and swept tones, and larger ones layer those by calling each other. The recipe
 * table ties each effect name to a function that renders it with fixed pitches, lengths and noise
 * seeds. Looking up an effect runs its recipe on the first request and keeps the result, so later
 * requests return the same buffer. The two ambient beds stand outside the table and are likewise
 * built once, on first use.
 */
#include "tools/contentgen/sound/effects.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "tools/contentgen/sound/speech.h"

namespace snd {

namespace {

// A noise burst through a band-pass, shaped by attack and decay.
Signal burst(double seconds, double freq, double q, double tau, uint32_t seed, double attack = 0.002) {
    Signal s = noise(seconds, seed);
    filter(s, Filter::BandPass, freq, q);
    // The decay gives the burst its body; the short attack and 10 ms release come last, so both
    // ends are eased whatever level the decay has left.
    decay(s, tau);
    attack_release(s, attack, 0.01);
    return s;
}

// A ball meeting a surface: a low body thump and the slap of its skin.
Signal bounce(double body_hz, double slap_hz, double ring, uint32_t seed) {
    // The partials sit at 1, 2.3 and 0.55 times the body pitch: a 95 Hz wooden floor gives 95,
    // 218.5 and about 52 Hz. The lowest is given the longest decay, so the weight outlasts the
    // knock.
    Signal s = modes(0.25, {{body_hz, 1.0, 0.035}, {body_hz * 2.3, 0.35, 0.02}, {body_hz * 0.55, 0.5, 0.05}});
    Signal slap = burst(0.05, slap_hz, 1.2, 0.006, seed);
    mix(s, slap, 0, 0.7);
    // A ring of zero leaves this partial out, as the rim and backboard do when they borrow the
    // bounce only for its thump. It is longer than the base signal, so the tail needs mix to
    // lengthen its target.
    if (ring > 0) mix(s, modes(0.3, {{body_hz * 4.1, ring, 0.06}}), 0, 1);
    attack_release(s, 0.0005, 0.02);
    return s;
}

// The rim: a steel hoop rings at a few inharmonic partials.
Signal rim(double base, double strike, double length, uint32_t seed) {
    // The decay times are fractions of the length, higher partials dying sooner. At 0.45 s the
    // base decays over about 0.2 s and the top partial over 0.045 s, so a longer rim also rings
    // longer.
    Signal s = modes(length, {{base, 1.0, length * 0.45},
                              {base * 2.76, 0.6, length * 0.3},
                              {base * 5.40, 0.35, length * 0.18},
                              {base * 8.93, 0.2, length * 0.1}});
    mix(s, burst(0.04, 3000, 0.8, 0.008, seed), 0, strike);
    mix(s, bounce(150, 900, 0, seed + 1), 0, 0.5);
    attack_release(s, 0.0005, 0.05);
    return s;
}

// The net: a short rush of bright noise that swells and dies.
Signal swish(double centre, double length, uint32_t seed) {
    Signal s = noise(length, seed);
    filter(s, Filter::BandPass, centre, 0.9);
    filter(s, Filter::HighPass, 1200, 0.7);
    // A quarter of the length swells and seven tenths die away, leaving only a twentieth at full
    // level; this is what turns steady noise into a rush.
    attack_release(s, length * 0.25, length * 0.7);
    Signal fwip = sweep(length * 0.5, centre * 0.9, centre * 0.5);
    gain(fwip, 0.05);
    // The falling tone starts at a tenth of the length and lasts half of it, so it ends at six
    // tenths and does not lengthen the swish.
    mix(s, fwip, length * 0.1);
    return s;
}

// A chain net: many small links jingling.
Signal chain_net(double length, uint32_t seed) {
    Noise n(seed);
    // The offset seed keeps the bed's noise apart from the stream that picks the links' pitches
    // and times.
    Signal s = swish(3500, length, seed + 7);
    gain(s, 0.5);
    for (int k = 0; k < 18; ++k) {
        const double f = 2200 + n.uniform() * 3000;
        // Links start within the first 80 percent of the length, but each lasts 0.12 s. With a
        // length of 0.4 s the latest can start near 0.32 s and end near 0.44 s, so the result may
        // run a little past the length asked for.
        mix(s, modes(0.12, {{f, 1, 0.03}, {f * 1.5, 0.4, 0.02}}), n.uniform() * length * 0.8, 0.25);
    }
    return s;
}

// Layers three things: the board's own partials, a ball bounce without ring, and a noisy rattle
// that starts 10 ms late so that it follows the hit. The rattle argument is the level of that last
// layer only.
Signal backboard(double body_hz, double rattle, uint32_t seed) {
    Signal s = modes(0.5, {{body_hz, 1.0, 0.09}, {body_hz * 1.9, 0.6, 0.06}, {body_hz * 3.3, 0.3, 0.04}});
    mix(s, bounce(170, 1200, 0, seed), 0, 0.8);
    Signal r = burst(0.3, 700, 2.0, 0.08, seed + 3);
    mix(s, r, 0.01, rattle);
    attack_release(s, 0.0005, 0.05);
    return s;
}

// A rubber sole dragged on a polished floor: a chirp with a rough edge.
Signal squeak(double f0, double f1, double length, uint32_t seed) {
    Signal s = sweep(length, f0, f1);
    Signal h = sweep(length, f0 * 2, f1 * 2);
    mix(s, h, 0, 0.3);
    Noise n(seed);
    // The sine moves the level between 0.4 and 1.0 about every 70 samples, and the noise roughens
    // it further. It counts samples, not seconds, so the flutter's speed would change with the
    // sample rate.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(0.7 + 0.3 * std::sin(i * 0.09) + 0.15 * n.white());
    attack_release(s, 0.01, length * 0.4);
    return s;
}

// A body hitting a body or the floor.
Signal thud(double hz, double length, double grit, uint32_t seed) {
    // Partials, noise decay and release all scale with the length, so a longer thud is a slower
    // one, not the same hit with silence after it. The grit argument sets the noise level alone.
    Signal s = modes(length, {{hz, 1.0, length * 0.25}, {hz * 1.7, 0.5, length * 0.15}});
    Signal n = noise(length, seed);
    filter(n, Filter::LowPass, 900, 0.7);
    decay(n, length * 0.2);
    mix(s, n, 0, grit);
    attack_release(s, 0.001, length * 0.3);
    return s;
}

// Makes a moving band by cutting the noise into short blocks and filtering each at its own fixed
// centre. Both frequencies must be above zero, because the slide is built on their ratio.
Signal whoosh(double length, double f0, double f1, uint32_t seed) {
    Signal s = noise(length, seed);
    Signal out(s.size());
    // A band that slides from f0 to f1.
    const std::size_t block = 256;
    // Each block is copied out and filtered on its own, then written back to the same place; the
    // min keeps the last, shorter block inside the signal. An empty signal skips the loop, and
    // with it the division by its size.
    for (std::size_t at = 0; at < s.size(); at += block) {
        Signal part(s.begin() + static_cast<std::ptrdiff_t>(at),
                    s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), at + block)));
        // The slide is even in pitch rather than in hertz: from 500 to 1800 Hz the halfway point
        // is about 949 Hz, not 1150. The first block sits exactly at f0 and the last falls just
        // short of f1.
        const double f = f0 * std::pow(f1 / f0, static_cast<double>(at) / s.size());
        filter(part, Filter::BandPass, f, 1.5);
        std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The envelope goes over the joined result. Applied inside the loop it would pulse once per
    // block.
    attack_release(out, length * 0.4, length * 0.5);
    return out;
}

// A clean electronic tone with a quick decay: screens and clocks.
Signal beep(double hz, double length, double duty = 0.5) {
    Signal s = square(length, hz, hz, duty);
    // Equal start and end frequencies make the sweep a steady sine, which strengthens the
    // fundamental under the square wave.
    Signal sine = sweep(length, hz, hz);
    mix(s, sine, 0, 0.8);
    attack_release(s, 0.003, length * 0.3);
    return s;
}

// A short pitch slide: a sine carries it and a thin square at the same pitch adds edge. Equal
// frequencies give a steady note, which several recipes use to build two-note signals. The release
// takes 60 percent of the length.
Signal blip(double f0, double f1, double length) {
    Signal s = sweep(length, f0, f1);
    Signal sq = square(length, f0, f1, 0.25);
    mix(s, sq, 0, 0.35);
    attack_release(s, 0.002, length * 0.6);
    return s;
}

// Sounds all the notes together, from saws when bright and from sines otherwise, each with the
// same decay.
Signal chord_tones(const std::vector<double>& hz, double length, double tau, bool bright) {
    Signal s = silence(length);
    for (double f : hz) {
        Signal t = bright ? saw(length, f, f) : sweep(length, f, f);
        decay(t, tau);
        // Dividing by the number of notes keeps a four-note chord from growing louder than a
        // two-note one. An empty list gives plain silence, since the loop never reaches the
        // division.
        mix(s, t, 0, 1.0 / hz.size());
    }
    attack_release(s, 0.004, 0.05);
    return s;
}

// A fanfare of rising notes, brassy.
Signal fanfare(const std::vector<double>& notes, double step) {
    Signal s;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        // Notes start one step apart but last 1.2 steps, so each overlaps the next; the last is
        // held for four. Four notes at 0.09 s start at 0, 0.09, 0.18 and 0.27 s, and the dry sound
        // ends at 0.63 s.
        Signal t = saw(last ? step * 4 : step * 1.2, notes[i], notes[i]);
        // A second saw half a percent sharp beats slowly against the first, about twice a second
        // at 392 Hz, which thickens the note.
        Signal o = saw(last ? step * 4 : step * 1.2, notes[i] * 1.005, notes[i] * 1.005);
        mix(t, o, 0, 0.7);
        filter(t, Filter::LowPass, 2600, 0.8);
        attack_release(t, 0.01, last ? step * 2 : step * 0.4);
        mix(s, t, step * i);
    }
    // The reverb is added once over the finished phrase, so the notes share one room and their
    // tails run together.
    reverb(s, 0.25, 0.4);
    return s;
}

// The crowd: a bed of many far voices (murmur) over a soft rush.
Signal murmur(double seconds, uint32_t seed, double density) {
    Signal s = noise(seconds, seed);
    filter(s, Filter::BandPass, 700, 0.6);
    filter(s, Filter::LowPass, 2500, 0.7);
    // Slow swells, as parts of the crowd talk louder and softer.
    Noise n(seed + 11);
    double a = 0.6, target = 0.6;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A new level between 0.45 and 1.0 is drawn every 2000 samples, and the gain creeps
        // towards it, covering about 80 percent of the gap before the next draw. Jumping straight
        // to the target would be heard as steps.
        if (i % 2000 == 0) target = 0.45 + 0.55 * n.uniform();
        a += (target - a) * 0.0008;
        s[i] *= static_cast<float>(a);
    }
    gain(s, 0.35);
    // The count is cut to a whole number: 2.6 s at a density of 1.5 gives 3 voices, which take the
    // first three phrases. Each talker has its own seed, so repeats of a phrase are not identical.
    const int talkers = static_cast<int>(seconds * density);
    static const char* bits[] = {"yeah", "come on", "go", "whoa", "hey", "defense", "nice", "oh", "let's go", "woo"};
    Signal voices;
    for (int k = 0; k < talkers; ++k) {
        Signal v = crowd_voices(bits[k % 10], 1, 0, seed * 31 + k);
        filter(v, Filter::LowPass, 1400, 0.7);
        // Starts are kept 0.6 s clear of the end to leave room for a phrase, so the duration must
        // be longer than that.
        mix(voices, v, n.uniform() * (seconds - 0.6), 0.25 + 0.2 * n.uniform());
    }
    // Voices that overrun are cut and a short or empty track is padded with silence, so the bed
    // keeps exactly its own length. The arena's bed is sliced by sample count and depends on that.
    voices.resize(s.size(), 0.0f);
    mix(s, voices);
    return s;
}

// Lays a swell of filtered noise under voices saying the words. The roar argument is the noise's
// peak as a share of the voices' peak.
Signal cheer(double seconds, const std::string& words, int people, uint32_t seed, double roar) {
    Signal s = crowd_voices(words, people, seconds * 0.3, seed);
    Signal r = noise(seconds, seed + 5);
    filter(r, Filter::BandPass, 900, 0.5);
    attack_release(r, seconds * 0.15, seconds * 0.6);
    // With a voice peak of 0.5, a noise peak of 0.25 and a roar of 0.6, the gain is 1.2 and the
    // noise peaks at 0.3. The floor on the divisor guards against silent noise.
    mix(s, r, 0, roar * peak(s) / std::max(1e-6, peak(r)));
    // The cut to the exact duration has to come before the final release; the other way round,
    // voices running over would be chopped instead of faded.
    s.resize(samples_of(seconds), 0.0f);
    attack_release(s, 0.02, seconds * 0.4);
    return s;
}

// Scatters about 90 short bursts a second at random times, pitches and levels: 2 s holds 180 claps
// and 0.25 s holds 22. Each burst lasts 0.03 s and starts at least 0.05 s before the end, so the
// duration must exceed 0.05 s.
Signal applause(double seconds, uint32_t seed) {
    Noise n(seed);
    Signal s = silence(seconds);
    const int claps = static_cast<int>(seconds * 90);
    for (int k = 0; k < claps; ++k) {
        Signal c = burst(0.03, 1000 + n.uniform() * 1800, 1.5, 0.008, seed + 100 + k);
        mix(s, c, n.uniform() * (seconds - 0.05), 0.3 + 0.7 * n.uniform());
    }
    attack_release(s, 0.05, seconds * 0.5);
    return s;
}

// A nearly steady tone with narrow noise around it, both multiplied by a 28-per-second tremolo.
Signal whistle(double length, uint32_t seed) {
    // The pea in the whistle chops the tone into a fast trill.
    Signal s = sweep(length, 2950, 3050);
    Signal n = noise(length, seed);
    filter(n, Filter::BandPass, 3000, 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The tremolo runs between 0.3 and 1.0, so the tone never stops fully between beats. It is
        // worked out in seconds, so its rate does not depend on the sample rate.
        s[i] = static_cast<float>((s[i] + 0.3 * n[i]) * (0.65 + 0.35 * std::sin(2 * PI * 28 * t)));
    }
    attack_release(s, 0.02, 0.08);
    return s;
}

// Stacks a square at the given pitch, another about a major third above and a saw an octave below:
// 196 Hz brings in about 247 and 98 Hz. The low-pass comes before the drive, so the drive works on
// the already dulled sum.
Signal horn(double length, double f) {
    Signal s = square(length, f, f, 0.5);
    mix(s, square(length, f * 1.26, f * 1.26, 0.4), 0, 0.8);
    mix(s, saw(length, f * 0.5, f * 0.5), 0, 0.5);
    filter(s, Filter::LowPass, 1800, 0.7);
    drive(s, 2.0);
    attack_release(s, 0.01, 0.08);
    return s;
}

// Two bell notes 80 ms apart, the second higher and longer, then a drawer thud at 0.2 s. The
// second note ends at 0.68 s and sets the total length, well beyond the first note's 0.25 s.
Signal coin() {
    Signal a = modes(0.25, {{1976, 1, 0.08}, {3950, 0.4, 0.05}});
    Signal b = modes(0.6, {{2637, 1, 0.18}, {5274, 0.4, 0.1}});
    mix(a, b, 0.08);
    Signal drawer = thud(120, 0.2, 0.6, 4);
    mix(a, drawer, 0.2, 0.5);
    return a;
}

// Fourteen random pings over a faint rising sweep. Each ping lasts 0.2 s and is placed to end
// inside the length, so the length must not be below 0.2 s.
Signal sparkle(double length, uint32_t seed) {
    Noise n(seed);
    Signal s = silence(length);
    for (int k = 0; k < 14; ++k) {
        const double f = 1800 + n.uniform() * 3000;
        mix(s, modes(0.2, {{f, 1, 0.05}}), n.uniform() * (length - 0.2), 0.35);
    }
    mix(s, sweep(length, 600, 2400), 0, 0.15);
    attack_release(s, 0.01, length * 0.4);
    return s;
}

// Joins a low rush, 25 tiny crackles and a rising whoosh, all within the same length. The seed is
// offset for each part and each crackle, so they do not repeat one another's noise.
Signal flame(double length, uint32_t seed) {
    Signal s = noise(length, seed);
    filter(s, Filter::LowPass, 1500, 0.7);
    Signal crackle = silence(length);
    Noise n(seed + 9);
    for (int k = 0; k < 25; ++k) mix(crackle, burst(0.01, 2500, 2, 0.002, seed + 50 + k), n.uniform() * (length - 0.02), 0.5);
    mix(s, crackle);
    mix(s, whoosh(length, 300, 2000, seed + 2), 0, 0.8);
    attack_release(s, length * 0.2, length * 0.5);
    return s;
}

// Places the hits 0.33 s apart, at 0, 0.33 and 0.66 s, and then adds one reverb over all three.
// The single stomp and clap recipes are cut to that same spacing.
Signal clap_chant(uint32_t seed) {
    // Stomp, stomp, clap: the whole arena at once.
    Signal s;
    for (int k = 0; k < 3; ++k) {
        Signal hit = k < 2 ? thud(70, 0.25, 0.8, seed + k) : applause(0.25, seed + k);
        mix(s, hit, 0.33 * k, k < 2 ? 1.0 : 1.6);
    }
    reverb(s, 0.35, 0.9);
    return s;
}

using Recipe = std::function<Signal()>;

// Holds functions rather than sounds, so building the table renders nothing. It is filled once, on
// first use, and is not changed afterwards. Names with a numbered suffix count from 1, except the
// tones, which count from 0.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> r = [] {
        std::map<std::string, Recipe> m;
        // The ball.
        m["bounce_wood"] = [] { return bounce(95, 1400, 0.2, 1); };
        m["bounce_street"] = [] { return concat({bounce(120, 2400, 0.05, 2), burst(0.05, 4000, 0.7, 0.01, 3)}); };
        m["dribble"] = [] { return bounce(105, 1600, 0.1, 4); };
        m["backboard_wood"] = [] { return backboard(210, 0.4, 5); };
        m["backboard_street"] = [] { return backboard(330, 0.8, 6); };
        // The loop value is captured by copy, here and in the loops below, because the recipe runs
        // long after the loop has ended. The four rims climb from 520 to 655 Hz while growing
        // harder and longer.
        for (int k = 0; k < 4; ++k)
            m["rim_" + std::to_string(k + 1)] = [k] { return rim(520 + 45 * k, 0.6 + 0.1 * k, 0.45 + 0.08 * k, 10 + k); };
        m["rim_street"] = [] {
            Signal s = rim(610, 0.9, 0.5, 20);
            mix(s, chain_net(0.4, 21), 0.02, 0.6);
            return s;
        };
        m["rim_reject"] = [] {
            Signal s = rim(480, 1.0, 0.8, 22);
            mix(s, backboard(200, 0.9, 23), 0.01, 0.9);
            return s;
        };
        for (int k = 0; k < 4; ++k)
            m["swish_" + std::to_string(k + 1)] = [k] { return swish(3600 + 350 * k, 0.3 + 0.04 * k, 30 + k); };
        for (int k = 0; k < 3; ++k)
            m["swish_rim_" + std::to_string(k + 1)] = [k] {
                Signal s = swish(3800 + 300 * k, 0.34, 40 + k);
                mix(s, rim(560 + 40 * k, 0.2, 0.3, 43 + k), 0, 0.35);
                return s;
            };
        for (int k = 0; k < 3; ++k)
            m["swish_chain_" + std::to_string(k + 1)] = [k] { return chain_net(0.45 + 0.05 * k, 50 + k); };
        m["swish_fire"] = [] {
            Signal s = swish(3800, 0.34, 55);
            mix(s, flame(0.6, 56), 0, 0.6);
            return s;
        };
        m["pass"] = [] { return whoosh(0.22, 500, 1800, 60); };
        m["pass_tip"] = [] { return concat({burst(0.06, 1800, 1.5, 0.01, 61), silence(0.02)}); };
        m["ball_slap"] = [] {
            Signal s = burst(0.12, 2200, 0.8, 0.015, 62);
            mix(s, bounce(140, 1800, 0, 63), 0, 0.8);
            return s;
        };
        m["block"] = [] {
            Signal s = burst(0.15, 1500, 0.7, 0.02, 64);
            mix(s, thud(110, 0.25, 0.5, 65), 0, 1.0);
            return s;
        };
        m["touch"] = [] { return burst(0.07, 1200, 1.0, 0.012, 66); };
        m["alley_pass"] = [] { return whoosh(0.35, 400, 2600, 67); };
        m["fire_pass"] = [] { return flame(0.45, 68); };
        m["fire_shot"] = [] {
            Signal s = flame(0.8, 69);
            mix(s, sweep(0.5, 200, 80), 0, 0.3);
            return s;
        };
        m["spin"] = [] {
            Signal s = whoosh(0.3, 800, 300, 70);
            mix(s, squeak(2600, 3300, 0.12, 71), 0.05, 0.7);
            return s;
        };
        m["land"] = [] {
            Signal s = thud(90, 0.3, 0.6, 72);
            mix(s, squeak(2400, 2000, 0.08, 73), 0.02, 0.5);
            return s;
        };
        m["hop"] = [] { return squeak(2200, 3100, 0.09, 74); };
        m["ball_magic"] = [] { return sparkle(0.7, 75); };
        m["hidden_feature"] = [] { return concat({sparkle(0.5, 76), chord_tones({1047, 1319, 1568, 2093}, 0.8, 0.3, false)}); };
        // Players.
        for (int k = 0; k < 6; ++k)
            m["squeak_" + std::to_string(k + 1)] = [k] {
                // Odd k slides up by 1.3 and even k down to 0.8, and the length cycles through
                // three values. For k = 1 that is 1960 to 2548 Hz over 0.115 s.
                const double f = 1700 + 260 * k;
                return squeak(f, f * (k % 2 ? 1.3 : 0.8), 0.09 + 0.025 * (k % 3), 80 + k);
            };
        m["shove"] = [] {
            Signal s = thud(130, 0.25, 0.9, 90);
            mix(s, burst(0.1, 600, 0.8, 0.03, 91), 0, 0.6);
            return s;
        };
        m["fall"] = [] {
            Signal s = thud(75, 0.45, 0.9, 92);
            mix(s, thud(110, 0.25, 0.5, 93), 0.09, 0.6);
            mix(s, squeak(2100, 1500, 0.1, 94), 0.0, 0.4);
            return s;
        };
        // Referee and clocks.
        m["whistle"] = [] { return concat({whistle(0.55, 100), silence(0.02)}); };
        m["whistle_short"] = [] { return whistle(0.25, 101); };
        m["buzzer"] = [] { return horn(1.4, 196); };
        m["beep_final"] = [] { return beep(988, 0.12); };
        m["beep_shot"] = [] { return beep(1319, 0.14, 0.3); };
        m["tick"] = [] { return concat({modes(0.06, {{1800, 1, 0.01}, {3100, 0.5, 0.006}}), silence(0.01)}); };
        m["last_minute"] = [] { return concat({beep(880, 0.15), silence(0.05), beep(880, 0.15), silence(0.05), beep(1175, 0.3)}); };
        // The crowd.
        for (int k = 0; k < 3; ++k)
            m["cheer_" + std::to_string(k + 1)] = [k] {
                // The loop's bound must match this list, since k indexes it directly.
                static const char* w[] = {"yeah", "woo", "whoa"};
                return cheer(1.6 + 0.3 * k, w[k], 14, 110 + k, 0.6);
            };
        m["cheer_big"] = [] { return cheer(2.6, "yeah", 22, 115, 0.8); };
        m["ooh"] = [] { return cheer(1.2, "ooh", 14, 116, 0.3); };
        m["aww"] = [] { return cheer(1.3, "aww", 14, 117, 0.3); };
        m["boo"] = [] { return cheer(1.5, "boo", 16, 118, 0.4); };
        m["applause"] = [] { return applause(2.0, 119); };
        m["organ_1"] = [] { return fanfare({392, 523, 659}, 0.16); };
        m["organ_2"] = [] { return fanfare({784, 659}, 0.16); };
        m["charge"] = [] { return cheer(1.0, "charge!", 20, 120, 0.5); };
        m["stomp_clap"] = [] { return clap_chant(121); };
        m["stomp"] = [] {
            Signal s = thud(70, 0.3, 0.8, 122);
            reverb(s, 0.35, 0.9);
            // Trims the reverb tail to one beat of the chant, so that copies played back to back
            // keep time. The fade must follow the cut, or the chopped tail would click.
            s.resize(samples_of(0.33));
            fade_edges(s, 0.01);
            return s;
        };
        m["clap"] = [] {
            Signal s = applause(0.25, 123);
            reverb(s, 0.35, 0.9);
            s.resize(samples_of(0.33));
            fade_edges(s, 0.01);
            return s;
        };
        m["stomp_clap_2"] = [] { return clap_chant(124); };
        m["clap_roar"] = [] {
            Signal s = clap_chant(127);
            mix(s, cheer(1.2, "yeah", 10, 128, 0.5), 0.9);
            return s;
        };
        m["air_horn"] = [] {
            Signal s = horn(1.0, 466);
            mix(s, horn(1.0, 587), 0, 0.7);
            mix(s, cheer(1.4, "yeah", 12, 129, 0.6), 0.6, 0.8);
            return s;
        };
        m["defense"] = [] {
            Signal s = crowd_voices("dee fence", 22, 0.08, 130);
            mix(s, clap_chant(131), 0.55, 0.6);
            return s;
        };
        m["boo_chant"] = [] { return cheer(1.6, "boooo", 20, 132, 0.3); };
        // Banners, fanfares, money.
        m["fanfare"] = [] { return fanfare({523, 659, 784, 1047}, 0.09); };
        m["coin"] = [] { return coin(); };
        m["overtime_sting"] = [] { return fanfare({392, 494, 587, 784}, 0.12); };
        // The screens.
        for (int k = 0; k < 4; ++k) {
            // These families take noise seeds in runs of four, 140 to 143, 144 to 147 and so on up
            // to 159. A fifth value of k would run into the next family's seeds.
            m["wipe_close_" + std::to_string(k + 1)] = [k] { return whoosh(0.32, 3000 - 300 * k, 500, 140 + k); };
            m["wipe_open_" + std::to_string(k + 1)] = [k] { return whoosh(0.32, 500, 3000 - 300 * k, 144 + k); };
            m["wipe_land_" + std::to_string(k + 1)] = [k] { return thud(80 + 10 * k, 0.25, 0.7, 148 + k); };
            m["banner_drop_" + std::to_string(k + 1)] = [k] {
                Signal s = sweep(0.45, 1800 - 150 * k, 500 - 40 * k);
                mix(s, whoosh(0.45, 2000, 400, 152 + k), 0, 0.8);
                attack_release(s, 0.02, 0.1);
                return s;
            };
            m["banner_land_" + std::to_string(k + 1)] = [k] {
                Signal s = thud(70 + 8 * k, 0.35, 0.8, 156 + k);
                mix(s, chord_tones({262.0 * (1 + 0.125 * k), 330.0 * (1 + 0.125 * k)}, 0.5, 0.2, true), 0.02, 0.5);
                return s;
            };
            const double p = 1.0 + 0.19 * k;  // each player a little higher
            // The factor p is 1, 1.19, 1.38 and 1.57 and scales both ends of a slide, so each
            // player hears the same shape at another pitch: the fourth cursor goes from 1413 to
            // 1727 Hz.
            m["cursor_" + std::to_string(k + 1)] = [p] { return blip(900 * p, 1100 * p, 0.06); };
            m["button_" + std::to_string(k + 1)] = [p] { return blip(1400 * p, 700 * p, 0.09); };
            m["entry_" + std::to_string(k + 1)] = [p] { return concat({blip(600 * p, 600 * p, 0.07), blip(900 * p, 900 * p, 0.1)}); };
            m["confirm_" + std::to_string(k + 1)] = [p] { return chord_tones({523 * p, 659 * p, 784 * p}, 0.35, 0.12, false); };
            m["confirm_move_" + std::to_string(k + 1)] = [p] { return blip(700 * p, 800 * p, 0.05); };
            m["watcher_" + std::to_string(k + 1)] = [p] { return chord_tones({660 * p, 990 * p}, 0.3, 0.1, false); };
            m["code_close_" + std::to_string(k + 1)] = [p] { return concat({blip(1200 * p, 400 * p, 0.15)}); };
            m["icon_" + std::to_string(k + 1)] = [p] { return blip(500 * p, 1500 * p, 0.12); };
        }
        for (int side = 0; side < 2; ++side) {
            // The second side sounds about a whole tone higher. Noise seeds are shared between the
            // two sides, so they differ by pitch alone.
            const double p = side ? 1.12 : 1.0;
            m["lineup_prev_" + std::to_string(side + 1)] = [p] { return concat({blip(880 * p, 880 * p, 0.05), blip(660 * p, 660 * p, 0.06)}); };
            m["lineup_next_" + std::to_string(side + 1)] = [p] { return concat({blip(660 * p, 660 * p, 0.05), blip(880 * p, 880 * p, 0.06)}); };
            m["wheel_" + std::to_string(side + 1)] = [p] { return concat({modes(0.05, {{2400 * p, 1, 0.008}}), silence(0.01)}); };
            m["lock_in_" + std::to_string(side + 1)] = [p] {
                Signal s = chord_tones({131 * p, 196 * p, 262 * p, 392 * p}, 0.9, 0.35, true);
                mix(s, thud(70, 0.4, 0.8, 170), 0, 0.9);
                // Drive is applied after the thud is mixed in, so chord and impact are shaped as
                // one sound.
                drive(s, 1.5);
                return s;
            };
            m["turn_start_" + std::to_string(side + 1)] = [p] { return whoosh(0.4, 300 * p, 2500 * p, 172); };
            m["turn_stop_" + std::to_string(side + 1)] = [p] { return concat({modes(0.15, {{1600 * p, 1, 0.03}}), thud(120, 0.2, 0.3, 173)}); };
        }
        m["menu_up"] = [] { return blip(700, 1000, 0.06); };
        m["menu_down"] = [] { return blip(1000, 700, 0.06); };
        m["menu_blocked"] = [] { return concat({beep(220, 0.08), silence(0.02), beep(196, 0.12)}); };
        m["menu_press"] = [] { return blip(1600, 800, 0.08); };
        m["menu_soft"] = [] { return blip(800, 800, 0.05); };
        m["list_up"] = [] { return blip(500, 650, 0.05); };
        m["list_down"] = [] { return blip(650, 500, 0.05); };
        m["chooser_left"] = [] { return whoosh(0.12, 1500, 800, 175); };
        m["chooser_right"] = [] { return whoosh(0.12, 800, 1500, 176); };
        m["privilege_set"] = [] { return chord_tones({784, 988, 1175}, 0.35, 0.15, false); };
        m["privilege_clear"] = [] { return concat({blip(900, 450, 0.18)}); };
        m["toggle"] = [] { return concat({modes(0.04, {{1500, 1, 0.008}}), silence(0.03), modes(0.05, {{1100, 1, 0.01}})}); };
        m["page"] = [] { return whoosh(0.2, 2500, 1200, 177); };
        m["page_exit"] = [] { return whoosh(0.25, 1200, 3000, 178); };
        m["page_away"] = [] { return whoosh(0.25, 2200, 600, 179); };
        m["pop"] = [] { return blip(300, 900, 0.07); };
        m["box"] = [] { return concat({blip(400, 1200, 0.08), chord_tones({1047, 1319}, 0.2, 0.08, false)}); };
        m["badge"] = [] { return sparkle(0.45, 180); };
        m["choice_taken"] = [] { return chord_tones({659, 831, 988, 1319}, 0.5, 0.2, false); };
        // The pitch doubles every seven steps: 330 Hz at 0, 660 Hz at 7 and about 888 Hz at 10.
        for (int v = 0; v <= 10; ++v)
            m["tone_" + std::to_string(v)] = [v] { return beep(330 * std::pow(2.0, v / 7.0), 0.12); };
        // The shell's own menu: each exactly as long as its byte range.
        m["shell_select"] = [] { return concat({blip(880, 1320, 0.12), chord_tones({1320, 1760}, 0.326, 0.1, false)}); };
        m["shell_quit"] = [] { return concat({blip(1320, 440, 0.3), chord_tones({330, 262}, 0.488, 0.2, true)}); };
        m["shell_move"] = [] {
            // The click and its echoes fill the range the menu plays.
            Signal s = concat({blip(1100, 1100, 0.06), silence(0.325)});
            // The echoes fall every 0.06 s at levels 0.5, 0.3, 0.18 and so on. The fifth ends at
            // 0.36 s, inside the 0.385 s laid out above, so the total length stays as it was.
            for (int k = 1; k <= 5; ++k) mix(s, blip(1100, 1100, 0.06), 0.06 * k, 0.5 * std::pow(0.6, k - 1));
            return s;
        };
        m["shell_leave"] = [] { return concat({blip(1320, 660, 0.2), whoosh(0.603, 2500, 600, 181)}); };
        m["shell_open"] = [] { return concat({whoosh(0.4, 600, 2500, 182), chord_tones({660, 880, 1320}, 0.359, 0.15, false)}); };
        return m;
    }();
    return r;
}

}  // namespace

// Renders an effect on first request and keeps it. The returned reference stays good as more
// effects are added, because a std::map does not move its entries. An unknown name throws and
// leaves nothing in the cache.
const Signal& effect(const std::string& name) {
    static std::map<std::string, Signal> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto r = recipes().find(name);
    if (r == recipes().end()) throw std::runtime_error("no sound effect named " + name);
    return made.emplace(name, r->second()).first->second;
}

// Lists the names in the map's sorted order, not the order they were written in, and renders no
// sound.
std::vector<std::string> effect_names() {
    std::vector<std::string> v;
    for (const auto& [k, f] : recipes()) v.push_back(k);
    return v;
}

// Renders one long murmur and slices it, so neighbouring stretches come from the same noise and
// the same slow swells.
const CrowdBed& arena_crowd() {
    static const CrowdBed bed = [] {
        // One continuous bed, cut into three stretches; the ends are eased
        // so that a stretch may follow any other.
        const int a = 31882, b = 29840, intro = samples_of(1.6);
        // The extra 0.1 s is a margin: if turning seconds back into samples lost a few, the slices
        // below would read past the end.
        Signal s = murmur(static_cast<double>(intro + a + b) / SAMPLE_RATE + 0.1, 200, 2.2);
        CrowdBed c;
        c.intro.assign(s.begin(), s.begin() + intro);
        c.a.assign(s.begin() + intro, s.begin() + intro + a);
        c.b.assign(s.begin() + intro + a, s.begin() + intro + a + b);
        for (Signal* p : {&c.intro, &c.a, &c.b}) fade_edges(*p, 0.012);
        // Only the intro gets this one-second rise, on top of the short edge fade; the other two
        // stretches start near full level so they can carry on from it.
        attack_release(c.intro, 1.0, 0.012);
        return c;
    }();
    return bed;
}

// Builds a 2.6 s bed from a sparse murmur, low-passed noise for wind and one faint horn, then
// fixes its length and eases the ends.
const Signal& rooftop_bed() {
    static const Signal bed = [] {
        // Wind over the roof, far traffic and a few people watching.
        const double seconds = 2.6;
        Signal s = murmur(seconds, 210, 1.5);
        gain(s, 0.7);
        Signal wind = noise(seconds, 211);
        filter(wind, Filter::LowPass, 400, 0.7);
        Noise n(212);
        double a = 0.5;
        for (std::size_t i = 0; i < wind.size(); ++i) {
            // The target follows the size of one full sine turn, giving two gusts that peak at a
            // quarter and three quarters of the bed. The gain trails it by roughly 2000 samples,
            // which rounds off the sharp dip in the middle.
            a += (0.3 + 0.7 * std::fabs(std::sin(i * 2 * PI / wind.size())) - a) * 0.0005;
            wind[i] *= static_cast<float>(a);
        }
        mix(s, wind, 0, 2.0);
        Signal horn_far = square(0.4, 311, 311, 0.5);
        filter(horn_far, Filter::LowPass, 700, 0.7);
        attack_release(horn_far, 0.05, 0.2);
        // The horn runs from 1.5 to 1.9 s, clear of the faded ends.
        mix(s, horn_far, 1.5, 0.06);
        (void)n;
        s.resize(samples_of(seconds));
        fade_edges(s, 0.012);
        return s;
    }();
    return bed;
}

}  // namespace snd
