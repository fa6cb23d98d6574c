// The court players' constant tables of plain numbers. (Those that hold
// addresses, PlayerStartTable, ShadowList, player_record_ptrs,
// RefereeAttributes and DunkSoundList, are generated into the table image.)
#pragma once
#include "runtime/types.h"

// Where the players stand at a period-start inbound: side 1 inbounding,
// then side 2.
struct PeriodStartRecord {
    u32 player, depth, x, facing;
};
inline constexpr PeriodStartRecord PeriodStartPlacement[2][4] = {
    {{0, 1129, 7777, 0x20}, {1, 1154, 7847, 0x60}, {2, 1094, 7962, 0x60}, {3, 1214, 7962, 0x60}},
    {{3, 1129, 8607, 0x60}, {2, 1154, 8537, 0x20}, {0, 1094, 8422, 0x20}, {1, 1214, 8422, 0x20}}};

// Pass flight-time factors by the passer's pass rating 0-10.
inline constexpr s32 ShortPassTimeTable[11] = {127, 124, 121, 118, 115, 112, 109, 106, 103, 100, 97};
inline constexpr s32 TurboPassTimeCut[11] = {28, 29, 30, 31, 32, 33, 35, 38, 41, 44, 44};

// The depth a dunk leap aims at, by (facing + 8) >> 4.
inline constexpr s32 DunkDepthTable[9] = {1156, 1152, 1144, 1136, 1132, 1136, 1144, 1152, 1156};

// hook_set_facing in a mirrored script, by direction >> 4.
inline constexpr s32 SetFacingMirrorTable[8] = {0x00, 0x70, 0x60, 0x50, 0x40, 0x30, 0x20, 0x10};

// A human's jump-shot drift: the drift index by stick bits, -1 none, and
// the velocities (x, depth; 16.16) by drift index.
inline constexpr s32 StickDriftTable[16] = {-1, -1, -1, -1, 2, 3, 1, -1, 6, 5, 7, -1, -1, -1, -1, -1};
inline constexpr s32 DriftVelocityTable[8][2] = {{0, 0},        {-0xED89, 0xED89}, {-0x12000, 0}, {-0xED89, -0xED89},
                                                 {0, 0},        {0xED89, -0xED89}, {0x12000, 0},  {0xED89, 0xED89}};

// The colour group of each team (the arena reads it too): two teams of one
// group play with side 1 in its second uniform.
inline constexpr u8 TeamColourGroupList[32] = {3, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                               3, 3, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 0, 1};

// The direction of the stick by its four bits (up, down, left, right); the
// combinations that cannot be held give 0.
inline constexpr s32 StickDirectionTable[16] = {0, 0x00, 0x40, 0, 0x60, 0x70, 0x50, 0, 0x20, 0x10, 0x30, 0, 0, 0, 0, 0};

// TurnSoundList: the shoe squeaks, SoundCallTable 35-40; a turn plays one of
// the first four.
inline constexpr u32 TurnSoundList[6] = {35, 36, 37, 38, 39, 40};
