#include "tools/contentgen/sound/music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/contentgen/sound/synth.h"

namespace snd {

namespace {

// A song as note lists. Every bar has 16 steps. Chords name one bar each;
// the lead is written bar by bar ('|' between bars) as note:steps or r:steps
// and runs over the chords again and again; the patterns are 16 steps of
// 'x' (hit), 'o' (soft hit) or '.'.
struct Score {
    int number;
    const char* title;
    bool loops;
    int bpm;
    int passes;  // times through the chords
    int lead_prog, chord_prog, bass_prog;
    std::vector<const char*> chords;
    const char* lead;
    const char* kick;
    const char* snare;
    const char* hats;
    const char* bass;   // R root, r root an octave up, F fifth, '.' rest
    const char* stabs;  // when the chords sound
    int transpose;
    const char* ending;  // a one-shot's last chord, held
};

const std::vector<Score>& scores() {
    static const std::vector<Score> s = {
        {1, "Skyline Rush", true, 128, 2, 80, 62, 38, {"Em", "C", "G", "D", "Em", "C", "Am", "B"},
         "E5:3 G5:3 B5:2 A5:4 G5:4|E5:2 r:2 E5:2 G5:2 C6:4 B5:4|D5:3 G5:3 B5:2 D6:4 B5:4|A5:4 F#5:4 D5:4 r:4|"
         "E5:3 G5:3 B5:2 E6:4 D6:4|C6:2 B5:2 A5:2 G5:2 E5:8|A5:3 C6:3 E6:2 D6:4 C6:4|B5:6 A5:2 F#5:4 D#5:4",
         "x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "R.R.r.R.R.R.r.R.", "x..x..x...x..x..", 0, nullptr},
        {3, "Champions Rise", false, 104, 1, 61, 48, 33, {"C", "F", "G", "C", "Am", "F", "G", "C"},
         "C5:4 E5:4 G5:8|A5:4 G5:4 F5:8|G5:4 B5:4 D6:8|C6:16|E5:4 A5:4 C6:8|F5:4 A5:4 C6:8|D6:4 B5:4 G5:4 B5:4|C6:16",
         "x.......x.......", "....x.......x...", "x...x...x...x...", "R.......R...F...", "x.......x.......", 0, "C"},
        {5, "Tip-Off Groove", true, 112, 2, 81, 4, 36, {"Dm7", "G7", "Dm7", "G7", "Bbmaj7", "A7", "Dm7", "A7"},
         "D5:2 F5:2 A5:2 r:2 C6:2 A5:2 r:4|B5:3 A5:3 G5:2 F5:4 r:4|D5:2 F5:2 A5:2 r:2 D6:4 C6:4|B5:2 A5:2 G5:4 r:8|"
         "D6:4 C6:2 A5:2 F5:4 r:4|E5:2 G5:2 C#6:4 A5:4 r:4|F5:2 A5:2 D6:4 C6:2 A5:2 F5:4|E5:4 C#5:4 A4:4 r:4",
         "x..x..x...x.....", "....x.......x..o", "xoxoxoxoxoxoxoxo", "R..r..R.F..R.r..", "..x...x...x...x.", 0, nullptr},
        {7, "Build Your Baller", true, 98, 2, 11, 4, 35, {"Fmaj7", "Em7", "Dm7", "Cmaj7"},
         "A5:4 G5:2 E5:2 C5:8|G5:4 E5:2 D5:2 B4:8|F5:4 E5:2 C5:2 A4:4 C5:4|E5:12 r:4",
         "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "R...F...R..r....", "x.....x.....x...", 0, nullptr},
        {11, "Buy In Now", true, 140, 2, 80, 30, 38, {"Am", "F", "G", "E", "Am", "F", "G", "E7"},
         "A5:2 A5:2 C6:2 A5:2 E6:4 D6:4|C6:2 C6:2 A5:2 F5:2 A5:8|B5:2 B5:2 D6:2 B5:2 G5:4 B5:4|G#5:4 B5:4 E6:8|"
         "A5:2 E5:2 A5:2 C6:2 E6:4 A6:4|F6:2 E6:2 D6:2 C6:2 A5:8|G5:2 B5:2 D6:2 G6:2 F6:4 D6:4|E6:4 D6:4 B5:4 G#5:4",
         "x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxx", "RRrRRRrRRRrRRRrR", "x.x.x.x.x.x.x.x.", 0, nullptr},
        {13, "Pick Your Play", true, 120, 2, 12, 45, 33, {"C", "Am", "F", "G", "C", "Am", "Dm", "G7"},
         "E5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C6:4|E5:2 A5:2 C6:2 A5:2 E5:2 A5:2 C6:4|F5:2 A5:2 C6:2 A5:2 F5:2 A5:2 D6:4|"
         "G5:2 B5:2 D6:2 B5:2 G5:4 r:4",
         "x.......x.......", "....x.......x...", "..x...x...x...x.", "R...r...F...r...", "x.x...x.x...x...", 0, nullptr},
        {14, "Halftime Funk", true, 104, 2, 17, 28, 36, {"E7", "E7", "A7", "A7", "E7", "B7", "A7", "E7"},
         "E5:2 G5:2 A5:2 B5:2 r:2 D6:2 B5:4|E5:2 r:2 G5:2 E5:2 D5:4 r:4|A5:2 C6:2 D6:2 E6:2 r:2 G6:2 E6:4|A5:4 G5:2 E5:2 r:8|"
         "B5:2 D6:2 E6:4 D6:2 B5:2 A5:4|F#5:2 A5:2 B5:4 D#6:8|A5:2 G5:2 E5:2 D5:2 E5:8|E5:4 r:12",
         "x..x....x.x..x..", "....x.......x...", "x.xxx.xxx.xxx.xx", "R.r..R..R.r.F.r.", "x..x..x..x..x...", 0, nullptr},
        {18, "Final Horn", false, 88, 1, 56, 48, 33, {"Am", "F", "Dm", "E"},
         "E5:4 C5:4 A4:8|F5:4 C5:4 A4:8|D5:4 F5:4 A5:4 F5:4|E5:4 G#5:4 B5:8",
         "x.......x.......", "....x.......x...", "x...x...x...x...", "R.......R.......", "x.......x.......", 0, "A"},
        {19, "Opening Bell", false, 132, 1, 62, 48, 38, {"G", "A", "B", "E"},
         "D5:2 G5:2 B5:2 D6:2 B5:4 G5:4|E5:2 A5:2 C#6:2 E6:2 C#6:4 A5:4|F#5:2 B5:2 D#6:2 F#6:2 D#6:4 B5:4|E6:8 G#6:8",
         "x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "RRrRRRrRRRrRRRrR", "x...x...x...x...", 0, "E"},
        {21, "Overtime Pressure", true, 136, 2, 81, 50, 39, {"Cm", "Ab", "Bb", "G", "Cm", "Ab", "Fm", "G7"},
         "G5:2 G5:2 Eb6:4 D6:2 C6:2 G5:4|Ab5:2 C6:2 Eb6:4 C6:4 Ab5:4|Bb5:2 D6:2 F6:4 D6:4 Bb5:4|B5:4 D6:4 G6:8|"
         "C6:2 Eb6:2 G6:4 F6:2 Eb6:2 C6:4|Ab5:2 C6:2 Eb6:2 Ab6:2 G6:8|F6:2 Eb6:2 C6:2 Ab5:2 F5:8|G5:4 B5:4 D6:4 F6:4",
         "x.x...x.x.x...x.", "....x.......x...", "x.x.x.x.x.x.x.x.", "R.RR.R.RR.RR.R.R", "x..x..x..x..x.x.", 0, nullptr},
        {23, "Halftime Lounge", true, 92, 2, 65, 4, 32, {"Bbmaj7", "Gm7", "Cm7", "F7"},
         "D5:3 F5:3 A5:6 G5:4|Bb5:4 A5:2 G5:2 D5:8|Eb5:3 G5:3 Bb5:6 A5:4|C6:4 A5:2 F5:2 Eb5:8",
         "x.......x.......", "....x.......x...", "x..x..x..x..x..x", "R...F...R...r...", "..x...x...x...x.", 0, nullptr},
        {24, "Scoreboard Anthem", true, 116, 2, 62, 48, 38, {"G", "D", "Em", "C", "G", "D", "C", "D"},
         "B5:4 D6:4 G6:4 F#6:4|F#6:4 E6:4 D6:8|E6:4 D6:4 B5:4 G5:4|C6:4 B5:4 A5:8|"
         "B5:4 D6:4 G6:4 B6:4|A6:4 F#6:4 D6:8|E6:4 G6:4 E6:4 C6:4|D6:8 F#6:8",
         "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "R.R.r.R.R.R.F.R.", "x...x...x...x...", 0, nullptr},
        {25, "Inferno", true, 150, 2, 30, 81, 38, {"Dm", "Bb", "C", "A", "Dm", "Bb", "Gm", "A7"},
         "D6:2 D6:2 A5:2 D6:2 F6:4 E6:4|D6:2 Bb5:2 F5:2 Bb5:2 D6:8|C6:2 E6:2 G6:2 E6:2 C6:4 G5:4|A5:2 C#6:2 E6:2 A6:2 G6:4 E6:4|"
         "F6:2 E6:2 D6:2 A5:2 D6:4 F6:4|Bb6:4 A6:4 F6:8|G6:2 F6:2 D6:2 Bb5:2 G5:8|A5:4 C#6:4 E6:4 A6:4",
         "x.x.x.x.x.x.x.x.", "....x.......x...", "xxxxxxxxxxxxxxxx", "RRRRrRRRRRRRrRRR", "x..x..x.x..x..x.", 0, nullptr},
    };
    return s;
}

int note_number(const std::string& n) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    std::size_t i = 1;
    int v = base.at(n[0]);
    if (n[i] == '#') v += 1, ++i;
    else if (n[i] == 'b') v -= 1, ++i;
    return v + 12 * (std::stoi(n.substr(i)) + 1);
}

// Root (0-11) and intervals of a chord name.
std::pair<int, std::vector<int>> chord(const std::string& c) {
    std::string root = c.substr(0, c.size() > 1 && (c[1] == '#' || c[1] == 'b') ? 2 : 1);
    std::string q = c.substr(root.size());
    const int r = note_number(root + "4") - 60;
    if (q == "m") return {r, {0, 3, 7}};
    if (q == "7") return {r, {0, 4, 7, 10}};
    if (q == "m7") return {r, {0, 3, 7, 10}};
    if (q == "maj7") return {r, {0, 4, 7, 11}};
    return {r, {0, 4, 7}};
}

struct Event {
    double beat;  // in sixteenth steps
    int channel, key, velocity;  // velocity 0 = note off
    bool operator<(const Event& o) const {
        if (beat != o.beat) return beat < o.beat;
        return velocity < o.velocity;  // offs first
    }
};

void note(std::vector<Event>& ev, double at, double len, int ch, int key, int vel) {
    ev.push_back({at, ch, key, vel});
    ev.push_back({at + len, ch, key, 0});
}

// Every note of the song, `times` passes of its whole form.
std::vector<Event> events(const Score& s, int times) {
    std::vector<Event> ev;
    std::vector<std::vector<std::pair<std::string, int>>> lead_bars;
    {
        std::stringstream bars(s.lead);
        std::string bar;
        while (std::getline(bars, bar, '|')) {
            std::stringstream toks(bar);
            std::string t;
            lead_bars.emplace_back();
            while (toks >> t) {
                const auto c = t.find(':');
                lead_bars.back().push_back({t.substr(0, c), std::stoi(t.substr(c + 1))});
            }
        }
    }
    const int bars = static_cast<int>(s.chords.size()) * s.passes;
    for (int pass = 0; pass < times; ++pass)
        for (int b = 0; b < bars; ++b) {
            const double at = (pass * bars + b) * 16.0;
            const auto [root, iv] = chord(s.chords[static_cast<std::size_t>(b) % s.chords.size()]);
            const int r = root + s.transpose;
            for (int k = 0; k < 16; ++k) {
                const double t = at + k;
                auto hit = [&](const char* p) { return p[k] == 'x' ? 100 : p[k] == 'o' ? 60 : 0; };
                if (int v = hit(s.kick)) note(ev, t, 1, 9, 36, v + 10);
                if (int v = hit(s.snare)) note(ev, t, 1, 9, 38, v);
                if (int v = hit(s.hats)) note(ev, t, 1, 9, 42, v - 25);
                const char bc = s.bass[k];
                if (bc != '.') {
                    const int key = 36 + (r + 12) % 12 + (bc == 'r' ? 12 : 0) + (bc == 'F' ? 7 : 0);
                    note(ev, t, 1.8, 1, key, 105);
                }
                if (s.stabs[k] == 'x')
                    for (int i : iv) note(ev, t, 3.5, 2, 60 + (r + 12) % 12 + i - ((r + 12) % 12 > 6 ? 12 : 0), 72);
            }
            if (b == 0 && pass == 0) note(ev, at, 4, 9, 49, 110);  // a crash to open
            if (b % 8 == 7) note(ev, at + 12, 1, 9, 45, 90), note(ev, at + 14, 1, 9, 50, 95);  // a fill
            double step = at;
            for (const auto& [n, len] : lead_bars[static_cast<std::size_t>(b) % lead_bars.size()]) {
                if (n != "r") note(ev, step, len * 0.92, 0, note_number(n) + s.transpose, 96);
                step += len;
            }
        }
    if (s.ending) {
        const double at = times * bars * 16.0;
        const auto [root, iv] = chord(s.ending);
        note(ev, at, 24, 1, 36 + (root + 12) % 12, 110);
        for (int i : iv) note(ev, at, 24, 2, 60 + (root + 12) % 12 + i, 90);
        note(ev, at, 24, 0, 72 + (root + 12) % 12, 96);
        note(ev, at, 4, 9, 49, 120);
        note(ev, at, 1, 9, 36, 120);
    }
    std::sort(ev.begin(), ev.end());
    return ev;
}

std::vector<int16_t> render(const Score& s, const std::string& soundfont) {
    fluid_settings_t* set = new_fluid_settings();
    fluid_settings_setnum(set, "synth.sample-rate", MUSIC_RATE);
    fluid_settings_setint(set, "synth.cpu-cores", 1);
    fluid_settings_setint(set, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(set, "synth.gain", 0.4);
    fluid_synth_t* syn = new_fluid_synth(set);
    if (!syn || fluid_synth_sfload(syn, soundfont.c_str(), 1) == FLUID_FAILED) {
        if (syn) delete_fluid_synth(syn);
        delete_fluid_settings(set);
        throw std::runtime_error("FluidSynth cannot load the soundfont " + soundfont);
    }
    fluid_synth_program_change(syn, 0, s.lead_prog);
    fluid_synth_program_change(syn, 1, s.bass_prog);
    fluid_synth_program_change(syn, 2, s.chord_prog);
    fluid_synth_cc(syn, 0, 7, 100), fluid_synth_cc(syn, 1, 7, 110), fluid_synth_cc(syn, 2, 7, 70);
    fluid_synth_cc(syn, 0, 91, 40), fluid_synth_cc(syn, 2, 91, 60);

    const int times = s.loops ? 2 : 1;
    const std::vector<Event> ev = events(s, times);
    const double samples_per_step = MUSIC_RATE * 60.0 / s.bpm / 4;
    const int bars = static_cast<int>(s.chords.size()) * s.passes;
    const std::size_t loop = static_cast<std::size_t>(std::lround(bars * 16 * samples_per_step));
    const std::size_t total = s.loops ? 2 * loop : loop + static_cast<std::size_t>((s.ending ? 24 : 0) * samples_per_step + MUSIC_RATE * 1.5);
    std::vector<float> L(total), R(total);
    std::size_t pos = 0, e = 0;
    while (pos < total) {
        while (e < ev.size() && static_cast<std::size_t>(std::lround(ev[e].beat * samples_per_step)) <= pos) {
            const Event& x = ev[e++];
            if (x.velocity) fluid_synth_noteon(syn, x.channel, x.key, std::min(127, x.velocity));
            else fluid_synth_noteoff(syn, x.channel, x.key);
        }
        std::size_t next = total;
        if (e < ev.size()) next = std::min(next, static_cast<std::size_t>(std::lround(ev[e].beat * samples_per_step)));
        const std::size_t n = std::max<std::size_t>(1, std::min<std::size_t>(next - pos, 512));
        fluid_synth_write_float(syn, static_cast<int>(n), L.data() + pos, 0, 1, R.data() + pos, 0, 1);
        pos += n;
    }
    delete_fluid_synth(syn);
    delete_fluid_settings(set);

    Signal mono(s.loops ? loop : total);
    const std::size_t from = s.loops ? loop : 0;
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (L[from + i] + R[from + i]);
    if (!s.loops) {
        trim(mono, 0.002, 0.05, MUSIC_RATE);
        attack_release(mono, 0, 0.3, MUSIC_RATE);
    }
    return to_pcm(mono, 0.89);
}

std::string key_of(const Score& s, const std::string& soundfont) {
    std::ostringstream k;
    k << "song-v3|" << s.number << '|' << s.bpm << '|' << s.passes << '|' << s.lead_prog << ',' << s.chord_prog << ','
      << s.bass_prog << '|' << s.lead << '|' << s.kick << s.snare << s.hats << s.bass << s.stabs << '|' << s.transpose
      << '|' << (s.ending ? s.ending : "") << '|' << s.loops;
    for (const char* c : s.chords) k << ',' << c;
    std::error_code ec;
    k << '|' << soundfont << '|' << std::filesystem::file_size(soundfont, ec) << '|' << FLUIDSYNTH_VERSION;
    uint64_t h = 1469598103934665603ull;
    for (char c : k.str()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

const std::vector<SongInfo>& songs() {
    static const std::vector<SongInfo> v = [] {
        std::vector<SongInfo> out;
        for (const Score& s : scores()) out.push_back({s.number, s.title, s.loops});
        return out;
    }();
    return v;
}

std::vector<int16_t> song_samples(const SongInfo& info, const std::string& soundfont, const std::string& cache_dir) {
    const Score& s = *std::find_if(scores().begin(), scores().end(), [&](const Score& x) { return x.number == info.number; });
    const std::filesystem::path p = std::filesystem::path(cache_dir) / "music" / (key_of(s, soundfont) + ".pcm");
    if (!cache_dir.empty() && std::filesystem::exists(p)) {
        std::ifstream f(p, std::ios::binary);
        std::vector<int16_t> v(std::filesystem::file_size(p) / 2);
        f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * 2));
        if (f) return v;
    }
    std::vector<int16_t> v = render(s, soundfont);
    if (!cache_dir.empty()) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * 2));
    }
    return v;
}

}  // namespace snd
