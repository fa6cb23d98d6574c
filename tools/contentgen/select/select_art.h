// The select screens' family: the pictures of the pre-game backdrop's
// prompts and indicators, the option menu, the team-select panels, wheel
// frame, lineup backdrop and team-info box, with their palettes; and the
// tables of the start buttons, the status panels and the select screens.
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// The numbered palettes the screens name, before the Glob families take
// numbered palettes for their pictures.
void define_select_palettes(Gen& g);
// Run with the Glob records before they are laid out.
void draw_select_art(Gen& g, std::vector<GlobRecord>& recs);
void build_select_tables(Gen& g);
