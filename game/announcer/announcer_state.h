// AnnouncerState: the announcer's block of game variables. The shot code
// and the game tick reach some of its words under their own names
// (play_tick_counter, announce_event, shot_outcome, shot_distance,
// backboard_comment_busy); those names are this same storage.
#pragma once
#include <cstddef>

#include "content/sound_records.h"
#include "game/court_state.h"

#pragma pack(push, 1)
struct AnnouncerState {
    s32 last_named;           // player last named by a name call, 0-3
    s32 play_tick_counter;    // ticks of play since the last name call
    s32 event;                // announce_event: 0-9 the kind of shot, 10 and 11 silent
    s32 shooter;              // stored by speech_shot
    s32 shot_outcome;         // 1 will go in, 0 will miss, -1 will miss badly
    s32 shot_distance;
    s32 bad_miss_said;
    s32 score_difference;     // the shooter's side minus the other
    s32 lead_said;            // late-game basket comments of this period
    s32 close_game_said;
    s32 clock_shot;           // 0 none, 1 a go-ahead attempt, 2 a tying attempt
    s32 dunk_comment;         // 0-5, set by the dunk scripts
    SoundChainEntry sequence[3];  // the comment being chained
    s32 close_shot_said;
    u32 name_calls[4][2];     // first and second name call of each player
    u32 third_calls[4];       // entry p: the third name call of p's team-mate
    s32 backboard_busy;       // 1 while a backboard comment runs
};
#pragma pack(pop)

static_assert(sizeof(AnnouncerState) == ANNOUNCER_STATE_SIZE);
static_assert(offsetof(AnnouncerState, play_tick_counter) == 4);
static_assert(offsetof(AnnouncerState, event) == 8);
static_assert(offsetof(AnnouncerState, shot_outcome) == 16);
static_assert(offsetof(AnnouncerState, shot_distance) == 20);
static_assert(offsetof(AnnouncerState, dunk_comment) == 44);
static_assert(offsetof(AnnouncerState, sequence) == 48);
static_assert(offsetof(AnnouncerState, close_shot_said) == 66);
static_assert(offsetof(AnnouncerState, name_calls) == 70);
static_assert(offsetof(AnnouncerState, third_calls) == 102);
static_assert(offsetof(AnnouncerState, backboard_busy) == 118);

inline AnnouncerState& announcer() { return mem_ref<AnnouncerState>(announcer_state); }
