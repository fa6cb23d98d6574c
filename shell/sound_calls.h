// Sound calls and the sound-script player. Game code plays a
// SoundCallRecord through snd_call: a music number restarts the streamed
// music, a SoundScript takes one of six channels if its priority allows.
// Every tick the running scripts step: volumes, ramps, byte ranges of the
// sample data on the effect buffers, stops, jumps and ends.
// Everything here runs on the main thread.
#pragma once

#include "runtime/types.h"

constexpr int kSoundChannelCount = 6;
constexpr int kScriptBufferCount = 5;  // effect buffers 0 to 4; 5 is the spare
constexpr int kVolumeSteps = 128;
constexpr int kSongCount = 26;

struct SoundChannel {
    s32 priority;   // of the owning call; 0 once its script ended
    u32 hold;       // the call's hold bit (0 or 8)
    u32 length;     // the call's length << 16; kept, never read
    s32 delay;      // 16.16 time left before the next step
    Addr position;  // the next step; 0 = idle
};

// Volumes of one effect buffer, 16.16 on the scale 0 to 127.
struct VolumeRamp {
    s32 level;    // of the last set-volume step; kept, never read
    s32 current;  // applied to the buffer
    s32 target;   // where a ramp ends
    s32 step;     // added every tick; 0 = no ramp
};

extern SoundChannel sound_channels[kSoundChannelCount];
extern VolumeRamp sound_volumes[kScriptBufferCount];
extern Addr sound_chain_next;  // next SoundChainEntry of the running chain; 0 = none
extern s32 sound_chain_gap;    // 16.16 countdown to it
extern s32 volume_levels[kVolumeSteps];  // hundredths of a decibel by volume
extern const s32 SongLoopTable[kSongCount];  // -1 no song, 0 once, 1 loop
extern char song_name[];

// r0 = SoundCallRecord; r0 kept; carry in r24 set when nothing started.
void snd_call();
// r0 = SoundChainEntry list; r0 kept.
void snd_call_chain();
void snd_scripts_tick();
void snd_stop_all();
void snd_reset();
void music_start_song1();
int music_is_playing();
