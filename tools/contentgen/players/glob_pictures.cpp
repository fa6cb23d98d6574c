// The players' pictures in the Glob block: name plates, portraits (the
// owner's own head, face on), team logos and the attribute bars.
#include <cmath>
#include <map>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/league/league.h"
#include "tools/contentgen/players/colours.h"
#include "tools/contentgen/players/faces.h"
#include "tools/contentgen/players/glob_pictures.h"
#include "tools/contentgen/players/roster_tables.h"
#include "tools/contentgen/players/team_emblems.h"

namespace {

// Fills one glob record per call: the family name picks a branch, which sets size, control and
// palette and then draws the pixels. Portraits work in two halves that must agree:
// portrait_palette puts backdrop colours at 53-84 and jersey colours at 85-108, and draw_portrait
// writes those same indices beside the head's own. Some palettes are made on first use and kept in
// static variables, so the order of calls decides which record creates them.
constexpr int kPortraitBack = 53, kPortraitBackN = 32, kPortraitShirt = 85, kPortraitShirtN = 24;

// Jersey colour of a portrait's owner.
Rgb portrait_shirt(int k) {
    // The first roster row using portrait k wins; rows run five to a team, so row 7 gives team 1.
    // Portraits off the roster wear their face's accent colour, or a grey-blue without a head
    // list.
    const Cast& c = cast();
    for (int r = 0; r < 145; ++r)
        if (c.roster_portrait[r] == k) return league_teams()[r / 5].primary;
    const int list = c.portrait_list[k];
    return list >= 0 ? c.list_face[list].accent : Rgb{90, 90, 110};
}

std::vector<u16> portrait_palette(const Face& f, Rgb shirt, int k) {
    std::vector<u16> p = head_palette_colours(f);
    // Both ramps are written by index, so the vector must reach 109 entries first.
    p.resize(kPortraitShirt + kPortraitShirtN, 0);
    // The number varies the backdrop a little: k = 7 gives a low red of 26 and a high green of
    // 102.
    const Rgb back_lo{18 + k % 5 * 4, 24, 52}, back_hi{70, 92 + k % 3 * 10, 150};
    for (int i = 0; i < kPortraitBackN; ++i) p[kPortraitBack + i] = rgb15(mix(back_lo, back_hi, i / double(kPortraitBackN - 1)));
    for (int i = 0; i < kPortraitShirtN; ++i)
        p[kPortraitShirt + i] = rgb15(mix({shirt.r / 3, shirt.g / 3, shirt.b / 3}, mix(shirt, {255, 255, 255}, 0.3), i / double(kPortraitShirtN - 1)));
    return p;
}

// A null face draws the shadowed figure. The height must exceed 1, as the backdrop divides by h -
// 1; its index falls from 84 in the top row to 53 in the bottom one.
Canvas draw_portrait(const Face* f, int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x, y, static_cast<u8>(kPortraitBack + kPortraitBackN - 1 - y * (kPortraitBackN - 1) / (h - 1)));
    // shoulders and a jersey neckline
    const double sx = w / 2.0, sy = h + h * 0.05;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - sx) / (w * 0.48), dy = (y + 0.5 - sy) / (h * 0.36);
            if (dx * dx + dy * dy > 1.0) continue;
            // Light comes from the upper left. The clamp keeps the index within 85-108; unclamped,
            // dx = -0.9 and dy = -0.3 would give 1.29 and run past the jersey ramp.
            const double l = std::clamp(0.75 - 0.5 * dx - 0.3 * dy, 0.0, 1.0);
            c.set(x, y, static_cast<u8>(kPortraitShirt + static_cast<int>(l * (kPortraitShirtN - 1))));
        }
    if (!f) {
        // the default portrait: a shadowed figure
        Face shade{};
        shade.skin = 5;
        shade.hair = 6;
        shade.hair_colour = {40, 40, 40};
        draw_face(c, shade, w / 2.0, h * 0.42, w * 0.26, h * 0.3, 0, 0);
        return c;
    }
    // the neck, then the head, face on
    for (int y = static_cast<int>(h * 0.6); y < static_cast<int>(h * 0.8); ++y)
        for (int x = static_cast<int>(w * 0.42); x < static_cast<int>(w * 0.58); ++x) c.set(x, y, static_cast<u8>(HEAD_SKIN + 6));
    draw_face(c, *f, w / 2.0, h * 0.42, w * 0.25, h * 0.3, 0.12, 0.1);
    return c;
}

}  // namespace

