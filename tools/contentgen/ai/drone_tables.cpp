// The computer players' tables: the reaction-indexed delays and chances,
// the open spots and restart spots, the dodge turns and the skill bands.
// Game code reads them by name (game/ai/drone_tables.h gives the layouts).
#include <array>
#include <vector>

#include "tools/contentgen/list_tables.h"
#include "tools/contentgen/ai/drone_tables.h"
#include "tools/contentgen/gen.h"

namespace {

// Rows of signed bytes, one record a row.
void s8_rows(ImageBuilder& img, const char* name, const std::vector<std::vector<int>>& rows) {
    img.align(4);
    img.begin_table(name);
    for (const auto& row : rows) {
        img.add_record(name, img.here());
        for (int v : row) img.put_u8(static_cast<u8>(static_cast<s8>(v)));
    }
    img.end_table(name);
}

struct Spot {
    s32 x_offset, depth;
};
void spot_table(ImageBuilder& img, const char* name, const std::vector<Spot>& spots) {
    img.align(4);
    img.begin_table(name);
    for (const Spot& s : spots) {
        img.add_record(name, img.here());
        img.put_u32(static_cast<u32>(s.x_offset));
        img.put_u32(static_cast<u32>(s.depth));
    }
    img.end_table(name);
}

// A dodge row: a turn of the stick direction. Directions are stepped in
// eighths of a turn, 0 = Up, clockwise (Up, Up+Right, Right, ...).
std::vector<int> dodge_row(int eighths) {
    static const int stick_of[8] = {0x1, 0x9, 0x8, 0xA, 0x2, 0x6, 0x4, 0x5};
    std::vector<int> row(16, 0);
    for (int d = 0; d < 8; ++d) row[stick_of[d]] = stick_of[(d + eighths + 8) % 8];
    return row;
}

}  // namespace

