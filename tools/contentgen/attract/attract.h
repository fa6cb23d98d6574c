// The attract sequence's content: the pictures of its pages, the wipe
// strips and the shared front-end widgets (attract_art.cpp), and the tables
// of the pages, wipes, countdown-free widgets and coaching tips
// (attract_tables.cpp, wipe_tables.cpp, widget_tables.cpp, with the texts
// of attract_texts.cpp).
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// Glob records that no other table names a number for: the widgets'
// pictures, found by the code through the widget tables.
inline constexpr int TITLE_STRIP_RECORD = 196;      // 400x14
inline constexpr int POPUP_MESSAGE_RECORD = 197;    // 83x67
inline constexpr int ANSWER_UPPER_RECORD = 198;     // 73x28
inline constexpr int ANSWER_LOWER_RECORD = 199;     // 73x28
inline constexpr int ANSWER_TITLE_RECORD = 200;     // 77x19
inline constexpr int ANSWER_HINT_RECORD = 201;      // 76x22
inline constexpr int POPUP_PLATE_RECORD = 1412;     // 100x105, also the award plate

// The numbered palettes of the widgets, before the Glob families take
// numbered palettes for their pictures.
void define_attract_palettes(Gen& g);
// Run with the Glob records before they are laid out.
void draw_attract_art(Gen& g, std::vector<GlobRecord>& recs);
// The tables, after the sound tables (they name sound calls).
void build_attract_tables(Gen& g);
void build_wipe_tables(Gen& g);
void build_widget_tables(Gen& g);

// Texts (attract_texts.cpp). Lines are separated by '\n', which the
// tables write as the new-line byte 1.
struct LegalPage {
    std::string text;
    int logo, x, y;
};
const std::vector<LegalPage>& legal_pages();

// A credits page: its kind, the y of its texts, how long it polls, its
// heading and its texts (a role block and the names block, a list, or the
// song list and the small print), or its photo list.
enum class CreditsKind { two_column = 0, photos = 1, list = 2, music = 3 };
struct CreditsPhoto {
    int portrait;       // PortraitImageTable number
    std::string name;   // two lines
};
struct CreditsPage {
    CreditsKind kind;
    int y, poll, line_step;
    std::string heading;
    std::string first, second{};  // two-column: roles, names; music: songs, small print; list: the list
    int photo_list = 0;         // 1-3 for a photo page
};
const std::vector<CreditsPage>& credits_order_a();
const std::vector<CreditsPage>& credits_order_b();
const std::vector<CreditsPhoto>& credits_photos(int list);

struct Tip {
    std::string title, body;
};
const std::vector<Tip>& coaching_tips();
const std::string& created_player_info();

// Banned words: capitals only, 3 to 6 letters.
const std::vector<std::string>& banned_words();

// A string with '\n' as the new-line byte 1.
std::string print_string(const std::string& s);