bool player_glob_picture(Gen& g, int n, const std::string& fam, int k, GlobRecord& r) {
    const Cast& c = cast();
    const auto spec = g.spec_of("GlobImageTable", n);
    const auto fspec = g.spec_of(fam, k);
    // A size set for the glob record itself takes precedence over one set for its family.
    auto W = [&](int d) { return size_within(spec.width ? spec.width : fspec.width, d); };
    auto H = [&](int d) { return size_within(spec.height ? spec.height : fspec.height, d); };
    // These two are written before the family is known, so they are changed even when the result
    // is false.
    r.family = fam;
    r.k = k;
    if (fam == "NamePlateImageTable") {
        static int pals[2] = {-1, -1};
        if (pals[0] < 0) {
            pals[0] = g.palette_new(ramp_palette(9, {50, 40, 20}, {255, 250, 225}));
            pals[1] = g.palette_new(ramp_palette(21, {40, 40, 60}, {255, 255, 255}));
        }
        // Plates of people the game shows take the 9-colour palette; the
        // rest the 21-colour one.
        const std::string text = c.plate_text[k];
        r.palette = pals[text.empty() ? 1 : 0];
        const int colours = g.palette_count(r.palette);
        TextStyle st;
        st.px = 10;
        st.condensed = true;
        // Text starts at index 1 and has one level fewer than the palette has colours, leaving
        // index 0 to the background.
        st.first = 1;
        st.levels = colours - 1;
        const std::string shown = text.empty() ? "-" : text;
        const std::string what = "name plate " + std::to_string(k);
        // At most 74 wide with a clear column each side: a longer name is
        // drawn narrower, never cut.
        st = narrowed_to(shown, st, 71, what);
        // The 3 added columns bring the 71 limit to 74; the lower bound of 20 keeps very short
        // names and the "-" plate from shrinking further.
        r.w = W(std::clamp(text_width(shown, st) + 3, 20, 74));
        r.h = H(k % 11 == 10 ? 8 : 9);
        r.control = k < 212 ? 0x3000 : 0x3080;
        r.pic = Canvas(r.w, r.h);
        require_ink_inside(draw_text(r.pic, shown, st, 0, 0, r.h, true), r.pic, 1, what);
        return true;
    }
    if (fam == "PortraitImageTable") {
        // -1 means no unshown portrait has come yet, a palette number waits for the second one,
        // and -2 means the pair is complete.
        static int shared_portrait_palette = -1;
        const bool dflt = k == c.default_portrait;
        // About the size of the photo frames the pages put behind them,
        // anchored at the bottom-left corner where the pages place them.
        r.w = W(dflt ? 66 : 62 + k % 5);
        r.h = H(dflt ? 63 : 60 + k % 4);
        r.ay = r.h - 1;
        r.control = static_cast<u16>(((k % 4) * 2 + 1) << 7);
        const int list = c.portrait_list[k];
        // Without a head list this face only supplies palette colours, since draw_portrait then
        // gets null.
        Face f = list >= 0 ? c.list_face[list] : Face{2, 1, {40, 30, 20}, {90, 90, 110}, 0, 1, 1, k, false};
        const Rgb shirt = portrait_shirt(k);
        // The eight variants go into fixed palette slots and share one picture, so changing the
        // palette recolours head and jersey without redrawing. The record starts on variant 0.
        if (k == c.special_portrait) {
            for (int v = 0; v < 8; ++v)
                g.palette_set(SPECIAL_PORTRAIT_VARIANTS[v], portrait_palette(special_variant(f, v), special_variant(f, v).accent, k));
            r.palette = SPECIAL_PORTRAIT_VARIANTS[0];
        } else if (list < 0 && !dflt && shared_portrait_palette >= 0) {
            // 245 portraits, 244 palettes: the first two that nobody shows share one
            r.palette = shared_portrait_palette;
            // Returning to -1 instead would let the third unshown portrait start another shared
            // pair.
            shared_portrait_palette = -2;
        } else {
            r.palette = g.palette_new(portrait_palette(f, shirt, k));
            if (list < 0 && !dflt && shared_portrait_palette == -1) shared_portrait_palette = r.palette;
        }
        r.pic = draw_portrait(list >= 0 ? &f : nullptr, r.w, r.h);
        return true;
    }
    if (fam == "TeamLogoImageTable") {
        // Records 0 and 1 are frames without a team; record 2 is team 0, and from 30 on the result
        // is team 28.
        const int team = k < 2 ? -1 : k < 30 ? k - 2 : 28;
        r.w = W(85);
        r.h = H(k == 1 ? 51 : 77);
        // Logos and their frames are placed by their centres.
        r.ax = r.w / 2;
        r.ay = r.h / 2;
        if (team < 0) {
            r.palette = g.palette_new(multi_ramp_palette(237, {{{20, 20, 30}, {200, 200, 220}}, {{60, 40, 0}, {255, 220, 90}}}, 118));
            r.pic = Canvas(r.w, r.h);
            for (int i = 0; i < 3; ++i) r.pic.frame_rect(i, i, r.w - 2 * i, r.h - 2 * i, static_cast<u8>(118 + 60 + 40 * i));
            r.pic.frame_rect(4, 4, r.w - 8, r.h - 8, 60);
            return true;
        }
        const LeagueTeam& t = league_teams()[team];
        // The count runs from 240 to 255 and repeats after 16 teams, so indices fit a byte. The
        // emblem gets the same count as its palette.
        const int colours = 240 + team % 16;
        r.palette = g.palette_new(multi_ramp_palette(colours, {{{t.primary.r / 4, t.primary.g / 4, t.primary.b / 4}, t.primary},
                                                              {t.primary, {255, 255, 255}},
                                                              {{t.secondary.r / 4, t.secondary.g / 4, t.secondary.b / 4}, t.secondary},
                                                              {{10, 10, 10}, {250, 250, 250}}},
                                                  60));
        r.pic = Canvas(r.w, r.h);
        draw_team_emblem(r.pic, team, t.nickname, colours);
        return true;
    }
    // Bars are recognised by glob number, not by k: eleven records for ratings 0 to 10.
    if (fam == "FrontEndImageTable" && n >= RATING_BAR_FIRST && n <= RATING_BAR_FIRST + 10) {
        static int pal = -1;
        if (pal < 0) pal = g.palette_new(multi_ramp_palette(16, {{{30, 30, 30}, {80, 80, 80}}, {{220, 40, 20}, {60, 230, 60}}}, 4));
        r.palette = pal;
        r.w = 46;
        r.h = 4;
        r.control = 0x3000;
        // The canvas starts filled with index 2, which remains as the unfilled part of the bar.
        r.pic = Canvas(46, 4, 2);
        // Integer division rounds down: rating 3 fills 13 columns, 0 none and 10 the full 46.
        const int fill = (n - RATING_BAR_FIRST) * 46 / 10;
        // Colour depends on the column, not the rating, so a short bar shows only the ramp's low
        // end. The last column gives 14, or 15 in the brighter top row, the highest index in 16
        // colours.
        for (int x = 0; x < fill; ++x)
            for (int y = 0; y < 4; ++y) r.pic.set(x, y, static_cast<u8>(5 + x * 10 / 46 + (y == 0 ? 1 : 0)));
        return true;
    }
    return false;
}
