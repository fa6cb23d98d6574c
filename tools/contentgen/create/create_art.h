// The create-player screen's family: the menu, the panels, the clock
// digits, the corner animation, the step pages' pictures and list words,
// with their palettes; and the screen's tables (styles, texts, lists).
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// The numbered palettes the screen names, before the Glob families take
// numbered palettes for their pictures.
void define_create_palettes(Gen& g);
// Run with the Glob records before they are laid out.
void draw_create_art(Gen& g, std::vector<GlobRecord>& recs);
void build_create_tables(Gen& g);
