#include "shell/session_state.h"

std::string error_text;
s32 quit_game = 0;
