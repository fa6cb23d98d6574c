/*
 * Packs sounds into one sample file and turns lists of steps into the words of sound scripts. A
 * sound added to the bank yields a byte range, play steps carry that range, and the script is
 * written at the image's end. The checks then read the finished words back from the image instead
 * of trusting the step lists. Sizing, writing and checking share one table of step forms, so a
 * change to a step's layout must be made there and in the writing switch together.
 */
#include "tools/contentgen/sound/sound_layout.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <tuple>

#include "codec/adpcm.h"

namespace snd {

// The whole sample vector is the lookup key, so a repeated sound gets its first range back and
// adds no bytes; the same sound at another level is stored anew.
SampleRange SampleBank::add(const std::vector<int16_t>& pcm) {
    if (pcm.empty()) throw std::runtime_error("an empty sound cannot be played");
    if (auto it = seen_.find(pcm); it != seen_.end()) return it->second;
    // Two samples share a byte and an odd last one takes a byte of its own: 5 samples need 3
    // bytes.
    const u32 length = static_cast<u32>((pcm.size() + 1) / 2);
    if (length > PLAY_MAX_BYTES)
        throw std::runtime_error("a sound of " + std::to_string(length) + " bytes is longer than one play step");
    SampleRange r{static_cast<u32>(bytes_.size()), length};
    // The offset is taken before the bank grows, and the write pointer after it, because growing
    // may move the bytes.
    bytes_.resize(bytes_.size() + length);
    AdpcmState state;
    adpcm_encode(pcm.data(), bytes_.data() + r.offset, pcm.size(), state);
    seen_.emplace(pcm, r);
    return r;
}

namespace {

// Operand words of each step code, and whether a delay word follows.
struct StepForm {
    u32 operands;
    bool delay;
};
// Indexed by step code, so the rows must stay in the order of the codes' values.
constexpr StepForm FORMS[8] = {{0, true}, {2, true}, {2, true}, {3, true}, {3, true}, {1, true}, {1, false}, {0, false}};

// Ties each field of a step. A field left out would let two different scripts compare equal and
// share one entry in a map. The tuple holds references, so the step must outlive it.
auto key(const ScriptStep& s) {
    return std::tie(s.code, s.buffer, s.a, s.b, s.range.offset, s.range.length, s.delay);
}

[[noreturn]] void refuse(Addr script, const std::string& why) {
    char at[16];
    std::snprintf(at, sizeof at, "0x%08X", script);
    throw std::runtime_error("sound script at " + std::string(at) + ": " + why);
}

}  // namespace

bool ScriptSpec::operator<(const ScriptSpec& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (steps.size() != o.steps.size()) return steps.size() < o.steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (key(steps[i]) != key(o.steps[i])) return key(steps[i]) < key(o.steps[i]);
    return false;
}

// Must agree with what put_script writes. A usual script of one part takes 8 for the header, 16
// for the volume, 20 for the play and 4 for the end: 48 bytes.
u32 ScriptSpec::bytes() const {
    u32 n = 8;
    for (const ScriptStep& s : steps) n += 4 + 4 * FORMS[s.code].operands + (FORMS[s.code].delay ? 4 : 0);
    if (!steps.empty() && steps.back().code == kStepJump) n += 8;  // the unread words 0 and 7
    return n;
}

int ScriptSpec::plays() const {
    int n = 0;
    for (const ScriptStep& s : steps) n += s.code == kStepPlay;
    return n;
}

std::string ScriptSpec::shape() const {
    if (steps.size() == 1 && steps[0].code == kStepEnd) return "empty";
    const int p = plays();
    // The count is tested first, so front and back are not reached on a script without steps.
    // Three parts make five steps: volume, three plays, end.
    bool usual = steps.size() == static_cast<std::size_t>(p) + 2 && steps.front().code == kStepSetVolume &&
                 steps.back().code == kStepEnd;
    for (std::size_t i = 1; usual && i + 1 < steps.size(); ++i) usual = steps[i].code == kStepPlay;
    return usual ? "usual" + std::to_string(p) : "special";
}

// Rounds to the nearest unit: 11,025 bytes last two seconds, 268.75 units, and give 269.
u32 play_delay(const SampleRange& r) { return static_cast<u32>(std::lround(r.length * UNITS_PER_BYTE)); }

ScriptSpec usual_script(int buffer, int volume, const std::vector<SampleRange>& parts) {
    ScriptSpec s;
    s.kind = static_cast<u32>(buffer + 1);
    s.steps.push_back({kStepSetVolume, buffer, volume, 0, {}, 0});
    for (const SampleRange& r : parts) s.steps.push_back({kStepPlay, buffer, 0, 0, r, play_delay(r)});
    // A default step is an end step.
    s.steps.push_back({});
    return s;
}

ScriptSpec empty_script() {
    ScriptSpec s;
    s.steps.push_back({});
    return s;
}

void put_script(ImageBuilder& img, const ScriptSpec& s) {
    const Addr start = img.here();
    img.put_u32(s.kind);
    img.put_u32(0);  // every script starts at once
    // Addresses are worked out before anything is written, because a jump stores the address of a
    // delay word. With a volume, a play and a nothing step first, the delay words lie at start +
    // 20, + 40 and + 48, so a jump with a = 2 writes start + 48.
    std::vector<Addr> delay_word(s.steps.size(), 0);
    Addr at = start + 8;
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const ScriptStep& st = s.steps[i];
        at += 4 + 4 * FORMS[st.code].operands;
        delay_word[i] = at;
        at += FORMS[st.code].delay ? 4 : 0;
    }
    for (const ScriptStep& st : s.steps) {
        img.put_u32(st.code);
        switch (st.code) {
            case kStepSetVolume:
            case kStepFadeOut:
                img.put_u32(static_cast<u32>(st.buffer)), img.put_u32(static_cast<u32>(st.a));
                break;
            case kStepRamp:
                img.put_u32(static_cast<u32>(st.buffer)), img.put_u32(static_cast<u32>(st.a)), img.put_u32(static_cast<u32>(st.b));
                break;
            case kStepPlay:
                img.put_u32(static_cast<u32>(st.buffer)), img.put_u32(st.range.offset), img.put_u32(st.range.length);
                break;
            case kStepStop:
                img.put_u32(static_cast<u32>(st.buffer));
                break;
            case kStepJump:
                // at() throws for a step number outside the script; a negative one becomes huge in
                // the cast and throws too.
                img.put_u32(delay_word.at(static_cast<std::size_t>(st.a)));
                break;
            default:
                break;
        }
        if (FORMS[st.code].delay) img.put_u32(st.delay);
    }
    if (!s.steps.empty() && s.steps.back().code == kStepJump) img.put_u32(0), img.put_u32(kStepEnd);
}

