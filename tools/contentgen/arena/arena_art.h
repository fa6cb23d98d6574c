// The arena's pictures, made once for the whole family and handed to the
// Glob table record by record.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "tools/contentgen/arena/arena_plan.h"
#include "tools/contentgen/arena/paint.h"

namespace arena {

struct MadePicture {
    Canvas px;
    int ax = 0, ay = 0;
    int palette = -1;
};

class Made {
public:
    // Pictures that share one new palette of at most n colours.
    void group(Gen& g, const std::vector<std::pair<int, Sprite>>& pictures, int colours, bool dither);
    // A picture already in a palette's colours.
    void indexed(int record, Canvas px, int ax, int ay, int palette);
    const MadePicture* find(int record) const;

private:
    std::map<int, MadePicture> pictures_;
};

void hoop_pictures(Gen& g, Made& made);
void stand_pictures(Gen& g, Made& made);     // crowd, walls, aisles, floor edge, tables
void banner_pictures(Gen& g, Made& made);    // team banners, floor decals
void rooftop_pictures(Gen& g, Made& made);   // the roof-top court's pieces and the city

}  // namespace arena
