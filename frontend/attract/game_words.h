// Words of the match and of the game flow that the attract pages, wipes,
// countdowns and overlays read or set, owned by the parts of the game that
// define them. They are bound here by their names: the same storage as the
// owner's, whichever is linked first.
#pragma once
#include "runtime/memory.h"

namespace game_words {
inline s32& period = game_var<s32>("period");                      // 0 before a match
inline s32 (&hidden_char_index)[4] = game_var<s32[4]>("hidden_char_index");
inline u32& powerup_shot_percent = game_var<u32>("powerup_shot_percent");
inline u32& no_catchup = game_var<u32>("no_catchup");
inline u32& alt_ball = game_var<u32>("alt_ball");
inline u32& shot_clock_proc = game_var<u32>("shot_clock_proc");
inline s32& winner_side = game_var<s32>("winner_side");
inline s32& buyin_restart_request = game_var<s32>("buyin_restart_request");
}  // namespace game_words
