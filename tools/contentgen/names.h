// The invented names of the game's content: teams and players. Shared by
// the families that picture them.
#pragma once
#include <string>
#include <vector>

struct TeamName {
    const char* city;
    const char* nickname;
    const char* initials;
};
const std::vector<TeamName>& team_names();      // the 29 teams
std::string player_name(int n);                 // an invented surname, n >= 0
