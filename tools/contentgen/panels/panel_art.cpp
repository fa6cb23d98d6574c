// Help panels: a dark glass panel in the player's corner with his label,
// and pages of short white hints; the option icons: one word each in gold
// that the tip-off runs through a white-hot colour cycle.
#include "tools/contentgen/panels/panel_art.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/contentgen/fx/fx_art.h"
#include "tools/contentgen/list_tables.h"

namespace panel_records {
namespace {

// Every panel picture's palette (602 and the labels' 599 and 600):
// 0 clear, 1 outline, 2 ink, 3 ink shade, 4-7 the glass from dark to
// light, 8 the rim, 9 the rim's light edge.
constexpr u8 PANEL_OUTLINE = 1, PANEL_INK = 2, INK_SHADE = 3, GLASS = 4, GLASS_N = 4, RIM = 8, RIM_LIGHT = 9;
constexpr int PANEL_COLOURS = 10;

std::vector<u16> panel_palette(Rgb ink, Rgb glass, Rgb rim) {
    std::vector<u16> p(PANEL_COLOURS, 0);
    p[PANEL_OUTLINE] = rgb15({8, 8, 16});
    p[PANEL_INK] = rgb15(ink);
    p[INK_SHADE] = rgb15(mix(ink, {0, 0, 0}, 0.35));
    for (int i = 0; i < GLASS_N; ++i) p[static_cast<std::size_t>(GLASS + i)] = rgb15(mix(mix(glass, {0, 0, 0}, 0.5), glass, i / 3.0));
    p[RIM] = rgb15(rim);
    p[RIM_LIGHT] = rgb15(mix(rim, {255, 255, 255}, 0.5));
    return p;
}

// Lines of words centred in a w x h picture, ink with a one-pixel outline,
// as large as the widest line allows.
Canvas panel_words(int w, int h, const std::vector<std::string>& lines, u8 ink = PANEL_INK, u8 outline = PANEL_OUTLINE) {
    Canvas c(w, h);
    const int n = static_cast<int>(lines.size());
    const int band = h / n;
    int px = 64;
    for (const auto& l : lines) px = std::min(px, fit_text_px(l, w - 2, band, true, true));
    if (px < 5) throw std::runtime_error("panel words do not fit: " + lines.front());
    TextStyle st;
    st.px = px;
    st.condensed = true;
    st.first = ink;
    st.outline = outline;
    const int top = (h - band * n) / 2;
    for (int i = 0; i < n; ++i) draw_text(c, lines[static_cast<std::size_t>(i)], st, 0, top + band * i, band, true);
    return c;
}

// The glass back panel with its rim.
Canvas back_panel(int w, int h) {
    Canvas c(w, h, GLASS);
    for (int y = 0; y < h; ++y) c.fill_rect(0, y, w, 1, static_cast<u8>(GLASS + std::min(GLASS_N - 1, (h - 1 - y) * GLASS_N / h)));
    c.frame_rect(0, 0, w, h, RIM);
    c.frame_rect(1, 1, w - 2, h - 2, RIM_LIGHT);
    c.fill_rect(2, h - 3, w - 4, 1, RIM);
    return c;
}

// The marker arrow of a player, pointing down at a small figure's head.
Canvas marker_icon() {
    Canvas c(28, 16);
    for (int y = 0; y < 10; ++y) {
        const int half = 9 - y;
        c.fill_rect(14 - half - 1, y, 2 * half + 2, 1, PANEL_OUTLINE);
        if (half > 0) c.fill_rect(14 - half, y, 2 * half, 1, y < 3 ? RIM_LIGHT : PANEL_INK);
    }
    c.ellipse(10, 11, 8, 5, INK_SHADE);
    return c;
}

// Sets numbered palette n: its own colours, keeping at least the count it
// had (pictures drawn for the family's pool palette stay in range).
void own_palette(Gen& g, int n, std::vector<u16> colours) {
    if (!g.palette_defined(n)) return g.palette_set(n, std::move(colours));
    const std::size_t had = static_cast<std::size_t>(g.palette_count(n));
    if (colours.size() < had) colours.resize(had, colours.back());
    g.palette_replace(n, std::move(colours));
}

// A piece at (x, y) of its panel: the anchor is that offset, negated.
struct Piece {
    int w, h, x, y;
    std::vector<std::string> lines;
};
// PanelImageList entries 2-8 (after the two back panels), then the five
// messages of their own.
const Piece kPages[7] = {
    {80, 14, 10, 17, {"WELCOME!"}},
    {80, 22, 10, 45, {"FOLLOW YOUR", "MARKER:"}},
    {87, 71, 7, 16, {"YOUR TEAM-MATE", "PLAYS BY HIMSELF.", "PRESS PASS: HE", "PASSES TO YOU.", "PRESS SHOOT: HE", "SHOOTS."}},
    {89, 38, 6, 10, {"HOLD TURBO", "TO RUN FAST AND", "JUMP HIGH."}},
    {78, 38, 11, 56, {"WATCH YOUR", "TURBO BAR", "REFILL."}},
    {85, 32, 8, 57, {"HOLD A BUTTON", "AND PLAY BALL!"}},
    {77, 30, 12, 10, {"LET GO OF SHOOT", "AT THE TOP OF", "YOUR JUMP."}},
};
const Piece kMessages[5] = {
    {71, 29, 15, 22, {"HAVE A", "GOOD GAME!"}},
    {64, 29, 18, 21, {"STAY ON", "THE SCREEN!"}},
    {86, 38, 7, 19, {"TOO FAR OUT!", "ASK HIM TO SHOOT", "NEARER THE HOOP."}},
    {80, 30, 10, 22, {"LET GO OF SHOOT", "BEFORE YOU", "COME DOWN!"}},
    {77, 30, 13, 23, {"USE YOUR TURBO:", "HOLD IT TO", "OUTRUN THEM!"}},
};
const char* const kTags[4] = {"GOLD", "BLUE", "GREEN", "RED"};
constexpr int kTagWidths[4] = {23, 29, 37, 17};

// The option icons 0-14 in storage order, and the match-wide lines.
const char* const kOptionWords[15] = {
    "SECRET OPTION", "NO MARKER",  "BIG HEAD",     "CONTACT BONUS", "INFINITE TURBO",
    "FEWER GOALTENDS", "MAX SPEED", "HIDDEN CODE", "LUCKY CHARM",   "POWER-UP",
    "PLAIN PUSH",     "MAX POWER", "SHOT PERCENT", "BONUS",         "NO HIGHLIGHT",
};
struct Line {
    int w, h;
    const char* text;
};
const Line kLines[5] = {
    {143, 20, "TOURNAMENT"},
    {246, 11, "EVERY OPTION IS OFF"},
    {176, 11, "NO CATCH-UP HELP"},
    {293, 11, "NO COMPUTER CATCH-UP THIS GAME"},
    {176, 11, "SMALL PLAYERS"},
};

// The option icons' gold, and the cycle toward it from white heat.
constexpr int OPTION_ICON_PALETTE = 495;
const int kIconCycle[10] = {56, 55, 54, 53, 52, 51, 50, 49, 48, 47};
std::vector<u16> icon_palette(Rgb ink) {
    std::vector<u16> p(4, 0);
    p[1] = rgb15({10, 8, 4});
    p[2] = rgb15(ink);
    p[3] = rgb15(mix(ink, {255, 255, 255}, 0.6));
    return p;
}
Canvas icon_words(const std::string& s) {
    Canvas c(85, 8);
    TextStyle st;
    st.px = std::min(9, fit_text_px(s, 83, 8, true, true));
    st.condensed = true;
    st.first = 2;
    st.outline = 1;
    draw_text(c, s, st, 0, 0, 8, true);
    // A light top row on the letters.
    for (int x = 0; x < c.w; ++x)
        for (int y = 0; y < c.h; ++y)
            if (c.at(x, y) == 2) {
                c.at(x, y) = 3;
                break;
            }
    return c;
}

}  // namespace
}  // namespace panel_records

