// The item lists and ScreenLayouts of the static front-end screens, and the
// background blocks they are tiled from. Every list tiles its screen area
// with panels; lists share a block wherever they need one of the same size.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

namespace {

struct ItemListPlan {
    const char* name;
    int items, palettes;
    int x, y, w, h;  // the area it tiles
};
// Back to back, in this order.
const ItemListPlan kLists[] = {
    {"PageItemList", 4, 1, 0, 0, 400, 255},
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
    {"CardsLowerItemList", 24, 3, 0, 0, 400, 76},
    {"SubstitutionLowerItemList", 20, 3, 0, 0, 400, 76},
};
constexpr int kBlocks = 145;
constexpr int kLayoutColours = 64;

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

struct Cell {
    int x, y, w, h, block;
};

// Rows of near-equal cells covering the area.
std::vector<Cell> tile(const ItemListPlan& p) {
    int rows = std::max<int>(static_cast<int>(std::ceil(p.h / 221.0)),
                             static_cast<int>(std::lround(std::sqrt(double(p.items) * p.h / p.w))));
    rows = std::clamp(rows, 1, p.items);
    std::vector<Cell> cells;
    int y = p.y;
    for (int r = 0; r < rows; ++r) {
        int count = p.items / rows + (r < p.items % rows ? 1 : 0);
        int rh = (p.h * (r + 1)) / rows - (p.h * r) / rows;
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
};

const Plan& plan() {
    static const Plan p = [] {
        Plan out;
        std::map<std::pair<int, int>, int> by_size;
        for (const auto& l : kLists) out.lists.push_back(tile(l));
        auto block_for = [&](int w, int h, bool unique) {
            if (w > 212 || h > 221) throw std::runtime_error("background block too large");
            auto key = std::make_pair(w, h);
            if (!unique) {
                auto it = by_size.find(key);
                if (it != by_size.end()) return it->second;
            }
            int n = static_cast<int>(out.blocks.size());
            out.blocks.push_back({w, h, kLayoutColours, n});
            if (!unique) by_size[key] = n;
            return n;
        };
        const int spare = 10;  // SpareItemList: its blocks are its own
        for (std::size_t l = 0; l < out.lists.size(); ++l)
            if (static_cast<int>(l) != spare)
                for (auto& c : out.lists[l]) c.block = block_for(c.w, c.h, false);
        int left = kBlocks - static_cast<int>(out.blocks.size()) ;
        for (auto& c : out.lists[spare]) c.block = left-- > 0 ? block_for(c.w, c.h, true) : block_for(c.w, c.h, false);
        // Blocks that no list names still occupy their place.
        while (static_cast<int>(out.blocks.size()) < kBlocks) block_for(16 + static_cast<int>(out.blocks.size()) % 64, 16, true);
        if (out.blocks.size() != kBlocks) throw std::runtime_error("the screen layouts need more than 145 blocks");
        return out;
    }();
    return p;
}

}  // namespace

const std::vector<BlockArt>& background_blocks() { return plan().blocks; }

void build_screen_layouts(Gen& g) {
    const Plan& p = plan();
    // Each list draws through its own colour schemes.
    std::vector<std::vector<int>> pals;
    for (std::size_t l = 0; l < std::size(kLists); ++l) {
        std::vector<int> v;
        for (int k = 0; k < kLists[l].palettes; ++k) {
            Rgb base{60 + int((l * 53 + k * 29) % 140), 50 + int((l * 31 + k * 71) % 120), 90 + int((l * 17 + k * 43) % 150)};
            v.push_back(g.palette_new(ramp_palette(kLayoutColours, {base.r / 6, base.g / 6, base.b / 6}, base)));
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
            g.img.put_u16(static_cast<u16>(16 * (1 + i % 4)));
            ++i;
        }
        g.img.put_u32(0);
        g.img.end_table(kLists[l].name);
    }
    g.img.end_table("ScreenItemLists");
    for (const auto& lay : kLayouts) {
        g.img.begin_table(lay.name);
        for (const auto& [list, dx, dy] : lay.lists) {
            g.img.put_table_ref(list);
            g.img.put_s16(static_cast<s16>(dx));
            g.img.put_s16(static_cast<s16>(dy));
        }
        g.img.put_u32(0);
        g.img.end_table(lay.name);
    }
}
