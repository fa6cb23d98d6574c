#include "shell/display_list.h"
#include "../game/court_state.h"
