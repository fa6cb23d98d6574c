/*
 * Reorders the addresses held in the shared rank_index, PLAYER_RECORD_SLOTS words of four bytes
 * each. Each routine gives sort_index a function that turns a summary into a tuple of keys;
 * sort_index copies the addresses out, sorts the copy by the summaries they point at and writes it
 * back.
 */
#include <algorithm>
#include <array>
#include <tuple>

#include "frontend/records/rankings.h"
#include "frontend/records/record_store.h"
#include "runtime/coderef.h"
#include "runtime/memory.h"

namespace {

// Stable, so equal records keep their places; key(s) gives the keys in
// order, the larger first.
template <class Key>
void sort_index(Key key) {
    std::array<Addr, PLAYER_RECORD_SLOTS> refs;
    for (u32 i = 0; i < PLAYER_RECORD_SLOTS; ++i) refs[i] = mem_u32(rank_index + 4 * i);
    std::stable_sort(refs.begin(), refs.end(), [&](Addr a, Addr b) {
        // With b's keys on the left the order is descending; equal tuples give false both ways,
        // which stable_sort takes as a tie.
        return key(mem_cref<RecordSummary>(b)) < key(mem_cref<RecordSummary>(a));
    });
    for (u32 i = 0; i < PLAYER_RECORD_SLOTS; ++i) set_u32(rank_index + 4 * i, refs[i]);
}

}  // namespace

ROUTINE(rank_sort_overall) {
    sort_index([](const RecordSummary& s) {
        // Percentage 600, 30 wins, a streak of 4 and 10 teams give 4 x 600 + 30 + 4 + 10 = 2444.
        return std::tuple(4u * s.percentage + s.wins + s.win_streak + s.teams_beaten, s.games);
    });
}

ROUTINE(rank_sort_teams) {
    sort_index([](const RecordSummary& s) { return std::tuple(s.teams_beaten, s.wins, s.percentage); });
}

ROUTINE(rank_sort_percentage) {
    sort_index([](const RecordSummary& s) { return std::tuple(s.percentage, s.wins, s.teams_beaten); });
}

ROUTINE(rank_sort_wins) {
    sort_index([](const RecordSummary& s) { return std::tuple(s.wins, s.percentage, s.teams_beaten); });
}

// The average orders put every record with ranking data before those
// without, whatever average a record of either kind shows.
ROUTINE(rank_sort_scored) {
    sort_index([](const RecordSummary& s) {
        return std::tuple(summary_has_data(s), s.scored_average, s.wins, s.teams_beaten);
    });
}

ROUTINE(rank_sort_allowed) {
    sort_index([](const RecordSummary& s) {
        // The complement makes the smaller average the larger key: 9000 becomes 56535, 10000
        // becomes 55535. The cast drops the high bits that ~ sets after promotion to int.
        return std::tuple(summary_has_data(s), static_cast<u16>(~s.allowed_average), s.wins, s.teams_beaten);
    });
}

ROUTINE(rank_sort_games) {
    sort_index([](const RecordSummary& s) { return std::tuple(s.games, s.wins, s.percentage, s.teams_beaten); });
}

ROUTINE(rank_sort_streak) {
    sort_index([](const RecordSummary& s) {
        return std::tuple(s.win_streak, s.wins, s.percentage, s.teams_beaten);
    });
}
