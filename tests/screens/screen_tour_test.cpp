// Every screen a person meets, through the real program: the attract
// sequence page by page, the pre-game flow, a match with its breaks and
// the end of the game, the in-game menu over the credits, the grand
// champions' table, the court and GAME OVER, then create player and the
// option menu with create player withdrawn. On every screen each printed
// character stands wholly on the screen, no two characters' ink covers
// the same pixel, a character over a framed box keeps its ink a clear
// pixel inside the box's frame, and one over a bar or strip no taller than
// twice its ink stands wholly on it or off it. The create-player clock and
// the cover of the withdrawn choice keep inside the frames of their plates.
//
// With SKYBRAWL_SCREEN_FRAMES set to a folder the tour also writes frames
// of every screen there, three times their size (the `screen_frames`
// build target).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "content/image_headers.h"
#include "game/player_record.h"
#include "game/players/player_process.h"
#include "platform/vkeys.h"
#include "shell/blitter.h"
#include "shell/data_store.h"
#include "shell/display_list.h"
#include "tests/frontend/contrast.h"
#include "tests/scenarios/scenario.h"
#include "tools/png/png_write.h"

namespace {

constexpr int kW = GAME_AREA_WIDTH, kH = GAME_AREA_HEIGHT;
constexpr int kMaxBand = 48;  // taller pictures are no bands under a line

// Glyph headers of every font and of the letter-code table, with the
// character each shows (for the messages).
std::map<Addr, int> glyph_chars() {
    std::map<Addr, int> chars;
    for (u32 f = 0; f < 11; ++f) {
        const Addr table = table_record("FontTableList", f);
        for (int c = 0x21; c <= (f == 10 ? 0xAC : 0x9A); ++c)
            if (const Addr g = mem_u32(table + 4u * static_cast<u32>(c - 0x20))) chars.emplace(g, c);
    }
    const Addr letters = table_addr("LetterGlyphTable");
    for (u32 e = 0; e < 31; ++e)
        if (const Addr g = mem_u32(letters + 4 * e)) chars.emplace(g, e >= 2 && e <= 27 ? 'A' + int(e) - 2 : '!');
    return chars;
}

// The option menu's labels: word pictures that stand in their boxes as
// printed words do.
std::set<Addr> word_pictures() {
    std::set<Addr> words;
    for (u32 n : {1263u, 1264u, 1265u}) words.insert(table_record("GlobImageTable", n));
    return words;
}

// The frame of a picture that is a box: rings of one colour (not the
// colour of the middle) from the edge in, the same colour on every framed
// side; a side whose line shows the middle's colour (or nothing, or more
// than one colour: labels of the box reaching its edge) between its ends
// is open, as under a box's header. side[] holds the frame's
// thickness on the left, top, right and bottom (0 open). A picture framed
// on fewer than three sides is no box.
bool box_frame(const u8* px, int w, int h, std::array<int, 4>& side) {
    if (w < 8 || h < 8) return false;
    const u8 middle = px[(h / 2) * w + w / 2];
    // Line k of side s (0 left, 1 top, 2 right, 3 bottom), without its ends:
    // one colour all along (returned), or -1 mixed.
    auto line = [&](int s, int k) -> int {
        const bool column = s % 2 == 0;
        const int along = column ? h : w, at = s < 2 ? k : (column ? w : h) - 1 - k;
        auto p = [&](int i) { return column ? px[i * w + at] : px[at * w + i]; };
        const u8 v = p(k + 1);
        for (int i = k + 1; i < along - k - 1; ++i)
            if (p(i) != v) return -1;
        return v;
    };
    std::array<bool, 4> open{};
    int framed = 0;
    for (int s = 0; s < 4; ++s) {
        const int v = line(s, 0);
        open[s] = v == middle || v <= 0;
        framed += !open[s];
    }
    if (framed < 3) return false;
    side = {0, 0, 0, 0};
    for (int k = 0; k < 6 && k < std::min(w, h) / 3; ++k) {
        int colour = -1;
        bool ring = true;
        for (int s = 0; s < 4 && ring; ++s) {
            if (open[s]) continue;
            const int v = line(s, k);
            ring = v > 0 && v != middle && (colour < 0 || v == colour);
            colour = v;
        }
        if (!ring) break;
        for (int s = 0; s < 4; ++s) side[s] += !open[s];
    }
    return side[0] + side[1] + side[2] + side[3] > 0;
}

// The pixels of a shown picture whose object shows its header's own
// picture, and where it stands on the screen.
const u8* shown_picture(const ObjectRecord& r, int& x0, int& y0) {
    if (!(r.draw_control & DrawControl::MODE_MASK) || !r.image || (r.creation_flags & CreationFlags::COURT)) return nullptr;
    const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
    const auto& head = mem_cref<ImageHeaderNoPalette>(r.image);
    if (head.width != w || head.height != hgt) return nullptr;
    const bool fixed = r.creation_flags & CreationFlags::SCREEN_FIXED;
    x0 = fx_int(r.x - (fixed ? 0 : camera_x)), y0 = fx_int(r.y - (fixed ? 0 : camera_y));
    return glob_pixels(r.pixels, u64(w) * hgt);
}

// Where a shown picture's drawn pixels lie on the screen, right and bottom
// exclusive; empty (x1 <= x0) when it draws none.
struct DrawnArea {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};
DrawnArea drawn_area(Addr o) {
    const ObjectRecord& r = obj_record(o);
    int x = 0, y = 0;
    const u8* px = shown_picture(r, x, y);
    const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
    DrawnArea d;
    for (int j = 0; px && j < hgt; ++j)
        for (int i = 0; i < w; ++i)
            if (px[j * w + i]) d.x0 = std::min(d.x0, x + i), d.y0 = std::min(d.y0, y + j), d.x1 = std::max(d.x1, x + i + 1), d.y1 = std::max(d.y1, y + j + 1);
    return d;
}

const char* const kPageNames[PAGES] = {"title",   "record_tables", "highlights", "demo",     "music_reset", "legal",
                                  "song",    "credits",       "coaching_tip", "record_tables_2", "demo_2",
                                  "music_reset_2", "title_2", "showcase", "final_results", "demo_3", "music_reset_3"};

struct ScreenTour : NamedScenario {
    std::map<Addr, int> glyphs = glyph_chars();
    std::map<std::string, std::string> faults;  // first fault of each screen
    std::string frames = std::getenv("SKYBRAWL_SCREEN_FRAMES") ? std::getenv("SKYBRAWL_SCREEN_FRAMES") : "";
    int frames_written = 0, screens_checked = 0;

