// The generated sound content played by the real sound-call player and
// music stream of a booted game on the headless audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "codec/adpcm.h"
#include "content/sound_records.h"
#include "content/table_image.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/headless/headless_audio.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/data_store.h"
#include "shell/sound_calls.h"
#include "shell/sound_output.h"
#include "tests/harness/harness.h"

namespace {

constexpr u32 STEP_BYTES[8] = {8, 16, 16, 20, 20, 12, 8, 4};

// Runs one call on the player until its channel is idle (or `ticks` pass),
// checking that every play step it reaches plays its whole range out of
// the sample data: the buffer it lands on starts where a range of that
// many bytes must start, and the range lies inside "SND.bin".
int play_through(Addr rec, int ticks, int& plays) {
    const u32 channel = mem_u32(rec) & kSoundChannelMask;
    R[0] = rec;
    snd_call();
    EXPECT_FALSE(cond_below()) << "refused";
    SoundChannel& c = sound_channels[channel];
    AudioMixer& mixer = sound_device->mixer();
    int t = 0;
    for (; t < ticks && c.position != 0; ++t) {
        Addr at = c.position;
        snd_scripts_tick();
        // The steps this tick ran lie between the old and new positions,
        // unless a jump took it back.
        Addr last_play = 0;
        for (Addr p = at; c.position != 0 && p < c.position;) {
            const u32 code = mem_u32(p);
            if (code > kStepEnd) break;
            if (code == kStepPlay) last_play = p;
            if (code == kStepJump) break;
            p += STEP_BYTES[code];
        }
        if (last_play) {
            const u32 b = mem_u32(last_play + 4), off = mem_u32(last_play + 8), len = mem_u32(last_play + 12);
            EXPECT_LE(u64(off) + len, snd_data.size()) << std::hex << rec;
            EXPECT_LE(len, kEffectMaxBytes);
            u32 pos = 0;
            EXPECT_EQ(mixer.position(effect_buffers[b], pos), AudioStatus::ok);
            EXPECT_EQ(pos, kEffectBufferBytes - 8 * len) << std::hex << rec << " step " << last_play;
            ++plays;
        }
    }
    return t;
}

TEST(SoundContent, EveryCallPlaysInsideTheSampleFile) {
    Harness h;
    ASSERT_EQ(snd_data.size(), mem_u32(table_addr("snd_size")));
    int plays = 0, calls = 0;
    for (const char* t : {"SoundCallTable", "PlayerNameSpeechTable", "HiddenPlayerSpeechTable", "HiddenNameSpeechTable",
                          "TeamNameSpeechTable", "NumberSpeechTable"})
        for (u32 n = 0; n < table_record_count(t); ++n) {
            const Addr rec = table_record(t, n);
            if (mem_u32(rec + 8) < kMusicNumberLimit) continue;
            snd_stop_all();
            const int took = play_through(rec, 2000, plays);
            const bool loops = std::string(t) == "SoundCallTable" && (n == 58 || n == 60);
            if (!loops) { EXPECT_LT(took, 2000) << t << " " << n << " never ends"; }
            ++calls;
        }
    EXPECT_GT(calls, 1300);
    EXPECT_GT(plays, 1500);
}

TEST(SoundContent, TheCrowdLoopsPlayOnUntilStopped) {
    Harness h;
    for (u32 loop : {58u, 60u}) {
        snd_stop_all();
        // Three minutes of a match: the bed never ends and keeps playing.
        // Every play step starts on the spare buffer, which then takes
        // buffer 1's place.
        R[0] = table_record("SoundCallTable", loop);
        snd_call();
        int plays = 0;
        SoundBuffer was = effect_buffers[1];
        for (int t = 0; t < 9000; ++t) {
            snd_scripts_tick();
            plays += !(effect_buffers[1] == was);
            was = effect_buffers[1];
        }
        EXPECT_NE(sound_channels[2].position, 0u) << loop;
        EXPECT_GT(plays, 60) << loop;
        EXPECT_TRUE(sound_device->mixer().is_playing(effect_buffers[1])) << loop;
        // The period's end stops it.
        R[0] = table_record("SoundCallTable", 59);
        snd_call();
        for (int k = 0; k < 3; ++k) snd_scripts_tick();
        EXPECT_FALSE(sound_device->mixer().is_playing(effect_buffers[1])) << loop;
    }
}

std::vector<int16_t> decoded_song(const std::string& folder, const char* name, size_t samples) {
    std::ifstream f(folder + "/GameData/MUSIC/" + name, std::ios::binary);
    std::vector<u8> bytes(std::istreambuf_iterator<char>(f), {});
    std::vector<int16_t> out(bytes.size() * 2);
    AdpcmState s;
    adpcm_decode_music(bytes.data(), out.data(), bytes.size(), s);
    out.resize(std::min(out.size(), samples));
    return out;
}

TEST(SoundContent, AMusicRecordStreamsItsSong) {
    Harness h;
    HeadlessAudio* audio = headless_audio(sound_device.get());
    ASSERT_NE(audio, nullptr);
    // Record 2 asks for song 5, looping; record 14's number 39 folds to song 1.
    for (auto [record, file] : {std::pair{2u, "SONG_005.PCM"}, {14u, "SONG_001.PCM"}}) {
        R[0] = table_record("SoundCallTable", record);
        snd_call();
        h.platform.advance_ms(kMusicPeriodMs);  // the music thread's turn takes the request
        ASSERT_TRUE(std::strstr(music_path, file)) << music_path;
        ASSERT_EQ(music_active.load(), 1);
        ASSERT_EQ(music_loop, 1);
        audio->clear_captured();
        for (int k = 0; k < 10; ++k) {
            audio->render(kAudioRate / 10);
            h.platform.advance_ms(kMusicPeriodMs);
        }
        const std::vector<int16_t>& got = audio->captured();
        const std::vector<int16_t> want = decoded_song(h.data_folder(), file, got.size());
        ASSERT_EQ(got.size(), want.size());
        double energy = 0, diff = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            energy += double(got[i]) * got[i];
            diff += std::abs(double(got[i]) - want[i]);
        }
        EXPECT_GT(std::sqrt(energy / got.size()), 800.0) << file;  // music, not silence
        EXPECT_LT(diff / got.size(), 2.0) << file;               // and this song's
    }
}