void draw_panel_art(Gen& g, std::vector<GlobRecord>& recs) {
    using namespace panel_records;
    auto rec = [&](int n) -> GlobRecord& { return recs.at(static_cast<std::size_t>(n)); };

    constexpr int BACK = 602, LABEL_A = 599, LABEL_B = 600;
    own_palette(g, BACK, panel_palette({255, 255, 255}, {40, 60, 120}, {150, 170, 220}));
    own_palette(g, LABEL_A, panel_palette({255, 255, 255}, {40, 60, 120}, {150, 170, 220}));
    own_palette(g, LABEL_B, panel_palette({255, 220, 60}, {40, 60, 120}, {150, 170, 220}));
    for (int p = 0; p < 4; ++p)
        own_palette(g, 57 + p, panel_palette(kPlayerColour[p], {40, 60, 120}, mix(kPlayerColour[p], {255, 255, 255}, 0.3)));

    put_picture(rec(PANEL_FIRST), back_panel(100, 105), BACK, 0, 0, g);
    put_picture(rec(PANEL_FIRST + 1), back_panel(100, 64), BACK, 0, 0, g);
    for (int i = 0; i < 7; ++i) {
        const Piece& pc = kPages[i];
        put_picture(rec(PANEL_FIRST + 2 + i), panel_words(pc.w, pc.h, pc.lines), BACK, -pc.x, -pc.y, g);
    }
    for (int i = 0; i < 5; ++i) {
        const Piece& pc = kMessages[i];
        put_picture(rec(MESSAGE_FIRST + i), panel_words(pc.w, pc.h, pc.lines), BACK, -pc.x, -pc.y, g);
    }
    for (int p = 0; p < 4; ++p) {
        const std::string label = "PLAYER " + std::to_string(p + 1);
        put_picture(rec(LABEL_FIRST + p), panel_words(p == 0 ? 61 : 63, 9, {label}), LABEL_A, -19, -7, g);
        // The tag sits centred under the marker line.
        put_picture(rec(TAG_FIRST + p), panel_words(kTagWidths[p], 6, {kTags[p]}), 57 + p, -(50 - kTagWidths[p] / 2), -69, g);
        put_picture(rec(ICON_FIRST + p), marker_icon(), 57 + p, 0, 0, g);
    }

    own_palette(g, OPTION_ICON_PALETTE, icon_palette({255, 200, 40}));
    for (int i = 0; i < 10; ++i) own_palette(g, kIconCycle[i], icon_palette(mix({255, 255, 255}, {255, 200, 40}, i / 10.0)));
    for (int i = 0; i < 15; ++i) put_picture(rec(OPTION_ICON_FIRST + i), icon_words(kOptionWords[i]), OPTION_ICON_PALETTE, 42, 3, g);
    for (int i = 0; i < 5; ++i) {
        const Line& l = kLines[i];
        const int pal = g.palette_new(panel_palette(i < 3 ? Rgb{255, 200, 40} : Rgb{255, 255, 255}, {40, 60, 120}, {150, 170, 220}));
        put_picture(rec(OPTION_LINE_FIRST + i), panel_words(l.w, l.h, {l.text}), pal, l.w / 2, 0, g);
    }

    if (!g.want_sheets) return;
    std::vector<const Canvas*> pics;
    for (int n = PANEL_FIRST; n < MESSAGE_FIRST + 5; ++n) pics.push_back(&rec(n).pic);
    fx_sheet(g, "Panels: pages, labels, tags, messages", pics, g.palette(BACK), 2);
    pics.clear();
    for (int i = 0; i < 15; ++i) pics.push_back(&rec(OPTION_ICON_FIRST + i).pic);
    fx_sheet(g, "Panels: option icons", pics, g.palette(OPTION_ICON_PALETTE), 3);
}

