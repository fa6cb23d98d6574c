// The ranking orders of the records: each sort reorders rank_index over
// the summaries (never a summary itself); records equal on every key keep
// the order the previous sort left. No arguments; none sleeps.
#pragma once

void rank_sort_overall();     // 4 x percentage + wins + streak + teams beaten, then games
void rank_sort_teams();       // teams beaten, wins, percentage
void rank_sort_percentage();  // percentage, wins, teams beaten
void rank_sort_wins();        // wins, percentage, teams beaten
void rank_sort_scored();      // points scored per game, wins, teams beaten
void rank_sort_allowed();     // points allowed per game (fewest first), wins, teams beaten
void rank_sort_games();       // games, wins, percentage, teams beaten
void rank_sort_streak();      // win streak, wins, percentage, teams beaten
