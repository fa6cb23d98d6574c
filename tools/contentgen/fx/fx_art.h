// The ball, the one-shot effects and the on-court overlays of the status
// panels, markers and team fire: their pictures in the Glob block and the
// tables that name them.
#pragma once
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// GlobImageTable records of these pictures.
namespace fx_records {
inline constexpr int BALL_FIRST = 1413;            // BallImageTable 0-719
inline constexpr int SHADOW_FIRST = 2341;          // ShadowImageTable 0-23
inline constexpr int EFFECT_FIRST = 2578;          // EffectImageTable 0-58
inline constexpr int LABEL_40 = 209, LABEL_35 = 207, LABEL_37 = 208, LABEL_NAME_VIEW = 210;
inline constexpr int MARKER_FIRST = 211;           // overhead markers of players 0-3
inline constexpr int CPU_TAG = 215;
inline constexpr int ARROW_FIRST = 702;            // left-edge arrows 0-3, right-edge 4-7
inline constexpr int METER_FRAME_LEFT = 710, METER_FRAME_RIGHT = 711, METER_BAR = 712;
inline constexpr int TURBO_BAR_FIRST = 2337;       // the four 63 x 5 bar headers
inline constexpr int FIRE_FLAME_FIRST = 2637;      // the team-fire flame, 20 frames
inline constexpr int CAMERA_FLASH_FIRST = 2936;    // camera-flash images 0-6
}  // namespace fx_records

// The players' colours, player 0 first: the markers, the turbo bars and
// their highlights.
inline constexpr Rgb kPlayerColour[4] = {{255, 215, 40}, {60, 140, 255}, {60, 225, 90}, {255, 65, 45}};

// PaletteTable numbers game code names for these pictures.
namespace fx_palettes {
inline constexpr int FIRE_ICON = 271;
inline constexpr int PANEL_LABEL = 666;
inline constexpr int BANNER = 392, BANNER_FLASH = 395, FIRE_BANNER = 571, FIRE_BANNER_FLASH = 576;
}  // namespace fx_palettes

// New palettes the overlays here bring into HudImageTable (markers and
// meter, meter bar, team-fire flame, panel labels); the family's other
// pictures leave room for them.
inline constexpr int FX_HUD_PALETTES = 4;

// The palette of the markers, arrows, tag, tip-off meter and camera
// flashes; the flashes are drawn in its entries 56-63.
int overlay_palette_number(Gen& g);
inline constexpr int OVERLAY_FLASH = 56, OVERLAY_FLASH_N = 8;

// Ball spin lists: the list of each depth step and its shadow image.
inline constexpr int BALL_STEPS = 18, BALL_LISTS = 8, BALL_LIST_FRAMES = 30;
int ball_list_of_step(int s);
int ball_shadow_of_step(int s);
// The BallImageTable frames of spin list l of set (0 normal, 1 fire, 2 alternate), in list order.
std::vector<int> ball_list_frames(int set, int l);

// Records k of BallImageTable and EffectImageTable, with their palettes.
GlobRecord ball_record(Gen& g, int k);
GlobRecord effect_record(Gen& g, int k);
// Draws the overlay pictures into recs (after the families made their
// defaults; the camera flashes among them) and adds enlarged strips of
// every picture here to the contact sheet.
void draw_ball_art(Gen& g, std::vector<GlobRecord>& recs);
void draw_effect_art(Gen& g, std::vector<GlobRecord>& recs);
void draw_hud_art(Gen& g, std::vector<GlobRecord>& recs);
inline void draw_fx_art(Gen& g, std::vector<GlobRecord>& recs) {
    draw_ball_art(g, recs);
    draw_effect_art(g, recs);
    draw_hud_art(g, recs);
}
// The PaletteTable number of EffectImageTable image k's header.
int effect_palette(int k);
// The status-bar level pictures of StatusBarFrameList (levels 0-51).
std::vector<Canvas> status_bar_level_pictures();

// Lays out the ball, effect, fire, banner, marker, panel and shake tables.
void build_fx_tables(Gen& g);

// An enlarged copy of pictures side by side for the contact sheet.
void fx_sheet(Gen& g, const std::string& name, const std::vector<const Canvas*>& pics, const std::vector<u16>& colours,
              int scale);