void build_drone_tables(Gen& g) {
    ImageBuilder& img = g.img;
    // By reaction index 0-30 (15 is an even match).
    word_table(img, "DroneOffballDelayTable", {50, 50, 50, 50, 50, 40, 40, 40, 35, 30, 25, 22, 20, 18, 16, 14,
                                               10, 8, 6, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1});
    word_table(img, "DroneOffballPushTable", {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5,
                                              5, 6, 8, 10, 13, 15, 17, 18, 20, 20, 25, 30, 35, 40, 50});
    word_table(img, "DroneCutChanceTable", {1, 2, 3, 4, 5, 15, 20, 25, 25, 30, 30, 30, 30, 32, 35, 35,
                                            35, 36, 38, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 100, 109});
    word_table(img, "DroneDefendDelayTable", {50, 50, 50, 50, 50, 50, 50, 45, 45, 40, 33, 25, 22, 18, 16, 14,
                                              10, 8, 6, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1});
    word_table(img, "DroneCommitChanceTable", {0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 5, 5,
                                               6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18, 20, 24, 28, 30});
    word_table(img, "DroneGuardDelayTable", {80, 80, 80, 80, 77, 73, 69, 65, 61, 58, 55, 54, 53, 52, 51, 50,
                                             49, 48, 46, 44, 42, 39, 36, 33, 31, 28, 26, 24, 22, 20, 15});
    word_table(img, "DroneSwipeReachTable", {110, 100, 100, 100, 100, 90, 90, 80, 80, 80, 80, 70, 70, 60, 60, 60,
                                             50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
    word_table(img, "DroneSwipeChanceTable", {1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6,
                                              6, 6, 8, 10, 13, 15, 17, 18, 20, 30, 40, 60, 80, 150, 250});
    word_table(img, "DroneBlockChanceTable", {1, 1, 2, 3, 3, 3, 3, 4, 4, 5, 6, 7, 8, 10, 12, 14,
                                              16, 18, 20, 25, 30, 35, 40, 45, 50, 50, 50, 50, 50, 50, 50});
    word_table(img, "DroneResetDelayTable", {30, 30, 30, 25, 25, 25, 25, 20, 20, 20, 20, 18, 16, 14, 12, 10,
                                             8, 7, 6, 5, 4, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1});
    word_table(img, "DroneLooseDelayTable", {50, 50, 50, 50, 50, 50, 50, 40, 40, 40, 33, 25, 22, 18, 16, 14,
                                             10, 8, 6, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 1});
    word_table(img, "DroneLooseRetargetTable", {50, 50, 45, 45, 45, 40, 40, 30, 30, 22, 20, 17, 16, 15, 15, 15,
                                                15, 14, 14, 13, 13, 12, 12, 12, 12, 12, 11, 11, 11, 10, 10});

    // Open spots off the ball: x from the attacked hoop toward the centre
    // line; 0-6 are the outer ring.
    spot_table(img, "DroneOffballSpotTable",
               {{0, 994}, {80, 994}, {200, 1044}, {255, 1144}, {200, 1259}, {80, 1334}, {0, 1334}, {0, 1044},
                {50, 1054}, {100, 1064}, {150, 1144}, {100, 1244}, {50, 1254}, {0, 1264}, {30, 1104}, {30, 1184}});
    // The attacking side's spots after a restart: x from the centre line,
    // into the side's own half.
    spot_table(img, "DroneStartSpotTable",
               {{-260, 984}, {-200, 994}, {-100, 1014}, {-50, 1044}, {0, 1144},
                {-260, 1304}, {-200, 1294}, {-100, 1274}, {-50, 1244}});

    // By stick bits: rows 0 and 1 a quarter turn either way, rows 2 and 3
    // three eighths either way.
    s8_rows(img, "DroneJukeTable", {dodge_row(-2), dodge_row(2), dodge_row(-3), dodge_row(3)});

    // Skill by the side's deficit (clamped to -15..15, plus 15).
    word_table(img, "DroneCatchupSkillTable", {-5, -5, -5, -5, -5, -5, -5, -5, -4, -3, -2, -1, -1, 0, 0, 0,
                                               0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7});
    s8_rows(img, "DronePeriodFloorTable", {{-15, -12, -10, -9, -8, -7, -7, -6, -6, -6, -6, -6}});
    // Each team's skill floor by column 3 x period (at most 3) + mark.
    s8_rows(img, "DroneTeamSkillTable",
            {{-6, -5, -5, -4, -3, -3, -2, -2, -2, -1, 0, -1},  {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-7, -7, -6, -6, -5, -5, -4, -4, -3, -3, -2, -3},  {6, 7, 7, 8, 9, 9, 10, 10, 11, 11, 13, 12},
             {-6, -5, -5, -4, -3, -3, -2, -2, -2, -1, 0, -1},   {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-9, -8, -8, -7, -7, -6, -6, -5, -4, -4, -3, -4},  {-6, -5, -5, -4, -3, -3, -2, -2, -2, -2, -1, -2},
             {-9, -8, -8, -7, -7, -6, -6, -5, -4, -4, -3, -4},  {-1, -1, 0, 1, 1, 1, 2, 2, 2, 3, 4, 3},
             {-4, -3, -3, -2, -1, -1, 0, 0, 0, 1, 2, 1},        {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-5, -4, -4, -3, -2, -2, -1, -1, -1, 0, 1, 0},     {-8, -8, -7, -7, -6, -6, -5, -4, -3, -3, -2, -3},
             {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5}, {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5}, {-3, -2, -2, -1, 0, 0, 1, 1, 1, 2, 3, 2},
             {4, 4, 4, 4, 4, 5, 5, 5, 7, 7, 8, 7},              {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-8, -8, -7, -7, -6, -6, -5, -4, -3, -3, -2, -3},  {-7, -7, -6, -6, -5, -5, -4, -4, -3, -3, -2, -3},
             {-6, -5, -5, -4, -3, -3, -3, -2, -2, -2, -1, -2},  {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 5, 4},
             {4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 9, 8},              {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 5},              {-10, -9, -8, -8, -7, -7, -6, -6, -5, -5, -5, -5},
             {-9, -8, -8, -7, -7, -6, -6, -5, -4, -4, -3, -4}});
}
