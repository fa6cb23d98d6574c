// Routines that the player processes, the move scripts and the game flow
// name but that belong to parts of the game not built yet. Each is
// registered under its own name so that scripts and code references
// resolve; its body stops the run with a fatal error naming it, or, where
// the game cannot stand without it, does the least that keeps it running
// (said beside it).
// Whoever builds one deletes its entry here.
#include <cmath>
#include <numbers>

#include "frontend/widgets/name_entry_state.h"
#include "game/court_state.h"
#include "game/moves/interpreter.h"
#include "game/moves/move_formats.h"
#include "game/players/bumps.h"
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

