// The root process: the attract sequence for ever, from boot or a restart,
// and again after every game from the legal pages on.
#include <iterator>

#include "frontend/attract/overlays.h"
#include "frontend/attract/pages.h"
#include "frontend/attract/game_words.h"
#include "runtime/game_globals.h"
#include "runtime/registers.h"
#include "shell/sound_calls.h"

namespace {

// The pages in their order, each a sleeping subroutine.
constexpr CodeRef kSequence[] = {
    "attract_title_page"_stretch,    "attract_record_tables"_stretch, "attract_highlights_page"_stretch,
    "attract_demo_game"_stretch,     "attract_music_reset"_stretch,
    // where a game hands back (attract_reenter)
    "attract_legal_pages"_stretch,   "attract_song1_if_silent"_stretch, "attract_credits_pages"_stretch,
    "attract_coaching_tips"_stretch, "attract_record_tables"_stretch, "attract_demo_game"_stretch,
    "attract_music_reset"_stretch,
    "attract_title_page"_stretch,    "attract_team_showcase"_stretch, "final_results"_stretch,
    "attract_demo_game"_stretch,     "attract_music_reset"_stretch,
};
constexpr u32 kReentry = 5;
constexpr u32 kSequenceLength = static_cast<u32>(std::size(kSequence));

void take_root_id() { proc_record(R[28]).id = ATTRACT_ROOT_ID; }

}  // namespace

ROUTINE(attract_reset_state) {
    game_phase = 1;
    play_halted = 0;
    game_words::winner_side = -1;
}

// The position in the sequence waits on the process stack under each
// page's continuation.
STRETCH(attract_next) {
    u32 pos = ps_pop();
    if (pos >= kSequenceLength) pos = 0;
    if (pos == 0) take_root_id();
    ps_push(pos + 1);
    return call_ref(kSequence[pos], ref_of(attract_next));
}

STRETCH(attract_loop_process) {
    attract_reset_state();
    music_start_song1();
    R[27] = R[28] + sizeof(ProcessRecord);
    ps_push(0);
    return jump(attract_next);
}

STRETCH(attract_reenter) {
    snd_stop_all();
    // A game that ended inside an overlay leaves the frozen match behind.
    overlay_discard();
    R[27] = R[28] + sizeof(ProcessRecord);
    take_root_id();
    attract_reset_state();
    ps_push(kReentry);
    return jump(attract_next);
}

STRETCH(attract_music_reset) {
    play_sound_entry(0);
    proc_kill_all();
    snd_stop_all();
    music_start_song1();
    return proc_return();
}

STRETCH(attract_song1_if_silent) {
    if (!music_is_playing()) music_start_song1();
    return proc_return();
}
