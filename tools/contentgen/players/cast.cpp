/*
 * Deals the numbered head lists, portraits and name plates out to their owners and derives a face
 * for each head list by formula, so equal league data gives equal results. One running index hands
 * out the head lists: roster players first, then hidden characters with a face of their own, then
 * created heads. Owners that share a face copy numbers already dealt, so the stages must keep
 * their order. The result is built on the first call of cast and kept.
 */
#include "tools/contentgen/players/cast.h"

#include <stdexcept>

#include "tools/contentgen/league/league.h"

namespace {

// Head lists nobody points to, and those whose poses share one set of turns.
constexpr int kUnusedLists[] = {27, 37, 177};
constexpr int kSixViewLists[] = {4, 5, 6, 12, 16, 35};
// The family number is the record number less 3319, here and for the special portrait; for the
// plate it is less 486.
constexpr int kDefaultPortrait = 37;   // record 3356
constexpr int kSpecialPortrait = 144;  // record 3463
constexpr int kDefaultPlate = 86;      // record 572
constexpr int kSpecialCreated = 5;     // the created head whose colours a side can choose

// Hair style 6 is grey whatever the skin. The light colours need both a skin below 3 and a seed
// divisible by 3: skin 1 with seed 18 gives light[18 % 4], the third entry.
Rgb hair_colour_of(int hair, int skin, int seed) {
    static const Rgb dark[] = {{25, 18, 12}, {45, 30, 18}, {20, 20, 24}};
    static const Rgb light[] = {{120, 80, 40}, {200, 160, 80}, {150, 60, 25}, {90, 60, 35}};
    if (hair == 6) return {110, 110, 110};
    return skin >= 3 || seed % 3 ? dark[seed % 3] : light[seed % 4];
}

Face face_of(int skin, int hair, int seed, int accessory, Rgb accent) {
    Face f{};
    f.skin = skin;
    f.hair = hair;
    f.hair_colour = hair_colour_of(hair, skin, seed);
    f.accent = accent;
    f.accessory = accessory;
    f.jaw = seed % 3;
    f.brow = (seed / 3) % 3;
    f.seed = seed;
    f.beard = hair == 6 || seed % 7 == 3;
    return f;
}

Cast build() {
    Cast c{};
    const auto& players = league_players();
    const auto& hidden = league_hidden();
    const auto& teams = league_teams();
    std::vector<int> free_lists;
    for (int n = 0; n < CAST_HEAD_LISTS; ++n) {
        bool unused = false;
        for (int u : kUnusedLists) unused |= u == n;
        if (!unused) free_lists.push_back(n);
    }
    c.list_face.assign(CAST_HEAD_LISTS, face_of(2, 1, 0, 0, {200, 40, 40}));
    c.list_six_views.assign(CAST_HEAD_LISTS, false);
    for (int n : kSixViewLists) c.list_six_views[n] = true;
    c.portrait_list.assign(CAST_PORTRAITS, -1);
    c.plate_text.assign(CAST_PLATES, "");

    std::size_t next_list = 0;
    int next_portrait = 0, next_plate = 0;
    // Hands out the next number and steps over the reserved ones: after portrait 36 comes 38.
    // Plates have one reserved number and pass -1 as the second, which the counter never equals.
    auto take = [](int& next, int reserved_a, int reserved_b) {
        while (next == reserved_a || next == reserved_b) ++next;
        return next++;
    };
    // Roster players.
    for (int r = 0; r < 145; ++r) {
        const LeaguePlayer& p = players[r];
        const int list = free_lists.at(next_list++);
        const Rgb band = teams[r / 5].secondary;
        c.list_face[list] = face_of(p.skin, p.hair, r * 13 + 5, r % 9 == 4 ? 1 : 0, band);
        c.roster_list[r] = list;
        c.roster_portrait[r] = take(next_portrait, kDefaultPortrait, kSpecialPortrait);
        c.portrait_list[c.roster_portrait[r]] = list;
        c.roster_plate[r] = take(next_plate, kDefaultPlate, -1);
        c.plate_text[c.roster_plate[r]] = plate_text(p);
    }
    // Hidden characters with faces of their own.
    static const Rgb accents[] = {{230, 40, 40}, {40, 90, 230}, {250, 200, 30}, {40, 180, 70}, {160, 60, 200}, {250, 250, 250}};
    std::vector<int> own;
    for (int h = 0; h < 57; ++h) {
        const HiddenCharacter& ch = hidden[h];
        // Characters that borrow a face get theirs in the next loop, once the own faces have been
        // dealt.
        if (ch.same_as >= 0 || ch.roster_row >= 0) continue;
        own.push_back(h);
        const int list = free_lists.at(next_list++);
        c.list_face[list] = face_of(ch.skin, ch.hair, h * 29 + 11, 1 + h % 5, accents[h % 6]);
        c.hidden_list[h] = list;
        c.hidden_portrait[h] = take(next_portrait, kDefaultPortrait, kSpecialPortrait);
        c.portrait_list[c.hidden_portrait[h]] = list;
        c.hidden_plate[h] = take(next_plate, kDefaultPlate, -1);
        c.plate_text[c.hidden_plate[h]] = ch.shown;
    }
    for (int h = 0; h < 57; ++h) {
        const HiddenCharacter& ch = hidden[h];
        if (ch.roster_row >= 0) {
            c.hidden_list[h] = c.roster_list[ch.roster_row];
            c.hidden_portrait[h] = c.roster_portrait[ch.roster_row];
            c.hidden_plate[h] = c.roster_plate[ch.roster_row];
        } else if (ch.same_as >= 0) {
            // Copies what same_as holds at this moment, so it must name a character with a face of
            // its own or one earlier in the list.
            c.hidden_list[h] = c.hidden_list[ch.same_as];
            c.hidden_portrait[h] = c.hidden_portrait[ch.same_as];
            c.hidden_plate[h] = c.hidden_plate[ch.same_as];
        }
    }
    // Created-player heads: faces of their own, then hidden characters' heads.
    const int own_created = static_cast<int>(free_lists.size()) - 145 - static_cast<int>(own.size());
    // The 201 usable lists less 145 for the roster leave 56 for hidden and created faces. With 30
    // hidden faces, 26 created heads get a list of their own and heads 26-52 reuse the first 27
    // hidden ones.
    for (int k = 0; k < CREATED_HEADS; ++k) {
        if (k < own_created) {
            const int list = free_lists.at(next_list++);
            const int skin = (k * 5 + 1) % 6, hair = (k * 3) % 7;
            c.list_face[list] = face_of(skin, hair, k * 17 + 3, k % 4 == 1 ? 1 : 0, accents[k % 6]);
            c.created_list[k] = list;
            // Head 5 must stay below own_created: only this branch sets special_list and gives the
            // reserved portrait an owner.
            c.created_portrait[k] = k == kSpecialCreated ? kSpecialPortrait : take(next_portrait, kDefaultPortrait, kSpecialPortrait);
            c.portrait_list[c.created_portrait[k]] = list;
            if (k == kSpecialCreated) c.special_list = list;
        } else {
            const int h = own.at(static_cast<std::size_t>(k - own_created));
            c.created_list[k] = c.hidden_list[h];
            c.created_portrait[k] = c.hidden_portrait[h];
        }
    }
    for (int k = CREATED_HEADS; k < 57; ++k) {
        c.created_list[k] = c.created_list[k - CREATED_HEADS];
        c.created_portrait[k] = c.created_portrait[k - CREATED_HEADS];
    }
    // Fires when fewer than three hidden characters have faces of their own, as the 53 created
    // heads then cannot use up the rest. Too many owners fail earlier, in free_lists.at.
    if (next_list != free_lists.size()) throw std::runtime_error("head lists left without an owner");
    c.default_portrait = kDefaultPortrait;
    c.special_portrait = kSpecialPortrait;
    c.default_plate = kDefaultPlate;
    c.plate_text[kDefaultPlate] = "PLAYER";
    return c;
}

}  // namespace

const Cast& cast() {
    static const Cast c = build();
    return c;
}
