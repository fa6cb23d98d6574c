#include "tools/contentgen/select/select_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/contentgen/league/league.h"
#include "tools/contentgen/text/glyph_art.h"
#include "tools/contentgen/text/pixel_face.h"

namespace {

void place_chrome(GlobRecord& r, int palette, Canvas pic, int ax = 0, int ay = 0) {
    r.form = Form::Header;
    r.palette = palette;
    r.w = pic.w;
    r.h = pic.h;
    r.ax = ax;
    r.ay = ay;
    r.control = depth_code(CHROME_COLOURS);
    r.pic = std::move(pic);
}
// Pictures drawn through a text palette take its sixteen colours.
void text_palette_control(GlobRecord& r) {
    r.control = depth_code(16);
}

// Lines of text centred in the canvas, each as large as fits with its
// outline inside the inset from the top and bottom and `side` columns from
// the left and right (the inset when not given). Never cut.
void lines(Canvas& c, const std::vector<std::string>& text, int inset, u8 first = 20, u8 outline = 2, int side = -1) {
    if (side < 0) side = inset;
    const int n = static_cast<int>(text.size()), lh = (c.h - 2 * inset) / n, rim = outline ? 2 : 0;
    int px = 99;
    for (const auto& t : text) px = std::min(px, fit_text_px(t, c.w - 2 * side - rim, lh - rim, true, true));
    for (int i = 0; i < n; ++i)
        require_ink_inside(draw_text(c, text[i], bold_condensed(px, first, 12, outline), 0, inset + i * lh, lh, true), c, 0,
                           "\"" + text[i] + "\"");
}

// A frame of the given thickness with a see-through middle.
Canvas shaded_frame(int w, int h, int t) {
    Canvas c(w, h);
    for (int i = 0; i < t; ++i) c.frame_rect(i, i, w - 2 * i, h - 2 * i, static_cast<u8>(i == 0 || i == t - 1 ? 3 : 10 + 4 * i / std::max(1, t - 1)));
    return c;
}

// Pips for paid quarters: `lit` of `count` filled.
Canvas pips(int w, int h, int count, int lit) {
    Canvas c(w, h);
    const int step = w / count, size = std::min(step - 2, h - 2);
    for (int i = 0; i < count; ++i) {
        const int x = i * step + (step - size) / 2, y = (h - size) / 2;
        c.frame_rect(x, y, size, size, 3);
        if (i < lit) c.fill_rect(x + 1, y + 1, size - 2, size - 2, 24);
    }
    return c;
}

// A rotating ring of rays, frame k of n.
Canvas backdrop_frame(int k, int n) {
    Canvas c(42, 42);
    const double turn = 2 * 3.14159265 * k / n;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 42; ++x) {
            const double dx = x + 0.5 - 21, dy = y + 0.5 - 21, d = std::hypot(dx, dy);
            if (d > 20.5 || d < 6) continue;
            const double a = std::atan2(dy, dx) + turn;
            const double ray = 0.5 + 0.5 * std::cos(8 * a);
            const double v = ray * (1.0 - std::abs(d - 14) / 8.0);
            if (v > 0.1) c.set(x, y, static_cast<u8>(2 + std::clamp(static_cast<int>(v * 16), 0, 13)));
        }
    return c;
}

struct SelectArt {
    Gen& g;
    std::vector<GlobRecord>& recs;
    int pal(const char*, Rgb c, double lift = 0) { return g.palette_new(chrome_palette(c, lift)); }
    void sheet(int n) {
        const GlobRecord& r = recs[n];
        if (g.want_sheets) g.sheet("Select " + std::to_string(n), r.w, r.h, r.pic.px.data(), g.palette(r.palette));
    }
    void put(int n, int palette, Canvas pic, int ax = 0, int ay = 0) {
        place_chrome(recs[n], palette, std::move(pic), ax, ay);
        sheet(n);
    }
};

const Rgb kSide[2] = {{215, 45, 35}, {40, 95, 220}};
// Players 1-4 in the colours of their turbo bars.
const Rgb kPlayerInk[4] = {{235, 60, 40}, {60, 140, 255}, {250, 215, 40}, {60, 220, 90}};
const int kBadgeBase[4] = {1289, 1297, 1305, 1313};
constexpr int kBadgeSteps = 44, kBadgeColours = 60;
constexpr u8 kBadgeDark = 45, kBadgeInk = 50;  // 45-49 edge shades, 50-59 the lettering