// Every looping song played on through its loop: the stream restarts the
// file and its decoder from silence, and the join must not click. The
// step is the largest change between neighbouring samples near the join.
TEST(SoundContent, LoopingSongsJoinWithoutAClick) {
    Harness h;
    HeadlessAudio* audio = headless_audio(sound_device.get());
    ASSERT_NE(audio, nullptr);
    // The records that ask for each looping song: 1, 5, 7, 11, 13, 14, 21, 23, 24, 25.
    int songs = 0;
    for (u32 record : {14u, 2u, 5u, 6u, 7u, 8u, 15u, 19u, 12u, 13u}) {
        R[0] = table_record("SoundCallTable", record);
        snd_call();
        h.platform.advance_ms(kMusicPeriodMs);
        ASSERT_EQ(music_active.load(), 1) << record;
        ASSERT_EQ(music_loop, 1) << record;
        const size_t loop = 2 * size_t(music_file_size);  // samples in one pass
        audio->clear_captured();
        while (audio->captured().size() < loop + kAudioRate / 10) {
            audio->render(kAudioRate / 10);
            h.platform.advance_ms(kMusicPeriodMs);
        }
        const std::vector<int16_t>& got = audio->captured();
        int step = 0;
        for (size_t i = loop - 8; i < loop + 8; ++i) step = std::max(step, std::abs(got[i + 1] - got[i]));
        EXPECT_LT(step, 0.03 * 32768) << "record " << record << " (" << music_path << ") steps " << step / 32768.0 << " at its loop";
        ++songs;
    }
    EXPECT_EQ(songs, 10);
}

}  // namespace

// A minute of a demonstration match, its music and effects, through the
// mixer at the buffers' rate: the mix has room for the effects over the
// music, so no sample reaches full scale.
TEST(SoundContent, AMatchsMixNeverReachesFullScale) {
    Harness h;
    HeadlessAudio* audio = headless_audio(sound_device.get());
    ASSERT_NE(audio, nullptr);
    h.start_demo_match(0x51DE, 4, 17);
    R[0] = table_record("SoundCallTable", 2);  // a song under it
    snd_call();
    audio->clear_captured();
    for (uint32_t rendered_ms = h.platform.clock; audio->captured().size() < 60u * kAudioRate;) {
        h.run_ticks(1);
        const uint32_t ms = h.platform.clock - rendered_ms;
        audio->render(size_t(ms) * kAudioRate / 1000);
        rendered_ms += ms;
    }
    const std::vector<int16_t>& mix = audio->captured();
    size_t full = 0, loud = 0;
    for (int16_t s : mix) {
        full += s == 32767 || s == -32768;
        loud += std::abs(s) > 16384;
    }
    EXPECT_GT(loud, mix.size() / 1000);  // loud enough to reach full scale if it could
    EXPECT_EQ(full, 0u);
}
