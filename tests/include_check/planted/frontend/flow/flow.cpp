#include "game/players/player_tick.h"
#include "launcher/launcher.h"