std::vector<u16> badge_palette(Rgb c, int k) {
    std::vector<u16> p(kBadgeColours, 0);
    const double glint = 2 + k * (kBadgeSteps - 4) / 7.0;
    for (int i = 1; i <= kBadgeSteps; ++i) {
        const double body = 0.45 + 0.4 * i / kBadgeSteps;
        const double shine = std::max(0.0, 1.0 - std::abs(i - glint) / 5.0);
        Rgb v = mix({static_cast<int>(c.r * body), static_cast<int>(c.g * body), static_cast<int>(c.b * body)}, {255, 255, 255}, 0.8 * shine);
        p[i] = rgb15(v);
    }
    for (int i = 0; i < 5; ++i) p[kBadgeDark + i] = rgb15(mix({10, 10, 20}, c, i / 8.0));
    for (int i = 0; i < 10; ++i) p[kBadgeInk + i] = rgb15(mix({255, 235, 150}, {255, 255, 255}, i / 9.0));
    return p;
}

// 64 colours: 1-31 dark to the player's colour, 32-63 on to white.
std::vector<u16> header_palette(Rgb c) {
    std::vector<u16> p(64, 0);
    for (int v = 1; v < 32; ++v) p[v] = rgb15(mix({c.r / 8, c.g / 8, c.b / 8}, c, (v - 1) / 30.0));
    for (int v = 32; v < 64; ++v) p[v] = rgb15(mix(c, {255, 255, 255}, (v - 31) / 40.0));
    return p;
}

// A cup on a stem and a foot, for the winners.
void trophy(Canvas& c, int x, int y, int w, int h) {
    const int cup_h = h * 11 / 20, stem = w / 6;
    c.ellipse(x, y - cup_h / 2, w, cup_h * 3 / 2, 26, 14);   // the bowl
    c.fill_rect(x, y - cup_h, w, cup_h / 2 + 1, 0);          // its open top
    c.fill_rect(x + 1, y, w - 2, 2, 30);                     // the rim's light
    c.frame_rect(x - w / 4, y + 2, w / 4 + 1, cup_h / 2, 20); // handles
    c.frame_rect(x + w - 1, y + 2, w / 4 + 1, cup_h / 2, 20);
    c.fill_rect(x + (w - stem) / 2, y + cup_h, stem, h - cup_h - h / 5, 18);
    c.fill_rect(x + w / 6, y + h - h / 5, w - w / 3, h / 5, 22);
    c.frame_rect(x + w / 6, y + h - h / 5, w - w / 3, h / 5, 8);
}

}  // namespace

void define_select_palettes(Gen& g) {
    const Rgb gold{250, 190, 40}, steel{120, 135, 165};
    g.palette_set(494, chrome_palette(kSide[0]));
    g.palette_set(1321, chrome_palette(kSide[1]));
    g.palette_set(514, chrome_palette({70, 80, 110}));
    g.palette_set(512, chrome_palette(kSide[0]));
    g.palette_set(513, chrome_palette(kSide[1]));
    for (int k = 0; k < 7; ++k) {
        g.palette_set(1342 + k, chrome_palette(kSide[0], (k + 1) / 8.0));
        g.palette_set(1349 + k, chrome_palette(kSide[1], (k + 1) / 8.0));
    }
    g.palette_set(455, chrome_palette(gold));
    g.palette_set(1359, chrome_palette(steel));
    g.palette_set(581, chrome_palette({255, 230, 120}));
    g.palette_set(580, chrome_palette({150, 155, 170}));
    g.palette_set(527, chrome_palette(gold));
    g.palette_set(532, chrome_palette({80, 220, 240}));
    // The badges' shine: per player eight palettes whose glint runs along
    // the badge's diagonal steps 1-44; 45-59 are its fixed inks.
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 8; ++k) g.palette_set(kBadgeBase[p] + k, badge_palette(kPlayerInk[p], k));
    // The statistics page's best figures run through a cycle of light golds
    // (line 1-8) and light blues (9-10) over the glyphs' own shading; every
    // step stands 4.5:1 or more from the page's dark blue.
    auto leader_cycle = [](Rgb from, Rgb to, int steps) {
        std::vector<u16> p = text_palette(from);
        for (int i = 0; i < steps; ++i) p.push_back(rgb15(mix(from, to, 0.5 - 0.5 * std::cos(6.2832 * i / steps))));
        return p;
    };
    g.palette_set(1462, leader_cycle({255, 210, 60}, {255, 250, 200}, 44));
    g.palette_set(1463, leader_cycle({110, 220, 255}, {225, 250, 255}, 39));
    // The stat-column headers: the players' numbers in their colours.
    for (int p = 0; p < 4; ++p) g.palette_set(397 + p, header_palette(kPlayerInk[p]));
    for (int t = 0; t < LEAGUE_TEAMS; ++t) {
        const int n = t <= 6 ? 362 + t : t == 7 ? 390 : 361 + t;
        if (g.palette_defined(n)) continue;
        const LeagueTeam& team = league_teams()[t];
        g.palette_set(n, multi_ramp_palette(16, {{{team.primary.r / 4, team.primary.g / 4, team.primary.b / 4}, team.primary},
                                                 {team.secondary, {255, 255, 255}}}, 8));
    }
}

