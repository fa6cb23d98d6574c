// The attribute record each court player plays with (see attributes.cpp).
#pragma once
#include "content/table_image.h"

inline const TableName lineup_table("LineupTable");
inline const TableName name_plate_table("NamePlateTable");

void find_roster_record();       // r13 player, r28 his process; r25 := the uniform's record
void setup_player_attributes();  // r13 player: a created player's block; carry set when none
void player_head_images();       // r13 player: r0 := entry 5 of his head list
