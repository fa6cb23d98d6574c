// Routines that the player processes, the move scripts and the game flow
// name but that belong to parts of the game not built yet. Each is
// registered under its own name so that scripts and code references
// resolve; its body stops the run with a fatal error naming it, or, where
// the game cannot stand without it, does the least that keeps it running
// (said beside it).
// Whoever builds one deletes its entry here.
#include "frontend/widgets/name_entry_state.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/players/placement.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {
[[noreturn]] void not_built(const char* name, const char* what) {
    fatalf("%s (%s) is not built yet", name, what);
}
}  // namespace

// --- Player tick -------------------------------------------------------------
// Least: floor friction, the frame step, the flight with its landing and
// the placement of ball, head and shadow; no control, no turning, no
// choice of move. The players stand and play whatever move they were
// given, walk along their sticks and come down from a jump.
STRETCH(player_loop) {
    if (!play_halted) {
        PlayerProcess& pp = current_player();
        ObjectRecord& body = obj_record(R[13]);
        const u16 word = control_words[pp.player_number & 3];
        if (!pp.airborne) {
            body.x_velocity -= body.x_velocity >> 2;
            body.z_velocity -= body.z_velocity >> 2;
            // A walk along the stick, so that the restarts' steering
            // brings players to their spots.
            if (word & 0x0C) body.x_velocity = fx_make(word & 0x08 ? 3 : -3);
            if (word & 0x03) body.z_velocity = fx_make(word & 0x02 ? 3 : -3);
        }
        R[9] = word;
        R[11] = static_cast<u32>(pp.facing);
        anim_step();
        if (pp.airborne) {
            pp.airborne += 1;
            if (pp.rim_hang > 0) {
                pp.rim_hang -= 1;
            } else {
                body.y_velocity += 0x2600;
                if (body.y_velocity >= 0 && fx_int(body.y) + pp.anchor_y >= 0) {
                    body.y = fx_make(-pp.anchor_y);
                    body.y_velocity = 0;
                    pp.airborne = 0;
                    R[25] = 1;
                }
            }
        }
        if (pp.possession > 0) ball_follow_hand();
    }
    attach_player_head();
    player_place_shadow();
    return proc_sleep(1, player_loop);
}
// Least: the copy itself, all it does.
ROUTINE(copy_player_controls) {
    for (int p = 0; p < 4; ++p)
        if (human_mask & (1u << p)) control_words[p] = static_cast<u16>(switch_words[p]);
}

// --- Tip-off --------------------------------------------------------------------
// Least: no jump ball; two seconds in, about when the referee would toss,
// the clock runs as the toss lets it, and the stand-in ends.
Flow tipoff_toss();
STRETCH(tipoff_process) { return proc_sleep(100, tipoff_toss); }
STRETCH(tipoff_toss) {
    game_clock_stopped = 0;
    return proc_kill_self();
}

// --- Computer players -------------------------------------------------------
// Least: writes nothing, so a computer player's control word stays 0.
ROUTINE(drone_think) {}

// --- Shots, passes and the ball ---------------------------------------------
ROUTINE(shot_release) { not_built("shot_release", "shot release"); }
ROUTINE(pass_release) { not_built("pass_release", "passing"); }
ROUTINE(pass_alley_oop_release) { not_built("pass_alley_oop_release", "passing"); }
ROUTINE(catch_jump_unlock) { not_built("catch_jump_unlock", "the jump at the ball"); }
ROUTINE(ball_knock_loose) { not_built("ball_knock_loose", "ball-player contact"); }
// Ball-player contact (passing). Least: nobody touches the loose ball.
ROUTINE(ball_check_player_contact) {}

// --- Computer players and the made basket ----------------------------------------
// Least: nothing; skills and catch-up stay as they are.
ROUTINE(drone_adjust_skill) {}
ROUTINE(drone_reset) {}
ROUTINE(catchup_update) {}

// --- Clock, scoreboard and message panels ----------------------------------------
// Least: no hint panels.
ROUTINE(show_player_message) {}

// --- Front end ---------------------------------------------------------------------
// Least: a record card shows no STATS label over its name.
ROUTINE(show_stats_label) {}
// The screens between periods and after the game. Least: the game stops
// there with play halted and parked_screen naming the screen; clearing the
// word lets the flow go on as if the screen had been passed.
u32& parked_screen = game_var<u32>("parked_screen");
STRETCH(parked_screen_wait) { return parked_screen ? proc_sleep(1, parked_screen_wait) : proc_return(); }
#define PARKED_SCREEN(name)                     \
    STRETCH(name) {                             \
        parked_screen = code_ref(#name);        \
        return jump(parked_screen_wait);        \
    }

// --- Match creation and the pre-game screens ----------------------------------------
// Least: the match is created without these parts and plays on.
STRETCH(tipoff_powerups_process) { return proc_kill_self(); }
STRETCH(pregame_player_panels) { return proc_return(); }
