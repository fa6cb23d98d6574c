#include "shell/sound_output.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/headless/headless_audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kTurnSamples = kAudioRate / 10;  // one 100 ms timer period

std::vector<uint8_t> noise_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

std::vector<int16_t> decode(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() * 2);
    AdpcmState s;
    adpcm_decode(bytes.data(), out.data(), bytes.size(), s);
    return out;
}

// Sound started on the headless platform: the music timer's turns come when
// the test advances the clock, or when it runs a turn itself.
class SoundOutput : public ::testing::Test {
protected:
    void SetUp() override {
        pf = &headless_install();
        ASSERT_EQ(snd_init(), 1);
        audio = headless_audio(sound_device.get());
        ASSERT_NE(audio, nullptr);
        // A fresh folder every time: a song that cannot be read is told
        // once in a run of the program, by its path.
        std::string tmpl = (fs::temp_directory_path() / "sb_sound_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        snd_shutdown();
        fs::remove_all(dir);
    }

    std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p.string();
    }

    // One period: the device plays 100 ms, then the timer's turn falls due.
    void period() {
        audio->render(kTurnSamples);
        pf->advance_ms(kMusicPeriodMs);
    }

    std::vector<uint8_t> buffer_bytes(SoundBuffer b, uint32_t size) {
        AudioLock l;
        EXPECT_EQ(sound_device->mixer().lock(b, 0, size, l), AudioStatus::ok);
        std::vector<uint8_t> v(l.part1, l.part1 + l.bytes1);
        sound_device->mixer().unlock(b, l);
        return v;
    }

    HeadlessPlatform* pf = nullptr;
    HeadlessAudio* audio = nullptr;
    fs::path dir;
};

}  // namespace

TEST_F(SoundOutput, FirstFillWritesTwentySixBlocksThenFollowsThePlayPosition) {
    std::string path = write_file("song.pcm", noise_bytes(200000, 1));
    music_request(path, 1);
    EXPECT_EQ(music_active, 0);  // nothing before the music thread's turn
    music_timer_tick();
    EXPECT_EQ(music_active, 1);
    EXPECT_EQ(music_write_pos, 26 * kMusicBlockBytes);  // 220,496 free bytes
    EXPECT_EQ(music_file_left, 200000u - 26 * kMusicBlockBytes / 4);
    EXPECT_TRUE(sound_device->mixer().is_playing(music_buffer));

    // 4,410 bytes played: 7,508 + 4,410 - 4 free, one block, split at the wrap.
    period();
    EXPECT_EQ(music_write_pos, 27 * kMusicBlockBytes - kMusicBufferBytes);
    // At most five blocks a turn.
    for (int i = 0; i < 20; ++i) period();
    uint32_t play = 0;
    sound_device->mixer().position(music_buffer, play);
    uint32_t ahead = (music_write_pos + kMusicBufferBytes - play) % kMusicBufferBytes;
    EXPECT_GT(ahead, kMusicBufferBytes - 6 * kMusicBlockBytes);
}

TEST_F(SoundOutput, ARefillStopsShortOfThePlayPositionSoAStalledDeviceSkipsNothing) {
    std::vector<uint8_t> song = noise_bytes(200000, 10);
    music_request(write_file("song.pcm", song), 1);
    music_timer_tick();  // 26 blocks: the write position at 212,992
    audio->render(4346);  // played up to 8,692: one block, wrapping the write position to 684
    pf->advance_ms(kMusicPeriodMs);
    ASSERT_EQ(music_write_pos, 684u);
    audio->render(4188);  // played up to 17,068: exactly two blocks ahead of the write position
    pf->advance_ms(kMusicPeriodMs);
    uint32_t play = 0;
    sound_device->mixer().position(music_buffer, play);
    ASSERT_EQ(play, 17068u);
    EXPECT_EQ(music_write_pos, 684u + kMusicBlockBytes);  // one block: the second would reach it

    pf->advance_ms(kMusicPeriodMs);  // the device stalls for a turn: nothing is played
    for (int i = 0; i < 60; ++i) period();
    // Every sample is heard in order: nothing queued was written over.
    std::vector<int16_t> once = decode(song);
    const std::vector<int16_t>& got = audio->captured();
    ASSERT_EQ(got.size(), 4346u + 4188u + 60 * kTurnSamples);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], once[i]) << "sample " << i;
}

