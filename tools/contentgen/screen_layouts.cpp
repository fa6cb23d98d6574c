// The item lists and ScreenLayouts of the static front-end screens, and the
// background blocks they are tiled from. Every list tiles its screen area
// with cells cut from one picture of that screen; cells of a list that show
// the same pixels share a block.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "content/screen_layout_records.h"
#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"
#include "tools/contentgen/screen_art.h"

namespace {

// An entry's position in kLists is the index l used throughout: Plan::lists and Plan::palettes run
// parallel to it, and an item's depth is worked out from it. Reordering entries changes both block
// numbers and which list lies on top.
struct ItemListPlan {
    const char* name;
    // Cells take palettes in turn, cell i using palette i % palettes. A list needs at least as
    // many items as palettes, or some palette would have no pixels to choose its colours from.
    int items, palettes;
    int x, y, w, h;  // the area it tiles
    int first_row_h = 0;  // 0: rows of even height
};
// Back to back, in this order.
const ItemListPlan kLists[] = {
    {"PageItemList", 4, 1, 0, 0, 400, 255, 125},
    {"CardsItemList", 39, 7, 0, 0, 400, 178},
    {"WinnerItemList", 24, 9, 0, 0, 400, 178},
    {"StatsItemList", 36, 12, 0, 0, 400, 255},
    {"TitleItemList", 10, 10, 0, 0, 400, 256},
    {"PregameItemList", 6, 6, 0, 0, 400, 178},
    {"CreditsItemList", 8, 8, 0, 0, 400, 255},
    {"CreatePlayerItemList", 6, 6, 0, 0, 272, 255},
    {"TeamSelectItemList", 23, 5, 0, 0, 400, 178},
    {"SubstitutionItemList", 13, 5, 0, 0, 400, 178},
    {"SpareItemList", 25, 17, 0, 0, 400, 255},
    {"FinalResultsItemList", 35, 15, 0, 0, 400, 255},
    {"MatchupPanelItemList", 6, 4, 0, 80, 400, 60},
    {"CardsLowerItemList", 24, 3, 0, 0, 400, 255 - SCREEN_LAYOUT_BOTTOM_DY - 1},
    {"SubstitutionLowerItemList", 20, 3, 0, 0, 400, 76},
};
// The block table has this fixed length; numbers that no cell claims are filled with plain tiles.
constexpr int kBlocks = 145;
// Index 0 is left clear, so a picture has 63 colours to itself.
constexpr int kLayoutColours = 64;

// The list names must match entries of kLists. Lists within a layout go in kLists order, because
// the contact sheet paints them in the order given here while the stored depths follow kLists.
struct Layout {
    const char* name;
    std::vector<std::tuple<const char*, int, int>> lists;  // list, dx, dy
};
const Layout kLayouts[] = {
    {"TipsPageLayout", {{"PageItemList", 0, 0}}},
    {"InfoPageLayout", {{"PageItemList", 0, 0}}},
    {"HighlightsPageLayout", {{"PageItemList", 0, 0}}},
    {"RecordTablesLayout", {{"PageItemList", 0, 0}}},
    {"BuyInLayout", {{"CardsItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"NameEntryScreenLayout", {{"CardsItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"CardsLayout", {{"CardsItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"GameOverLayout", {{"WinnerItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"StatsPageLayout", {{"StatsItemList", 0, 0}}},
    {"TitleLayout", {{"TitleItemList", 0, 0}}},
    {"PregameScreenLayout", {{"PregameItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"ChampionLayout", {{"CreditsItemList", 0, 1}}},
    {"MatchupLayout", {{"CreditsItemList", 0, 0}, {"MatchupPanelItemList", 0, 10}}},
    {"CreditsLayout", {{"CreditsItemList", 0, 0}}},
    {"CreatePlayerScreenLayout", {{"CreatePlayerItemList", 0, 0}}},
    {"TeamSelectScreenLayout", {{"TeamSelectItemList", 0, 0}, {"CardsLowerItemList", 0, 178}}},
    {"SubstitutionLayout", {{"SubstitutionItemList", 0, 0}, {"SubstitutionLowerItemList", 0, 178}}},
    {"FinalResultsLayout", {{"FinalResultsItemList", 0, 0}}},
};

// x and y include the list's own origin but not a layout's dx and dy. The block starts as -1,
// becomes the number for the cell's size in number_blocks, and gets its final value in plan().
struct Cell {
    int x, y, w, h, block;
};

// Rows of near-equal cells covering the area.
std::vector<Cell> tile(const ItemListPlan& p) {
    // The square root aims at roughly square cells, and the ceiling keeps even rows within the
    // 221-pixel block height. CardsItemList has 39 items on 400 x 178: sqrt(39 * 178 / 400) is
    // about 4.17, so 4 rows.
    int rows = std::max<int>(static_cast<int>(std::ceil(p.h / 221.0)),
                             static_cast<int>(std::lround(std::sqrt(double(p.items) * p.h / p.w))));
    rows = std::clamp(rows, 1, p.items);
    std::vector<Cell> cells;
    int y = p.y;
    for (int r = 0; r < rows; ++r) {
        // The remainder goes to the first rows, so the counts add up to p.items: 39 items in 4
        // rows give 10, 10, 10 and 9.
        int count = p.items / rows + (r < p.items % rows ? 1 : 0);
        // Subtracting rounded-down edges spreads the leftover pixels and still ends exactly on the
        // area's edge: 178 in 4 rows gives 44, 45, 44, 45. The cell widths below work the same
        // way.
        int rh = (p.h * (r + 1)) / rows - (p.h * r) / rows;
        // With a fixed first row the other rows split what remains by whole division, so that must
        // divide evenly. PageItemList has 2 rows: 125, then 130.
        if (p.first_row_h) rh = r == 0 ? p.first_row_h : (p.h - p.first_row_h) / (rows - 1);
        int x = p.x;
        for (int c = 0; c < count; ++c) {
            int cw = (p.w * (c + 1)) / count - (p.w * c) / count;
            cells.push_back({x, y, cw, rh, -1});
            x += cw;
        }
        y += rh;
    }
    return cells;
}

struct Plan {
    std::vector<BlockArt> blocks;
    std::vector<std::vector<Cell>> lists;
    std::vector<std::vector<std::vector<u16>>> palettes;  // per list, its palettes' colours
};

static_assert(sizeof(ScreenLayoutItem) == 14 && sizeof(ScreenLayout) == 8, "the writer below lays these fields out");

// Block numbers by size: each size's first cell numbers its block, in list
// order. These numbers stay put; blocks that no list names keep a place of
// their own.
std::vector<std::pair<int, int>> number_blocks(std::vector<std::vector<Cell>>& lists) {
    // A size's position here is its block number. PageItemList comes first, so its 200 x 125 cells
    // get 0 and its 200 x 130 cells get 1.
    std::vector<std::pair<int, int>> sizes;
    std::map<std::pair<int, int>, int> by_size;
    auto block_for = [&](int w, int h) {
        // The largest cell a block may hold; a list that trips this needs more items or a smaller
        // area.
        if (w > 212 || h > 221) throw std::runtime_error("background block too large");
        const auto key = std::make_pair(w, h);
        if (auto it = by_size.find(key); it != by_size.end()) return it->second;
        const int n = static_cast<int>(sizes.size());
        sizes.push_back(key);
        by_size[key] = n;
        return n;
    };
    for (auto& l : lists)
        for (auto& c : l) c.block = block_for(c.w, c.h);
    return sizes;
}

// Built once, on the first call, and kept for the whole run, so the block table and the item lists
// written from it agree on numbers whichever is asked for first.
const Plan& plan() {
    static const Plan p = [] {
        Plan out;
        for (const auto& l : kLists) out.lists.push_back(tile(l));
        const auto sizes = number_blocks(out.lists);
        // Numbers below this belong to sizes; further blocks are handed out from here upward.
        int next_free = static_cast<int>(sizes.size());
        std::vector<RgbCanvas> pieces(kBlocks);
        // The index of the list whose picture filled the block, or -1 while it is free.
        std::vector<int> owner(kBlocks, -1);
        std::vector<bool> dither(kBlocks, false);
        // Each list's picture cut into its cells. Cells that show the same
        // pixels share one block; any other cell needs a block of its own,
        // its size's first block when that is still free.
        for (std::size_t l = 0; l < out.lists.size(); ++l) {
            const ItemListPlan& lp = kLists[l];
            const ScreenArt art = screen_art(lp.name, lp.w, lp.h);
            for (Cell& c : out.lists[l]) {
                // Cells are placed on the screen but the picture starts at the list's own corner:
                // MatchupPanelItemList's first cell at y 80 is cut from row 0.
                RgbCanvas piece = art.pic.crop(c.x - lp.x, c.y - lp.y, c.w, c.h);
                int found = -1;
                // Sharing stays within one list, since colours are chosen list by list below and a
                // block holds one set of indices. The size test also makes the pixel comparison
                // run over equal lengths.
                for (int b = 0; b < kBlocks && found < 0; ++b)
                    if (owner[b] == static_cast<int>(l) && pieces[b].w == c.w && pieces[b].h == c.h) {
                        const auto& q = pieces[b].px;
                        if (std::equal(q.begin(), q.end(), piece.px.begin(), [](Rgb a, Rgb b2) {
                                return a.r == b2.r && a.g == b2.g && a.b == b2.b;
                            }))
                            found = b;
                    }
                if (found < 0) {
                    // The first cell of a size takes that size's number. A later cell with other
                    // pixels, or from another list, moves on to next_free.
                    found = owner[c.block] < 0 ? c.block : next_free++;
                    if (found >= kBlocks) throw std::runtime_error("the screen pictures need more than 145 blocks");
                    pieces[found] = std::move(piece);
                    owner[found] = static_cast<int>(l);
                    dither[found] = art.dither;
                }
                c.block = found;
            }
        }
        out.blocks.resize(kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            // Blocks that no list names: a plain tile.
            const int w = owner[b] >= 0 ? pieces[b].w : b < static_cast<int>(sizes.size()) ? sizes[b].first : 16 + b % 64;
            const int h = owner[b] >= 0 ? pieces[b].h : b < static_cast<int>(sizes.size()) ? sizes[b].second : 16;
            // For a claimed block this canvas and ramp are placeholders, replaced once its group's
            // colours are known.
            out.blocks[b] = {w, h, Canvas(w, h), ramp_palette(kLayoutColours, {10, 10, 20}, {200, 200, 220})};
            if (owner[b] < 0) out.blocks[b].pic.panel(0, 0, w, h, 6, kLayoutColours - 8);
        }
        // Palettes that show a common block take one set of colours, chosen
        // for all the blocks they show.
        for (std::size_t l = 0; l < out.lists.size(); ++l) {
            const auto& cells = out.lists[l];
            const int np = kLists[l].palettes;
            // A union-find over the list's palettes: group[k] points towards the representative of
            // k's set. If cells 0 and 4 of a list with 3 palettes share a block, palettes 0 and 1
            // are joined.
            std::vector<int> group(np);
            for (int k = 0; k < np; ++k) group[k] = k;
            auto root = [&](int k) {
                while (group[k] != k) k = group[k];
                return k;
            };
            std::map<int, int> first_palette;  // block -> palette of its first cell
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // This must stay the same rule that build_screen_layouts uses to give items their
                // palettes; otherwise a block would be shown through colours not made for it.
                const int k = static_cast<int>(i % np);
                auto [it, fresh] = first_palette.try_emplace(cells[i].block, k);
                if (!fresh) group[root(k)] = root(it->second);
            }
            out.palettes.emplace_back(np);
            for (int k = 0; k < np; ++k) {
                if (root(k) != k) continue;
                std::vector<int> blocks;
                // A block's first palette is enough to find its group, because the loop above has
                // joined all palettes that show it. So a block is mapped in one group and not
                // overwritten by another.
                for (auto [b, pk] : first_palette)
                    if (root(pk) == k) blocks.push_back(b);
                // Dithered blocks add their dithered pixels, so the colours are chosen from the
                // shades to be shown and not from the smooth source.
                std::vector<Rgb> px;
                for (int b : blocks)
                    for (int y = 0; y < pieces[b].h; ++y)
                        for (int x = 0; x < pieces[b].w; ++x)
                            px.push_back(dither[b] ? dithered(pieces[b].at(x, y), x, y) : pieces[b].at(x, y));
                const ColourMap cmap(px, kLayoutColours - 1);
                for (int b : blocks) {
                    out.blocks[b].pic = cmap.map(pieces[b], dither[b]);
                    out.blocks[b].colours = cmap.palette();
                }
                // The members of a group get equal colour lists, which build_screen_layouts
                // recognises by value and turns into one palette.
                for (int j = 0; j < np; ++j)
                    if (root(j) == k) out.palettes[l][j] = cmap.palette();
            }
        }
        return out;
    }();
    return p;
}

}  // namespace

// Indexed by Cell::block, with kBlocks entries; the reference stays valid because the plan is
// static.
const std::vector<BlockArt>& background_blocks() { return plan().blocks; }

// Writes one layout as entries of a list reference and two signed offsets, 8 bytes apiece. An
// unknown name throws before anything is written. A layout may be written ahead of
// build_screen_layouts, which then passes over it.
void put_screen_layout(Gen& g, const std::string& name) {
    const auto lay = std::find_if(std::begin(kLayouts), std::end(kLayouts), [&](const Layout& l) { return l.name == name; });
    if (lay == std::end(kLayouts)) throw std::runtime_error("no screen layout " + name);
    g.img.begin_table(name);
    for (const auto& [list, dx, dy] : lay->lists) {
        g.img.put_table_ref(list);
        g.img.put_s16(static_cast<s16>(dx));
        g.img.put_s16(static_cast<s16>(dy));
    }
    // A zero word where the next list reference would stand ends the layout; the item lists end
    // the same way.
    g.img.put_u32(0);
    g.img.end_table(name);
}

void build_screen_layouts(Gen& g) {
    const Plan& p = plan();
    int items = 0;
    for (const auto& l : kLists) items += l.items;
    // The counts in the shared header must match these tables. The item total equals the number of
    // cells, as tile() makes exactly p.items of them.
    if (items != SCREEN_LAYOUT_ITEMS || std::size(kLists) != SCREEN_LAYOUT_ITEM_LISTS || std::size(kLayouts) != SCREEN_LAYOUTS)
        throw std::runtime_error("screen layouts do not add up");
    // Palettes that show a common block have one set of colours: they are
    // one palette.
    std::vector<std::vector<int>> pals;
    // Keyed by the colours themselves and shared by all lists, so equal sets in different lists
    // also get one palette number.
    std::map<std::vector<u16>, int> numbered;
    for (std::size_t l = 0; l < std::size(kLists); ++l) {
        std::vector<int> v;
        for (const auto& colours : p.palettes[l]) {
            auto [it, fresh] = numbered.try_emplace(colours, -1);
            if (fresh) it->second = g.palette_new(colours);
            v.push_back(it->second);
        }
        pals.push_back(v);
    }
    g.img.align(4);
    g.img.begin_table("ScreenItemLists");
    for (std::size_t l = 0; l < std::size(kLists); ++l) {
        g.img.begin_table(kLists[l].name);
        int i = 0;
        for (const Cell& c : p.lists[l]) {
            g.img.put_record_ref("BackgroundBlockTable", static_cast<u32>(c.block));
            g.img.put_record_ref("PaletteTable", static_cast<u32>(pals[l][i % pals[l].size()]));
            g.img.put_u16(static_cast<u16>(c.x));
            g.img.put_u16(static_cast<u16>(c.y));
            // Layouts draw by item depth first: a list later in kLists (an
            // overlay or a lower strip) lies over the lists before it.
            g.img.put_u16(static_cast<u16>(16 * (1 + i % 4) + 64 * static_cast<int>(l)));
            ++i;
        }
        g.img.put_u32(0);
        g.img.end_table(kLists[l].name);
    }
    g.img.end_table("ScreenItemLists");
    for (const auto& lay : kLayouts)
        if (!g.img.has_symbol(lay.name)) put_screen_layout(g, lay.name);
    // Each layout as the screen shows it, for the contact sheet.
    if (!g.want_sheets) return;
    // Redraws the layouts from the plan's own cells, blocks and palettes, leaving pixels of index
    // 0 clear so that lists painted earlier show through.
    for (const auto& lay : kLayouts) {
        RgbCanvas screen(400, 256);
        for (const auto& [list, dx, dy] : lay.lists) {
            // The name is copied into the lambda as a new variable because C++17 does not let a
            // lambda capture a structured binding directly.
            const std::size_t l = static_cast<std::size_t>(
                std::find_if(std::begin(kLists), std::end(kLists), [name = std::string(list)](const ItemListPlan& q) { return q.name == name; }) -
                std::begin(kLists));
            for (std::size_t i = 0; i < p.lists[l].size(); ++i) {
                const Cell& c = p.lists[l][i];
                const BlockArt& b = p.blocks[c.block];
                const auto& colours = p.palettes[l][i % p.palettes[l].size()];
                for (int y = 0; y < b.h; ++y)
                    for (int x = 0; x < b.w; ++x)
                        if (const u8 v = b.pic.px[std::size_t(y) * b.w + x])
                            screen.blend(c.x + dx + x, c.y + dy + y, rgb_of15(colours[v]), 1.0);
            }
        }
        g.sheet(std::string("Layout ") + lay.name, screen);
    }
}
