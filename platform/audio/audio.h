// Sound output: an output device that plays secondary sound buffers, mixed by
// our own mixer. The buffer operations follow the game's model of sound
// hardware: lock a byte range (one or two parts across the wrap), unlock,
// play once or looping, stop, play position, volume in hundredths of a
// decibel, restore after loss, release.
//
// Every buffer holds 16-bit signed mono samples at kAudioRate. All operations
// are safe to call from any thread; the mixer serialises them.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>

constexpr int kAudioRate = 22050;
constexpr int32_t kVolumeMin = -10000;  // hundredths of a decibel: silent
constexpr int32_t kVolumeMax = 0;       // full level

enum class AudioStatus { ok, failed, lost };

// A buffer handle: a plain value, so callers may keep and exchange them.
struct SoundBuffer {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SoundBuffer, SoundBuffer) = default;
};

// The writable region that lock hands out; part2 is set when the range
// wraps past the end of the buffer.
struct AudioLock {
    uint8_t* part1 = nullptr;
    uint32_t bytes1 = 0;
    uint8_t* part2 = nullptr;
    uint32_t bytes2 = 0;
};

class AudioMixer;

// An open output device. Closing (destroying) it stops output before the
// mixer and its buffers go.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual AudioMixer& mixer() = 0;
};

// Opens the output for a platform backend (normally platform_kind()): the
// sound helper's device, or the headless mixer that tests drive; null when
// no output can be made.
std::unique_ptr<AudioOutput> audio_open(PlatformKind kind);
