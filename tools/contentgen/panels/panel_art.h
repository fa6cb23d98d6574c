// The help panels of new players (pre-tip-off pages and hint messages) and
// the tip-off option icons: their pictures in the Glob block, their
// palettes, and the tables that name them.
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

namespace panel_records {
// HudImageTable: the panel pieces, labels, tags, icons and messages.
inline constexpr int PANEL_FIRST = 2909;   // 9 pieces, PanelImageList order
inline constexpr int LABEL_FIRST = 2918;   // PlayerLabelImageList 0-3
inline constexpr int TAG_FIRST = 2922;     // PregameTagImageList 0-3
inline constexpr int ICON_FIRST = 2926;    // PregameIconImageList 0-3
inline constexpr int MESSAGE_FIRST = 2930; // messages 0, 2, 4, 5, 7 (the others are page pieces)
// FrontEndImageTable: the option icons, then the match-wide lines.
inline constexpr int OPTION_ICON_FIRST = 3153;  // 15 consecutive
inline constexpr int OPTION_LINE_FIRST = 3168;  // 5
}  // namespace panel_records

// Draws the pictures into recs and sets the palettes they are drawn in.
void draw_panel_art(Gen& g, std::vector<GlobRecord>& recs);
// Lays out PanelImageList, PlayerLabelImageList, PregameTagImageList,
// PregameIconImageList, MessageImageList and the option icons' tables.
void build_panel_tables(Gen& g);