int channel_buffer(u32 channel) { return channel >= 1 && channel <= 4 ? static_cast<int>(channel) - 1 : 4; }

void check_script(const ImageBuilder& img, Addr start, Addr end, u32 sample_bytes) {
    // Eight header bytes and one end code are the least a script can be, which is just what
    // empty_script gives.
    if (end < start + 12) refuse(start, "too short for a header and an end step");
    std::set<Addr> delay_words;
    std::vector<Addr> jumps;
    Addr at = start + 8;
    for (;;) {
        if (at + 4 > end) refuse(start, "runs past its end");
        const u32 code = img.read_u32(at);
        // Has to come before the table lookup, which this code indexes.
        if (code > kStepEnd) refuse(start, "unknown step code " + std::to_string(code));
        const StepForm f = FORMS[code];
        if (at + 4 + 4 * f.operands + (f.delay ? 4 : 0) > end) refuse(start, "a step runs past its end");
        if (code == kStepPlay) {
            const u32 offset = img.read_u32(at + 8), length = img.read_u32(at + 12);
            if (length == 0 || length > PLAY_MAX_BYTES)
                refuse(start, "plays " + std::to_string(length) + " bytes");
            // Subtracting avoids the wrap that offset + length could have in 32 bits. With 1000
            // bytes in the file, offset 900 and length 200 fail because 200 exceeds the 100 left.
            if (offset > sample_bytes || length > sample_bytes - offset)
                refuse(start, "plays past the end of the sample file");
        }
        // The time is the last operand: at + 8 for a fade, at + 12 for a ramp.
        if ((code == kStepFadeOut || code == kStepRamp) && static_cast<s32>(img.read_u32(at + 8 + 4 * (f.operands - 2))) == 0)
            refuse(start, "fades over no time");
        if (code == kStepJump) jumps.push_back(img.read_u32(at + 4));
        at += 4 + 4 * f.operands;
        if (f.delay) delay_words.insert(at), at += 4;
        // A jump ends the walk as an end step does, since the two words put_script adds after it
        // are not steps.
        if (code == kStepJump || code == kStepEnd) break;
    }
    for (Addr j : jumps)
        if (!delay_words.count(j)) refuse(start, "jumps to a place that is not one of its delay words");
}

void check_call_buffers(const ImageBuilder& img, Addr record, Addr script_end) {
    const u32 control = img.read_u32(record), target = img.read_u32(record + 8);
    const u32 channel = control & kSoundChannelMask;
    // A target below the limit is a music number, not an address, so there is no script to walk.
    if (target < kMusicNumberLimit || channel >= 6) return;
    const int want = channel_buffer(channel);
    for (Addr at = target + 8; at + 4 <= script_end;) {
        const u32 code = img.read_u32(at);
        if (code > kStepEnd) return;  // check_script refuses it
        const StepForm f = FORMS[code];
        // Relies on the codes from set volume to stop being consecutive and having the buffer as
        // their first operand.
        if (code >= kStepSetVolume && code <= kStepStop && at + 8 <= script_end) {
            const s32 b = static_cast<s32>(img.read_u32(at + 4));
            // Buffers outside 0-4 touch nothing (a stop there stops the music).
            if (b >= 0 && b <= 4 && b != want) {
                char at_s[16];
                std::snprintf(at_s, sizeof at_s, "0x%08X", record);
                throw std::runtime_error("sound call at " + std::string(at_s) + " on channel " + std::to_string(channel) +
                                         " plays on buffer " + std::to_string(b) + ", not its channel's buffer " +
                                         std::to_string(want));
            }
        }
        if (code == kStepJump || code == kStepEnd) return;
        at += 4 + 4 * f.operands + (f.delay ? 4 : 0);
    }
}

}  // namespace snd
