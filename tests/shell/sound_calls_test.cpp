#include "shell/sound_calls.h"

#include "content/sound_records.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/headless/headless_audio.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/data_store.h"
#include "shell/sound_output.h"
#include "temp_data_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr u32 kBlockBytes = 16384;

// Records and scripts laid out in a block of game memory, sound on the
// headless platform, and a data folder with music files.
class SoundCalls : public TempDataFolder {
protected:
    void SetUp() override {
        TempDataFolder::SetUp();
        game_ram_clear();
        ASSERT_EQ(snd_init(), 1);
        audio = headless_audio(sound_device.get());
        snd_reset();
        block = game_block("sound_calls_test", kBlockBytes);
        next = block;
        std::mt19937 rng(11);
        snd_data.resize(4000);
        for (u8& b : snd_data) b = static_cast<u8>(rng());
    }
    void TearDown() override {
        snd_shutdown();
        snd_data.clear();
        TempDataFolder::TearDown();
    }

    // The folder's case need not be the game's.
    std::filesystem::path song_file(const char* name, size_t bytes) {
        std::filesystem::path p = data("Music") / name;
        write_file(p, std::vector<u8>(bytes, 0x17));
        return p;
    }

    Addr words(std::initializer_list<u32> ws) {
        Addr at = next;
        for (u32 w : ws) {
            set_u32(next, w);
            next += 4;
        }
        return at;
    }
    Addr script(u32 kind, u32 first_delay, std::initializer_list<u32> steps) {
        Addr at = words({kind, first_delay});
        words(steps);
        return at;
    }
    Addr record(u32 channel, s32 priority, bool hold, u32 target, u32 length = 50) {
        return words({static_cast<u32>(priority) << 4 | (hold ? kSoundHoldBit : 0) | channel, length, target});
    }
    Addr chain(std::initializer_list<std::pair<Addr, s16>> entries) {
        Addr at = next;
        for (auto [call, gap] : entries) {
            set_u32(next, call);
            set_s16(next + 4, gap);
            next += 6;
        }
        return at;
    }
    bool call(Addr rec) {
        R[0] = rec;
        snd_call();
        EXPECT_EQ(R[0], rec);
        return !cond_below();  // carry clear: something started
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) snd_scripts_tick();
    }
    s32 volume(int b) const { return sound_volumes[b].current; }

    // A script that sits on its channel for a long while.
    Addr long_script(u32 kind = 2) { return script(kind, 1000, {kStepEnd}); }

    HeadlessAudio* audio = nullptr;
    Addr block = 0, next = 0;
};

}  // namespace

TEST_F(SoundCalls, PriorityAndHoldDecideWhoTakesTheChannel) {
    struct Case {
        s32 running;
        bool running_hold;
        s32 incoming;
        bool taken;
    };
    const Case cases[] = {
        {16, false, 17, true},  {16, true, 17, true},   {16, false, 16, true},
        {16, true, 16, false},  {16, false, 15, false}, {16, true, 15, false},
        {-2, false, -3, false}, {-2, false, -1, true},
    };
    for (const Case& c : cases) {
        snd_stop_all();
        Addr first = long_script(), second = long_script();
        ASSERT_TRUE(call(record(3, c.running, c.running_hold, first)));
        EXPECT_EQ(call(record(3, c.incoming, false, second)), c.taken) << c.running << " vs " << c.incoming;
        EXPECT_EQ(sound_channels[3].position, (c.taken ? second : first) + 8);
        EXPECT_EQ(sound_channels[3].priority, c.taken ? c.incoming : c.running);
    }
    // An idle channel takes any priority, also after a script ended there.
    snd_stop_all();
    Addr quick = script(2, 0, {kStepEnd});
    ASSERT_TRUE(call(record(2, 500, true, quick)));
    ticks(1);
    EXPECT_EQ(sound_channels[2].position, 0u);
    EXPECT_EQ(sound_channels[2].priority, 0);
    EXPECT_TRUE(call(record(2, -7, false, long_script())));
    // Channels 6 and 7 start nothing.
    EXPECT_FALSE(call(record(6, 1000, false, long_script())));
    EXPECT_FALSE(call(record(7, 1000, false, long_script())));
}

TEST_F(SoundCalls, SpeechOnChannelZeroRaisesItsPriority) {
    Addr speech = long_script(kSpeechScriptKind);
    ASSERT_TRUE(call(record(0, 16, false, speech)));
    EXPECT_EQ(sound_channels[0].priority, 17);
    EXPECT_FALSE(call(record(0, 16, false, long_script(kSpeechScriptKind))));
    EXPECT_TRUE(call(record(0, 17, false, long_script())));  // equal to the raised one, no hold
    EXPECT_EQ(sound_channels[0].priority, 17);
    // Elsewhere kind 5 is nothing special.
    ASSERT_TRUE(call(record(1, 16, false, speech)));
    EXPECT_EQ(sound_channels[1].priority, 16);
}

