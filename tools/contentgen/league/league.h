// The league: 29 invented teams, their 145 players (row 5 t + k) and the
// 57 hidden characters. Every name here is this game's own invention.
// The art, the tables and the announcer's speech all read them from here.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/art.h"

struct LeagueTeam {
    const char* city;
    const char* nickname;
    Rgb primary;           // home jersey
    Rgb secondary;         // trim, numbers, shorts stripe
};

// How a player plays: the tables derive ratings and body from it.
enum class Style : char { Guard = 'G', Wing = 'W', Forward = 'F', Center = 'C' };

struct LeaguePlayer {
    const char* first;
    const char* last;
    Style style;
    int skin;  // 0 (lightest) - 5 (darkest)
    int hair;  // 0 shaved, 1 short, 2 flat-top, 3 afro, 4 braids, 5 long, 6 bald with beard
    int star;  // 0-3: how far above the team's others he plays
};

struct HiddenCharacter {
    const char* shown;  // the name his plate shows ("" for a roster player's alter ego)
    const char* code;   // the name typed at entry, A-Z and '!', up to six letters
    const char* pin;    // four digits
    int same_as;        // -1, or the hidden character whose plate and head he shares
    int roster_row;     // -1, or the roster player whose plate he carries
    int skin, hair;
};

inline constexpr int LEAGUE_TEAMS = 29;

// Teams in team-number order (alphabetical by city).
const std::vector<LeagueTeam>& league_teams();
// 145 players, row 5 t + k.
const std::vector<LeaguePlayer>& league_players();
// 57 hidden characters by number.
const std::vector<HiddenCharacter>& league_hidden();

// What a plate shows: "B. VASKO" style, capitals.
std::string plate_text(const LeaguePlayer& p);
std::string hidden_plate_text(int h);
// The name as spoken: "Dorian Vasko".
std::string spoken_name(const LeaguePlayer& p);
