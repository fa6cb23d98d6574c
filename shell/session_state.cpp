/*
 * Defines the shell's shared state with its starting values and keeps the first error text it is
 * given.
 */
#include "shell/session_state.h"

std::string error_text;
s32 quit_game = 0;
WindowId main_window = 0;
s32 app_active = 1;
s32 quit_received = 0;
s32 quit_exit_code = 0;
s32 drawing_frame = 0;
s32 menu_requested = 0;
s32 restart_requested = 0;
s32 mode_change_requested = 0;

void set_error_text(const std::string& text) {
    if (error_text.empty()) error_text = text;
}
