// The announcer's routine tables of SpeechChoiceList: the routine each
// entry names (an empty name is a null entry).
#pragma once
#include <array>

namespace announcer {

// By the announcer event of the shot: the comment as it leaves the hand.
inline constexpr std::array<const char*, 12> SHOT_ROUTINES = {
    "speech_shot_heave", "speech_shot_long_three", "speech_shot_jump", "speech_shot_three",
    "speech_shot_close", "speech_shot_layup",      "speech_shot_event6", "speech_shot_dunk",
    "speech_shot_dunk",  "speech_shot_dunk",       "speech_silent",      "speech_silent"};
// The same when it drops.
inline constexpr std::array<const char*, 12> BASKET_ROUTINES = {
    "speech_basket_heave", "speech_basket_long_three", "speech_basket_two",    "speech_basket_three",
    "speech_basket_close", "speech_basket_layup",      "speech_basket_event6", "speech_basket_dunk",
    "speech_basket_dunk",  "speech_basket_dunk",       "speech_silent",        "speech_silent"};
// By the dunk comment kind the dunk script set; kind 0 says nothing.
inline constexpr std::array<const char*, 6> DUNK_ROUTINES = {
    "", "speech_dunk_comment", "speech_dunk_comment", "speech_dunk_comment", "speech_dunk_comment",
    "speech_dunk_comment"};

}  // namespace announcer
