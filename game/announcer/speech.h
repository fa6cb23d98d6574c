// What the announcer's routines share: the speech lists by their place in
// SpeechChoiceList, saying a line or a chain of lines, and the name calls.
// The routines answer in r24 whether they spoke (carry clear) or not
// (carry set); the helpers here answer the same as a bool.
#pragma once
#include "game/announcer/announcer_state.h"
#include "game/court_calls.h"
#include "shell/game_tick.h"

// The 59 tables of SpeechChoiceList in storage order: choice lists of
// SoundCallRecords, three lists of SpeechSequences, three routine tables.
enum SpeechList : int {
    ALLEY_OOP, BACKBOARD, CONTESTED_SHOT, SHOT_ROUTINES,
    HEAVE_SHOT, LONG_THREE, JUMP_SHOT_A, JUMP_SHOT_B, JUMP_SHOT_C, THREE_POINTER,
    CLOSE_SHOT_NEAR, CLOSE_SHOT_FAR, LAYUP, EVENT6_SHOT, BASKET_ROUTINES,
    HEAVE_BASKET, LONG_THREE_BASKET, BANK_BASKET, TWO_POINT_BASKET, THREE_POINT_BASKET,
    LAYUP_BASKET, EVENT6_BASKET, DUNK_ROUTINES, DUNK_KIND_1,  // kinds 1-5 follow
    PASS_NEAR = DUNK_KIND_1 + 5, PASS_FAR, BIG_LEAD, BAD_MISS_SCORED, BAD_MISS, KNOCKDOWN,
    BLOCK, BLOCK_AND_HOLD, BLOCK_AND_CATCH, SWAT, CATCH_NEAR_HOOP, CATCH_PHRASE, CATCH_REPEAT,
    INTERCEPTION, STEAL, DUNK_ON_DEFENDER, LOOSE_BALL, PUMP_FAKE, DUNK_SCRIPT_SECOND,
    DUNK_SCRIPT_FIRST, DUNK_CALL, SWISH, GENERAL_SEQUENCES, SIDE1_AHEAD_SEQUENCES,
    SIDE2_AHEAD_SEQUENCES, ROOFTOP, ON_FIRE, WIDE_OPEN, MISS, REPEATED_MISS, SHOT_CLOCK_VIOLATION,
    SPEECH_LIST_COUNT
};
static_assert(SPEECH_LIST_COUNT == 59);

// A random entry of a list (0 when the entry is empty).
Addr speech_pick(SpeechList list);
// Entry n of a list, checked against its length.
Addr speech_entry(SpeechList list, u32 n);

// Plays a SoundCallRecord; false for an empty one.
bool speech_play(Addr record);
bool speech_play_pick(SpeechList list);
// SoundCallTable record n.
bool speech_play_record(u32 n);
Addr sound_record(u32 n);

// A chained comment: each call waits its record's length (plus the extra
// delay) before the next. Built in a buffer no queued chain is reading.
struct ChainStep {
    Addr call;
    s16 extra = 0;
};
void speech_chain(std::initializer_list<ChainStep> steps);

// Name calls and team names.
bool speech_say_player_number(int p);   // the name rule
void speech_name_player(int p);         // notes p as named just now
Addr team_name_call(int set, int team);  // set 0-2 of TeamNameSpeechTable
Addr number_call(int n);                 // NumberSpeechTable, 0-59

// r24 from a routine's answer.
void speech_answer(bool spoke);

// Chances and choices from the one random generator.
bool speech_chance(u32 per_mille);
bool speech_coin();

// Routines of the routine tables, called by index; 0 entries are skipped.
bool speech_run_table(SpeechList table, s32 index);

// The late-game clock words.
inline constexpr u32 CLOCK_0_10_0 = 0x10000, CLOCK_0_25_0 = 0x20500, CLOCK_0_45_0 = 0x40500;

// The side of player p, and a side's score lead over the other.
inline int side_of_player(int p) { return (p >> 1) & 1; }
inline s32 side_lead(int side) { return team_scores[side] - team_scores[side ^ 1]; }