TEST_F(SoundCalls, MusicNumbers) {
    struct Case {
        u32 number;
        const char* file;  // null: no song
        int loop;
    };
    for (const char* name : {"song_001.pcm", "SONG_003.PCM", "Song_018.pcm", "SONG_021.PCM"}) song_file(name, 100);
    const Case cases[] = {
        {0, nullptr, 0},          {1, "song_001.pcm", 1}, {3, "SONG_003.PCM", 0},  {9, "song_001.pcm", 1},
        {39, "song_001.pcm", 1},  {51, "SONG_021.PCM", 1}, {48, "Song_018.pcm", 0}, {2, nullptr, 0},
        {26, nullptr, 0},         {29, nullptr, 0},        {56, nullptr, 0},        {99, nullptr, 0},
    };
    for (const Case& c : cases) {
        music_request_pending = 0;
        music_active = 1;  // whatever played is stopped first
        Addr before = sound_channels[0].position;
        EXPECT_TRUE(call(record(0, 16, false, c.number, 100))) << c.number;
        EXPECT_EQ(music_active, 0);
        EXPECT_EQ(sound_channels[0].position, before);
        EXPECT_EQ(music_request_pending, c.file ? 1 : 0) << c.number;
        if (!c.file) continue;
        std::filesystem::path want = data("Music") / c.file;
        EXPECT_TRUE(std::filesystem::equivalent(music_path, want)) << c.number << ": " << music_path;
        EXPECT_EQ(music_request_loop, c.loop) << c.number;
    }
}

TEST_F(SoundCalls, StepDelaysInTicks) {
    // first delay 0: the first step runs at the next tick; then delays 2, 3,
    // 0 and 377 (2.6875 units pass per tick).
    Addr s = script(1, 0, {kStepSetVolume, 0, 10, 2, kStepSetVolume, 0, 20, 3, kStepSetVolume, 0, 30, 0,
                           kStepSetVolume, 0, 40, 377, kStepSetVolume, 0, 50, 0, kStepEnd});
    ASSERT_TRUE(call(record(1, 1, false, s)));
    EXPECT_EQ(volume(0), 127 << 16);
    ticks(1);
    EXPECT_EQ(volume(0), 10 << 16);
    ticks(1);
    EXPECT_EQ(volume(0), 20 << 16);
    ticks(1);
    EXPECT_EQ(volume(0), 20 << 16);
    ticks(1);
    EXPECT_EQ(volume(0), 40 << 16);  // 30 and 40 in one tick
    ticks(140);
    EXPECT_EQ(volume(0), 40 << 16);
    EXPECT_NE(sound_channels[1].position, 0u);
    ticks(1);
    EXPECT_EQ(volume(0), 50 << 16);
    EXPECT_EQ(sound_channels[1].position, 0u);
    EXPECT_EQ(sound_channels[1].priority, 0);
}

TEST_F(SoundCalls, FadesAndRamps) {
    // A fade from 127 over time 5 falls 68.26 a tick and is at 0 on the
    // second tick; the buffer's volume follows every tick.
    Addr fade = script(1, 0, {kStepFadeOut, 0, 5, 1000, kStepEnd});
    ASSERT_TRUE(call(record(1, 1, false, fade)));
    ticks(1);
    EXPECT_NEAR(sound_volumes[0].step / 65536.0, -68.26, 0.01);
    ticks(1);
    EXPECT_NEAR(volume(0) / 65536.0, 127 - 68.26, 0.01);
    ticks(1);
    EXPECT_EQ(volume(0), 0);
    EXPECT_EQ(sound_volumes[0].step, 0);

    // A ramp back up to 100 over time 10: (100 << 16) / 10 * 2.6875 a tick.
    Addr ramp = script(1, 0, {kStepRamp, 0, 100, 10, 1000, kStepEnd});
    ASSERT_TRUE(call(record(1, 2, false, ramp)));
    ticks(2);
    EXPECT_NEAR(volume(0) / 65536.0, 10 * 2.6875, 0.01);
    ticks(3);
    EXPECT_EQ(volume(0), 100 << 16);  // reached, not passed
    EXPECT_EQ(sound_volumes[0].step, 0);

    // Time 0 applies the target at once; volumes are clamped to 0-127;
    // buffers outside 0-4 are ignored.
    Addr at_once = script(1, 0, {kStepRamp, 1, 300, 0, 0, kStepFadeOut, 2, 0, 0, kStepSetVolume, 3, static_cast<u32>(-5), 0,
                                 kStepSetVolume, 5, 12, 0, kStepFadeOut, static_cast<u32>(-1), 127, 0, kStepEnd});
    ASSERT_TRUE(call(record(1, 3, false, at_once)));
    ticks(1);
    EXPECT_EQ(volume(1), 127 << 16);
    EXPECT_EQ(volume(2), 0);
    EXPECT_EQ(volume(3), 0);
    EXPECT_EQ(sound_volumes[1].step, 0);
    EXPECT_EQ(sound_volumes[2].step, 0);
    EXPECT_EQ(volume(4), 127 << 16);
}

