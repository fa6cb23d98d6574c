// The game's songs: note lists (drums, bass, comping, pad and lead, in
// sections) rendered with FluidSynth and a General MIDI soundfont at
// 22,050 Hz, for the music files of the MUSIC folder.
#pragma once
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace snd {

struct SongInfo {
    int number;  // the file SONG_0NN.PCM
    const char* title;
    bool loops;
};
const std::vector<SongInfo>& songs();

// The song's samples, mono 16-bit at 22,050 Hz. A looping song is one
// whole pass of its form, rendered after a lead-in of its last bars so
// that the notes still ringing from the end of the loop sound at its
// start; it leaves and starts at silence, where the player's decoder
// starts again. Rendered once per input: kept under cache_dir by a key of
// the notes and the soundfont.
std::vector<int16_t> song_samples(const SongInfo& s, const std::string& soundfont, const std::string& cache_dir);

// Every song of songs(), rendered on worker threads from construction on;
// all() waits for them and gives them in songs() order.
class SongRenders {
public:
    SongRenders(const std::string& soundfont, const std::string& cache_dir);
    ~SongRenders();
    SongRenders(const SongRenders&) = delete;
    SongRenders& operator=(const SongRenders&) = delete;
    const std::vector<std::vector<int16_t>>& all();

private:
    std::vector<std::vector<int16_t>> pcm_;
    std::vector<std::string> errors_;
    std::vector<std::thread> threads_;
};

}  // namespace snd
