/*
 * Turns a built-in table of scores into 16-bit PCM songs. song_samples first looks for a cached
 * rendering under a hash of the score, and otherwise has events() unroll the form into timed
 * note-ons and note-offs, which render() plays through FluidSynth, mixes to mono, equalises and
 * levels. SongRenders does this for the whole table on a few threads. The threads share the
 * read-only score table and one lock, held while a synthesizer is set up or taken down. Its
 * results are ready once all() has joined the threads.
 */
#include "tools/contentgen/sound/music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/contentgen/sound/synth.h"

namespace snd {

namespace {

// A song as note lists. A bar has `steps` steps (16 sixteenths in 4/4, 12
// in 3/4). The song is a form of sections; each section has its chords
// (one or two a bar, bars split by '|'), its lead written bar by bar
// ('|' between bars) as note:steps or r:steps, or, without one, a lead
// made from the chord tones on the section's rhythm, and its groove. The
// drum, bass and comping patterns are one bar of 'x' (hit), 'o' (soft
// hit) or '.'; the bass names R root, r root an octave up, F fifth,
// T third, S seventh (or octave). A note lasts until the next one, cut
// to the part's length factor.
struct Groove {
    const char* kick;
    const char* snare;
    const char* hats;
    const char* extra;  // a fourth drum (the song's extra_key), or nullptr
};

// A written lead wins over the rhythm when both are set. It may have fewer bars than the chords
// and then starts over: in song 13, section A lays four lead bars twice over eight chords.
struct Section {
    char name;
    const char* chords;
    const char* lead;    // written lead, or nullptr
    const char* rhythm;  // the made lead's onsets when there is no written one
    int groove;          // index into the song's grooves; -1 no drums
    // These let one section silence a part. The pad also needs the song's pad_prog to be 0 or
    // more, so true alone does not bring it in.
    bool bass = true, comp = true, pad = true;
};

// The song's own mix, what sets its sound apart from the others': the
// parts' volumes (MIDI volume, 0-127; the cymbals are the hi-hats and
// crashes), then a master EQ of a high-pass under the bass (0: none) and
// two broad bands raised or cut.
struct Band {
    // A gain of 0 dB skips the filter, so an empty {} in the table means no band here.
    double freq, gain_db;
};
// The tables fill Mix and Score by position, so a field added in the middle shifts the values
// after it in each row.
struct Mix {
    // Sent as controller 7 on each part's channel. The cymbals have a channel of their own so that
    // they can be balanced against the other drums.
    int lead, bass, comp, pad, drums, cymbals;
    double high_pass;
    Band a, b;
};

// A new field that changes the sound must also go into key_of, or a cached rendering of the old
// sound would still be found.
struct Score {
    int number;
    const char* title;
    // Decides how render() ends the song: a loop gets a lead-in and exactly the form's length, a
    // one-shot gets time to ring out and is then trimmed.
    bool loops;
    // The tempo counts quarter notes of four steps in either metre. At 120 bpm a step lasts 60 /
    // 120 / 4 = 0.125 s, and a 12-step bar is three beats.
    int bpm, steps;
    double swing;  // delay of the off sixteenths (in 4/4) or off eighths, in steps
    int kit;       // drum kit program (bank 128)
    // Keys on the drum channels, where the key picks the instrument and not a pitch. Transposing
    // leaves them alone.
    int snare_key, hat_key, extra_key;
    int lead_prog, comp_prog, bass_prog, pad_prog;  // pad -1: none
    int lead_octave, comp_octave, bass_octave;     // octave shifts from C5, C4, C2
    const char* bass;
    // Multiplies the gap to the next onset: with 0.45, a bass note two steps before the next one
    // sounds for 0.9 of a step.
    double bass_len;
    const char* comp;
    double comp_len;
    bool arpeggio;  // the comping plays one chord tone a hit, upward
    std::vector<Groove> grooves;
    std::vector<Section> sections;
    const char* form;
    // In semitones, added to the chord roots and the written lead. It must not go below -12, as
    // the root arithmetic adds just one octave before taking the remainder.
    int transpose;
    const char* ending;  // a one-shot's last chord, held
    Mix mix;
};

// The static table is built once, on first use, and C++ makes other threads wait for that. It
// stays unchanged afterwards, so the song threads may read it together and keep references into
// it.
const std::vector<Score>& scores() {
    // Kits: 0 standard, 8 room, 16 power, 24 electronic, 25 analogue, 32 jazz, 40 brush, 48 orchestra.
    // The mixes keep the songs' spectra apart (the generator refuses two
    // alike): lead-forward songs, hi-hats up front in the funk and the
    // vibraphone song, a lighter bottom in the synth and rock songs.
    static const std::vector<Score> s = {
        {1, "Skyline Rush", true, 126, 16, 0, 25, 39, 42, 46, 81, 82, 38, -1, 1, 0, 0,
         "R.r.R.r.R.r.R.r.", 0.45, "x.x.x.x.x.x.x.x.", 0.9, true,
         {{"x...x...x...x...", "....x.......x...", "..x...x...x...x.", nullptr},
          {"x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxx", "..x...x...x...x."},
          {"x.......x.......", "................", "..x...x...x...x.", nullptr}},
         {{'A', "Em|C|G|D|Em|C|Am|B",
           "E5:3 G5:3 B5:2 A5:4 G5:4|E5:2 r:2 E5:2 G5:2 C6:4 B5:4|D5:3 G5:3 B5:2 D6:4 B5:4|A5:4 F#5:4 D5:4 r:4|"
           "E5:3 G5:3 B5:2 E6:4 D6:4|C6:2 B5:2 A5:2 G5:2 E5:8|A5:3 C6:3 E6:2 D6:4 C6:4|B5:6 A5:2 F#5:4 D#5:4", nullptr, 0},
          {'B', "C|D|Bm|Em|C|D|B|B", nullptr, "x..x..x...x.x...", 1},
          {'C', "Am|Em|Am|B", nullptr, "x.......x.......", 2, true, true, true}},
         "AABACA", 0, nullptr, {113, 81, 69, 67, 82, 127, 0, {500, -1.5}, {}}},
        {3, "Champions Rise", false, 96, 16, 0, 48, 38, 53, 47, 61, 48, 47, -1, 0, 0, 1,
         "R.......F.......", 0.9, "x...x...x...x...", 0.95, false,
         {{"x.......x.......", "............oooo", "................", "x..............."}},
         {{'A', "C|F|G|C|Am|F|G|C",
           "C5:4 E5:4 G5:8|A5:4 G5:4 F5:8|G5:4 B5:4 D6:8|C6:16|E5:4 A5:4 C6:8|F5:4 A5:4 C6:8|D6:4 B5:4 G5:4 B5:4|C6:16", nullptr, 0}},
         "A", 0, "C", {119, 110, 72, 70, 112, 112, 0, {}, {}}},
        {5, "Tip-Off Groove", true, 108, 16, 0.35, 0, 38, 42, 39, 59, 7, 36, -1, 0, 0, 0,
         "R..r..R.F..R.r..", 0.4, "..x...x.o.x...x.", 0.35, false,
         {{"x..x..x...x.....", "....x.......x..o", "xoxoxoxoxoxoxoxo", nullptr},
          {"x..x..x...x..x..", "....x.......x...", "xoxoxoxoxoxoxoxo", "....x.......x..."}},
         {{'A', "Dm7|G7|Dm7|G7|Bbmaj7|A7|Dm7|A7",
           "D5:2 F5:2 A5:2 r:2 C6:2 A5:2 r:4|B5:3 A5:3 G5:2 F5:4 r:4|D5:2 F5:2 A5:2 r:2 D6:4 C6:4|B5:2 A5:2 G5:4 r:8|"
           "D6:4 C6:2 A5:2 F5:4 r:4|E5:2 G5:2 C#6:4 A5:4 r:4|F5:2 A5:2 D6:4 C6:2 A5:2 F5:4|E5:4 C#5:4 A4:4 r:4", nullptr, 0},
          {'B', "Gm7|C7|Fmaj7|Bbmaj7|Em7|A7|Dm7|Dm7", nullptr, ".x.x..x..x.x....", 1}},
         "AABABB", 0, nullptr, {119, 110, 72, 70, 112, 112, 0, {1400, -3}, {}}},
        {7, "Build Your Baller", true, 84, 16, 0.5, 8, 37, 42, 54, 11, 4, 32, -1, 0, 0, 0,
         "R.....F...R..r..", 0.8, "x.........x.....", 0.9, false,
         {{"x.......x.x.....", "....x.......x...", "................", nullptr},
          {"x.....x...x.....", "....x.......x...", "..x...x...x...x.", "x.x.x.x.x.x.x.x."}},
         {{'A', "Fmaj7|Em7|Dm7|Cmaj7",
           "A5:4 G5:2 E5:2 C5:8|G5:4 E5:2 D5:2 B4:8|F5:4 E5:2 C5:2 A4:4 C5:4|E5:12 r:4", nullptr, 0},
          {'B', "Bbmaj7|Am7|Gm7|Cmaj7", nullptr, "x..x....x.x.....", 1},
          {'C', "Dm7|G7|Cmaj7|Am7", nullptr, "....x.x.....x...", 0}},
         "AABACA", 0, nullptr, {88, 96, 63, 61, 98, 127, 0, {8000, 4.5}, {2800, -4.5}}},
        {11, "Buy In Now", true, 150, 16, 0, 16, 38, 46, 49, 29, 30, 34, -1, 0, -1, 0,
         "RRRRRRRRRRRRRRRR", 0.8, "x.x.x.x.x.x.x.x.", 0.9, false,
         {{"x.x...x.x.x...x.", "....x.......x...", "x.x.x.x.x.x.x.x.", nullptr},
          {"x...x...x...x...", "..x...x...x...x.", "x...x...x...x...", "x..............."}},
         {{'A', "Am|F|G|E|Am|F|G|E7",
           "A5:2 A5:2 C6:2 A5:2 E6:4 D6:4|C6:2 C6:2 A5:2 F5:2 A5:8|B5:2 B5:2 D6:2 B5:2 G5:4 B5:4|G#5:4 B5:4 E6:8|"
           "A5:2 E5:2 A5:2 C6:2 E6:4 A6:4|F6:2 E6:2 D6:2 C6:2 A5:8|G5:2 B5:2 D6:2 G6:2 F6:4 D6:4|E6:4 D6:4 B5:4 G#5:4", nullptr, 0},
          {'B', "F|G|Am|Am|F|G|E|E", nullptr, "x.x.x...x.x.x...", 1}},
         "AABAB", 0, nullptr, {127, 108, 71, 69, 85, 110, 60, {120, -4.5}, {}}},
        {13, "Pick Your Play", true, 96, 16, 0.25, 0, 37, 42, 75, 12, 17, 33, -1, 0, 0, 0,
         "R.....R.F.....r.", 0.6, "....x.......x...", 0.3, false,
         {{"........x.......", "........x.......", "x.x.x.x.x.x.x.x.", "..x..x....x..x.."},
          {"x.......x.......", "....x.......x...", "..x...x...x...x.", "..x..x....x..x.."}},
         {{'A', "C|Am|F|G|C|Am|Dm|G7",
           "E5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C6:4|E5:2 A5:2 C6:2 A5:2 E5:2 A5:2 C6:4|F5:2 A5:2 C6:2 A5:2 F5:2 A5:2 D6:4|"
           "G5:2 B5:2 D6:2 B5:2 G5:4 r:4", nullptr, 0},
          {'B', "F|G|Em|Am|F|G|C|C", nullptr, "x...x.x.....x...", 1}},
         "AABBA", 0, nullptr, {100, 110, 72, 70, 112, 112, 0, {}, {2000, -1.5}}},
        {14, "Halftime Funk", true, 100, 16, 0.4, 0, 38, 42, 39, 66, 28, 36, -1, -1, 0, 0,
         "R.r..R..R.r.F.r.", 0.45, "x.......x..x....", 0.25, false,
         {{"x..x....x.x..x..", "....x.......x...", "x.xxx.xxx.xxx.xx", "....x.......x..."},
          {"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", nullptr}},
         {{'A', "E7|E7|A7|A7|E7|B7|A7|E7",
           "E5:2 G5:2 A5:2 B5:2 r:2 D6:2 B5:4|E5:2 r:2 G5:2 E5:2 D5:4 r:4|A5:2 C6:2 D6:2 E6:2 r:2 G6:2 E6:4|A5:4 G5:2 E5:2 r:8|"
           "B5:2 D6:2 E6:4 D6:2 B5:2 A5:4|F#5:2 A5:2 B5:4 D#6:8|A5:2 G5:2 E5:2 D5:2 E5:8|E5:4 r:12", nullptr, 0},
          {'B', "A7|A7|E7|E7|B7|A7|E7|B7", nullptr, "x.x...x...x.x...", 1}},
         "AABAB", 0, nullptr, {88, 96, 63, 61, 98, 127, 0, {700, -3}, {2800, -1.5}}},
        {18, "Final Horn", false, 76, 16, 0, 48, 38, 53, 47, 71, 46, 42, 52, 0, 0, 1,
         "R.......R.......", 0.95, "x.x.x.x.x.x.x.x.", 0.9, true,
         {{"x...............", "................", "................", "x..............."}},
         {{'A', "Am|F|Dm|E", "E5:4 C5:4 A4:8|F5:4 C5:4 A4:8|D5:4 F5:4 A5:4 F5:4|E5:4 G#5:4 B5:8", nullptr, 0}},
         "A", 0, "A", {119, 110, 72, 70, 112, 112, 0, {}, {2000, 4.5}}},
        {19, "Opening Bell", false, 132, 16, 0, 48, 38, 53, 47, 14, 48, 58, -1, 0, 0, 0,
         "R.......R.......", 0.9, "x.......x.......", 0.9, false,
         {{"x.......x.......", "....o.......o...", "................", nullptr}},
         {{'A', "G|A|B|E",
           "D5:2 G5:2 B5:2 D6:2 B5:4 G5:4|E5:2 A5:2 C#6:2 E6:2 C#6:4 A5:4|F#5:2 B5:2 D#6:2 F#6:2 D#6:4 B5:4|E6:8 G#6:8", nullptr, 0}},
         "A", 0, "E", {100, 110, 66, 70, 112, 112, 0, {}, {}}},
        {21, "Overtime Pressure", true, 140, 16, 0, 24, 38, 42, 39, 80, 45, 38, 50, 1, 0, -1,
         "R.RR.R.RR.RR.R.R", 0.5, "xxxxxxxxxxxxxxxx", 0.5, true,
         {{"x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", nullptr},
          {"x.x...x.x.x...x.", "....x.......x..x", "xxxxxxxxxxxxxxxx", "....x.......x..."}},
         {{'A', "Cm|Ab|Bb|G|Cm|Ab|Fm|G7",
           "G5:2 G5:2 Eb6:4 D6:2 C6:2 G5:4|Ab5:2 C6:2 Eb6:4 C6:4 Ab5:4|Bb5:2 D6:2 F6:4 D6:4 Bb5:4|B5:4 D6:4 G6:8|"
           "C6:2 Eb6:2 G6:4 F6:2 Eb6:2 C6:4|Ab5:2 C6:2 Eb6:2 Ab6:2 G6:8|F6:2 Eb6:2 C6:2 Ab5:2 F5:8|G5:4 B5:4 D6:4 F6:4", nullptr, 0},
          {'B', "Fm|Cm|Ab|G|Fm|Cm|Db|G", nullptr, "x.....x.....x...", 1},
          {'C', "Cm|Cm|Ab|G", nullptr, "x...............", -1, true, true, true}},
         "AABACB", 0, nullptr, {127, 108, 65, 69, 110, 110, 0, {}, {8000, 4.5}}},
        {23, "Halftime Lounge", true, 138, 12, 0, 40, 38, 51, 44, 73, 0, 32, -1, 0, 0, 0,
         "R...F...T...", 0.95, "....x...x...", 0.5, false,
         {{"x...........", "........o...", "x...x.x.x.x.", "....x......."}},
         {{'A', "Bbmaj7|Gm7|Cm7|F7|Bbmaj7|Gm7|Cm7|F7",
           "D5:4 F5:4 A5:4|Bb5:8 A5:4|G5:4 Eb5:4 C5:4|F5:12|D6:4 C6:4 Bb5:4|G5:8 F5:4|Eb5:4 G5:4 C6:4|A5:12", nullptr, 0},
          {'B', "Ebmaj7|Ebmaj7|Dm7|G7|Cm7|F7|Bbmaj7|F7", nullptr, "x...x.......", 0}},
         "AABAAB", 0, nullptr, {100, 85, 72, 70, 112, 122, 0, {}, {}}},
        {24, "Scoreboard Anthem", true, 112, 16, 0, 16, 39, 42, 49, 9, 52, 38, -1, 0, 0, -1,
         "R.R.R.R.R.R.R.R.", 0.85, "x.......x.......", 0.97, false,
         {{"x.......x.......", "....x.......x...", "................", nullptr},
          {"x.x.....x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "x..............."}},
         {{'A', "G|D|Em|C|G|D|C|D",
           "B5:4 D6:4 G6:4 F#6:4|F#6:4 E6:4 D6:8|E6:4 D6:4 B5:4 G5:4|C6:4 B5:4 A5:8|"
           "B5:4 D6:4 G6:4 B6:4|A6:4 F#6:4 D6:8|E6:4 G6:4 E6:4 C6:4|D6:8 F#6:8", nullptr, 0},
          {'B', "Em|C|G|D|Em|C|A|D", nullptr, "x...x...x.......", 1}},
         "AABAB", 0, nullptr, {100, 110, 72, 70, 103, 112, 0, {}, {}}},
        {25, "Inferno", true, 164, 16, 0, 16, 38, 42, 49, 84, 30, 34, -1, 0, -1, -1,
         "RRRRrRRRRRRRrRRR", 0.6, "x.xxx.x.xx.xx.x.", 0.5, false,
         {{"x.x.x.x.x.x.x.x.", "....x.......x...", "x...x...x...x...", nullptr},
          {"xxxxxxxxxxxxxxxx", "....x.......x...", "x.x.x.x.x.x.x.x.", "x..............."}},
         {{'A', "Dm|Bb|C|A|Dm|Bb|Gm|A7",
           "D6:2 D6:2 A5:2 D6:2 F6:4 E6:4|D6:2 Bb5:2 F5:2 Bb5:2 D6:8|C6:2 E6:2 G6:2 E6:2 C6:4 G5:4|A5:2 C#6:2 E6:2 A6:2 G6:4 E6:4|"
           "F6:2 E6:2 D6:2 A5:2 D6:4 F6:4|Bb6:4 A6:4 F6:8|G6:2 F6:2 D6:2 Bb5:2 G5:8|A5:4 C#6:4 E6:4 A6:4", nullptr, 0},
          {'B', "Gm|Dm|Gm|A|Bb|C|Dm|A", nullptr, "x.x.x.x.x...x...", 1}},
         "AABABA", 0, nullptr, {127, 108, 71, 69, 101, 110, 0, {500, -4.5}, {2800, 1.5}}},
    };
    return s;
}

// MIDI number of a name made of a letter, an optional # or b, and an octave. C4 is 0 + 12 * 5 = 60
// and F#5 is 5 + 1 + 12 * 6 = 78. A letter outside A to G or a missing octave throws.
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
    // The root takes two characters only when the second is an accidental: "Bbmaj7" splits into
    // "Bb" and "maj7", but "Bm" into "B" and "m".
    std::string root = c.substr(0, c.size() > 1 && (c[1] == '#' || c[1] == 'b') ? 2 : 1);
    std::string q = c.substr(root.size());
    // The added 12 keeps the remainder from going negative: Cb4 is 59, which gives -1 + 12 = 11.
    const int r = (note_number(root + "4") - 60 + 12) % 12;
    if (q == "m") return {r, {0, 3, 7}};
    if (q == "7") return {r, {0, 4, 7, 10}};
    if (q == "m7") return {r, {0, 3, 7, 10}};
    if (q == "maj7") return {r, {0, 4, 7, 11}};
    // Any other suffix, or none, gives the major triad.
    return {r, {0, 4, 7}};
}

// An empty string gives no parts, and a separator at the very end adds none. Doubled separators do
// give empty parts, which the readers of lead tokens skip.
std::vector<std::string> split_at(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// One note-on or note-off. A note is two separate events, which sorting may move apart.
struct Event {
    double beat;  // in steps
    int channel, key, velocity;  // velocity 0 = note off
    bool operator<(const Event& o) const {
        if (beat != o.beat) return beat < o.beat;
        // A note may end on the very step where the same key starts again, as hi-hats on
        // successive steps do. With the off sorted last, it would release the new note instead of
        // the old one.
        return velocity < o.velocity;  // offs first
    }
};

// Every song is stored at an RMS of MUSIC_RMS_DB dBFS unless its peak
// would pass MUSIC_PEAK first.
constexpr double MUSIC_RMS_DB = -16.5, MUSIC_PEAK = 0.89;

// These are zero-based MIDI channels. 9 is the standard drum channel; 10 is melodic by default,
// and render() switches it to drums for the cymbals.
constexpr int LEAD = 0, BASS = 1, COMP = 2, PAD = 3, DRUMS = 9, CYMBALS = 10;

// Clamping to at least 1 matters because velocity 0 means note-off in this list.
void note(std::vector<Event>& ev, double at, double len, int ch, int key, int vel) {
    ev.push_back({at, ch, key, std::clamp(vel, 1, 127)});
    ev.push_back({at + len, ch, key, 0});
}

// Steps from onset k of a pattern to the next onset (or the bar's end).
int gap_after(const char* p, int k, int steps) {
    // Any character but '.' counts as an onset. In "R...F...T..." the gap from step 0 is 4, and
    // from step 8 it is also 4, ending at the bar line: a note is not carried into the next bar.
    int j = k + 1;
    while (j < steps && p[j] == '.') ++j;
    return j - k;
}

// A pattern is one bar long; a written lead bar fills its bar.
void check_score(const Score& s) {
    // events() indexes the patterns up to the bar's step count without looking for the end of the
    // string, so a short one must be stopped here. A null pattern passes, as it means the part is
    // absent.
    auto bar = [&](const char* p, const char* what) {
        if (p && std::string(p).size() != static_cast<std::size_t>(s.steps))
            throw std::runtime_error(std::string("song ") + s.title + ": " + what + " is not one bar long");
    };
    bar(s.bass, "the bass"), bar(s.comp, "the comping");
    for (const Groove& g : s.grooves) bar(g.kick, "a kick"), bar(g.snare, "a snare"), bar(g.hats, "a hi-hat"), bar(g.extra, "a drum");
    for (const Section& x : s.sections) {
        bar(x.rhythm, "a lead rhythm");
        if (!x.lead) continue;
        for (const std::string& b : split_at(x.lead, '|')) {
            // The steps of notes and rests add up to the bar: "A5:4 F#5:4 D5:4 r:4" makes 16. A
            // wrong sum would leave a hole or run into the following bar's lead.
            int n = 0;
            for (const std::string& t : split_at(b, ' '))
                if (!t.empty()) n += std::stoi(t.substr(t.find(':') + 1));
            if (n != s.steps) throw std::runtime_error(std::string("song ") + s.title + ": a lead bar is not one bar long");
        }
    }
}

// Every note of the song's form, from step 0.
std::vector<Event> events(const Score& s, double& length) {
    // This has to come first, as the loops below rely on the lengths it checks.
    check_score(s);
    std::vector<Event> ev;
    const int S = s.steps;
    // Delays the second of each pair of sixteenths in 4/4, or of each pair of eighths in 3/4. With
    // a swing of 0.5, step 3 of a 16-step bar is played at 3.5, while steps 2 and 4 stay put.
    auto swung = [&](int k) { return (S == 16 ? k % 2 == 1 : k % 4 == 2) ? s.swing : 0.0; };
    std::map<char, const Section*> by_name;
    for (const Section& sec : s.sections) by_name[sec.name] = &sec;
    // Start of the current bar in steps, running on through the whole form and ending as its
    // length.
    double at = 0;
    // Seeding from the song's number gives the same made leads on each run. The seed is not reset
    // between sections, so a repeated section can get a different tune; unsigned arithmetic makes
    // the overflow well defined.
    uint32_t seed = static_cast<uint32_t>(s.number) * 7919u;
    bool first = true;
    for (const char* f = s.form; *f; ++f) {
        const Section& sec = *by_name.at(*f);
        const std::vector<std::string> bars = split_at(sec.chords, '|');
        std::vector<std::string> lead_bars;
        if (sec.lead) lead_bars = split_at(sec.lead, '|');
        // The made lead starts each section from C5, moved by the song's octave and transposition.
        int last_lead = 72 + 12 * s.lead_octave + s.transpose;
        for (std::size_t b = 0; b < bars.size(); ++b, at += S) {
            const std::vector<std::string> names = split_at(bars[b], ' ');
            // Spreads the bar's chords evenly over its steps. With two chords in 16 steps, step 7
            // gives 7 * 2 / 16 = 0, the first, and step 8 gives 1, the second.
            auto chord_at = [&](int k) { return chord(names[std::min<std::size_t>(names.size() - 1, std::size_t(k) * names.size() / S)]); };
            const bool last_bar = b + 1 == bars.size();
            // Drums: the groove, a crash where a section starts, a fill to end it.
            if (sec.groove >= 0) {
                const Groove& g = s.grooves.at(static_cast<std::size_t>(sec.groove));
                for (int k = 0; k < S; ++k) {
                    const double t = at + k + swung(k);
                    // A missing pattern gives 0, like a '.', so the callers need no null test of
                    // their own.
                    auto hit = [&](const char* p) { return p && p[k] == 'x' ? 100 : p && p[k] == 'o' ? 62 : 0; };
                    // The last four steps of a section's last bar.
                    const bool fill = last_bar && k >= S - 4;
                    if (int v = hit(g.kick)) note(ev, t, 1, DRUMS, 36, v + 10);
                    // The fill replaces the snare and plays on each of its four steps, whatever
                    // the pattern says: keys 48 and 45 in turn, at velocities 80, 86, 92 and 98.
                    if (fill) note(ev, t, 1, DRUMS, k % 2 ? 45 : 48, 80 + 6 * (k - S + 4));
                    else if (int v = hit(g.snare)) note(ev, t, 1, DRUMS, s.snare_key, v);
                    if (int v = hit(g.hats)) note(ev, t, 1, CYMBALS, s.hat_key, v - 28);
                    if (int v = hit(g.extra)) note(ev, t, 1, DRUMS, s.extra_key, v - 20);
                }
                // The opening of the song gets crash key 49 and later section starts get 57. A
                // section without a groove has no crash.
                if (b == 0) note(ev, at, 4, CYMBALS, first ? 49 : 57, 96);
            }
            for (int k = 0; k < S; ++k) {
                const auto [root, iv] = chord_at(k);
                const int r = root + s.transpose;
                const double t = at + k + swung(k);
                const char bc = s.bass[k];
                if (sec.bass && bc != '.') {
                    int off = 0;
                    if (bc == 'r') off = 12;
                    if (bc == 'F') off = 7;
                    // The chord's own third, so 3 semitones in a minor chord and 4 in a major one.
                    if (bc == 'T') off = iv.at(1);
                    // A triad has no seventh, so the octave stands in for it.
                    if (bc == 'S') off = iv.size() > 3 ? iv[3] : 12;
                    // The root is folded into the octave above C2 before the offset is added: A
                    // gives 36 + 9 = 45, and its fifth 52.
                    const int key = 36 + 12 * s.bass_octave + (r + 12) % 12 + off;
                    note(ev, t, gap_after(s.bass, k, S) * s.bass_len, BASS, key, bc == 'R' ? 108 : 96);
                }
                if (sec.comp && s.comp[k] != '.') {
                    // Roots above F# drop an octave, which keeps the comping chords close
                    // together: F# sits at 66 but G at 55, before the octave shift.
                    const int base = 60 + 12 * s.comp_octave + (r + 12) % 12 - ((r + 12) % 12 > 6 ? 12 : 0);
                    const double len = gap_after(s.comp, k, S) * s.comp_len;
                    const int vel = s.comp[k] == 'x' ? 76 : 56;
                    // The tone follows the step, not the count of hits. For a triad hit on steps
                    // 0, 2, 4 and 6 the tones are the root, the fifth, the third an octave up, and
                    // the root again.
                    if (s.arpeggio) note(ev, t, len, COMP, base + iv[static_cast<std::size_t>(k) % iv.size()] + (k / iv.size() % 2) * 12, vel);
                    else
                        for (int i : iv) note(ev, t, len, COMP, base + i, vel);
                }
            }
            // The pad holds the bar's first chord to just short of the bar line, so it is released
            // before the next bar's chord starts. A second chord in the bar does not change it.
            if (sec.pad && s.pad_prog >= 0) {
                const auto [root, iv] = chord_at(0);
                for (int i : iv) note(ev, at, S - 0.2, PAD, 60 + (root + s.transpose + 12) % 12 + i - 12, 52);
            }
            // The lead: as written, or from the chord tones on the rhythm.
            if (sec.lead) {
                double step = at;
                for (const std::string& tok : split_at(lead_bars[b % lead_bars.size()], ' ')) {
                    if (tok.empty()) continue;
                    const auto c = tok.find(':');
                    const std::string n = tok.substr(0, c);
                    const int len = std::stoi(tok.substr(c + 1));
                    // A rest only moves the position on.
                    if (n != "r") {
                        last_lead = note_number(n) + 12 * s.lead_octave + s.transpose;
                        // Holding 0.92 of the length leaves a small gap, so that a repeated pitch
                        // is heard as a new note. The swing goes by the position inside the bar.
                        note(ev, step + swung(static_cast<int>(step - at) % S), len * 0.92, LEAD, last_lead, 96);
                    }
                    step += len;
                }
            } else if (sec.rhythm) {
                for (int k = 0; k < S; ++k) {
                    if (sec.rhythm[k] != 'x') continue;
                    const auto [root, iv] = chord_at(k);
                    // The chord tone nearest a step or two from the last note.
                    seed = seed * 1103515245u + 12345u;
                    // About one move in three goes down. The draws use the high bits, since the
                    // low bits of such a generator repeat after a short cycle.
                    const int dir = (seed >> 16) % 3 == 0 ? -1 : 1;
                    // The aim lies 2 to 5 semitones from the last note.
                    const int aim = last_lead + dir * static_cast<int>(2 + (seed >> 20) % 4);
                    int best = last_lead, bd = 99;
                    for (int o = -2; o <= 2; ++o)
                        for (int i : iv) {
                            // Tries the chord tones over five octaves around the aim and passes
                            // over the last note itself. From 72 with the aim at 75 over a C
                            // chord, 76 wins at distance 1.
                            const int cand = 12 * (aim / 12 + o) + (root + s.transpose + i + 12) % 12;
                            if (std::abs(cand - aim) < bd && cand != last_lead) bd = std::abs(cand - aim), best = cand;
                        }
                    // The window is two octaves wide, so moving by octaves always lands inside it:
                    // a note lifted from just below the lower bound cannot pass the upper one.
                    const int lo = 64 + 12 * s.lead_octave + s.transpose, hi = 88 + 12 * s.lead_octave + s.transpose;
                    while (best > hi) best -= 12;
                    while (best < lo) best += 12;
                    last_lead = best;
                    note(ev, at + k + swung(k), gap_after(sec.rhythm, k, S) * 0.85, LEAD, best, k == 0 ? 100 : 88);
                }
            }
            first = false;
        }
    }
    // The length is taken before the ending, so a final chord starts right at it and is not
    // counted in it. render() makes room for that chord separately.
    length = at;
    if (s.ending) {
        const auto [root, iv] = chord(s.ending);
        const int r = (root + s.transpose + 12) % 12;
        // The closing chord is held for 24 steps, the same figure that render() adds to the song's
        // length.
        note(ev, at, 24, BASS, 36 + 12 * s.bass_octave + r, 110);
        for (int i : iv) note(ev, at, 24, COMP, 60 + r + i, 90);
        note(ev, at, 24, LEAD, 72 + 12 * s.lead_octave + r, 96);
        note(ev, at, 4, CYMBALS, 49, 120);
        note(ev, at, 1, DRUMS, 36, 120);
    }
    // render() walks this list once from front to back, so it must be in time order.
    std::sort(ev.begin(), ev.end());
    return ev;
}

// Setting a synthesizer up and taking it down happen one at a time (its
// first start fills shared tables, programs load samples into a cache the
// synthesizers share, and it draws on the C library's random numbers, as
// the speech does): only the rendering runs side by side.
std::vector<int16_t> render(const Score& s, const std::string& soundfont) {
    std::unique_lock<std::mutex> setup(c_random_lock());
    // Seeded under the lock, so another thread cannot draw from the same generator between the
    // seeding and the synthesizer's setup.
    std::srand(static_cast<unsigned>(s.number));
    fluid_settings_t* set = new_fluid_settings();
    fluid_settings_setnum(set, "synth.sample-rate", MUSIC_RATE);
    fluid_settings_setint(set, "synth.cpu-cores", 1);
    // Samples are loaded when a program is chosen, which is why the program changes below also
    // happen under the lock.
    fluid_settings_setint(set, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(set, "synth.chorus.active", 0);
    fluid_settings_setnum(set, "synth.gain", 0.4);
    fluid_synth_t* syn = new_fluid_synth(set);
    const int font = syn ? fluid_synth_sfload(syn, soundfont.c_str(), 1) : FLUID_FAILED;
    if (font == FLUID_FAILED) {
        // The synthesizer goes before the settings it was made from. The lock is released by its
        // destructor when the exception leaves.
        if (syn) delete_fluid_synth(syn);
        delete_fluid_settings(set);
        throw std::runtime_error("FluidSynth cannot load the soundfont " + soundfont);
    }
    fluid_synth_program_change(syn, LEAD, s.lead_prog);
    fluid_synth_program_change(syn, BASS, s.bass_prog);
    fluid_synth_program_change(syn, COMP, s.comp_prog);
    if (s.pad_prog >= 0) fluid_synth_program_change(syn, PAD, s.pad_prog);
    // The channel must be a drum channel before it is given a kit from bank 128.
    fluid_synth_set_channel_type(syn, CYMBALS, CHANNEL_TYPE_DRUM);
    for (int ch : {DRUMS, CYMBALS}) fluid_synth_program_select(syn, ch, font, 128, s.kit);
    const Mix& m = s.mix;
    // Controller 7 is the channel volume, and 91 below is the reverb send. The bass and drums are
    // left at the synthesizer's default send.
    fluid_synth_cc(syn, LEAD, 7, m.lead), fluid_synth_cc(syn, BASS, 7, m.bass), fluid_synth_cc(syn, COMP, 7, m.comp);
    fluid_synth_cc(syn, PAD, 7, m.pad), fluid_synth_cc(syn, DRUMS, 7, m.drums), fluid_synth_cc(syn, CYMBALS, 7, m.cymbals);
    fluid_synth_cc(syn, LEAD, 91, 40), fluid_synth_cc(syn, COMP, 91, 50), fluid_synth_cc(syn, PAD, 91, 70);
    setup.unlock();

    double steps = 0;
    std::vector<Event> ev = events(s, steps);
    // Kept as a fraction. Each event is rounded from its own absolute position, so rounding errors
    // do not pile up over the song.
    const double samples_per_step = MUSIC_RATE * 60.0 / s.bpm / 4;
    const std::size_t loop = static_cast<std::size_t>(std::lround(steps * samples_per_step));
    // A loop is rendered after a lead-in of its last two bars, so that the
    // notes ringing over the end of the loop sound at its start.
    double lead_in = 0;
    if (s.loops) {
        lead_in = 2.0 * s.steps;
        // The copies are gathered apart because adding to the event list while looping over it
        // would invalidate the loop. In a 64-step song, a note from 63 to 65 is copied to -1 to 1:
        // the first pass takes its start, the second its end, which lies past the loop.
        std::vector<Event> before;
        for (const Event& e : ev)
            if (e.beat >= steps - lead_in && e.beat < steps) before.push_back({e.beat - steps, e.channel, e.key, e.velocity});
        for (const Event& e : ev)
            if (e.velocity == 0 && e.beat >= steps && e.beat - steps < lead_in) before.push_back({e.beat - steps, e.channel, e.key, 0});
        ev.insert(ev.end(), before.begin(), before.end());
        // The copies have negative times but were appended at the back, so the list needs sorting
        // again.
        std::sort(ev.begin(), ev.end());
    }
    const std::size_t skip = static_cast<std::size_t>(std::lround(lead_in * samples_per_step));
    // A one-shot gets room for its held chord and 1.5 s more for the notes to die away.
    const std::size_t total = skip + (s.loops ? loop : loop + static_cast<std::size_t>((s.ending ? 24 : 0) * samples_per_step + MUSIC_RATE * 1.5));
    // Adding the lead-in brings the earliest copied event to sample 0 or later. A negative
    // position would become a huge number in the unsigned type.
    auto sample_of = [&](const Event& e) { return static_cast<std::size_t>(std::lround((e.beat + lead_in) * samples_per_step)); };
    std::vector<float> L(total), R(total);
    std::size_t pos = 0, e = 0;
    // Sends the events that are due, then renders up to the next one or for 512 samples, whichever
    // is less, so notes start on their exact sample. Events at or beyond the total are never sent.
    while (pos < total) {
        while (e < ev.size() && sample_of(ev[e]) <= pos) {
            const Event& x = ev[e++];
            if (x.velocity) fluid_synth_noteon(syn, x.channel, x.key, x.velocity);
            else fluid_synth_noteoff(syn, x.channel, x.key);
        }
        std::size_t next = total;
        if (e < ev.size()) next = std::min(next, sample_of(ev[e]));
        // The minimum of 1 makes sure the loop moves forward.
        const std::size_t n = std::max<std::size_t>(1, std::min<std::size_t>(next - pos, 512));
        fluid_synth_write_float(syn, static_cast<int>(n), L.data() + pos, 0, 1, R.data() + pos, 0, 1);
        pos += n;
    }
    // Taking the synthesizer down touches the shared sample cache, so the lock is needed again.
    setup.lock();
    delete_fluid_synth(syn);
    delete_fluid_settings(set);
    setup.unlock();

    // The EQ runs over the lead-in too, so that the loop starts with the
    // filters already carrying the music.
    Signal mono(total);
    for (std::size_t i = 0; i < total; ++i) mono[i] = 0.5f * (L[i] + R[i]);
    if (m.high_pass > 0) filter(mono, Filter::HighPass, m.high_pass, 0.707, MUSIC_RATE);
    for (const Band& b : {m.a, m.b})
        if (b.gain_db != 0) filter(mono, Filter::Peak, b.freq, 0.9, MUSIC_RATE, b.gain_db);
    // Removing the lead-in leaves exactly the loop's own length, and for a one-shot it removes
    // nothing.
    mono.erase(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(skip));
    if (s.loops) {
        // The player restarts its decoder from silence at the loop, so the
        // loop leaves and starts at silence: a few milliseconds each way.
        fade_edges(mono, 0.004, MUSIC_RATE);
    } else {
        // Trimming comes first, so that the release lies on the sound's final end.
        trim(mono, 0.002, 0.05, MUSIC_RATE);
        attack_release(mono, 0, 0.3, MUSIC_RATE);
    }
    // The songs share one loudness where their peaks allow.
    return to_pcm(mono, std::min(MUSIC_PEAK, std::pow(10.0, MUSIC_RMS_DB / 20) * peak(mono) / std::max(rms(mono), 1e-9)));
}

// Names the cache file after what shapes the sound: the score without its title, the soundfont and
// the FluidSynth version. Changes to events(), render() or their constants are not seen by it, so
// they call for a new "song-v5" prefix.
std::string key_of(const Score& s, const std::string& soundfont) {
    std::ostringstream k;
    k << "song-v5|" << s.number << '|' << s.loops << '|' << s.bpm << '|' << s.steps << '|' << s.swing << '|' << s.kit << ','
      << s.snare_key << ',' << s.hat_key << ',' << s.extra_key << '|' << s.lead_prog << ',' << s.comp_prog << ',' << s.bass_prog
      << ',' << s.pad_prog << '|' << s.lead_octave << s.comp_octave << s.bass_octave << '|' << s.bass << s.bass_len << '|'
      << s.comp << s.comp_len << s.arpeggio << '|' << s.form << '|' << s.transpose << '|' << (s.ending ? s.ending : "") << '|' << s.mix.lead << ',' << s.mix.bass << ','
      << s.mix.comp << ',' << s.mix.pad << ',' << s.mix.drums << ',' << s.mix.cymbals << ',' << s.mix.high_pass << ',' << s.mix.a.freq
      << ',' << s.mix.a.gain_db << ',' << s.mix.b.freq << ',' << s.mix.b.gain_db;
    // A null pattern is written as "-", because streaming a null pointer is undefined.
    auto str = [&](const char* p) { k << (p ? p : "-") << ','; };
    for (const Groove& g : s.grooves) str(g.kick), str(g.snare), str(g.hats), str(g.extra);
    for (const Section& x : s.sections) {
        k << x.name << x.groove << x.bass << x.comp << x.pad;
        str(x.chords), str(x.lead), str(x.rhythm);
    }
    // With an error code, a missing soundfont does not throw here; render() reports it when
    // loading fails.
    std::error_code ec;
    k << '|' << soundfont << '|' << std::filesystem::file_size(soundfont, ec) << '|' << FLUIDSYNTH_VERSION;
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in by xor and multiply. The cast makes the result the same whether plain
    // char is signed or not.
    for (char c : k.str()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Sixteen hex digits and the closing zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// The info must come from songs(), whose numbers are taken from the scores: the search result is
// used without testing for no match.
const Score& score_of(const SongInfo& info) {
    return *std::find_if(scores().begin(), scores().end(), [&](const Score& x) { return x.number == info.number; });
}

}  // namespace

// Keeps the order of the score table. SongRenders uses the index in this list for its results.
const std::vector<SongInfo>& songs() {
    static const std::vector<SongInfo> v = [] {
        std::vector<SongInfo> out;
        for (const Score& s : scores()) out.push_back({s.number, s.title, s.loops});
        return out;
    }();
    return v;
}

// An empty cache_dir turns off both reading and writing of the cache.
std::vector<int16_t> song_samples(const SongInfo& info, const std::string& soundfont, const std::string& cache_dir) {
    const Score& s = score_of(info);
    const std::filesystem::path p = std::filesystem::path(cache_dir) / "music" / (key_of(s, soundfont) + ".pcm");
    if (!cache_dir.empty() && std::filesystem::exists(p)) {
        std::ifstream f(p, std::ios::binary);
        // The file is bare samples in the machine's byte order with no header, so its size in
        // bytes halved is the sample count.
        std::vector<int16_t> v(std::filesystem::file_size(p) / 2);
        f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * 2));
        // A read that comes up short falls through to a new rendering, which then overwrites the
        // file.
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

// The result and error lists get their full size before a thread starts. Each thread writes only
// the elements of its own songs, so no lock is needed and nothing moves in memory.
SongRenders::SongRenders(const std::string& soundfont, const std::string& cache_dir) : pcm_(songs().size()), errors_(songs().size()) {
    // Each song has a synthesizer of its own, so they render side by side
    // and the bytes do not depend on how many run at once.
    const std::size_t n = songs().size();
    // hardware_concurrency() may return 0 when the count is unknown, and the clamp turns that into
    // one worker.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    for (std::size_t w = 0; w < workers; ++w)
        threads_.emplace_back([this, w, workers, n, soundfont, cache_dir] {
            // Each worker takes every workers-th song: with four workers and 13 songs, the first
            // gets indexes 0, 4, 8 and 12.
            for (std::size_t i = w; i < n; i += workers) {
                try {
                    pcm_[i] = song_samples(songs()[i], soundfont, cache_dir);
                } catch (const std::exception& e) {
                    // An exception leaving a thread would end the program, so its text is kept for
                    // all() to throw in the caller's thread.
                    errors_[i] = e.what();
                }
            }
        });
}

// The threads write into this object's members, and destroying a thread that was not joined ends
// the program, so destruction waits for the songs still rendering.
SongRenders::~SongRenders() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

// Waits for the songs, then throws the first error in song order if there is one. The joinable
// test lets it be called again, with the same outcome. The reference is valid as long as this
// object lives.
const std::vector<std::vector<int16_t>>& SongRenders::all() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    for (const std::string& e : errors_)
        if (!e.empty()) throw std::runtime_error(e);
    return pcm_;
}

}  // namespace snd
