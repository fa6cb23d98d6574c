// Faces drawn from a Face: a shaded head turned about the vertical axis
// and tilted, in the head palette's ramps, for the in-game head views and
// the select-screen portraits alike, so a player's portrait is his head.
#pragma once
#include "tools/contentgen/art.h"
#include "tools/contentgen/players/cast.h"

// turn: 0 faces the viewer, +pi/2 faces right (+x), pi faces away.
// tilt: -1 looks up, +1 looks down (head poses). The head fills the
// ellipse of radii rx, ry around (cx, cy) (hair may stand out of it).
void draw_face(Canvas& c, const Face& f, double cx, double cy, double rx, double ry, double turn, double tilt);
