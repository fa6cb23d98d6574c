// The records that sound calls and sound scripts are made of. All fields are
// little-endian and packed; addresses are game-memory addresses.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// One sound call. control: bits 0-2 channel (6 and 7 play nothing), bit 3
// hold, the signed word >> 4 the priority. target: below 100 a music
// number, else the address of a SoundScript.
struct SoundCallRecord {
    uint32_t control;
    uint32_t length;  // in chain delay units; kept with the channel
    uint32_t target;
};
static_assert(sizeof(SoundCallRecord) == 12);

constexpr uint32_t kSoundChannelMask = 7;
constexpr uint32_t kSoundHoldBit = 8;
constexpr uint32_t kMusicNumberLimit = 100;

// One entry of a SpeechSequence; a negative gap marks the last entry.
struct SoundChainEntry {
    uint32_t call;  // SoundCallRecord address
    int16_t gap;    // delay units (0.96875 pass per tick) before the next entry
};
static_assert(sizeof(SoundChainEntry) == 6);

// A script's header; its steps follow.
struct SoundScript {
    uint32_t kind;         // on channel 0, kind 5 raises the priority by 1
    uint32_t first_delay;  // delay units (2.6875 pass per tick)
};
static_assert(sizeof(SoundScript) == 8);

constexpr uint32_t kSpeechScriptKind = 5;

enum SoundStepCode : uint32_t {
    kStepNothing = 0,
    kStepSetVolume = 1,
    kStepFadeOut = 2,
    kStepRamp = 3,
    kStepPlay = 4,
    kStepStop = 5,
    kStepJump = 6,
    kStepEnd = 7,
};

// The steps. Codes 0 to 5 end in the delay before the next step; a jump
// names the address of a delay word, an end has nothing after its code.
struct SoundStepNothing {
    uint32_t code;
    uint32_t delay;
};
struct SoundStepSetVolume {
    uint32_t code;
    int32_t buffer;
    int32_t volume;  // 0 to 127
    uint32_t delay;
};
struct SoundStepFadeOut {
    uint32_t code;
    int32_t buffer;
    int32_t time;  // delay units
    uint32_t delay;
};
struct SoundStepRamp {
    uint32_t code;
    int32_t buffer;
    int32_t volume;
    int32_t time;
    uint32_t delay;
};
struct SoundStepPlay {
    uint32_t code;
    int32_t buffer;
    uint32_t offset;  // bytes into "SND.bin"
    uint32_t length;  // bytes, at most 25,000
    uint32_t delay;
};
struct SoundStepStop {
    uint32_t code;
    int32_t buffer;  // 0 to 4; any other value stops the music
    uint32_t delay;
};
struct SoundStepJump {
    uint32_t code;
    uint32_t target;  // address of a delay word in the same script
};
struct SoundStepEnd {
    uint32_t code;
};
static_assert(sizeof(SoundStepNothing) == 8);
static_assert(sizeof(SoundStepSetVolume) == 16);
static_assert(sizeof(SoundStepFadeOut) == 16);
static_assert(sizeof(SoundStepRamp) == 20);
static_assert(sizeof(SoundStepPlay) == 20);
static_assert(sizeof(SoundStepStop) == 12);
static_assert(sizeof(SoundStepJump) == 8);
static_assert(sizeof(SoundStepEnd) == 4);

#pragma pack(pop)
