// Who owns each head, portrait and name plate: the roster players, the
// hidden characters and the created-player heads, mapped onto the
// numbered records of their tables and image families. The tables, the
// heads and the Glob pictures all read this one mapping.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/art.h"

// A face, enough to draw a head from any side and its portrait.
struct Face {
    int skin;        // 0-5
    int hair;        // style 0-6 (see LeaguePlayer)
    Rgb hair_colour;
    Rgb accent;      // headband, hat or mask
    int accessory;   // 0 none, 1 headband, 2 cap, 3 goggles, 4 mask, 5 crown
    int jaw;         // 0 narrow - 2 broad
    int brow;        // 0-2
    int seed;        // small variations
    bool beard;
};

inline constexpr int CAST_HEAD_LISTS = 204;
inline constexpr int CAST_PORTRAITS = 245;
inline constexpr int CAST_PLATES = 216;
inline constexpr int CREATED_HEADS = 53;

struct Cast {
    // HeadImageListTable number of each owner.
    int roster_list[145];
    int hidden_list[57];
    int created_list[57];   // 53-56 repeat 0-3
    // PortraitImageTable family numbers.
    int roster_portrait[145];
    int hidden_portrait[57];
    int created_portrait[57];
    int default_portrait;   // family number of record 3356
    int special_portrait;   // family number of record 3463, the colour-selectable head
    int special_list;       // the head list whose view 5 is HeadViewTable 811
    // NamePlateImageTable family numbers.
    int roster_plate[145];
    int hidden_plate[57];
    int default_plate;      // family number of record 572
    // Per head list: its face (lists nobody points to still get one).
    std::vector<Face> list_face;
    std::vector<bool> list_six_views;  // views 6-15 repeat 1-5
    // Per portrait family number: the head list whose face it shows, -1 none.
    std::vector<int> portrait_list;
    // Per plate family number: the text it shows ("" unused).
    std::vector<std::string> plate_text;
};
const Cast& cast();
