// Team records and play counts.
#include <cstring>

#include "frontend/records/team_world_records.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/records_file.h"

const Addr team_work = game_block("team_work", sizeof(TeamWork));
const Addr team_stage = game_block("team_stage", sizeof(TeamRecord));

namespace {

u16 team_check(u16 scored, u16 allowed, u16 wins) { return static_cast<u16>(1 ^ scored ^ allowed ^ wins); }

u32 team_arg(u32 t) {
    if (t >= TEAM_COUNT) fatalf("team record %d out of range", static_cast<s32>(t));
    return t;
}

// team_work := team t's record; a bad check word resets every team record.
void load_team(u32 t) {
    for (;;) {
        std::memcpy(mem_write_span(team_stage, sizeof(TeamRecord)), mem_read_span(team_record_addr(t), sizeof(TeamRecord)),
                    sizeof(TeamRecord));
        const TeamRecord& s = mem_cref<TeamRecord>(team_stage);
        TeamWork& w = mem_ref<TeamWork>(team_work);
        w.points_scored = s.points_scored;
        w.points_allowed = s.points_allowed;
        w.wins = s.wins;
        w.check = s.check;
        if (team_check(w.points_scored, w.points_allowed, w.wins) == w.check) return;
        records_keep_damaged_copy();
        team_records_reset();
    }
}

void store_team(u32 t) {
    const TeamWork& w = mem_cref<TeamWork>(team_work);
    TeamRecord& s = mem_ref<TeamRecord>(team_stage);
    s = {w.points_scored, w.points_allowed, w.wins, team_check(w.points_scored, w.points_allowed, w.wins)};
    std::memcpy(mem_write_span(team_record_addr(t), sizeof(TeamRecord)), &s, sizeof s);
}

// One side's game: its team index, whether a person played it, its score
// and the other side's.
void record_side(s32 team, bool played, s32 own, s32 other) {
    if (!played || team < 0 || team >= static_cast<s32>(TEAM_COUNT)) return;
    const u32 t = static_cast<u32>(team);
    set_s32(team_play_count_addr(t), mem_s32(team_play_count_addr(t)) + 1);
    load_team(t);
    TeamWork& w = mem_ref<TeamWork>(team_work);
    w.points_scored = static_cast<u16>(w.points_scored + own / 2);
    w.points_allowed = static_cast<u16>(w.points_allowed + other / 2);
    if (own >= other) w.wins = static_cast<u16>(w.wins + 1);
    store_team(t);
}

}  // namespace

ROUTINE(team_records_reset) {
    std::memset(mem_write_span(team_work, sizeof(TeamWork)), 0, sizeof(TeamWork));
    for (u32 t = 0; t < TEAM_COUNT; ++t) {
        store_team(t);
        set_s32(team_play_count_addr(t), 0);
    }
}

void team_record_load() {
    load_team(team_arg(R[0]));
    R[9] = team_work;
    R[2] = team_stage;
}

// 1 + the number of teams with a larger sum. Every team is examined (the
// team itself never counts), so two teams share a place only when their
// sums are equal.
void team_record_load_ranks() {
    const u32 t = team_arg(R[0]);
    for (u32 o = 0; o < TEAM_COUNT; ++o) load_team(o);  // a bad one resets them all first
    load_team(t);
    TeamWork& w = mem_ref<TeamWork>(team_work);
    w.offensive_rank = w.defensive_rank = 1;
    for (u32 o = 0; o < TEAM_COUNT; ++o) {
        const TeamRecord& other = mem_cref<TeamRecord>(team_record_addr(o));
        if (other.points_scored > w.points_scored) ++w.offensive_rank;
        if (other.points_allowed > w.points_allowed) ++w.defensive_rank;
    }
    R[9] = team_work;
}

ROUTINE(team_records_end_of_game) {
    const s32 s1 = team_scores[0], s2 = team_scores[1];
    record_side(team_choice[0], (took_part_mask & 0x3) != 0, s1, s2);
    record_side(team_choice[1], (took_part_mask & 0xC) != 0, s2, s1);
}
