// The clocks and the scoreboard: the pictures of the clock panel, the
// period plates, the timed scoreboard with its team names, digits and
// banners, the large clock, the points pop-up, the holder marker, the
// shot clock and the shot-percentage display (clock_art.cpp), and the
// tables and placement lists the game reads them through (clock_tables.cpp).
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// GlobImageTable records of these pictures (HudImageTable).
namespace clock_records {
inline constexpr int PERIOD_PLATE_FIRST = 3128;   // period 0's plate, the panel's first image
inline constexpr int PERIOD_PLATES = 2800;        // periods 1-7
inline constexpr int HUD_CENTRE_PIECE = 2807;
inline constexpr int CLOCK_DIGITS = 2808;         // 14: minutes 0-3, tenths 0-9
inline constexpr int SCORE_DIGITS = 2822;         // 10
inline constexpr int TEAM_NAMES = 2832;           // 29 teams, then the one further name
inline constexpr int PERIOD_BANNERS = 2862;       // 7, while the clock runs
inline constexpr int PERIOD_END_BANNERS = 2869;   // 4: first, half-time, third, final
inline constexpr int PERIOD_TIED_BANNER = 2873;   // level after the fourth quarter
inline constexpr int SCOREBOARD_END = 2874;
inline constexpr int SCOREBOARD_BAR = 2875;
inline constexpr int BIG_CLOCK_LABEL = 2876;      // minute form
inline constexpr int BIG_CLOCK_LAST_MINUTE_LABEL = 2877;
inline constexpr int TWO_POINT_POPUP = 2878;
inline constexpr int HOLDER_MARKER = 2879;
inline constexpr int SHOT_CLOCK_FRAME = 2880;
inline constexpr int NUMBER_HEADER = 2799;        // the 17x9 number picture
inline constexpr int SHOT_PERCENT_DIGITS = 2883;  // 10: the shot-percentage digits 0-9 (5x6)
inline constexpr int SHOT_PERCENT_BOX = 2893;     // the 71x33 plate the percentage shows on
}  // namespace clock_records

inline constexpr int SCORE_PALETTE = 551, SCORE_FLASH_PALETTE = 555;

// Draws the records above; run with the Glob records before they are laid out.
void draw_clock_art(Gen& g, std::vector<GlobRecord>& recs);
// Lays out the clock's tables; after the fonts and the Glob table.
void build_clock_tables(Gen& g);
