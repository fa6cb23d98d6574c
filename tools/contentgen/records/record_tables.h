// The records' families: the default records (record_tables.cpp), the
// tables of the record pages (record_page_tables.cpp) and of the record
// banners with their pictures (record_banners.cpp).
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

void build_record_page_tables(Gen& g);
void build_record_banner_tables(Gen& g);
// The pictures of the record banners and of the record tables' frame, and
// the banners' palettes; run with the Glob records before they are laid out.
void draw_record_art(Gen& g, std::vector<GlobRecord>& recs);
