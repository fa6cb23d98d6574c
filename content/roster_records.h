// The record forms of the players' tables: body frames, roster records,
// the team wheel and the hidden characters' codes. The generator writes
// them and the game reads them in place; one definition each.
#pragma once
#include "content/image_headers.h"

#pragma pack(push, 1)
// One body frame of PlayerFrameTable (record n at 36 n; pixels = n).
struct PlayerFrameHeader {
    ImageHeader image;      // pixels = the frame's own number, palette 0
    s16 ball_x;             // hand point from the left edge; -1/-1 none
    s16 ball_y;             // -1 none; -200 the ball is out of the hand
    s16 ball_depth_offset;  // added to the body's depth while the ball is held
    u16 flags;              // FRAME_ENLARGED, FRAME_HEAD_MIRROR
    s16 head_x;             // neck point from the left edge
    s16 head_y;
    s16 head_depth_offset;
    s16 head_view;          // entry of the HeadImageList, 0 = no head
    s16 reserved;
};

// A player's playing attributes and colours (PlayerRosterTable,
// HiddenRosterTable; a created player's attribute block has the same form).
struct PlayerRosterRecord {
    u32 scale_table;     // body ScaleTable
    u16 speed_value;     // 4,296-4,888
    u16 shooting_value;  // 890-1,200 (1,201: the record is its own colour source)
    s16 dunk_rating;
    s16 block_rating;
    s16 steal_rating;
    s16 skill_base;
    u32 head_palette;    // Palette of 53 colours
    u32 uniform_a1;      // 25 colours
    u32 uniform_b1;
    u32 uniform_a2;      // 17 colours
    u32 uniform_b2;
    u32 head_list;       // HeadImageList
    s16 pass_rating;
    s16 power_rating;
    s16 eighth_rating;
    u32 uniform_a3;      // 12 colours
    u32 uniform_b3;
    u32 uniform_a4;      // 12 colours
    u32 uniform_b4;
};

struct TeamWheelEntry {
    u32 name_image;  // TeamNameImageTable header
    u16 team;
};

// A hidden character's name (letter code) and PIN, as the entry writes them.
struct HiddenNameCode {
    u8 name[6];
    u8 pin[4];
};
#pragma pack(pop)

static_assert(sizeof(PlayerFrameHeader) == 36);
static_assert(sizeof(PlayerRosterRecord) == 62);
static_assert(offsetof(PlayerRosterRecord, head_palette) == 16 && offsetof(PlayerRosterRecord, head_list) == 36 &&
              offsetof(PlayerRosterRecord, pass_rating) == 40 && offsetof(PlayerRosterRecord, uniform_a3) == 46 &&
              offsetof(PlayerRosterRecord, uniform_b4) == 58);
static_assert(sizeof(TeamWheelEntry) == 6);
static_assert(sizeof(HiddenNameCode) == 10);

inline constexpr u16 FRAME_ENLARGED = 0x8000;     // drawn with the table 122 further on
inline constexpr u16 FRAME_HEAD_MIRROR = 0x4000;  // head flipped against the body
inline constexpr int ROSTER_PLAYERS = 145;        // row 5 t + k
inline constexpr int ROSTER_RECORDS = 156;
inline constexpr int HIDDEN_CHARACTERS = 57;
inline constexpr int LINEUPS_PER_TEAM = 20;
inline constexpr int HEAD_LIST_COUNT = 204;
inline constexpr int HEAD_LIST_SIZE = 68;         // 17 HeadViewTable pointers