TEST_F(SoundCalls, PlayStepsUseTheSpareAndCancelFades) {
    AudioMixer& m = sound_device->mixer();
    SoundBuffer buffer1 = effect_buffers[1], spare = effect_buffers[kSpareEffectBuffer];
    // A play step right after a fade in the same tick leaves the volume.
    Addr s = script(2, 0, {kStepSetVolume, 1, 64, 0, kStepFadeOut, 1, 5, 0, kStepPlay, 1, 100, 300, 1000,
                           kStepEnd});
    ASSERT_TRUE(call(record(2, 1, false, s)));
    ticks(1);
    EXPECT_EQ(volume(1), 64 << 16);
    EXPECT_EQ(sound_volumes[1].step, 0);
    // The spare plays and becomes buffer 1; the old buffer is the new spare.
    EXPECT_EQ(effect_buffers[1], spare);
    EXPECT_EQ(effect_buffers[kSpareEffectBuffer], buffer1);
    EXPECT_TRUE(m.is_playing(spare));
    EXPECT_FALSE(m.is_playing(buffer1));

    // What is heard: the range, decoded and doubled, at volume 64's level.
    audio->clear_captured();
    audio->render(1200);
    std::vector<int16_t> expect(1200);
    AdpcmState st;
    adpcm_decode_upsample(snd_data.data() + 100, expect.data(), 300, st);
    double gain = std::pow(10.0, volume_levels[64] / 2000.0);
    for (size_t i = 0; i < expect.size(); ++i)
        ASSERT_NEAR(audio->captured()[i], expect[i] * gain, 1.0) << i;
}

TEST_F(SoundCalls, PlayRangesStayInsideTheSampleData) {
    AudioMixer& m = sound_device->mixer();
    struct Case {
        u32 offset, length;
        size_t heard;  // samples
    };
    const Case cases[] = {{3900, 500, 4 * 100}, {4000, 10, 0}, {0xFFFFFFF0, 0x20, 0}, {0, 0xFFFFFFFF, 4 * 4000}};
    for (const Case& c : cases) {
        snd_stop_all();
        Addr s = script(1, 0, {kStepSetVolume, 0, 127, 0, kStepPlay, 0, c.offset, c.length, 0, kStepEnd});
        ASSERT_TRUE(call(record(1, 1, false, s)));
        audio->clear_captured();
        ticks(1);
        audio->render(kEffectBufferBytes / 2);
        EXPECT_FALSE(m.is_playing(effect_buffers[0]));
        const std::vector<int16_t>& got = audio->captured();
        size_t heard = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != 0) heard = i + 1;
        EXPECT_LE(heard, c.heard) << c.offset;
        EXPECT_GT(heard + 64, c.heard) << c.offset;
    }
}

TEST_F(SoundCalls, ScriptsThatNeverEndCannotHoldTheTick) {
    // A jump back to a zero delay word with nothing in between.
    Addr s = script(1, 0, {kStepNothing, 0, kStepJump, 0});
    set_u32(s + 20, s + 12);  // the nothing step's delay word
    ASSERT_TRUE(call(record(1, 1, false, s)));
    ticks(3);
    EXPECT_NE(sound_channels[1].position, 0u);
    // Unknown step codes end the script; a jump to 0 idles the channel but
    // keeps its priority.
    ASSERT_TRUE(call(record(2, 5, false, script(1, 0, {8, 0, 0, 0}))));
    ASSERT_TRUE(call(record(3, 5, false, script(1, 0, {kStepJump, 0}))));
    ticks(1);
    EXPECT_EQ(sound_channels[2].position, 0u);
    EXPECT_EQ(sound_channels[2].priority, 0);
    EXPECT_EQ(sound_channels[3].position, 0u);
    EXPECT_EQ(sound_channels[3].priority, 5);
}