TEST_F(SoundOutput, LoopingSongRestartsWithoutAGapAndFromAResetDecoder) {
    // Not a multiple of the 16,384-byte reads, and short enough to loop
    // several times within the test.
    std::vector<uint8_t> song = noise_bytes(30001, 2);
    music_request(write_file("loop.pcm", song), 1);
    music_timer_tick();
    for (int i = 0; i < 120; ++i) period();

    std::vector<int16_t> once = decode(song);
    const std::vector<int16_t>& got = audio->captured();
    ASSERT_GE(got.size(), 4 * once.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], once[i % once.size()]) << "sample " << i;
}

TEST_F(SoundOutput, OneShotSongEndsInSilenceThenCloses) {
    std::vector<uint8_t> song = noise_bytes(60000, 3);
    music_request(write_file("once.pcm", song), 0);
    music_timer_tick();
    int periods = 0;
    while (music_file != nullptr && periods < 200) {
        period();
        ++periods;
    }
    ASSERT_EQ(music_file, nullptr);
    EXPECT_EQ(music_active, 0);
    EXPECT_FALSE(sound_device->mixer().is_playing(music_buffer));
    // Everything decoded was heard before the stream closed, then silence.
    std::vector<int16_t> once = decode(song);
    const std::vector<int16_t>& got = audio->captured();
    ASSERT_GE(got.size(), once.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], i < once.size() ? once[i] : 0) << "sample " << i;
    // The drain wrote a whole buffer of silence behind the play position,
    // 4,410 bytes a period once the buffer was full.
    EXPECT_GE(periods, static_cast<int>(kMusicBufferBytes / (2 * kTurnSamples)));
}

TEST_F(SoundOutput, RequestsAndStops) {
    std::string a = write_file("a.pcm", noise_bytes(40000, 4));
    std::string b = write_file("b.pcm", noise_bytes(50000, 5));

    // Two requests in one period: only the second is opened.
    music_request(a, 1);
    music_request(b, 1);
    music_timer_tick();
    EXPECT_EQ(music_file_size, 50000u);
    EXPECT_EQ(music_request_pending, 0);

    // A stop silences the buffer and closes the file, but a request the
    // thread has not taken yet survives it.
    period();
    music_request(a, 0);
    music_stop();
    EXPECT_EQ(music_file, nullptr);
    EXPECT_EQ(music_active, 0);
    std::vector<uint8_t> bytes = buffer_bytes(music_buffer, kMusicBufferBytes);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(music_request_pending, 1);
    music_timer_tick();
    EXPECT_EQ(music_file_size, 40000u);
    EXPECT_EQ(music_active, 1);

    // A busy semaphore makes the turn skip, touching nothing.
    music_request(b, 1);
    music_semaphore->wait();
    music_timer_tick();
    music_semaphore->release();
    EXPECT_EQ(music_file_size, 40000u);
    music_timer_tick();
    EXPECT_EQ(music_file_size, 50000u);
}

TEST_F(SoundOutput, FilesThatCannotStreamPlayNothing) {
    std::string good = write_file("good.pcm", noise_bytes(40000, 6));
    const std::string bad[] = {write_file("empty.pcm", {}), (dir / "missing.pcm").string(), dir.string(),
                               std::string(300, 'x')};
    for (const std::string& path : bad) {
        music_request(good, 1);
        music_timer_tick();
        ASSERT_EQ(music_active, 1);
        music_request(path, 1);
        music_timer_tick();  // must return: nothing to read is no reason to wait
        EXPECT_EQ(music_active, 0) << path;
        EXPECT_EQ(music_file, nullptr);
        EXPECT_FALSE(sound_device->mixer().is_playing(music_buffer));
        period();
    }
}

