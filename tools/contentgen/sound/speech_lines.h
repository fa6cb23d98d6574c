// What the announcer says: the fixed lines that game code plays by record
// number, the choice lists for every situation on court, the score
// phrases, and the nicknames a created player can take.
#pragma once
#include <string>
#include <vector>

namespace snd {

// A speech record that game code names by its SoundCallTable number.
struct FixedLine {
    int record;
    const char* text;
    int priority;
    bool shout = false;  // a player on court, not the announcer
};
const std::vector<FixedLine>& fixed_lines();

// An entry of a choice list: a line to say, another record of the call
// table (an effect or a pause), or nothing.
struct Pick {
    const char* text = nullptr;
    int record = -1;
};
inline Pick say(const char* t) { return {t, -1}; }
inline Pick record(int n) { return {nullptr, n}; }
inline const Pick nothing{};

struct ChoiceList {
    const char* role;
    int entries;  // the list's fixed size
    std::vector<Pick> picks;
};
// The 53 choice lists in their storage order, the routine and sequence
// tables left out.
const std::vector<ChoiceList>& choice_lists();

// The score comment: a team name (set word: 0 first set, 1 second set,
// -1 none), a phrase, and whether the score difference follows.
struct ScorePhrase {
    int team_set;
    const char* text;
    bool number;
};
const std::vector<ScorePhrase>& score_phrases_leading();
const std::vector<ScorePhrase>& score_phrases_trailing();

// The 35 nicknames of created players, by nickname number: the words the
// create-player list shows and the announcer calls.
const std::vector<std::string>& created_player_nicknames();

}  // namespace snd
