#include "shell/session.h"
#include <SDL2/SDL.h>
#include "frontend/flow/flow.h"