void build_panel_tables(Gen& g) {
    using namespace panel_records;
    ImageBuilder& img = g.img;
    std::vector<int> pieces;
    for (int i = 0; i < 9; ++i) pieces.push_back(PANEL_FIRST + i);
    glob_ref_table(img, "PanelImageList", pieces);
    glob_ref_table(img, "PlayerLabelImageList", record_run(LABEL_FIRST, 4));
    glob_ref_table(img, "PregameTagImageList", record_run(TAG_FIRST, 4));
    glob_ref_table(img, "PregameIconImageList", record_run(ICON_FIRST, 4));
    // Messages 1, 3 and 6 are page pieces: the fourth page's second, the third page's two.
    glob_ref_table(img, "MessageImageList",
                   {MESSAGE_FIRST, PANEL_FIRST + 8, MESSAGE_FIRST + 1, PANEL_FIRST + 5, MESSAGE_FIRST + 2,
                    MESSAGE_FIRST + 3, PANEL_FIRST + 6, MESSAGE_FIRST + 4});

    glob_ref_table(img, "OptionIconImageList", record_run(OPTION_ICON_FIRST, 15));
    glob_ref_table(img, "OptionMessageImageList", record_run(OPTION_LINE_FIRST, 5));
    img.align(4);
    img.begin_table("OptionIconXList");
    for (u32 x : {50u, 150u, 250u, 350u}) {
        img.add_record("OptionIconXList", img.here());
        img.put_u32(x);
    }
    img.end_table("OptionIconXList");
    img.begin_table("OptionIconPaletteList");
    for (int n : {56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 495}) {
        img.add_record("OptionIconPaletteList", img.here());
        img.put_record_ref("PaletteTable", static_cast<u32>(n));
    }
    img.end_table("OptionIconPaletteList");
    img.begin_table("OptionIconSoundList");
    const bool sounds = img.record_count("SoundCallTable") > 0;
    for (u32 n : {125u, 126u, 127u, 128u}) {
        img.add_record("OptionIconSoundList", img.here());
        if (sounds) img.put_record_ref("SoundCallTable", n);
        else img.put_u32(0);
    }
    img.end_table("OptionIconSoundList");
    // {option word, icon} in the order they are checked. (The option
    // block's spare word, which nothing sets, has no check.)
    const std::pair<const char*, u32> checks[] = {
        {"powerup_big_head", 2},         {"powerup_huge_head", 2},   {"powerup_shot_percent", 12},
        {"powerup_hide_marker", 1},      {"powerup_no_highlight", 14}, {"powerup_unlimited_turbo", 4},
        {"powerup_last_mask", 7},        {"powerup_contact_bonus", 3}, {"powerup_icon_only", 8},
        {"powerup_max_speed", 6},        {"powerup_plain_push", 10}, {"powerup_max_power", 11},
        {"powerup_fewer_goaltends", 5},
    };
    img.begin_table("OptionIconCheckList");
    for (auto [word, icon] : checks) {
        img.add_record("OptionIconCheckList", img.here());
        img.put_game_var(word);
        img.put_u32(icon);
    }
    img.end_table("OptionIconCheckList");
}
