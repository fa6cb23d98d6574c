// Small calls the on-court code makes everywhere: chances from the one
// random generator, sound calls by their SoundCallTable number, the
// per-game statistics, a player's turbo level.
#pragma once
#include "runtime/types.h"

// A chance of c in 1000 (succeeds when c exceeds a draw of 0-999).
bool chance_permille(u32 c);
// A draw of 0..n.
u32 random_upto(u32 n);
// A draw of lo..hi in 16.16 (both ends included).
s32 random_fixed(s32 lo, s32 hi);

// Plays SoundCallTable record n (silent while the table is not generated).
void play_sound_call(u32 n);
// Plays a SoundCallRecord by address; 0 plays nothing.
void play_sound_record(Addr record);

// GameStats counter c of player p, through game_stats_inc.
void count_stat(u32 counter, u32 player);

// The turbo level of player p's status panel.
s32& turbo_level(int p);
// Sets it, showing the matching bar frame.
void set_turbo_level(int p, s32 level);