TEST_F(SoundCalls, ChainedCallsFollowTheirGaps) {
    // Gaps 0, 1 and 31 give 1, 2 and 32 ticks.
    Addr a = record(1, 1, false, long_script()), b = record(2, 1, false, long_script()),
         c = record(3, 1, false, long_script()), d = record(4, 1, false, long_script());
    Addr list = chain({{a, 0}, {b, 1}, {c, 31}, {d, -1}});
    R[0] = list;
    snd_call_chain();
    EXPECT_EQ(R[0], list);
    EXPECT_NE(sound_channels[1].position, 0u);
    std::vector<int> started;
    for (int tick = 1; tick <= 40; ++tick) {
        bool b_before = sound_channels[2].position, c_before = sound_channels[3].position,
             d_before = sound_channels[4].position;
        ticks(1);
        if (!b_before && sound_channels[2].position) started.push_back(tick);
        if (!c_before && sound_channels[3].position) started.push_back(tick);
        if (!d_before && sound_channels[4].position) started.push_back(tick);
    }
    EXPECT_EQ(started, (std::vector<int>{1, 3, 35}));
    EXPECT_EQ(sound_chain_next, 0u);
}

TEST_F(SoundCalls, ChainsThatAreRefusedOrSingle) {
    Addr held = record(1, 50, true, long_script());
    ASSERT_TRUE(call(held));
    Addr running = chain({{record(2, 1, false, long_script()), 10}, {record(2, 1, false, long_script()), -1}});
    R[0] = running;
    snd_call_chain();
    Addr next_before = sound_chain_next;
    s32 gap_before = sound_chain_gap;
    // Refused first call: the running chain goes on untouched.
    Addr refused = chain({{record(1, 50, false, long_script()), 3}, {record(3, 1, false, long_script()), -1}});
    R[0] = refused;
    snd_call_chain();
    EXPECT_EQ(sound_chain_next, next_before);
    EXPECT_EQ(sound_chain_gap, gap_before);
    EXPECT_EQ(sound_channels[3].position, 0u);
    // A first entry with a negative gap plays alone and leaves the chain.
    Addr single_call = record(4, 1, false, long_script());
    Addr single = chain({{single_call, -1}});
    R[0] = single;
    snd_call_chain();
    EXPECT_NE(sound_channels[4].position, 0u);
    EXPECT_EQ(sound_chain_next, next_before);
    // The priority test applies to a music record too.
    Addr music_refused = chain({{record(1, 49, false, 3), -1}});
    music_request_pending = 0;
    R[0] = music_refused;
    snd_call_chain();
    EXPECT_EQ(music_request_pending, 0);
}

TEST_F(SoundCalls, StopAllAndReset) {
    EXPECT_EQ(volume_levels[0], -1500);
    EXPECT_EQ(volume_levels[127], -12);
    EXPECT_EQ(volume_levels[64], -750);
    AudioMixer& m = sound_device->mixer();
    Addr s = script(1, 0, {kStepSetVolume, 0, 30, 0, kStepRamp, 0, 90, 1000, 0, kStepPlay, 0, 0, 500, 1000, kStepEnd});
    ASSERT_TRUE(call(record(1, 1, false, s)));
    R[0] = chain({{record(2, 1, false, long_script()), 5}, {record(3, 1, false, long_script()), -1}});
    snd_call_chain();
    ticks(1);
    ASSERT_TRUE(m.is_playing(effect_buffers[0]));
    music_active = 1;  // music is none of its business
    snd_stop_all();
    EXPECT_EQ(music_active, 1);
    EXPECT_FALSE(m.is_playing(effect_buffers[0]));
    for (const SoundChannel& c : sound_channels) EXPECT_EQ(c.position, 0u);
    EXPECT_EQ(sound_chain_next, 0u);
    for (const VolumeRamp& r : sound_volumes) {
        EXPECT_EQ(r.current, 127 << 16);
        EXPECT_EQ(r.level, 127 << 16);
        EXPECT_EQ(r.step, 0);
    }
    music_active = 0;
}

TEST_F(SoundCalls, MusicIsPlayingUntilAOneShotIsRead) {
    song_file("SONG_003.PCM", 100000);
    song_file("SONG_001.PCM", 100000);
    EXPECT_EQ(music_is_playing(), 0);
    ASSERT_TRUE(call(record(0, 16, false, 3)));  // song 3, once
    music_timer_tick();
    // The first fill took 53,248 of the 100,000 bytes.
    EXPECT_EQ(music_is_playing(), 1);
    for (int i = 0; i < 100 && music_file_left != 0; ++i) {
        EXPECT_EQ(music_is_playing(), 1);
        audio->render(kAudioRate / 10);
        music_timer_tick();
    }
    EXPECT_EQ(music_active, 1);  // still playing out what it holds
    EXPECT_EQ(music_is_playing(), 0);
    music_start_song1();
    EXPECT_EQ(music_active, 0);
    music_timer_tick();
    EXPECT_EQ(music_is_playing(), 1);
    EXPECT_EQ(music_file_size, 100000u);
}
