#include "tools/contentgen/clock/clock_art.h"

#include <algorithm>
#include <string>

#include "tools/contentgen/league/league.h"
#include "tools/contentgen/text/glyph_art.h"

namespace clock_records {
namespace {

// The head-up palette: 1 outline, 2-15 the panel from dark to light,
// 16-27 the lettering from its edge to full, 28-31 the accents (red,
// blue, gold, orange).
constexpr int kColours = 32;
constexpr u8 HUD_OUTLINE = 1, PANEL_DARK = 3, PANEL = 6, PANEL_LIGHT = 12, HUD_INK = 16, INK_LEVELS = 12;
constexpr u8 RED = 28, BLUE = 29, GOLD = 30, ORANGE = 31;

std::vector<u16> hud_palette(Rgb panel, Rgb ink) {
    std::vector<u16> p(kColours, 0);
    p[HUD_OUTLINE] = rgb15({8, 8, 12});
    for (int v = 2; v <= 15; ++v) p[v] = rgb15(mix(mix(panel, {0, 0, 0}, 0.8), mix(panel, {255, 255, 255}, 0.35), (v - 2) / 13.0));
    for (int v = 0; v < INK_LEVELS; ++v) p[HUD_INK + v] = rgb15(mix(mix(ink, {0, 0, 0}, 0.6), ink, v / double(INK_LEVELS - 1)));
    p[RED] = rgb15({220, 50, 40});
    p[BLUE] = rgb15({50, 110, 230});
    p[GOLD] = rgb15({250, 200, 50});
    p[ORANGE] = rgb15({245, 120, 30});
    return p;
}

TextStyle lettering(int px, u8 outline = HUD_OUTLINE) { return bold_condensed(px, HUD_INK, INK_LEVELS, outline); }

// Text as large as fits the box, centred in it.
void text_in(Canvas& c, const std::string& t, int x, int y, int w, int h, u8 outline = HUD_OUTLINE) {
    Canvas box(w, h);
    draw_text(box, t, lettering(fit_text_px(t, w, h, true, true), outline), 0, 0, h, true);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (box.at(xx, yy)) c.set(x + xx, y + yy, box.at(xx, yy));
}

void place_hud_picture(GlobRecord& r, int palette, Canvas pic, int ax = 0, int ay = 0) {
    r.form = Form::Header;
    r.palette = palette;
    r.w = pic.w;
    r.h = pic.h;
    r.ax = ax;
    r.ay = ay;
    r.control = depth_code(kColours);
    r.pic = std::move(pic);
}

const char* kPeriodShort[8] = {"1ST", "2ND", "3RD", "4TH", "OT", "2OT", "3OT", "4OT"};
const char* kPeriodLong[7] = {"1ST QUARTER", "2ND QUARTER", "3RD QUARTER", "4TH QUARTER", "OVERTIME", "2ND OVERTIME", "3RD OVERTIME"};

// The plate under the clock panel without its middle: the side-1 score
// box, the side-2 score box, the clock window below.
Canvas score_plate() {
    Canvas c(71, 33);
    c.panel(0, 0, 71, 33, PANEL_DARK, PANEL_LIGHT);
    c.frame_rect(0, 0, 71, 33, HUD_OUTLINE);
    c.fill_rect(4, 10, 19, 11, HUD_OUTLINE);
    c.fill_rect(4, 10, 19, 1, RED);
    c.fill_rect(48, 10, 19, 11, HUD_OUTLINE);
    c.fill_rect(48, 10, 19, 1, BLUE);
    c.fill_rect(20, 22, 31, 10, HUD_OUTLINE);
    return c;
}

// The period plate: the period between the scores.
Canvas period_plate(const char* period) {
    Canvas c = score_plate();
    text_in(c, period, 24, 11, 23, 9, 0);
    return c;
}

// The plate the shot-percentage display puts in place of the period plate:
// the same score boxes and clock window (their digits stay on it), and
// between the scores a gold-rimmed window for the two percentage digits
// (at x 26 and 32, y 13) with the per-cent sign after them.
Canvas shot_percent_box() {
    Canvas c = score_plate();
    c.fill_rect(24, 11, 23, 9, HUD_OUTLINE);
    c.frame_rect(24, 10, 23, 11, GOLD);
    static const char* kPercent[6] = {"##..#", "##.#.", "..#..", ".#...", "#..##", "...##"};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            if (kPercent[y][x] == '#') c.set(39 + x, 13 + y, GOLD);
    return c;
}

// The shot-percentage digits, 5x6 (the 1 three wide), drawn pixel by pixel:
// a font rasterised this small does not read.
const char* const kPercentDigits[10][6] = {
    {".###.", "#...#", "#..##", "##..#", "#...#", ".###."}, {".#.", "##.", ".#.", ".#.", ".#.", ".#."},
    {".###.", "#...#", "...#.", "..#..", ".#...", "#####"}, {"####.", "....#", ".###.", "....#", "....#", "####."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#."}, {"#####", "#....", "####.", "....#", "#...#", ".###."},
    {".###.", "#....", "####.", "#...#", "#...#", ".###."}, {"#####", "....#", "...#.", "..#..", ".#...", ".#..."},
    {".###.", "#...#", ".###.", "#...#", "#...#", ".###."}, {".###.", "#...#", "#...#", ".####", "....#", ".###."},
};

// A banner strip of the scoreboard bar.
Canvas banner(const std::string& t, int w) {
    Canvas c(w, 12);
    c.panel(0, 0, w, 12, PANEL, PANEL_LIGHT);
    c.frame_rect(0, 0, w, 12, HUD_OUTLINE);
    text_in(c, t, 3, 1, w - 6, 10, 0);
    return c;
}

// A large-clock window with the separator between its digit places.
Canvas clock_window(int sep_x, bool colon) {
    Canvas c(53, 14);
    c.fill_rect(0, 0, 53, 14, HUD_OUTLINE);
    c.frame_rect(0, 0, 53, 14, PANEL_LIGHT);
    if (colon) {
        c.fill_rect(sep_x, 4, 2, 2, GOLD);
        c.fill_rect(sep_x, 9, 2, 2, GOLD);
    } else {
        c.fill_rect(sep_x, 10, 2, 2, GOLD);
    }
    return c;
}

}  // namespace
}  // namespace clock_records

void draw_clock_art(Gen& g, std::vector<GlobRecord>& recs) {
    using namespace clock_records;
    // The head-up family keeps to its 33 palettes: two of its pool take the
    // panel colours and the team colours, the clock digits share the 17x9
    // numbers' palette.
    const int hud = recs[PERIOD_PLATES].palette, teams_pal = recs[PERIOD_PLATES + 1].palette;
    const int digits = recs[NUMBER_HEADER].palette;
    g.palette_replace(hud, hud_palette({60, 70, 95}, {255, 240, 190}));

    // The clock panel: the period plates and the cap over them.
    for (int p = 0; p < 8; ++p) place_hud_picture(recs[p == 0 ? PERIOD_PLATE_FIRST : PERIOD_PLATES + p - 1], hud, period_plate(kPeriodShort[p]));
    {
        Canvas c(47, 9);
        c.panel(0, 0, 47, 9, PANEL, PANEL_LIGHT);
        c.frame_rect(0, 0, 47, 9, HUD_OUTLINE);
        text_in(c, "SKYBRAWL", 2, 1, 43, 7, 0);
        place_hud_picture(recs[HUD_CENTRE_PIECE], hud, c, -12, 0);
    }
    // The minute digit with its colon, and the tenths with their point.
    for (int i = 0; i < 14; ++i) {
        GlobRecord& r = recs[CLOCK_DIGITS + i];
        Canvas c(12, 9);
        TextStyle st;
        st.condensed = true;
        st.first = 3;
        const std::string d = std::to_string(i < 4 ? i : i - 4);
        st.px = fit_text_px(d, 9, 8, true, true) + 2;
        if (i < 4) {
            draw_text(c, d, st, 0, 0, 9);
            c.fill_rect(10, 2, 2, 2, 3);
            c.fill_rect(10, 6, 2, 2, 3);
        } else {
            c.fill_rect(0, 7, 2, 2, 3);
            Canvas t(9, 9);
            draw_text(t, d, st, 0, 0, 9);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    if (t.at(x, y)) c.set(x + 3, y, t.at(x, y));
        }
        r.form = Form::Header;
        r.palette = digits;
        r.w = 12;
        r.h = 9;
        r.ax = r.ay = 0;
        r.control = depth_code(4);
        r.pic = c;
    }

    // The scoreboard: its digits in the score palette's text form, the
    // team names on their colours, the end piece, the bar, the banners.
    g.palette_set(SCORE_FLASH_PALETTE, text_palette({255, 255, 255}));
    const GlyphLook score_look{21, 17, true, true, 0, true, 0};
    for (int d = 0; d < 10; ++d) {
        GlobRecord& r = recs[SCORE_DIGITS + d];
        const GlyphPic gp = glyph_picture(score_look, std::to_string(d), 17, 21);
        r.form = Form::Header;
        r.palette = hud;  // drawn through the score palette, which the game gives it
        r.w = gp.pic.w;
        r.h = gp.pic.h;
        r.ax = r.ay = 0;
        r.control = depth_code(GLYPH_LEVELS);
        r.pic = gp.pic;
    }
    const auto& teams = league_teams();
    std::vector<u16> team_colours = hud_palette({60, 70, 95}, {255, 255, 255});
    for (int t = 0; t < LEAGUE_TEAMS; ++t) team_colours.push_back(rgb15(mix(teams[t].primary, {0, 0, 0}, 0.15)));
    team_colours.push_back(rgb15({90, 90, 100}));
    g.palette_replace(teams_pal, team_colours);
    for (int t = 0; t <= LEAGUE_TEAMS; ++t) {
        std::string name = t < LEAGUE_TEAMS ? teams[t].nickname : "GUESTS";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        Canvas c(150, 22);
        c.fill_rect(0, 0, 150, 22, static_cast<u8>(kColours + t));
        c.fill_rect(0, 0, 150, 1, PANEL_LIGHT);
        c.frame_rect(0, 0, 150, 22, HUD_OUTLINE);
        text_in(c, name, 5, 2, 140, 18);
        place_hud_picture(recs[TEAM_NAMES + t], teams_pal, c);
        recs[TEAM_NAMES + t].control = depth_code(static_cast<int>(team_colours.size()));
    }
    {
        Canvas c(35, 102);
        c.panel(0, 0, 35, 102, PANEL_DARK, PANEL);
        c.frame_rect(0, 0, 35, 102, HUD_OUTLINE);
        c.fill_rect(4, 0, 27, 22, HUD_OUTLINE);
        c.fill_rect(4, 24, 27, 22, HUD_OUTLINE);
        c.fill_rect(5, 1, 25, 20, RED);
        c.fill_rect(5, 25, 25, 20, BLUE);
        text_in(c, "1", 6, 2, 23, 18);
        text_in(c, "2", 6, 26, 23, 18);
        place_hud_picture(recs[SCOREBOARD_END], hud, c, -31, 50);
    }
    {
        Canvas c(393, 12);
        c.panel(0, 0, 393, 12, PANEL_DARK, PANEL);
        c.fill_rect(0, 0, 393, 1, GOLD);
        c.frame_rect(0, 0, 393, 12, HUD_OUTLINE);
        place_hud_picture(recs[SCOREBOARD_BAR], hud, c);
    }
    for (int p = 0; p < 7; ++p) place_hud_picture(recs[PERIOD_BANNERS + p], hud, banner(kPeriodLong[p], 120), -13, 0);
    const char* ends[4] = {"END OF 1ST QUARTER", "HALFTIME", "END OF 3RD QUARTER", "FINAL SCORE"};
    for (int i = 0; i < 4; ++i) place_hud_picture(recs[PERIOD_END_BANNERS + i], hud, banner(ends[i], 133), -4, 0);
    place_hud_picture(recs[PERIOD_TIED_BANNER], hud, banner("TIED - OVERTIME", 133), -4, 0);

    // The large clock's windows: M:SS, then SS.T for the last minute. They
    // stand a row above the digits' top, so the digits' outline, not their
    // ink, lies next to the frame.
    place_hud_picture(recs[BIG_CLOCK_LABEL], hud, clock_window(18, true), -270, 2);
    place_hud_picture(recs[BIG_CLOCK_LAST_MINUTE_LABEL], hud, clock_window(28, false), -270, 2);

    // Over a status panel: the two-point pop-up and the ball holder's frame.
    // Both stand behind the panel's label, name and bar (rows 8-26 from
    // x 5 to 67), so they draw round that place and leave it clear.
    {
        Canvas c(72, 37);
        c.frame_rect(0, 0, 72, 37, HUD_OUTLINE);
        c.frame_rect(1, 1, 70, 35, GOLD);
        c.frame_rect(2, 2, 68, 33, HUD_OUTLINE);
        text_in(c, "2 PTS", 14, 27, 44, 7);
        place_hud_picture(recs[TWO_POINT_POPUP], hud, c);
    }
    {
        Canvas c(72, 37);
        c.frame_rect(0, 0, 72, 37, HUD_OUTLINE);
        c.frame_rect(1, 1, 70, 35, ORANGE);
        c.frame_rect(2, 2, 68, 33, ORANGE);
        c.frame_rect(3, 3, 66, 31, HUD_OUTLINE);
        c.ellipse(58, 27, 9, 7, ORANGE);
        c.line(58, 30, 66, 30, HUD_OUTLINE);
        place_hud_picture(recs[HOLDER_MARKER], hud, c);
    }

    // The shot-percentage display: its plate and digits, in the plate's
    // palette (the plate object keeps its palette when its picture is
    // swapped). The 1 stands three to the right of its anchor.
    place_hud_picture(recs[SHOT_PERCENT_BOX], hud, shot_percent_box());
    for (int d = 0; d < 10; ++d) {
        const int w = d == 1 ? 3 : 5;
        Canvas c(w, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < w; ++x)
                if (kPercentDigits[d][y][x] == '#') c.set(x, y, HUD_INK + INK_LEVELS - 1);
        place_hud_picture(recs[SHOT_PERCENT_DIGITS + d], hud, c, d == 1 ? -3 : 0, 0);
    }

    // The shot clock: its label, the window its digits stand in.
    {
        Canvas c(52, 59);
        c.panel(0, 0, 52, 59, PANEL_DARK, PANEL_LIGHT);
        c.frame_rect(0, 0, 52, 59, HUD_OUTLINE);
        text_in(c, "SHOT", 4, 3, 44, 14);
        c.fill_rect(3, 19, 46, 26, HUD_OUTLINE);
        c.frame_rect(3, 19, 46, 26, RED);
        text_in(c, "CLOCK", 4, 46, 44, 11);
        place_hud_picture(recs[SHOT_CLOCK_FRAME], hud, c, 0, 28);
    }
}