    // The printed characters now on screen: wholly inside it, their ink
    // (glyph pixels 2 and up; 1 is the outline or shadow) apart, and a
    // clear pixel inside the frame of every box they stand over. A glyph wholly off the screen
    // is parked there on purpose and not shown.
    std::set<Addr> words = word_pictures();
    void check_texts(const std::string& screen) {
        ++screens_checked;
        std::vector<Addr> owner(kW * kH, 0);
        auto fault = [&](const std::string& what) { faults.emplace(screen, what); };
        auto name = [&](Addr o) {
            const ObjectRecord& r = obj_record(o);
            const int c = glyphs.count(r.image) ? glyphs.at(r.image) : 0x80;
            char b[64];
            std::snprintf(b, sizeof b, "'%c' (0x%02X) at %d,%d size %ux%u", c < 0x80 ? c : '#', c, fx_int(r.x), fx_int(r.y),
                          r.size & 0xFFFF, r.size >> 16);
            return std::string(b);
        };
        struct Box {
            Addr o;
            int x0, y0, x1, y1;
            std::array<int, 4> side;
        };
        std::vector<Box> boxes;
        // Low pictures a line may stand on (bars, strips): the first and
        // last drawn row of each of their columns (-1: none drawn).
        struct Band {
            Addr image;
            int x0, y0, w, h;
            std::vector<int> top, bottom;
        };
        std::vector<Band> bands;
        const Addr panel_bar = create_picture(CreatePicture::panel_bar);
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            if (glyphs.count(r.image) || words.count(r.image) || (r.draw_control & (DrawControl::FLIP_X | DrawControl::FLIP_Y))) continue;
            int x0 = 0, y0 = 0;
            const u8* px = shown_picture(r, x0, y0);
            Box b{o, x0, y0, x0 + static_cast<int>(r.size & 0xFFFF), y0 + static_cast<int>(r.size >> 16), {}};
            if (px && box_frame(px, b.x1 - b.x0, b.y1 - b.y0, b.side)) boxes.push_back(b);
            if (!px || b.y1 - b.y0 > kMaxBand) continue;
            Band band{r.image, x0, y0, b.x1 - b.x0, b.y1 - b.y0, {}, {}};
            band.top.assign(std::size_t(band.w), -1), band.bottom.assign(std::size_t(band.w), -1);
            for (int j = 0; j < band.h; ++j)
                for (int i = 0; i < band.w; ++i)
                    if (px[j * band.w + i]) {
                        if (band.top[i] < 0) band.top[i] = y0 + j;
                        band.bottom[i] = y0 + j;
                    }
            bands.push_back(std::move(band));
        }
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            const bool word = words.count(r.image);
            if (!glyphs.count(r.image) && !word) continue;
            // Text on its way in or out moves; it is looked at where it stops.
            if (!(r.creation_flags & CreationFlags::SCREEN_FIXED) && !word) continue;
            if (r.x_velocity || r.y_velocity) continue;
            int x0 = 0, y0 = 0;
            // An object that once took a glyph's header but shows pictures
            // of its own (the code-entry panel) is no printed character.
            const u8* px = shown_picture(r, x0, y0);
            const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
            if (!px) continue;
            if (x0 >= kW || y0 >= kH || x0 + w <= 0 || y0 + hgt <= 0) continue;
            if (x0 < 0 || y0 < 0 || x0 + w > kW || y0 + hgt > kH) {
                fault(name(o) + " reaches off the screen");
                continue;
            }
            int left = kW, top = kH, right = -1, bottom = -1;
            for (int j = 0; j < hgt; ++j)
                for (int i = 0; i < w; ++i) {
                    if (px[j * w + i] < 2) continue;
                    Addr& at = owner[(y0 + j) * kW + x0 + i];
                    if (at && at != o) fault(name(at) + " and " + name(o) + " overlap");
                    at = o;
                    left = std::min(left, x0 + i), right = std::max(right, x0 + i);
                    top = std::min(top, y0 + j), bottom = std::max(bottom, y0 + j);
                }
            // A band no taller than twice the character's ink but not lower
            // than it holds the ink wholly or not at all: a line half on a
            // bar or a header strip rises out of it or is covered by it.
            // (The strips of a screen wipe pass over everything; a word
            // picture is a plate of its own.)
            const int ink_h = bottom - top + 1;
            for (const Band& band : bands) {
                if (word || wipe_up() || band.h < ink_h || band.h >= 2 * ink_h || right < band.x0 || left >= band.x0 + band.w || bottom < band.y0 ||
                    top >= band.y0 + band.h)
                    continue;
                // The one line the panel bar cannot hold: create player's
                // points left and their label stand a row lower on its 8 rows
                // than the privilege hint, whose 8 rows of ink it holds, so
                // their lowest row of ink lies on the row under the bar.
                const int below = band.image == panel_bar && (r.id & 0xFFFF) == CreateId::COUNTER;
                int on = 0, off = 0;
                for (int j = 0; j < hgt; ++j)
                    for (int i = 0; i < w; ++i) {
                        const int c = x0 + i - band.x0;
                        if (px[j * w + i] < 2 || c < 0 || c >= band.w || band.top[c] < 0) continue;
                        ++(y0 + j >= band.top[c] && y0 + j <= band.bottom[c] + below ? on : off);
                    }
                if (on && off) {
                    char where[96];
                    std::snprintf(where, sizeof where, " stands half on the %dx%d band at %d,%d", band.w, band.h, band.x0, band.y0);
                    fault(name(o) + where);
                }
            }
            // The box that holds the character: the smallest one round the
            // middle of its ink that it could stand in (a title much larger
            // than a band behind it stands in front of it, not in it).
            const Box* holder = nullptr;
            const int mx = (left + right) / 2, my = (top + bottom) / 2;
            for (const Box& b : boxes) {
                const int inner_w = b.x1 - b.x0 - b.side[0] - b.side[2], inner_h = b.y1 - b.y0 - b.side[1] - b.side[3];
                if (mx < b.x0 || mx >= b.x1 || my < b.y0 || my >= b.y1) continue;
                if (4 * (right - left + 1) > 5 * inner_w || 4 * (bottom - top + 1) > 5 * inner_h) continue;
                if (!holder || (b.x1 - b.x0) * (b.y1 - b.y0) < (holder->x1 - holder->x0) * (holder->y1 - holder->y0)) holder = &b;
            }
            if (!holder) continue;
            const Box& b = *holder;
            // The controller line of the statistics and substitution pages
            // (y 230) stands a row under the top of its frames (y 229); the
            // frame's picture holds the name rows and the team wheel two
            // rows down, so it cannot stand higher for that line alone.
            const bool tight_top = obj_record(b.o).image == table_record("GlobImageTable", 365) && b.y0 == 229;
            if ((b.side[0] && left <= b.x0 + b.side[0]) || (b.side[1] && top < b.y0 + b.side[1] + !tight_top) ||
                (b.side[2] && right >= b.x1 - b.side[2] - 1) || (b.side[3] && bottom >= b.y1 - b.side[3] - 1)) {
                char where[96];
                std::snprintf(where, sizeof where, " touches the frame of the %dx%d box at %d,%d", b.x1 - b.x0, b.y1 - b.y0, b.x0, b.y0);
                fault(name(o) + where);
            }
        }
    }

    // Pictures set into a framed plate (a clock's digits, a cover over a
    // box) keep every drawn pixel a clear pixel inside the plate's frame.
    void check_inside(const std::string& screen, Addr plate, const std::vector<Addr>& inside) {
        const ObjectRecord& r = obj_record(plate);
        int x0 = 0, y0 = 0;
        const u8* px = shown_picture(r, x0, y0);
        const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
        std::array<int, 4> side{};
        ASSERT_TRUE(px && box_frame(px, w, hgt, side)) << screen << ": no framed plate";
        ASSERT_FALSE(inside.empty()) << screen;
        for (Addr o : inside) {
            const DrawnArea d = drawn_area(o);
            if (d.x0 <= x0 + side[0] || d.y0 <= y0 + side[1] || d.x1 >= x0 + w - side[2] || d.y1 >= y0 + hgt - side[3]) {
                char b[160];
                std::snprintf(b, sizeof b, "a %dx%d picture drawn over %d,%d-%d,%d reaches the frame of the %dx%d plate at %d,%d",
                              int(obj_record(o).size & 0xFFFF), int(obj_record(o).size >> 16), d.x0, d.y0, d.x1 - 1, d.y1 - 1, w, hgt, x0, y0);
                faults.emplace(screen, b);
            }
        }
    }
    static std::vector<Addr> objects_with(const std::function<bool(const ObjectRecord&)>& which) {
        std::vector<Addr> found;
        for (Addr o = object_list; o; o = obj_record(o).link)
            if (which(obj_record(o))) found.push_back(o);
        return found;
    }

    // Every computer player's tag stands above his head.
    int tags_seen = 0;
    void check_cpu_tags() {
        const Addr tag_image = mem_u32(table_addr("StatusPanelImageList") + 4 * 4);
        for (int p = 0; p < 4; ++p) {
            if ((human_mask >> p) & 1 || !player_procs[p] || !player_objects[p]) continue;
            const Addr head = player_data(player_procs[p]).head_object;
            const ObjectRecord& body = obj_record(player_objects[p]);
            for (Addr o = object_list; o && head; o = obj_record(o).link) {
                const ObjectRecord& t = obj_record(o);
                if (t.image != tag_image || std::abs(fx_int(t.x) + 7 - fx_int(body.x + body.scaled_anchor_x)) > 1) continue;
                ++tags_seen;
                // The head picture's top rows are clear of the hair: the
                // tag's foot stands on them at the most.
                const ObjectRecord& hd = obj_record(head);
                EXPECT_LE(fx_int(t.y) + static_cast<int>(t.size >> 16), fx_int(hd.y) + static_cast<int>(hd.size >> 16) / 8)
                    << "player " << p << "'s tag stands over his head";
            }
        }
    }

    // A created player's name on his welcome box (letter-code glyphs of
    // ID 0x70E + p over the name plate) reads against the box: its full ink
    // stands well apart from what shows around the letters.
    int welcome_names_seen = 0;
    void check_welcome_name(int p) {
        const std::vector<u16> px = h.frame();
        auto light = [&](int x, int y) {
            const u16 c = px[std::size_t(y) * kW + x];
            return 0.3 * ((c >> 11) & 31) / 31 + 0.59 * ((c >> 5) & 63) / 63 + 0.11 * (c & 31) / 31;
        };
        double ink = 0, ground = 0;
        int inks = 0, grounds = 0;
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            if ((r.id & 0xFFFF) != 0x70E + static_cast<u32>(p) || !(r.draw_control & DrawControl::MODE_MASK)) continue;
            const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
            const u8* g = glob_pixels(r.pixels, u64(w) * hgt);
            const int x0 = fx_int(r.x), y0 = fx_int(r.y);
            for (int j = 0; g && j < hgt; ++j)
                for (int i = 0; i < w; ++i) {
                    const int x = x0 + i, y = y0 + j;
                    if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                    if (g[j * w + i] >= 6) ink += light(x, y), ++inks;
                    else if (g[j * w + i] == 0) ground += light(x, y), ++grounds;
                }
        }
        if (!inks || !grounds) return;
        ++welcome_names_seen;
        EXPECT_GT(std::abs(ink / inks - ground / grounds), 0.3) << "player " << p + 1 << "'s name on his welcome box: ink "
                                                                << ink / inks << ", around it " << ground / grounds;
    }

    // Words that must read against what they stand on (4.5:1): the best
    // figures of a statistics page, their ink against the page around
    // them; the buy-in screen's labels, each two of the colours that cover
    // a tenth of one (its plate, its words, their outline), unless shades.
    // The best figures keep their shapes under the colour cycle, which
    // recolours every shade of a glyph: what reads as ink on the screen
    // (3:1 against the page) is what reads as ink in the plain figures'
    // palette, never a filled block.
    int contrasts_checked = 0;
    void check_contrast(const std::string& screen) {
        if (wipe_up()) return;  // the strips stand over the words
        const std::vector<u16> px = h.frame();
        const Addr leaders[2] = {mem_find_named("leader_palette_a") + 2, mem_find_named("leader_palette_b") + 2};
        std::set<Addr> labels = {table_record("GlobImageTable", 1397)};
        for (u32 k = 0; k < 5; ++k) labels.insert(mem_u32(table_addr("JoinPeriodImageList") + 4 * k));
        for (Addr o = object_list; o; o = obj_record(o).link) {
            const ObjectRecord& r = obj_record(o);
            const bool leader = (r.id & 0xFFFF) == 0x91E && (r.palette == leaders[0] || r.palette == leaders[1]);
            if ((!leader && !labels.count(r.image)) || (r.draw_control & DrawControl::MODE_MASK) != DrawControl::MODE_PALETTE) continue;
            const int w = static_cast<int>(r.size & 0xFFFF), hgt = static_cast<int>(r.size >> 16);
            const int x0 = fx_int(r.x), y0 = fx_int(r.y);
            const u8* g = glob_pixels(r.pixels, u64(w) * hgt);
            const u16* colours = palette_host(r.palette);
            if (!g || !colours || x0 < 0 || y0 < 0 || x0 + w > kW || y0 + hgt > kH) continue;
            double worst = 21;
            if (leader) {
                // Medians: a neighbour's ink may reach into the glyph's box.
                std::vector<double> ink, ground;
                for (int j = 0; j < hgt; ++j)
                    for (int i = 0; i < w; ++i) {
                        const double l = relative_luminance(px[std::size_t(y0 + j) * kW + x0 + i]);
                        if (g[j * w + i] >= 6) ink.push_back(l);
                        else if (g[j * w + i] == 0) ground.push_back(l);
                    }
                if (ink.empty() || ground.empty()) continue;
                std::nth_element(ink.begin(), ink.begin() + ink.size() / 2, ink.end());
                std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
                const double page = ground[ground.size() / 2];
                worst = contrast_ratio(ink[ink.size() / 2], page);
                const u16* plain = palette_host(palette_colours(table_record("PaletteTable", 396)));
                int blurred = 0;
                for (int j = 0; plain && j < hgt; ++j)
                    for (int i = 0; i < w; ++i) {
                        if (!g[j * w + i]) continue;
                        const bool shown = contrast_ratio(relative_luminance(px[std::size_t(y0 + j) * kW + x0 + i]), page) >= 3;
                        blurred += shown != (contrast_ratio(relative_luminance(plain[g[j * w + i]]), page) >= 3);
                    }
                if (blurred) {
                    char b[160];
                    std::snprintf(b, sizeof b, "a best figure at %d,%d loses its shape under the colour cycle: %d of its pixels read otherwise than in a plain figure", x0, y0, blurred);
                    faults.emplace(screen, b);
                }
            } else {
                std::map<u16, int> used;
                for (int i = 0; i < w * hgt; ++i)
                    if (g[i]) ++used[colours[g[i]]];
                for (auto [a, n] : used)
                    for (auto [b, m] : used) {
                        if (10 * n < w * hgt || 10 * m < w * hgt) continue;
                        const double c = contrast_ratio(relative_luminance(a), relative_luminance(b));
                        if (c > 1.5) worst = std::min(worst, c);
                    }
            }
            ++contrasts_checked;
            if (worst < 4.5) {
                char b[96];
                std::snprintf(b, sizeof b, "%s at %d,%d reads %.2f:1 against what it stands on", leader ? "a best figure" : "a label", x0, y0, worst);
                faults.emplace(screen, b);
            }
        }
    }

    // The frame, three times its size, when frames are asked for.
    void frame(const std::string& name) {
        if (frames.empty()) return;
        const std::vector<u16> px = h.frame();
        std::vector<u16> big(std::size_t(kW) * kH * 9);
        for (int y = 0; y < kH * 3; ++y)
            for (int x = 0; x < kW * 3; ++x) big[std::size_t(y) * kW * 3 + x] = px[std::size_t(y / 3) * kW + x / 3];
        char n[16];
        std::snprintf(n, sizeof n, "%03d_", frames_written++);
        png_write_565(frames + "/" + n + name + ".png", kW * 3, kH * 3, big.data(), kW * 3);
    }

    // Runs n ticks, checking the texts every 8th and at the end.
    void run_checked(int n, const std::string& screen) {
        for (int t = 1; t <= n; ++t) {
            h.run_ticks(1);
            if (t % 8 == 0 || t == n) check_texts(screen);
        }
    }

    // The attract sequence until it enters page `stop`: every page looked
    // at, then cut short; the menu opened once over the credits and once
    // over the grand champions' table of the record tables, which keep
    // their page until then.
    void attract_until(int stop, const std::string& prefix) {
        int page = attract_page(), entered = 0, table = -1, table_since = 0;
        for (int t = 0; t < 30000 && attract_page() != stop; ++t) {
            h.run_ticks(1);
            const int p = attract_page();
            if (p != page) page = p, entered = t;
            const int shown_table = p == RECORD_TABLES_1 ? var<s32>("record_table_index") : -1;
            if (shown_table != table) table = shown_table, table_since = 0;
            if (table == 1 && ++table_since == 60 && !menu_over_champions) {
                menu_tour("grand_champions");
                menu_over_champions = true;
            }
            if (p < 0 || p >= PAGES) continue;
            const std::string screen = prefix + kPageNames[p];
            const int since = t - entered, length = p == DEMO_1 || p == DEMO_2 ? 900 : 320;
            if (since % 8 == 0) check_texts(screen);
            if (since == 40 || since == 160 || since == length - 20 || (p == DEMO_1 && since % 150 == 75))
                frame(screen + "_" + std::to_string(since));
            if (p == CREDITS && since == 200 && !menu_over_credits) {
                menu_tour("credits");
                menu_over_credits = true;
            }
            // The page before the one looked for runs out by itself: a
            // button cutting it short would cut that one short too.
            if (since >= length && p + 1 != stop && (p != RECORD_TABLES_1 || menu_over_champions) && !cut) {
                press(0, SW_SHOOT);
                cut = true;
            }
            if (since == 0) cut = false;
        }
    }
    bool menu_over_credits = false, menu_over_champions = false, cut = false;

    // The in-game menu's screens: main menu, player selection, Configure
    // Player, a capture; then Escape back out level by level.
    void menu_tour(const std::string& over) {
        using namespace vk;
        const std::vector<s32> keys = {escape, down, return_, return_, down, return_, escape, escape, escape, escape};
        static const char* const shown[] = {"", "main", "main_configure", "players", "configure", "configure_shoot",
                                            "capture", "configure_back", "players_back", "main_back"};
        int screens = 0;
        h.type_keys(keys, [&](std::size_t i) {
            if (i >= 1 && i < keys.size()) frame("menu_" + over + "_" + shown[i]);
            ++screens;
        });
        for (int i = 0; i < 20 && screens < static_cast<int>(keys.size()); ++i) h.run_ticks(1);
        EXPECT_EQ(screens, static_cast<int>(keys.size())) << "the menu over " << over;
    }
};



