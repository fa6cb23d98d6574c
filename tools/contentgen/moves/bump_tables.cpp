// The chance tables of the player bump and the shove reaction, per mille:
// stumbling rather than falling, and keeping the ball, by the power
// rating (0-10) of the man knocked over; the bonus a trailing side's
// holder gets for keeping it, by how far his side trails; and the chance
// of a block by the blocker's rating.
#include <algorithm>
#include <vector>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/image_builder.h"
#include "tools/contentgen/moves/move_assembler.h"

namespace {

}  // namespace

void build_bump_tables(ImageBuilder& img) {
    word_table(img, "ShovedStumbleTable", {85, 100, 105, 110, 115, 120, 150, 190, 250, 250, 300});
    word_table(img, "TrailingStumbleTable", {50, 100, 140, 160, 180, 200, 250, 300, 400, 550, 650});
    word_table(img, "HolderStumbleTable", {25, 50, 50, 60, 75, 75, 100, 150, 225, 275, 275});
    word_table(img, "KeepBallTable", {80, 104, 128, 152, 160, 176, 224, 240, 360, 360, 360});
    std::vector<s32> bonus;
    for (int i = 0; i < 20; ++i) bonus.push_back(20 * (std::min(i, 10) + 1));
    word_table(img, "KeepBallCatchupTable", bonus);
    word_table(img, "BlockChanceTable", {1, 2, 3, 10, 15, 18, 22, 23, 24, 25, 25});
}