void draw_select_art(Gen& g, std::vector<GlobRecord>& recs) {
    SelectArt a{g, recs};

    // The plate behind a name-entry column's label, which prints two rows
    // below the plate's place: the plate stands a row higher, so a clear
    // row parts the label's ink from the bevel above and below.
    a.put(453, a.pal("entry label", {40, 70, 150}), bevelled_plate(84, 14), 42, 1);

    // The pre-game backdrop: join prompts, paid quarters, full-game banners.
    // The two join prompts take turns in one object placed at the middle
    // of its column, so both hang from their top centre.
    const int prompt = a.pal("prompt", {255, 200, 40});
    {
        Canvas c = bevelled_plate(46, 25);
        lines(c, {"PRESS", "BUY-IN"}, 3);
        // The plate and the wider line take turns at one place, the centre
        // of a player's column: both are anchored on their middle, so the
        // line of the rightmost column stays on the screen.
        a.put(725, prompt, c, c.w / 2, 0);
        Canvas d(75, 11);
        lines(d, {"BUY IN TO PLAY"}, 0);
        a.put(727, prompt, d, d.w / 2, -(c.h - d.h) / 2);
    }
    // The buy-in screen: a joined player's label and the period just played.
    // The screen draws them through text palette 436: the plate in its
    // darkest shade (1), the words in its ramp up to the ink (2-13).
    {
        auto plate = [&](int n, int w, int h, const std::vector<std::string>& text, int inset, int ax) {
            Canvas c(w, h);
            c.fill_rect(0, 0, w, h, 1);
            c.frame_rect(0, 0, w, h, 13);
            lines(c, text, inset, 2, 1);
            a.put(n, 436, c, ax, 0);
            text_palette_control(recs[n]);
        };
        plate(1397, 80, 25, {"PLAYING"}, 3, 40);
        const std::pair<int, const char*> periods[] = {
            {1398, "TIP-OFF"}, {1400, "1ST QUARTER"}, {1401, "HALF TIME"}, {1402, "3RD QUARTER"}};
        for (const auto& [n, text] : periods) plate(n, 66, 33, {"END OF", text}, 2, 33);
        // From the fourth quarter on the screen only comes when the score
        // is level, before an overtime.
        plate(2944, 75, 22, {"TIED GAME", "OVERTIME"}, 3, 37);
    }
    // The statistics page's two column backgrounds name the ten lines of
    // figures on either side of them (each line 11 rows below the last).
    {
        Canvas c = bevelled_plate(40, 107);
        const char* names[10] = {"FG", "3 PT", "PTS", "DUNKS", "AST", "STL", "BLK", "REB", "FALLS", "TO"};
        int px = 99;
        for (const char* t : names) px = std::min(px, fit_text_px(t, 34, 8, true, true));
        for (int i = 0; i < 10; ++i) draw_text(c, names[i], bold_condensed(px, 20, 12, 0), 0, 11 * i, 9, true);
        a.put(226, a.pal("stats_back", {40, 55, 110}), c);
    }
    // The flames under a player on fire: ten frames of rising tongues,
    // standing on their bottom-left corner; a pair shows frames n and n + 3,
    // the right one mirrored. They climb the column's outer edge (x 0 here)
    // and stay low toward its middle, clear of the figures.
    {
        const int fire = a.pal("stats fire", {255, 110, 20});
        for (int n = 0; n < 10; ++n) {
            const int h = 98 + n % 4;
            Canvas c(44, h);
            const double phase = n * 2 * 3.14159265 / 10;
            for (int x = 0; x < 44; ++x) {
                const double out = 1.0 - (x + 0.5) / 44;
                const double side = std::clamp(0.1 + 0.9 * out * out * out, 0.0, 1.0) * std::sqrt(std::min(1.0, (x + 0.5) / 4));
                const double top = h * side * (0.62 + 0.22 * std::sin(x * 0.31 + phase) + 0.14 * std::sin(x * 0.83 - 2 * phase));
                for (int y = 0; y < h; ++y) {
                    const double up = h - 1 - y;
                    if (up >= top) continue;
                    const double flicker = 0.08 * std::sin(x * 1.7 + y * 0.45 + 3 * phase);
                    const double v = std::clamp(1.0 - up / top + flicker, 0.0, 1.0);
                    if (v > 0.04) c.set(x, y, static_cast<u8>(1 + std::lround(v * 30)));
                }
            }
            place_chrome(recs[216 + n], fire, c, 0, h - 1);
            a.sheet(216 + n);
        }
    }
    // The strip behind the substitution countdown (also a piece of the
    // create-player screen's bottom panel): a plain bevelled strip.
    a.put(360, a.pal("countdown strip", {60, 70, 100}), bevelled_plate(51, 9));
    // The plate under each team's score in the statistics page's corners
    // (the right one mirrored).
    {
        Canvas c = bevelled_plate(59, 16);
        c.frame_rect(3, 3, 53, 10, 2);
        a.put(422, a.pal("score plate", {70, 80, 120}), c);
    }
    const int quarters = a.pal("quarters", {90, 220, 110});
    a.put(552, quarters, pips(47, 10, 4, 0));
    a.put(553, quarters, pips(35, 10, 3, 0));
    {
        Canvas c(44, 8);
        lines(c, {"NOT IN"}, 0);
        a.put(556, quarters, c);
    }
    for (int q = 1; q <= 4; ++q) a.put(556 + q, quarters, pips(47, 10, 4, q));
    for (int q = 1; q <= 3; ++q) a.put(560 + q, quarters, pips(35, 10, 3, q));
    for (int q = 1; q <= 2; ++q) a.put(563 + q, quarters, pips(23, 10, 2, q));
    a.put(566, quarters, pips(11, 10, 1, 1));
    {
        const int banner_palettes[4] = {530, 529, 531, 528};
        const int records[4] = {733, 734, 735, 732};
        for (int p = 0; p < 4; ++p) {
            Canvas c(88, 49);
            c.panel(0, 0, 88, 49, 3, 14);
            c.frame_rect(0, 0, 88, 49, 1);
            c.frame_rect(3, 3, 82, 43, 15);
            TextStyle st = bold_condensed(18, 16, 16, 1);
            st.px = std::min(fit_text_px("FULL", 76, 18, true, true), fit_text_px("GAME", 76, 18, true, true));
            draw_text(c, "FULL", st, 0, 6, 18, true);
            draw_text(c, "GAME", st, 0, 25, 18, true);
            place_chrome(recs[records[p]], banner_palettes[p], c);
            recs[records[p]].control = depth_code(32);
        }
    }

    // Team select: the wheel frame, the team panels, the lineup backdrop,
    // the team-info box, the legend, the prompts, the banner cycle.
    {
        // The box round the wheel's chosen row (and, on the substitution
        // screen, round a column's controller name printed a row below its
        // top): light on the dark panel, one ring so the name stands inside.
        Canvas box(82, 12);
        box.frame_rect(0, 0, 82, 12, 28);
        a.put(365, 494, box);
    }
    for (int s = 0; s < 2; ++s) {
        Canvas c(180, 65);
        c.fill_rect(2, 2, 176, 61, 3);
        c.frame_rect(0, 0, 180, 65, 1);
        c.frame_rect(1, 1, 178, 63, 14);
        c.frame_rect(3, 3, 174, 59, 8);
        a.put(420 + s, 514, c);
        Canvas lit = c;
        for (int y = 4; y < 61; ++y)
            for (int x = 4; x < 176; ++x) lit.set(x, y, static_cast<u8>(4 + 5 * (60 - y) / 57));
        lit.frame_rect(1, 1, 178, 63, 28);
        a.put(418 + s, 512 + s, lit);
    }
    const int rays = a.pal("rays", {255, 170, 40});
    for (int k = 0; k < 30; ++k) a.put(423 + k, rays, backdrop_frame(k, 30), -70, -19);
    // The lineup numbers stand centred on their place.
    for (int n = 1243; n <= 1262; ++n) recs[n].ax = recs[n].w / 2, recs[n].ay = recs[n].h / 2;
    {
        // Drawn through text palettes (666 and 547): 1-13 dark to ink, 14-15 lighter.
        // The four lines print at y 44, 56, 68 and 80 in capitals of 8 rows
        // of ink over a shadow row, 44 to 88: the box's 45 rows, open at
        // the top. The header strip stands right above it (rows 35-43) and
        // ends in a row of the box's shade, the clear row over the first
        // line. The bottom edge is in the shadows' own dark, so the last
        // line's shadow lies on it as part of it. The labels, in the pixel
        // face so they stay crisp this small, stand on the lines' baseline.
        Canvas strip(68, 9);
        strip.fill_rect(0, 0, 68, 8, 3);
        strip.fill_rect(0, 8, 68, 1, 2);
        require_ink_inside(draw_text(strip, "TEAM INFO", bold_condensed(8, 13, 3, 0), 0, 0, 8, true), strip, 1, "team-info strip");
        a.put(942, 666, strip, -14, -4);
        Canvas box(72, 45);
        box.fill_rect(0, 0, 72, 45, 2);
        box.fill_rect(0, 0, 1, 45, 10);
        box.fill_rect(71, 0, 1, 45, 10);
        box.fill_rect(0, 44, 72, 1, 1);
        const char* labels[4] = {"WIN", "OFF", "DEF", "POP"};
        for (int i = 0; i < 4; ++i)
            require_ink_inside(draw_pixel_text(box, labels[i], 3, 1 + 12 * i, 13, 1), box, 2, std::string("team-info ") + labels[i]);
        a.put(943, 547, box, -20, -13);
        text_palette_control(recs[942]);
        text_palette_control(recs[943]);
    }
    {
        const int legend = a.pal("legend", {210, 215, 230});
        Canvas c(36, 36);
        const char* names[6] = {"SPD", "PWR", "SHT", "DNK", "STL", "BLK"};
        for (int i = 0; i < 6; ++i) draw_text(c, names[i], bold_condensed(7, 20, 10, 0), 1, 6 * i, 7);
        a.put(465, legend, c);
    }
    {
        // Six rows leave no room for shading: plain capitals, one pixel to a
        // stroke, read at game size where shaded ones blur.
        Canvas strip(43, 6);
        TextStyle pixel_caps;
        pixel_caps.px = 8;
        pixel_caps.bold = false;
        pixel_caps.mono = true;
        pixel_caps.first = 29;
        require_ink_inside(draw_text(strip, "FREE PLAY", pixel_caps, 0, 0, 6, true), strip, 0, "bottom strip label");
        a.put(2308, prompt, strip);
        Canvas digit(5, 6);
        draw_text(digit, "0", bold_condensed(6, 20, 10, 0), 0, 0, 6, true);
        a.put(2311, prompt, digit);
    }
    // The slot and side prompts stand centred on their column.
    {
        Canvas slot = bevelled_plate(76, 25);
        lines(slot, {"PRESS BUY-IN", "TO PLAY"}, 3);
        a.put(1410, prompt, slot, 38, 0);
        Canvas mate = bevelled_plate(76, 25);
        lines(mate, {"PRESS BUY-IN", "TO TEAM UP"}, 3);
        a.put(1409, prompt, mate, 38, 0);
        Canvas join(51, 11);
        lines(join, {"JOIN IN!"}, 0);
        a.put(728, prompt, join, 25, 0);
        // A player whose quarters ran out may buy in again.
        Canvas again = bevelled_plate(80, 22);
        lines(again, {"BUY IN TO", "CONTINUE"}, 3);
        a.put(1399, prompt, again, 40, 0);
    }

    // A created player's bonus award over his pop-up plate: a burst with
    // the points he gained.
    {
        Canvas c(90, 90);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x) {
                const double dx = x + 0.5 - 45, dy = y + 0.5 - 45, r = std::hypot(dx, dy), ang = std::atan2(dy, dx);
                const double edge = 34 + 10 * std::cos(12 * ang);
                if (r < edge) c.set(x, y, static_cast<u8>(r > edge - 2 ? 2 : 6 + std::lround(8 * (1 - r / edge))));
            }
        Canvas big(56, 34), small(60, 14);
        lines(big, {"+2"}, 0);
        lines(small, {"BONUS"}, 0);
        c.over(big, 17, 18);
        c.over(small, 15, 54);
        a.put(2882, a.pal("bonus", {250, 175, 30}), c);
    }

    // The game-over winner screen: the winners' heading and cup, centred on
    // their column, and the other side's line.
    {
        const int gold = a.pal("winners", {250, 195, 45});
        Canvas head = bevelled_plate(142, 22);
        lines(head, {"WINNERS"}, 3);
        a.put(1404, gold, head, 71, 0);
        Canvas cups = bevelled_plate(188, 49);
        trophy(cups, 12, 8, 24, 36);
        trophy(cups, 152, 8, 24, 36);
        Canvas words(120, 41);
        lines(words, {"WELL", "PLAYED!"}, 1);
        cups.over(words, 34, 4);
        a.put(1408, gold, cups, 94, 0);
        const int steel = a.pal("losers", {130, 145, 185});
        Canvas lost = bevelled_plate(90, 46);
        lines(lost, {"BETTER LUCK", "NEXT TIME"}, 6);
        a.put(1406, steel, lost, 45, 0);
    }

    // The badge of a hidden character or a privileged created player: a
    // star on a shining plate; the palettes run the shine along it.
    {
        Canvas b(88, 49);
        for (int y = 0; y < 49; ++y)
            for (int x = 0; x < 88; ++x) {
                const bool corner = (x < 4 || x > 83) && (y < 4 || y > 44) && std::hypot(std::min(x, 87 - x) - 4.0, std::min(y, 48 - y) - 4.0) > 4;
                if (!corner) b.at(x, y) = static_cast<u8>(1 + (x + y) * (kBadgeSteps - 1) / (87 + 48));
            }
        b.frame_rect(0, 0, 88, 49, kBadgeDark);
        b.frame_rect(2, 2, 84, 45, kBadgeDark + 2);
        // A five-pointed star on the left.
        const double cx = 20, cy = 24.5;
        for (int y = 0; y < 49; ++y)
            for (int x = 0; x < 40; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy), a = std::atan2(dy, dx) + 3.14159265 / 2;
                const double edge = 7 + 9 * std::pow(std::abs(std::cos(2.5 * a)), 3);
                if (r < edge) b.at(x, y) = static_cast<u8>(r > edge - 1.5 ? kBadgeDark : kBadgeInk + 9 - std::min(9, static_cast<int>(r / 2)));
            }
        Canvas words(48, 37);
        lines(words, {"ALL", "STAR"}, 0);  // ink 20-31, outline 2
        for (int y = 0; y < words.h; ++y)
            for (int x = 0; x < words.w; ++x)
                if (const u8 v = words.at(x, y)) b.set(37 + x, 6 + y, v >= 20 ? static_cast<u8>(kBadgeInk + (v - 20) * 9 / 11) : kBadgeDark);
        place_chrome(recs[2943], kBadgeBase[0], b);
        recs[2943].control = depth_code(kBadgeColours);
        a.sheet(2943);
    }

    // The stat-column headers: each side's player numbers at the outer
    // corners of its pair of columns, standing on the names' line.
    for (int p = 0; p < 4; ++p) {
        Canvas c(14, 20);
        TextStyle st = bold_condensed(fit_text_px(std::to_string(p + 1), 14, 20, true, true), 40, 24, 3);
        draw_text(c, std::to_string(p + 1), st, 0, 0, 20, true);
        place_chrome(recs[3174 + p], 397 + p, c, 0, 19);
        recs[3174 + p].control = depth_code(64);
        a.sheet(3174 + p);
    }
    {
        Canvas title(201, 14);
        title.panel(0, 0, 201, 14, 3, 12);
        title.frame_rect(0, 0, 201, 14, 2);
        a.put(417, 515, title);
        const char* texts[3] = {"CHOOSE YOUR TEAM AND LINEUP", "STICK UP AND DOWN FOR A TEAM", "SHOOT TO LOCK IN"};
        const int nums[3] = {719, 720, 804}, widths[3] = {186, 172, 172}, pals[3] = {527, 527, 532};
        // Placed at y 15, centred in the title strip (rows 9-22).
        for (int i = 0; i < 3; ++i) {
            Canvas c(widths[i], 11);
            lines(c, {texts[i]}, 0);
            a.put(nums[i], pals[i], c, widths[i] / 2, 4);
        }
    }

    // The option menu: box frames, labels, art above and below the labels,
    // the flash frame and art, the cover of a withdrawn choice.
    {
        Canvas box = shaded_frame(97, 91, 4);
        a.put(242, 455, box);
        // Choice i's box frame stands at box_x[i] (four rings thick), its
        // label centred on label_x[i]: the label's words keep a column clear
        // of the frame's inner edge on both sides.
        const int box_x[3] = {23, 154, 284}, label_x[3] = {69, 203, 332}, upper_x[3] = {9, 138, 271};
        const char* label_text[3][2] = {{"TEAM", "SELECT"}, {"ENTER", "NAME"}, {"CREATE", "PLAYER"}};
        const int label_rec[3] = {1263, 1264, 1265}, label_w[3] = {101, 85, 100}, label_h[3] = {47, 47, 48};
        for (int i = 0; i < 3; ++i) {
            const int choice = 2 - i, inner_left = box_x[choice] + 4, inner_right = box_x[choice] + 97 - 4;
            const int half = std::min(label_x[choice] - inner_left, inner_right - label_x[choice]) - 1;
            Canvas c(label_w[i], label_h[i]);
            lines(c, {label_text[i][0], label_text[i][1]}, 4, 20, 2, std::max(0, label_w[i] / 2 - half));
            a.put(label_rec[i], 580, c, label_w[i] / 2, 4);
        }
        // Upper art: the choice's picture in five strips, set together by
        // their anchors inside the box's top half (choice i's box at x0).
        const int art_pal = a.pal("menu art", {255, 190, 60});
        for (int i = 0; i < 3; ++i) {
            Canvas pic(75, 36);
            if (i == 0) {  // create player: a figure
                pic.ellipse(31, 1, 13, 13, 26, 8);
                pic.fill_rect(29, 14, 17, 14, 18);
                pic.line(29, 16, 20, 27, 18, 3);
                pic.line(45, 16, 54, 27, 18, 3);
                pic.fill_rect(31, 28, 5, 8, 14);
                pic.fill_rect(39, 28, 5, 8, 14);
                pic.line(56, 6, 68, 6, 28, 2), pic.line(62, 0, 62, 12, 28, 2);
            } else if (i == 1) {  // name and PIN: a keypad
                for (int k = 0; k < 9; ++k) pic.fill_rect(17 + (k % 3) * 14, 1 + (k / 3) * 12, 12, 10, static_cast<u8>(k % 2 ? 22 : 16));
            } else {  // team select: a ball
                pic.ellipse(20, 0, 36, 36, 22, 10);
                pic.line(38, 0, 38, 35, 3), pic.line(20, 18, 55, 18, 3);
                pic.line(26, 4, 30, 32, 3), pic.line(50, 4, 46, 32, 3);
            }
            for (int k = 0; k < 5; ++k) {
                Canvas part(15, 36);
                for (int y = 0; y < 36; ++y)
                    for (int x = 0; x < 15; ++x) part.at(x, y) = pic.at(15 * k + x, y);
                const int left = box_x[i] + 11 + 15 * k;
                a.put((i == 0 ? 227 : i == 1 ? 232 : 237) + k, art_pal, part, upper_x[i] - left, 0 - 70);
            }
        }
        // Lower art: a dark plate behind the label, in two halves.
        const int lower_x[3] = {17, 150, 279};
        const int plate_pal = a.pal("menu plate", {40, 50, 80});
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 2; ++k) {
                // The two halves make one plate: no frame where they meet.
                Canvas half(44, 46);
                half.fill_rect(0, 0, 44, 46, 5);
                half.frame_rect(0, 0, 44, 46, 9);
                half.fill_rect(k == 0 ? 43 : 0, 1, 1, 44, 5);
                const int left = box_x[i] + 5 + 44 * k;
                a.put(250 + 2 * i + k, plate_pal, half, lower_x[i] - left, 113 - 108);
            }
        a.put(243, 455, shaded_frame(88, 82, 3));
        const int flash_x[3] = {18, 151, 280};
        const int burst = a.pal("menu flash", {255, 240, 170});
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 2; ++k) {
                Canvas half(53, 99);
                for (int y = 0; y < 99; ++y)
                    for (int x = 0; x < 53; ++x) {
                        const double dx = (k == 0 ? 53 - x : x) / 53.0, dy = std::abs(y - 49) / 49.0;
                        const double v = 1.0 - std::max(dx, dy);
                        if (v > 0.05 && (x + y) % 3 != 0) half.set(x, y, static_cast<u8>(2 + static_cast<int>(v * 28)));
                    }
                const int left = box_x[i] - 5 + 53 * k;
                a.put(244 + 2 * i + k, burst, half, flash_x[i] - left, 61 - 62);
            }
        // The cover of the create-player choice once it is withdrawn, all
        // three pictures at (20, 67), inside the rings of the box at
        // (23, 66) (columns 27-115, rows 70-152): two doors of one size
        // meeting in the middle, so the label under them does not show
        // between them (the right one's larger picture keeps its door in
        // its corner), and the words across their middle.
        const int cover = a.pal("menu cover", {90, 90, 100});
        constexpr int kCoverX = 20, kCoverY = 67, kDoorW = 43, kDoorH = 71, kDoorTop = 76, kDoorLeft = 28;
        Canvas l = bevelled_plate(kDoorW, kDoorH), r(50, 75);
        r.over(bevelled_plate(kDoorW, kDoorH), 0, 0);
        a.put(320, cover, l, kCoverX - kDoorLeft, kCoverY - kDoorTop);
        a.put(321, cover, r, kCoverX - (kDoorLeft + kDoorW), kCoverY - kDoorTop);
        Canvas words(2 * kDoorW, 11), band(124, 11);
        words.fill_rect(0, 0, words.w, words.h, 8);
        lines(words, {"NOT AVAILABLE"}, 0, 20, 0, 1);
        band.over(words, 0, 0);
        a.put(319, prompt, band, kCoverX - kDoorLeft, kCoverY - (kDoorTop + (kDoorH - 11) / 2));
    }

    // Name plates stand on the middle of their place (the columns' names,
    // the status panels' labels).
    for (GlobRecord& r : recs)
        if (r.family == "NamePlateImageTable") r.ax = r.w / 2, r.ay = 0;
}

