// Spoken sounds, made with the espeak-ng library: the announcer, the
// players' shouts and the crowd's voices.
#pragma once
#include <string>

#include "tools/contentgen/sound/synth.h"

namespace snd {

struct Voice {
    const char* variant;  // an espeak voice, e.g. "en-us+m3"
    int rate;             // words a minute
    int pitch, range;     // 0-100
    double presence;      // dB of lift around 2.5 kHz
    double drive;         // saturation, 0 none
    double room;          // reverb wet level, 0 dry
};

// An excited arena announcer: quick, high and wide in pitch, a touch of
// grit and the hall around him.
extern const Voice ANNOUNCER;
// A player's shout on court: lower, rougher, dry.
extern const Voice PLAYER_SHOUT;

// Speaks one line; the result is 11,025 Hz, trimmed of leading and
// trailing silence. Deterministic: the same text and voice give the same
// samples.
Signal speak(const std::string& text, const Voice& v);
// Many people shouting `words` at once, spread over `seconds`.
Signal crowd_voices(const std::string& words, int people, double spread, uint32_t seed);

}  // namespace snd
