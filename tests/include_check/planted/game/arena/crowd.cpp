// Planted bad includes for the include check's own test (never compiled).
#include "game/arena/arena.h"
#include "arena.h"
#include "../rules/clock.h"
#include "text/text_print.h"
#include "../../frontend/attract/pages.h"
#include <vector>
#include "util/helpers.h"
