// The referee's 42 tip-off frames (RefereeFrameTable): a striped-shirt
// official seen from the front, one size throughout, holding the ball at
// his hip, blowing the whistle, tossing the ball up and walking off.
#pragma once
#include "tools/contentgen/glob_plan.h"

// Fills r (form, size, anchor, hand point, picture) for frame k; the
// palette is the caller's: entries 1-21 black to white, 22-42 skin, 43-63 grey.
void referee_frame(int k, GlobRecord& r);