TEST_F(SoundOutput, ASongThatCannotBeReadIsToldOnceAndTheMusicPlaysOn) {
    const std::string good = write_file("good.pcm", noise_bytes(40000, 8));
    const std::string huge = write_file("huge.pcm", {1, 2});
    fs::resize_file(huge, uint64_t{3} << 30);
    const fs::path folder = dir / "folder.pcm", fifo = dir / "fifo.pcm", loop = dir / "loop.pcm";
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(loop.filename(), loop);
    const std::string bad[] = {folder.string(), fifo.string(), loop.string(), huge};
    testing::internal::CaptureStderr();
    // Asked for again and again, as whenever the music has stopped.
    for (int round = 0; round < 3; ++round) {
        for (const std::string& path : bad) {
            music_request(path, 1);
            music_timer_tick();
            EXPECT_EQ(music_active, 0) << path;
            music_request(good, 1);
            music_timer_tick();
            EXPECT_EQ(music_active, 1) << path;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skybrawl: " + folder.string() + ": not a regular file\n" +
              "skybrawl: " + fifo.string() + ": not a regular file\n" +
              "skybrawl: " + loop.string() + ": Too many levels of symbolic links\n" +
              "skybrawl: " + huge + ": larger than 2147483647 bytes (3221225472 bytes)\n");
}

TEST_F(SoundOutput, ReadErrorRestartsTheSameFile) {
    std::vector<uint8_t> song = noise_bytes(100000, 7);
    std::string path = write_file("shrinks.pcm", song);
    music_request(path, 1);
    music_timer_tick();
    // The file shrinks below what was read: the next read comes up short.
    fs::resize_file(path, 40000);
    period();
    EXPECT_EQ(music_active, 0);
    EXPECT_EQ(music_request_pending, 1);
    music_timer_tick();
    EXPECT_EQ(music_active, 1);
    EXPECT_EQ(music_file_size, 40000u);
    // The whole file, then five blocks of its next loop in the same turn.
    EXPECT_EQ(music_write_pos, 4 * 40000 + 5 * kMusicBlockBytes);
}

TEST_F(SoundOutput, FailedLocksAreRetriedOnceThenTheTurnIsGivenUp) {
    music_request(write_file("song.pcm", noise_bytes(100000, 8)), 1);
    AudioMixer& m = sound_device->mixer();
    // Lost once: restored and written in the same refill. (The stop that
    // opens the request uses one lock first.)
    m.fail_locks(music_buffer, 2, AudioStatus::lost);
    music_timer_tick();
    EXPECT_EQ(music_write_pos, 26 * kMusicBlockBytes);
    // Failing for good: every turn gives up without writing or waiting.
    period();
    uint32_t pos = music_write_pos;
    m.fail_locks(music_buffer, 1000, AudioStatus::failed);
    for (int i = 0; i < 3; ++i) period();
    EXPECT_EQ(music_write_pos, pos);
    EXPECT_EQ(music_active, 1);
    m.fail_locks(music_buffer, 0, AudioStatus::failed);
    period();
    EXPECT_NE(music_write_pos, pos);
}

TEST_F(SoundOutput, EffectIsCutAndPlacedAtTheBufferEnd) {
    struct Case { uint32_t bytes; uint32_t start; uint32_t played; };
    const Case cases[] = {{30000, 0, 25000}, {1000, 192000, 1000}, {25000, 0, 25000}, {1, 199992, 1}};
    std::vector<uint8_t> data = noise_bytes(30000, 9);
    AudioMixer& m = sound_device->mixer();
    for (const Case& c : cases) {
        snd_play_effect(2, data.data(), c.bytes);
        uint32_t pos = 0;
        m.position(effect_buffers[2], pos);
        EXPECT_EQ(pos, c.start) << c.bytes;
        audio->clear_captured();
        audio->render(kEffectBufferBytes / 2 + 10);
        std::vector<int16_t> expect(4 * c.played);
        AdpcmState s;
        adpcm_decode_upsample(data.data(), expect.data(), c.played, s);
        expect.resize(kEffectBufferBytes / 2 + 10, 0);  // it stops by itself at the end
        EXPECT_EQ(audio->captured(), expect) << c.bytes;
        EXPECT_FALSE(m.is_playing(effect_buffers[2]));
    }
    // Out-of-range and absent buffers do nothing.
    snd_play_effect(6, data.data(), 100);
    snd_play_effect(-1, data.data(), 100);
    m.release(effect_buffers[3]);
    effect_buffers[3] = {};
    snd_play_effect(3, data.data(), 100);
    audio->clear_captured();
    audio->render(100);
    EXPECT_EQ(audio->captured(), std::vector<int16_t>(100, 0));
}

TEST(SoundOutputThread, TimerStreamsAndShutdownJoinsIt) {
    // The SDL platform's timer runs on its own thread; SDL's dummy driver
    // plays without a sound card.
    unsetenv("SKYBRAWL_PLATFORM");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform_init();
    fs::path p = fs::temp_directory_path() / ("sb_sound_thread_" + std::to_string(::getpid()) + ".pcm");
    std::vector<uint8_t> song = noise_bytes(100000, 10);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(song.data()), song.size());
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(snd_init(), 1);
        ASSERT_NE(music_timer, 0u);
        music_request(p.string(), 1);
        for (int i = 0; i < 100 && music_active == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(music_active, 1);
        // The main thread's requests and stops meet the thread's turns.
        for (int i = 0; i < 20; ++i) {
            music_request(p.string(), i & 1);
            if (i % 3 == 0) music_stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
        snd_shutdown();
        EXPECT_EQ(sound_ready, 0);
        EXPECT_EQ(music_timer, 0u);
        EXPECT_EQ(music_file, nullptr);
    }
    fs::remove(p);
    platform_shutdown();
}
