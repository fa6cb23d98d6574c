// The demonstration game: two different random teams played by four
// computer players, every tenth on the roof-top court with the other ball.
#include "content/table_image.h"
#include "game/court_state.h"
#include "frontend/attract/pages.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/random.h"
#include "runtime/registers.h"
#include "shell/data_files.h"
#include "shell/sound_calls.h"

// Counts the demonstrations since the last roof-top one: nine starts take it from 0 to 9, the
// tenth reaches 10, picks the roof-top court and sets it back to 0.
s32& demo_count = game_var<s32>("demo_count");

namespace {

const TableName demo_music("DemoMusicList");

constexpr u32 DEMO_POLLS = 1620;  // a poll every 2 ticks: 3240 ticks

u32 rand_upto_r0(u32 n) {
    R[0] = n;
    rand_upto();
    return R[0];
}

}  // namespace

STRETCH(demo_music_play) {
    R[0] = mem_u32(table_record(demo_music.name(), rand_upto_r0(3)));
    snd_call();
    return proc_kill_self();
}
STRETCH(demo_music_process) { return proc_sleep(180, demo_music_play); }

STRETCH(attract_demo_end) {
    display_hold_on();
    proc_kill_all();
    play_halted = 0;
    call_routine("match_cleanup_stub"_routine);
    // This process takes the attract root's ID before it returns to its caller.
    proc_record(R[28]).id = ATTRACT_ROOT_ID;
    return proc_return();
}
STRETCH(attract_demo_over) {
    R[0] = PAGE_COMPANION_ID;
    proc_kill_class();
    return proc_sleep(1, attract_demo_end);
}

// r26 counts the polls left.
STRETCH(attract_demo_poll) {
    // The buttons are looked at before the count, so a press at the last poll still ends the
    // demonstration with its sound; a count that runs out ends it silently.
    if (any_button_held()) {
        play_sound_entry(131);
        return jump(attract_demo_over);
    }
    if (--R[26] == 0) return jump(attract_demo_over);
    return proc_sleep(2, attract_demo_poll);
}
STRETCH(attract_demo_watch) {
    R[26] = DEMO_POLLS;
    return proc_sleep(2, attract_demo_poll);
}

STRETCH(attract_demo_game) {
    display_hold_on();
    proc_kill_all();
    powerup_shot_percent = 0;
    no_catchup = 0;
    for (s32& h : hidden_char_index) h = -1;
    team_choice[0] = static_cast<s32>(rand_upto_r0(28));
    // Draws the second team again until it differs from the first, so that no team meets itself.
    do team_choice[1] = static_cast<s32>(rand_upto_r0(28));
    while (team_choice[1] == team_choice[0]);
    const bool rooftop = ++demo_count >= 10;
    if (rooftop) demo_count = 0;
    rooftop_court = alt_ball = rooftop ? 1 : 0;
    play_sound_entry(0);
    spawn_process(0, demo_music_process);
    // The match and the music run as processes of their own; this one goes on only to watch for a
    // button or the end of the time.
    spawn_process(0, stretch_of("match_start"_stretch));  // the game flow's match creation
    return proc_sleep(5, attract_demo_watch);
}
