// The shell's own state: the window, activity, quit and request flags, and
// the run's one error text.
#pragma once
#include <string>

#include "platform/platform.h"
#include "runtime/types.h"

// The one error message of the run; empty while there is none.
extern std::string error_text;
// Non-zero: the game asks to end (the menu's Quit Game, a failed court load).
extern s32 quit_game;

extern WindowId main_window;     // 0 once destroyed
extern s32 app_active;           // the program is the active application
extern s32 quit_received;        // the quit message has arrived
extern s32 quit_exit_code;
extern s32 drawing_frame;        // from the display-list build to the present
extern s32 menu_requested;       // Esc: the menu opens when no frame is drawn
extern s32 restart_requested;    // the menu asks for a restart
extern s32 mode_change_requested;

// Sets the error text unless one is set already: the first failure names
// the run's error.
void set_error_text(const std::string& text);
