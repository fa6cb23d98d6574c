// The chance tables of the player bump and the shove reaction, per mille:
// stumbling rather than falling, and keeping the ball, by the power
// rating (0-10) of the man knocked over; the bonus a trailing side's
// holder gets for keeping it, by how far his side trails; and the chance
// of a block by the blocker's rating.
#include <algorithm>
#include <vector>

#include "tools/contentgen/image_builder.h"
#include "tools/contentgen/moves/move_assembler.h"

namespace {

void per_mille(ImageBuilder& img, const char* name, const std::vector<s32>& values) {
    img.align(4);
    img.begin_table(name);
    for (s32 v : values) {
        img.add_record(name, img.here());
        img.put_u32(static_cast<u32>(v));
    }
    img.end_table(name);
}

}  // namespace

void build_bump_tables(ImageBuilder& img) {
    per_mille(img, "ShovedStumbleTable", {85, 100, 105, 110, 115, 120, 150, 190, 250, 250, 300});
    per_mille(img, "TrailingStumbleTable", {50, 100, 140, 160, 180, 200, 250, 300, 400, 550, 650});
    per_mille(img, "HolderStumbleTable", {25, 50, 50, 60, 75, 75, 100, 150, 225, 275, 275});
    per_mille(img, "KeepBallTable", {80, 104, 128, 152, 160, 176, 224, 240, 360, 360, 360});
    std::vector<s32> bonus;
    for (int i = 0; i < 20; ++i) bonus.push_back(20 * (std::min(i, 10) + 1));
    per_mille(img, "KeepBallCatchupTable", bonus);
    per_mille(img, "BlockChanceTable", {1, 2, 3, 10, 15, 18, 22, 23, 24, 25, 25});
}
