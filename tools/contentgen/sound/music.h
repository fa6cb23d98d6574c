// The game's songs: note lists (drums, bass, chords, lead) rendered with
// FluidSynth and a General MIDI soundfont at 22,050 Hz, for the music files
// of the MUSIC folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

struct SongInfo {
    int number;  // the file SONG_0NN.PCM
    const char* title;
    bool loops;
};
const std::vector<SongInfo>& songs();

// The song's samples, mono 16-bit at 22,050 Hz. A looping song is one
// whole pass of its loop, taken from a second pass so that the notes still
// ringing from the end of the loop sound at its start. Rendered once per
// input: kept under cache_dir by a key of the notes and the soundfont.
std::vector<int16_t> song_samples(const SongInfo& s, const std::string& soundfont, const std::string& cache_dir);

}  // namespace snd
