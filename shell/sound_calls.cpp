/*
 * Turns a call record in R[0] into music or a running script. snd_call either restarts the
 * streamed song or, after a priority test, points a channel at the script's first step, which runs
 * later, from snd_scripts_tick. The scripts share the effect buffers and their volumes, so one
 * channel can change what another plays. snd_reset has to come first, since it fills the table
 * that turns volumes into mixer levels.
 */
#include "shell/sound_calls.h"

#include "content/sound_records.h"
#include "platform/audio/audio_mixer.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/data_store.h"
#include "shell/paths.h"
#include "shell/sound_output.h"

#include <algorithm>
#include <string>
#include <utility>

SoundChannel sound_channels[kSoundChannelCount];
VolumeRamp sound_volumes[kScriptBufferCount];
Addr sound_chain_next = 0;
s32 sound_chain_gap = 0;
s32 volume_levels[kVolumeSteps];
const s32 SongLoopTable[kSongCount] = {-1, 1,  -1, 0, -1, 1,  -1, 1, -1, -1, -1, 1, -1,
                                       1,  1,  -1, -1, -1, 0, 0, -1, 1, -1, 1,  1, 1};
char song_name[] = "MUSIC\\SONG_000.PCM";

namespace {

constexpr s32 kChainPerTick = 0xF800;    // 0.96875 chain units a tick
constexpr s32 kScriptPerTick = 0x2B000;  // 2.6875 script units a tick
constexpr s32 kFullVolume = 127 << 16;
constexpr u32 kSongDigits = 12;
constexpr u32 kMusicFold = 30;
// A script whose steps jump round without delay must not hold the tick.
constexpr int kMaxStepsPerTick = 256;

s32 fixmul(s32 a, s32 b) { return static_cast<s32>((static_cast<s64>(a) * b) >> 16); }

s32 clamp_volume(s32 v) { return std::clamp(v, 0, kVolumeSteps - 1); }

s32 level_of(s32 current) { return volume_levels[clamp_volume(current >> 16)]; }

void buffer_volume(int b, s32 hundredths_db) {
    if (effect_buffers[b]) sound_device->mixer().set_volume(effect_buffers[b], hundredths_db);
}

void buffer_stop(int b) {
    if (effect_buffers[b]) sound_device->mixer().stop(effect_buffers[b]);
}

void set_carry(bool carry) { cond_set(carry, false, false); }

// Resets the records only: the mixer is not told of the full volume, which reaches a buffer with
// its next play step or ramp.
void clear_script_state() {
    for (SoundChannel& c : sound_channels) c = {};
    sound_chain_next = 0;
    sound_chain_gap = 0;
    for (VolumeRamp& r : sound_volumes) r = {kFullVolume, kFullVolume, 0, 0};
}

// The priority test: a strictly higher priority always wins, an idle channel
// is free, an equal one wins unless the running call holds.
bool may_take(const SoundCallRecord& call) {
    const SoundChannel& c = sound_channels[call.control & kSoundChannelMask];
    s32 priority = static_cast<s32>(call.control) >> 4;
    return priority > c.priority || c.position == 0 || (priority == c.priority && c.hold == 0);
}

// Only the last two of the three digits are written, so the number must stay below 100: 13 gives
// SONG_013.PCM.
void request_song(u32 number, int loop) {
    song_name[kSongDigits] = static_cast<char>('0' + number / 10);
    song_name[kSongDigits + 1] = static_cast<char>('0' + number % 10);
    music_request(path_find_data(song_name), loop);
}

// The old song is stopped even when the number names none. Numbers from 30 up are folded down
// once: 39 becomes 9, which stands for song 1 and loops.
void play_music_number(u32 number) {
    music_stop();
    if (number >= kMusicFold) number -= kMusicFold;
    if (number == 9) number = 1;
    if (number >= kSongCount) return;  // past the table: no song
    s32 loop = SongLoopTable[number];
    if (loop >= 0) request_song(number, loop);
}

void play_effect_range(int b, u32 offset, u32 length) {
    if (snd_data.empty()) return;
    u32 size = static_cast<u32>(snd_data.size());
    offset = std::min(offset, size);
    length = std::min(length, size - offset);
    snd_play_effect(b, snd_data.data() + offset, length);
}

void step_play(int b, u32 offset, u32 length) {
    sound_volumes[b].step = 0;
    if (!effect_buffers[b]) return;
    s32 level = level_of(sound_volumes[b].current);
    if (effect_buffers[kSpareEffectBuffer]) {
        // The spare starts the new sound while this one stops, then takes
        // this buffer number.
        buffer_volume(kSpareEffectBuffer, level);
        play_effect_range(kSpareEffectBuffer, offset, length);
        buffer_stop(b);
        // Later steps for b now reach the new sound, and the buffer just stopped becomes the spare
        // for the next play.
        std::swap(effect_buffers[b], effect_buffers[kSpareEffectBuffer]);
    } else {
        buffer_stop(b);
        buffer_volume(b, level);
        play_effect_range(b, offset, length);
    }
}

// A ramp toward `target` over `time` script units; time 0 is at once.
void start_ramp(int b, s32 target, s32 time) {
    VolumeRamp& r = sound_volumes[b];
    r.target = target;
    if (time == 0) {
        r.current = target;
        r.step = 0;
        buffer_volume(b, level_of(r.current));
        return;
    }
    // From 127 to 0 in 10 units: -12.7 a unit times 2.6875 is about -34.1 a tick, so step_ramps
    // reaches the target on the fourth tick.
    r.step = fixmul((target - r.current) / time, kScriptPerTick);
}

bool script_buffer(s32 b) { return b >= 0 && b < kScriptBufferCount; }

// Runs the step at the channel's position; answers whether a delay word
// follows it.
bool run_step(SoundChannel& c) {
    Addr at = c.position;
    u32 code = mem_u32(at);
    switch (code) {
        case kStepNothing:
            c.position = at + 4;
            return true;
        case kStepSetVolume: {
            const auto& s = mem_cref<SoundStepSetVolume>(at);
            c.position = at + 12;
            if (script_buffer(s.buffer)) {
                s32 v = clamp_volume(s.volume);
                VolumeRamp& r = sound_volumes[s.buffer];
                r.level = r.current = v << 16;
                r.step = 0;
                buffer_volume(s.buffer, volume_levels[v]);
            }
            return true;
        }
        case kStepFadeOut: {
            const auto& s = mem_cref<SoundStepFadeOut>(at);
            c.position = at + 12;
            if (script_buffer(s.buffer)) {
                VolumeRamp& r = sound_volumes[s.buffer];
                if (s.time == 0) {
                    start_ramp(s.buffer, 0, 0);
                } else {
                    r.target = 0;
                    r.step = fixmul(-(r.current / s.time), kScriptPerTick);
                }
            }
            return true;
        }
        case kStepRamp: {
            const auto& s = mem_cref<SoundStepRamp>(at);
            c.position = at + 16;
            if (script_buffer(s.buffer)) start_ramp(s.buffer, clamp_volume(s.volume) << 16, s.time);
            return true;
        }
        case kStepPlay: {
            const auto& s = mem_cref<SoundStepPlay>(at);
            c.position = at + 16;
            if (script_buffer(s.buffer)) step_play(s.buffer, s.offset, s.length);
            return true;
        }
        case kStepStop: {
            const auto& s = mem_cref<SoundStepStop>(at);
            c.position = at + 8;
            // A number outside 0 to 4 stops the music instead of a buffer.
            if (script_buffer(s.buffer))
                buffer_stop(s.buffer);
            else
                music_stop();
            return true;
        }
        case kStepJump: {
            Addr target = mem_cref<SoundStepJump>(at).target;
            c.position = target;
            if (target != 0) {
                // A jump lands on a delay word, not on a step, so the word is taken here and the
                // caller must not read another. Target 0 leaves the channel idle.
                c.delay = static_cast<s32>(mem_u32(target) << 16);
                c.position = target + 4;
            }
            return false;
        }
        default:  // an end step; an unknown code ends the script too
            c.priority = 0;
            c.position = 0;
            return false;
    }
}

void step_channel(SoundChannel& c) {
    // 32-bit arithmetic as the game's: a delay word of 0x8000 or more is a
    // negative delay, and counting one down past the lowest value wraps.
    c.delay = static_cast<s32>(static_cast<u32>(c.delay) - static_cast<u32>(kScriptPerTick));
    for (int steps = 0; c.delay <= 0 && c.position != 0 && steps < kMaxStepsPerTick; ++steps) {
        if (run_step(c) && c.position != 0) {
            // The new delay replaces the overrun rather than adding to it. A delay of 8 falls to
            // 5.3125, 2.625 and -0.0625, so the next step runs on the third tick. A delay of 0
            // keeps the loop going within this tick.
            c.delay = static_cast<s32>(mem_u32(c.position) << 16);
            c.position += 4;
        }
    }
}

void step_ramps() {
    for (int b = 0; b < kScriptBufferCount; ++b) {
        VolumeRamp& r = sound_volumes[b];
        if (r.step == 0) continue;
        r.current += r.step;
        if ((r.step > 0 && r.current >= r.target) || (r.step < 0 && r.current <= r.target)) {
            r.current = r.target;
            r.step = 0;
        }
        buffer_volume(b, level_of(r.current));
    }
}

void step_chain() {
    if (sound_chain_next == 0) return;
    // A gap of 8 loses 0.96875 a tick: 0.25 is left after eight ticks, so the entry plays on the
    // ninth.
    sound_chain_gap -= kChainPerTick;
    if (sound_chain_gap > 0) return;
    const SoundChainEntry& e = mem_cref<SoundChainEntry>(sound_chain_next);
    // snd_call takes its record in R[0], so the old value is put back afterwards. The carry is not
    // looked at: a refused call does not halt the chain.
    u32 saved = R[0];
    R[0] = e.call;
    snd_call();
    R[0] = saved;
    // An entry's gap is the wait before the one after it; a negative gap marks the last.
    if (e.gap < 0) {
        sound_chain_next = 0;
    } else {
        sound_chain_gap = static_cast<s32>(e.gap) << 16;
        sound_chain_next += sizeof(SoundChainEntry);
    }
}

}  // namespace

