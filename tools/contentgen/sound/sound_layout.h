// How sounds become "SND.bin" and sound scripts: the sample bank encodes
// each sound once, scripts are described as steps before they are laid
// out, and the checks refuse any script the player could not play safely.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/sound_records.h"
#include "tools/contentgen/image_builder.h"

namespace snd {

constexpr u32 PLAY_MAX_BYTES = 25000;  // the effect buffers hold no more
// Script delay units: 2.6875 a tick, 50 ticks a second; a byte holds two
// samples at 11,025 a second.
constexpr double UNITS_PER_SECOND = 2.6875 * 50;
constexpr double UNITS_PER_BYTE = UNITS_PER_SECOND * 2 / 11025;
// Chain (record length) units: 0.96875 a tick.
constexpr double CHAIN_UNITS_PER_SECOND = 0.96875 * 50;

struct SampleRange {
    u32 offset = 0, length = 0;
    bool operator<(const SampleRange& o) const { return offset != o.offset ? offset < o.offset : length < o.length; }
    bool operator==(const SampleRange& o) const { return offset == o.offset && length == o.length; }
};

// The sample file under construction. Every sound is encoded from
// predictor 0 and step index 0, so any range can be played on its own.
class SampleBank {
public:
    SampleRange add(const std::vector<int16_t>& pcm);
    const std::vector<u8>& bytes() const { return bytes_; }

private:
    std::vector<u8> bytes_;
    std::map<std::vector<int16_t>, SampleRange> seen_;
};

// One step before layout. Operands by code: set volume {buffer, a = volume};
// fade {buffer, a = time}; ramp {buffer, a = volume, b = time}; play
// {buffer, range}; stop {buffer}; jump {a = the step whose delay word it
// lands on}.
struct ScriptStep {
    u32 code = kStepEnd;
    s32 buffer = 0, a = 0, b = 0;
    SampleRange range;
    u32 delay = 0;
};

struct ScriptSpec {
    u32 kind = 0;
    std::vector<ScriptStep> steps;
    bool operator<(const ScriptSpec& o) const;
    u32 bytes() const;
    int plays() const;
    // The shape, for counting: "usual1".."usual3", "empty" or "special".
    std::string shape() const;
};

// The delay after a play step: the playing time of its bytes.
u32 play_delay(const SampleRange& r);
// The usual script: set the buffer's volume, play the parts one after the
// other, end. Its kind is the buffer number plus 1.
ScriptSpec usual_script(int buffer, int volume, const std::vector<SampleRange>& parts);
ScriptSpec empty_script();

// Writes a script at the image's current end.
void put_script(ImageBuilder& img, const ScriptSpec& s);

// The effect buffer that a call on this channel may play on: channels 1-4
// own buffers 0-3, channels 0 and 5 share the speech buffer 4.
int channel_buffer(u32 channel);

// Refusals, each a std::runtime_error naming the script: a step code the
// player does not know, a step past the script's end, a play step that is
// empty, longer than the buffers hold or past the sample file, a jump that
// leaves its script or does not land on a delay word.
void check_script(const ImageBuilder& img, Addr start, Addr end, u32 sample_bytes);
// A call's script must play, set and ramp only its channel's buffer.
void check_call_buffers(const ImageBuilder& img, Addr record, Addr script_end);

}  // namespace snd