void build_select_tables(Gen& g) {
    ImageBuilder& img = g.img;
    img.align(4);
    // The status panels: centre, then per player his human and CPU lists.
    struct Entry {
        int x, y, depth, image;
    };
    const std::vector<std::vector<Entry>> lists = {
        {{164, 0, 894, 3128}},
        {{46, 8, 300, 208}, {14, 18, 300, 2337}}, {{46, 8, 300, 208}},
        {{126, 8, 300, 208}, {94, 18, 300, 2339}}, {{126, 8, 300, 208}},
        {{272, 8, 300, 208}, {240, 18, 300, 2338}}, {{272, 8, 300, 208}},
        {{352, 8, 300, 208}, {320, 18, 300, 2340}}, {{352, 8, 300, 208}},
    };
    img.begin_table("PanelLayoutList");
    for (const auto& list : lists) {
        img.add_record("PanelLayoutList", img.here());
        for (const Entry& e : list) {
            img.put_s16(static_cast<s16>(e.x));
            img.put_s16(static_cast<s16>(e.y));
            img.put_s16(static_cast<s16>(e.depth));
            img.put_record_ref("GlobImageTable", static_cast<u32>(e.image));
        }
        img.put_s16(4000);
    }
    img.end_table("PanelLayoutList");
    img.align(4);
    img.begin_table("PanelHumanListTable");
    for (int p = 0; p < 4; ++p) {
        img.add_record("PanelHumanListTable", img.here());
        img.put_u32(img.record_addr("PanelLayoutList", static_cast<u32>(1 + 2 * p)));
    }
    img.end_table("PanelHumanListTable");

    // The team court palettes and the roof-top list are the arena's.

    // By period x 4 + quarters paid, AND 15; entry 0 holds no picture.
    const int quarter_images[16] = {0, 557, 558, 559, 560, 561, 562, 563, 556, 564, 565, 556, 556, 566, 556, 556};
    img.begin_table("QuarterStatusImageList");
    for (int n : quarter_images) {
        img.add_record("QuarterStatusImageList", img.here());
        if (n) img.put_record_ref("GlobImageTable", static_cast<u32>(n));
        else img.put_u32(0);
    }
    img.end_table("QuarterStatusImageList");

    // Per side: flash, normal, flash, normal, flash, six fading steps, normal.
    img.begin_table("PanelFlashPaletteList");
    for (int s = 0; s < 2; ++s) {
        img.add_record("PanelFlashPaletteList", img.here());
        const int lit = 512 + s, f = s == 0 ? 1342 : 1349;
        for (int p : {f + 6, lit, f + 6, lit, f + 6, f + 5, f + 4, f + 3, f + 2, f + 1, f, lit})
            img.put_record_ref("PaletteTable", static_cast<u32>(p));
    }
    img.end_table("PanelFlashPaletteList");
}
