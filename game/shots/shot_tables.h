// The shot code's constant tables of plain numbers. (DunkChoiceTable and
// AirballSoundList hold addresses and are generated into the table image.)
#pragma once
#include <cstdlib>

#include "runtime/types.h"

// The short way between two 7-bit directions, 0-64.
inline s32 direction_difference(s32 a, s32 b) {
    const s32 d = std::abs((a & 0x7F) - (b & 0x7F));
    return d > 64 ? 128 - d : d;
}

// Chance per mille that a holder drives past the defenders, by power rating.
inline constexpr s32 PowerDunkChanceTable[11] = {0, 0, 0, 0, 0, 0, 0, 100, 150, 250, 350};
// A defender's block reach and angle by block rating 0-10; entry 11 on fire.
inline constexpr s32 BlockReachTable[12] = {34, 36, 39, 41, 42, 44, 45, 47, 57, 59, 61, 80};
inline constexpr s32 BlockAngleTable[12] = {27, 29, 31, 33, 36, 37, 38, 39, 40, 43, 45, 70};
// The jump of a defender against a dunking holder.
inline constexpr s32 DefenderJumpList[8] = {17, 17, 17, 17, 20, 18, 20, 19};
// Entry i: how far from the centre line the three-point line lies at
// depths 1018 + 4i to 1021 + 4i.
inline constexpr s32 THREE_POINT_FIRST_DEPTH = 1018, THREE_POINT_END_DEPTH = 1326;
inline constexpr s32 ThreePointLineTable[77] = {
    336, 276, 248, 235, 222, 213, 204, 196, 188, 182, 176, 163, 158, 155, 152, 149, 146, 143, 141, 140,
    139, 138, 137, 137, 136, 136, 136, 135, 135, 135, 135, 135, 136, 137, 137, 138, 138, 139, 140, 141,
    141, 142, 144, 145, 147, 148, 150, 151, 153, 155, 158, 161, 164, 168, 171, 174, 177, 180, 183, 186,
    189, 193, 197, 201, 205, 210, 215, 220, 226, 231, 238, 245, 254, 262, 272, 286, 316};
inline constexpr s32 AlleyOopDunkList[5] = {138, 139, 140, 141, 143};
// About -4096 cos(2 pi i / 32); entry i + 8 is about 4096 sin(2 pi i / 32).
inline constexpr s32 MissDirectionTable[40] = {
    -4096, -4017, -3784, -3406, -2896, -2275, -1567, -799, 0,     799,   1567,  2275,  2896,  3406,
    3784,  4017,  4096,  4017,  3784,  3406,  2896,  2275,  1567,  799,   0,     -799,  -1567, -2275,
    -2896, -3406, -3784, -4017, -4096, -4017, -3784, -3406, -2896, -2275, -1567, -799};

// DunkChoiceTable: record g is rating group g (dunk ratings 0-2, 3-4, 5,
// 6-7, 8-10): 4 distance rows of 9 pointers to DunkChoiceLists, then the
// lists ({u16 n; n + 1 u16 moves}).
inline constexpr int DUNK_GROUPS = 5, DUNK_ROWS = 4, DUNK_COLUMNS = 9;
inline constexpr u32 DUNK_ROW_BYTES = 4 * DUNK_COLUMNS;
// The rating group of a dunk rating (0-10).
inline constexpr int dunk_group_of(s32 rating) { return rating <= 2 ? 0 : rating <= 4 ? 1 : rating == 5 ? 2 : rating <= 7 ? 3 : 4; }
