// Team emblems for the logo pictures.
#pragma once
#include "tools/contentgen/art.h"

// Draws team `team`'s emblem over the whole picture, in the logo palette
// of `colours` colours (the team's first colour, its second, then black to
// white, 60 colours a ramp). The nickname must be the team's: the drawings
// are kept in team order.
void draw_team_emblem(Canvas& p, int team, const char* nickname, int colours);
