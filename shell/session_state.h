// The run's one error text and the game's request to end, shared by the
// routines that fail and the session that reports and stops.
#pragma once
#include <string>

#include "runtime/types.h"

// The one error message of the run; empty while there is none.
extern std::string error_text;
// Non-zero: the game asks to end (the menu's Quit Game, a failed court load).
extern s32 quit_game;
