// The computer players' skill: the reaction index every decision reads,
// the skill changes at the game clock's minute marks, and each player's
// score deficit after every score. Also the steering all situations share.
#include <algorithm>
#include <cstdlib>

#include "game/ai/drone.h"
#include "game/players/placement.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"

namespace drone {

namespace {
const TableName catchup_skill_table("DroneCatchupSkillTable");
const TableName period_floor_table("DronePeriodFloorTable");
const TableName team_skill_table("DroneTeamSkillTable");

constexpr int SKILL_TEAMS = 29;
constexpr int SKILL_COLUMNS = 12;
// The adjustable difficulty setting: it always reads 0, which puts every
// band 12 below its table value.
constexpr s32 DIFFICULTY_SETTING = 0;
constexpr s32 DIFFICULTY_SHIFT = 3 * (DIFFICULTY_SETTING - 4);
}  // namespace

s32 reaction_index(const PlayerProcess& pp) {
    s32 level = pp.drone_skill + pp.catchup;
    if (cpu_teammate_boost & (1u << (pp.player_number & 3))) level += 5;
    if (streak_count >= 2) {
        level += 2;
        if (streak_player == pp.player_number) level += 6;
    }
    return std::clamp(level + 15, 0, 30);
}

u16 steer_to(PlayerProcess& pp, s32 x, s32 depth) {
    const CourtPoint at = court_point_of(player_objects[pp.player_number & 3]);
    u16 w = 0;
    if (std::abs(at.x - x) > 10) w |= at.x < x ? RIGHT : LEFT;
    if (std::abs(at.depth - depth) > 10) w |= at.depth < depth ? DOWN : UP;
    word_of(pp) = w;
    return w;
}

Point ahead_16(Addr obj) {
    const ObjectRecord& o = obj_record(obj);
    const CourtPoint at = court_point_of(obj);
    return {at.x + fx_int(o.x_velocity * 16), at.depth + fx_int(o.z_velocity * 16)};
}

namespace {
// The skill he moves to at a minute mark in column c.
s32 adjusted_skill(const PlayerProcess& pp, int c) {
    const int p = pp.player_number & 3;
    s32 skill = pp.drone_skill + table_s32(catchup_skill_table, std::clamp(pp.catchup, -15, 15) + 15);
    skill = std::max<s32>(skill, static_cast<s8>(mem_u8(period_floor_table.addr() + c)) + DIFFICULTY_SHIFT);
    if (!human_player(p ^ 1)) {
        s32 team = team_choice[p >> 1];
        if (team < 0 || team >= SKILL_TEAMS) team = 1;
        const s32 floor =
            static_cast<s8>(mem_u8(table_record(team_skill_table.name(), static_cast<u32>(team)) + c)) + DIFFICULTY_SHIFT;
        skill = std::min(std::max(skill, floor), floor + 8);
    }
    return skill;
}
}  // namespace

}  // namespace drone

// r0 = the minutes digit at the mark: 2 and 1 at 2:00 and 1:00, 0 at the
// period's end. Only the skills change; every register is kept.
ROUTINE(drone_adjust_skill) {
    using namespace drone;
    const s32 mark = std::abs(static_cast<s32>(R[0]) - 2);
    const int c = std::clamp<s32>(mark + 3 * std::min<s32>(period, 3), 0, SKILL_COLUMNS - 1);
    for (int p = 0; p < 4; ++p)
        if (PlayerProcess* pp = process_of(p)) pp->drone_skill = adjusted_skill(*pp, c);
}

// Each player's side's deficit after a score; 0 for a person when both
// sides have people and the catch-up is switched off.
ROUTINE(catchup_update) {
    using namespace drone;
    const s32 d = static_cast<s32>(team_scores[1]) - static_cast<s32>(team_scores[0]);
    const bool people_both_sides = (human_mask & 3) && (human_mask & 0xC);
    for (int p = 0; p < 4; ++p) {
        PlayerProcess* pp = process_of(p);
        if (!pp) continue;
        pp->catchup = p < 2 ? d : -d;
        if (human_player(p) && people_both_sides && no_catchup) pp->catchup = 0;
    }
}