void snd_call() {
    const SoundCallRecord& call = mem_cref<SoundCallRecord>(R[0]);
    u32 channel = call.control & kSoundChannelMask;
    if (channel >= kSoundChannelCount) return set_carry(true);
    if (call.target < kMusicNumberLimit) {
        play_music_number(call.target);
        return set_carry(false);
    }
    if (!may_take(call)) return set_carry(true);
    const SoundScript& script = mem_cref<SoundScript>(call.target);
    s32 priority = static_cast<s32>(call.control) >> 4;
    // The raised priority is stored but not used in the test above: a speech script called at 3
    // holds 4, so while it runs another call at 3 cannot replace it, hold bit or not.
    if (channel == 0 && script.kind == kSpeechScriptKind) priority += 1;
    SoundChannel& c = sound_channels[channel];
    c.delay = static_cast<s32>(script.first_delay << 16);
    c.position = call.target + sizeof(SoundScript);
    c.hold = call.control & kSoundHoldBit;
    c.priority = priority;
    c.length = call.length << 16;
    set_carry(false);
}

void snd_call_chain() {
    Addr list = R[0];
    const SoundChainEntry& first = mem_cref<SoundChainEntry>(list);
    const SoundCallRecord& call = mem_cref<SoundCallRecord>(first.call);
    // Tested ahead of snd_call so that a refused list leaves a waiting chain as it was. Here a
    // music number must pass the priority test too.
    if ((call.control & kSoundChannelMask) >= kSoundChannelCount || !may_take(call)) return;
    if (first.gap >= 0) {
        sound_chain_gap = static_cast<s32>(first.gap) << 16;
        sound_chain_next = list + sizeof(SoundChainEntry);
    }
    R[0] = first.call;
    snd_call();
    R[0] = list;
}

// The chain goes first, so a script it starts is stepped in the same tick. Ramps go before the
// channels, so a ramp set up by a step first moves on the next tick.
void snd_scripts_tick() {
    step_chain();
    step_ramps();
    for (SoundChannel& c : sound_channels)
        if (c.position != 0) step_channel(c);
}

void snd_stop_all() {
    clear_script_state();
    for (int b = 0; b < kEffectBufferCount; ++b) buffer_stop(b);
}

void snd_reset() {
    clear_script_state();
    // Volume 0 gives -1500, 64 gives -750 and 127 gives -12, so the lowest volume is 15 dB down
    // rather than silence.
    for (int v = 0; v < kVolumeSteps; ++v) volume_levels[v] = 1500 * v / 128 - 1500;
}

void music_start_song1() {
    music_stop();
    request_song(1, 1);
}

int music_is_playing() {
    // A one-shot song counts as over once its file is read to the end, though the buffer may still
    // be sounding. The loop flag covers the moment when a looping file's remainder is 0, before
    // music_refill sets it back to the full size.
    return music_file_left != 0 || music_request_loop ? music_active.load() : 0;
}
