// A music file of any bytes streamed as the music thread streams it, once
// or looping, through a few seconds of timer turns on the headless output;
// and the same bytes through both ADPCM decoders.
#include <vector>

#include "codec/adpcm.h"
#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "platform/audio/headless/headless_audio.h"
#include "shell/sound_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    static bool sound = snd_init() == 1;
    FUZZ_CHECK(sound);
    static HeadlessAudio* audio = headless_audio(sound_device.get());
    folder.clear();
    FuzzInput in(data, size);
    const int loop = in.take<std::uint8_t>() & 1;
    const auto song = in.rest();
    folder.write("SONG.PCM", song.data(), song.size());

    music_request(folder.path("SONG.PCM"), loop);
    for (int turn = 0; turn < 20; ++turn) {
        audio->render(kAudioRate / 10);
        folder.platform().advance_ms(kMusicPeriodMs);
        FUZZ_CHECK(music_write_pos < kMusicBufferBytes && music_write_pos % 4 == 0);
        FUZZ_CHECK(music_active == (music_file != nullptr ? 1 : 0));
        if (music_file) FUZZ_CHECK(music_file_left <= song.size() && music_file_size == song.size());
    }
    // An empty file is no file: nothing plays.
    if (song.empty()) FUZZ_CHECK(!music_active);
    music_stop();
    audio->clear_captured();

    std::vector<int16_t> out(song.size() * 4 + 1);
    AdpcmState music, effect;
    adpcm_decode_music(song.data(), out.data(), static_cast<uint32_t>(song.size()), music);
    adpcm_decode_upsample(song.data(), out.data(), static_cast<uint32_t>(song.size()), effect);
    FUZZ_CHECK(music.index >= 0 && music.index <= 88 && effect.index >= 0 && effect.index <= 88);
    return 0;
}