TEST_F(ScreenTour, EveryScreenPrintsItsTextsWhollyOnTheScreenAndApart) {
    attract_until(DEMO_3, "");
    ASSERT_EQ(attract_page(), DEMO_3);

    // The pre-game flow: option menu, name and PIN, team select with the
    // team's record box, the match-up screen.
    start_game(0);
    run_checked(30, "option_menu");
    frame("option_menu");
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return var<s32>("name_entry_open") == 1 && players_choosing != 0; }, 400));
    run_checked(40, "name_entry");
    frame("name_entry");
    // Typing starts once the opening wipe is over.
    ASSERT_TRUE(run_until([] { return !wipe_up(); }, 200));
    cell = 0, columns = 5;
    enter(0, "ANN", "1234");
    EXPECT_EQ(bytes(record(0).name, 4), std::string("\x01\x0E\x0E\x00", 4)) << "the name typed was not the name kept";
    run_checked(60, "name_entry_done");
    frame("name_entry_done");
    ASSERT_TRUE(run_until([] { return players_choosing != 0 && process_with_id(SELECT_COUNTDOWN_ID) && var<s32>("name_entry_open") == 0; }, 600));
    run_checked(30, "team_select");
    frame("team_select");
    press(0, SW_DOWN);
    h.hold_switches(0, SW_PASS);
    run_checked(30, "team_info");
    frame("team_info");
    h.hold_switches(0, 0);
    run_checked(10, "team_select");
    press(0, SW_SHOOT);
    for (int t = 0; t < 1500 && !(game_phase == 3 && players_ready == 1); ++t) {
        h.run_ticks(1);
        if (t % 8 == 0) check_texts("match_up");
        if (t % 120 == 60) frame("match_up_" + std::to_string(t));
    }
    ASSERT_EQ(game_phase, 3);
    // Player 1 plays as a created player: his name shows on his welcome box.
    player_record(0).created = 1;

    // The match: help pages, the tip-off, play near both hoops, the menu
    // over the court, the breaks between quarters and the end.
    int phase = -1, since = 0, stats = 0;
    bool menu_court = false, menu_game_over = false;
    for (int t = 0; t < 30000; ++t) {
        h.run_ticks(1);
        if (game_phase != phase) phase = game_phase, since = 0;
        if (phase == 1) break;
        const std::string screen = "phase" + std::to_string(phase);
        if (since % 8 == 0) check_texts(screen);
        cut_period_short();
        if (since % 8 == 0 && (phase == 2 || phase == 4)) check_contrast(screen);
        if (phase == 3 && period >= 3 && !game_clock_stopped && game_clock <= 2 && game_clock > 0 &&
            team_scores[0] == team_scores[1])
            team_scores[0] += 2;
        // The short quarters leave few points; the final results want a
        // game of some.
        if (phase == 3 && period == 3 && team_scores[0] + team_scores[1] < 24) team_scores[0] += 12, team_scores[1] += 12;
        if (phase == 3) h.hold_switches(0, (t / 40) % 2 ? SW_UP : SW_RIGHT | SW_SHOOT * ((t / 20) % 2));
        if (phase == 4 && since == 0) ++stats;
        const bool snap = phase == 3 ? since % 250 == 30 : phase == 8 ? since % 50 == 10 : since == 60 || since == 200 || since == 500;
        if (snap) frame(screen + (phase == 4 ? "_" + std::to_string(stats) : "") + "_p" + std::to_string(period) + "_" +
                        std::to_string(since));
        // Before the tip, while everybody stands (a jumper's tag follows
        // him a tick late).
        if (phase == 3 && period == 0 && game_clock == CLOCK_PERIOD_START && since % 25 == 0) check_cpu_tags();
        if (phase == 3 && period == 0 && since < 60 && !welcome_names_seen) {
            check_welcome_name(0);
            if (welcome_names_seen) frame("welcome_name");
        }
        if (phase == 3 && !menu_court && game_clock < kShortPeriod && !game_clock_stopped) {
            menu_tour("court");
            menu_court = true;
        }
        if (phase == 8 && since == 40 && !menu_game_over) {
            menu_tour("game_over");
            menu_game_over = true;
        }
        if (phase == 2 && since == 60) press(0, SW_BUYIN);
        ++since;
    }
    h.hold_switches(0, 0);
    EXPECT_EQ(game_phase, 1) << "the game did not come back to the attract sequence";
    // The attract sequence again, now with the last game's final results.
    attract_until(FINAL_RESULTS, "again_");
    ASSERT_EQ(attract_page(), FINAL_RESULTS);
    run_checked(200, "final_results");
    frame("final_results");
    EXPECT_GE(stats, 4);
    EXPECT_TRUE(menu_over_champions && menu_game_over) << "the menu was not opened over the grand champions and GAME OVER";
    EXPECT_GT(tags_seen, 0);
    EXPECT_GT(welcome_names_seen, 0) << "no name on the created player's welcome box";
    EXPECT_GT(contrasts_checked, 0) << "no best figure or buy-in label looked at";

    // Create player: its menu under the clock and the corner animation, and
    // the steps that put a line over the panel bar or a list in the panel.
    start_game(0);
    press(0, SW_LEFT);
    press(0, SW_SHOOT);
    h.run_ticks(5);
    press(0, SW_UP);  // "ARE YOU SURE ?": the upper answer
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return game_phase == CREATE_PHASE && create_player_active == 1 && !wipe_up(); }, 800));
    run_checked(20, "create_entry");
    frame("create_entry");
    cell = 0, columns = 5;
    enter(0, "BO", "4321");
    h.run_ticks(90);
    press(0, SW_PASS);
    ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300));
    run_checked(20, "create_menu");
    frame("create_menu");
    const Addr clock_frame = create_picture(CreatePicture::clock_frame);
    const std::vector<Addr> clock_plate = objects_with([&](const ObjectRecord& r) { return r.image == clock_frame; });
    ASSERT_EQ(clock_plate.size(), 1u);
    check_inside("create_menu", clock_plate[0], objects_with([&](const ObjectRecord& r) {
                     return (r.id & 0xFFFF) == CreateId::CLOCK && r.image != clock_frame;
                 }));
    const std::pair<s32, const char*> steps[] = {{0, "create_statistics"}, {1, "create_head"}, {2, "create_uniform"}, {3, "create_attributes"},
                                                 {4, "create_privileges"}};
    for (const auto& [step, screen] : steps) {
        while (create_step != step) press(0, SW_DOWN);
        press(0, SW_SHOOT);
        if (step == 4) press(0, SW_RIGHT);  // the first privilege checked, so a check mark shows
        run_checked(30, screen);
        frame(screen);
        press(0, SW_SHOOT);
        ASSERT_TRUE(run_until([] { return objects_with_id(CreateId::PROMPT) > 0; }, 300)) << screen;
    }
    while (create_step != 7) press(0, SW_DOWN);
    press(0, SW_SHOOT);
    press(0, SW_UP);
    press(0, SW_SHOOT);
    ASSERT_TRUE(run_until([] { return game_phase == 1; }, 1500)) << "create player did not end";
    h.run_ticks(100);
    // A second quarter paid withdraws create player: its box is covered.
    start_game(0);
    press(1, SW_BUYIN);
    run_checked(20, "option_menu_covered");
    frame("option_menu_covered");
    ASSERT_EQ(create_option_blocked, -1);
    const Addr doors[2] = {table_record("GlobImageTable", 320), table_record("GlobImageTable", 321)};
    const Addr words_band = table_record("GlobImageTable", 319);
    const std::vector<Addr> cover = objects_with([&](const ObjectRecord& r) { return r.image == doors[0] || r.image == doors[1] || r.image == words_band; });
    EXPECT_EQ(cover.size(), 3u);
    check_inside("option_menu_covered", option_box_objects[0], cover);
    DrawnArea door[2];
    for (Addr o : cover)
        for (int k = 0; k < 2; ++k)
            if (obj_record(o).image == doors[k]) door[k] = drawn_area(o);
    EXPECT_TRUE(door[0].w() == door[1].w() && door[0].h() == door[1].h())
        << "the cover's doors differ: " << door[0].w() << "x" << door[0].h() << " and " << door[1].w() << "x" << door[1].h();
    std::printf("%d screens checked, %d frames written\n", screens_checked, frames_written);
    for (const auto& [screen, what] : faults) ADD_FAILURE() << screen << ": " << what;
}

}  // namespace
