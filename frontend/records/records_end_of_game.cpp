// The player records at the end of a game: points, wins, streaks and
// beaten teams of the people who played, stored into their slots, every
// record aged, the index rebuilt and sorted by wins, the records attached
// again so they carry their new rank positions.
#include <algorithm>

#include "frontend/records/rankings.h"
#include "frontend/records/record_store.h"
#include "frontend/records/team_world_records.h"
#include "runtime/coderef.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/input.h"

namespace {

constexpr s32 MAX_STREAK = 63;
// Teams whose defeat counts only when the computer played them.
constexpr u32 COMPUTER_ONLY_TEAMS = (1u << 3) | (1u << 18) | (1u << 23) | (1u << 24) | (1u << 26);

PlayerRecord& player(u32 p) { return mem_ref<PlayerRecord>(in_game_record(p)); }

void add_points(u32 side, s32 own, s32 other) {
    for (u32 p = 2 * side; p < 2 * side + 2; ++p) {
        player(p).points_scored += own;
        player(p).points_allowed += other;
    }
}

void age_every_record() {
    for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) {
        R[25] = slot_addr(n);
        record_load_to_work();
        PlayerRecord& w = mem_ref<PlayerRecord>(record_work);
        if (w.activity > 0) {
            --w.activity;
            R[9] = record_work;
            record_store();
        }
    }
}

}  // namespace

ROUTINE(records_end_of_game) {
    // The game flow keeps r9, r25 and r26 across the three updates.
    const u32 kept9 = R[9], kept25 = R[25], kept26 = R[26];
    const s32 score[2] = {team_scores[0], team_scores[1]};
    const s32 limited[2] = {std::clamp(score[0], 20, 80), std::clamp(score[1], 20, 80)};
    const bool took_part[2] = {(took_part_mask & 0x3) != 0, (took_part_mask & 0xC) != 0};

    if (took_part[0]) add_points(0, limited[0], limited[1]);
    if (took_part[1]) add_points(1, limited[1], limited[0]);

    const u32 winner = score[1] > score[0] ? 1 : 0, loser = 1 - winner;
    u32 beaten = 0;
    const s32 lost_team = team_choice[loser];
    if (lost_team >= 0 && lost_team < static_cast<s32>(TEAM_COUNT)) beaten = 1u << lost_team;
    if (took_part[loser]) beaten &= ~COMPUTER_ONLY_TEAMS;
    for (u32 p = 2 * winner; p < 2 * winner + 2; ++p) {
        ++player(p).wins;
        player(p).win_streak = std::min(player(p).win_streak + 1, MAX_STREAK);
        player(p).defeated_teams |= beaten;
    }
    for (u32 p = 2 * loser; p < 2 * loser + 2; ++p) player(p).win_streak = 0;

    age_every_record();

    bool stored[4] = {};
    for (u32 p = 0; p < 4; ++p) {
        PlayerRecord& r = player(p);
        if (!(human_mask & (1u << p)) || !record_has_name(r)) continue;
        Addr slot = record_find_slot(in_game_record(p));
        if (slot) {
            r.games = std::min(r.games + 1, RECORD_MAX_GAMES);
            r.activity = std::min(r.activity + RECORD_NEW_ACTIVITY, RECORD_MAX_ACTIVITY);
            r.teams_beaten_before = r.teams_beaten;
        } else {
            r.games = 1;
            r.activity = RECORD_NEW_ACTIVITY;
            record_pick_slot();
            slot = R[25];
        }
        if (!slot) continue;  // every slot is held: this game goes unrecorded
        R[9] = in_game_record(p);
        R[25] = slot;
        record_store();
        stored[p] = true;
    }

    rank_index_build();
    rank_sort_wins();
    for (u32 p = 0; p < 4; ++p)
        if (stored[p]) record_attach_to(in_game_record(p));
    R[9] = kept9;
    R[25] = kept25;
    R[26] = kept26;
}
