// Words of the match and of the game flow that the attract pages, the
// countdowns and the overlays read or set, owned by parts of the game still
// to come (the shot clock, the start buttons). They are bound here by their
// names: the same storage as the owner's, whichever is linked first.
#pragma once
#include "runtime/memory.h"

namespace game_words {
inline u32& shot_clock_proc = game_var<u32>("shot_clock_proc");
inline s32& winner_side = game_var<s32>("winner_side");
inline s32& buyin_restart_request = game_var<s32>("buyin_restart_request");
}  // namespace game_words
