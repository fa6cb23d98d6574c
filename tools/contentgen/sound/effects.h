// The game's sound effects, synthesised: ball, rim, net and backboard,
// sneakers and bodies, whistle, buzzer and clock beeps, the crowd, and the
// screens' clicks, whooshes and tones.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/sound/synth.h"

namespace snd {

// The effect of that name at 11,025 Hz; unknown names are an error.
const Signal& effect(const std::string& name);
// Every effect name, for the listening folder.
std::vector<std::string> effect_names();

// The crowd beds. The arena: an opening stretch, then two stretches that
// alternate. The roof-top: one stretch that repeats.
struct CrowdBed {
    Signal intro, a, b;
};
const CrowdBed& arena_crowd();
const Signal& rooftop_bed();

}  // namespace snd
