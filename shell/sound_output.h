// Sound output: six effect buffers that play decoded sample ranges once, and
// music streamed from ADPCM files into one looping buffer by a 100 ms timer
// turn on its own thread. The music request and the stream state are shared
// with that thread under music_semaphore.
#pragma once

#include "platform/audio/audio.h"
#include "codec/adpcm.h"
#include "platform/semaphore.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

constexpr int kEffectBufferCount = 6;
constexpr int kSpareEffectBuffer = 5;
constexpr uint32_t kEffectBufferBytes = 200000;
constexpr uint32_t kEffectMaxBytes = kEffectBufferBytes / 8;  // each byte gives 8 bytes of output
constexpr uint32_t kMusicBufferBytes = 220500;                // 5 s
constexpr uint32_t kMusicBlockBytes = 8192;
constexpr uint32_t kMusicReadBytes = 16384;
constexpr int32_t kMusicRefillGap = 4;  // bytes a refill leaves before the play position
constexpr uint32_t kMusicPeriodMs = 100;
constexpr int kMusicFirstFillBlocks = 99;
constexpr int kMusicTurnBlocks = 5;
constexpr size_t kMusicPathSize = 260;

extern int sound_enabled;
extern std::unique_ptr<AudioOutput> sound_device;
extern int sound_ready;
extern SoundBuffer effect_buffers[kEffectBufferCount];
extern SoundBuffer music_buffer;
extern uint32_t music_buffer_bytes;

// The music request, written by the main thread, taken by the music thread.
extern int music_request_pending;
extern char music_path[kMusicPathSize];
extern std::atomic<int> music_request_loop;

// Stream state. music_file_left, music_request_loop and music_active are
// also read by music_is_playing without the semaphore, hence atomic.
extern std::FILE* music_file;
extern uint32_t music_file_size;
extern std::atomic<uint32_t> music_file_left;
extern int music_loop;
extern std::atomic<int> music_active;
extern int music_stream_error;
extern uint32_t music_write_pos;
extern int32_t music_silence_left;
extern AdpcmState music_decoder;

extern uint32_t music_timer;
extern std::unique_ptr<BinarySemaphore> music_semaphore;

int snd_init();
void snd_shutdown();
void snd_play_effect(int buffer, const uint8_t* data, uint32_t bytes);
void music_request(std::string_view path, int loop);
void music_stop();
void music_stop_unlocked();
void music_refill(int max_blocks);
void music_timer_tick();
