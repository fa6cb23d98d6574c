// The ball's constant tables: hoop points, rim and swish sounds, shake-off
// and cosine tables, fire-mask sides.
#pragma once
#include "tools/contentgen/gen.h"

void build_ball_tables(Gen& g);
