// Routines of other screens that the record pages call by name (the page
// reset, the backdrop, the palette cycle, the page's early exit, the
// select-screen labels, the next computer opponent, the screen bounce), so
// the pages run in these tests while those screens are still to come.
// Each is registered only while the program has no routine of its name:
// once the real one exists, the tests run with it.
#pragma once
#include "runtime/coderef.h"

// Registers every stand-in that is missing; call after the harness boots.
void register_screen_stand_ins();
