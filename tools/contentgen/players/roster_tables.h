// The league's tables and what the pictures need of them.
#pragma once

class Gen;

// A roster player's ratings (PlayerRatingTable columns) and body classes.
struct PlayerRatings {
    int rating[8];  // speed, power, shooting, dunks, steal, block, pass, eighth
    int height_class, width_class;
    int skill_base;
};
PlayerRatings ratings_of(int row);

// GlobImageTable records 454-464: the attribute bars for ratings 0-10.
inline constexpr int RATING_BAR_FIRST = 454;

void build_roster_tables(Gen& g);
