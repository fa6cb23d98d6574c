// The attribute record each court player plays with: a roster or hidden
// character's PlayerRosterRecord, or a block built from a created player's
// record. Registers: r13 = player number 0-3, r28 = his process.
//   find_roster_record       attributes := the record; r25 := the record whose
//                            uniform he wears (the lineup player's, also for a
//                            hidden character; a created player's own block)
//   setup_player_attributes  builds a created player's block: carry clear, r25 = it;
//                            carry set and nothing done for anyone else
//   player_head_images       r0 := entry 5 of his HeadImageList; r1 := the
//                            record's head-list field (roster and hidden players)
#include <algorithm>
#include <cstddef>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/court_state.h"
#include "game/players/attributes.h"
#include "game/players/player_process.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/registers.h"

namespace {

const TableName roster_table("PlayerRosterTable");
const TableName hidden_roster_table("HiddenRosterTable");
const TableName team_roster_table("RosterTable");
const TableName uniform_choice_table("UniformChoiceTable");
const TableName height_weight_scale_table("HeightWeightScaleTable");
const TableName created_head_table("CreatedHeadTable");
const TableName created_head_palette_table("CreatedHeadPaletteTable");

constexpr u16 CreatedSpeedList[11] = {4098, 4164, 4230, 4296, 4362, 4428, 4494, 4560, 4724, 4806, 4888};
constexpr u16 CreatedShotValueList[12] = {860, 890, 920, 970, 1040, 1070, 1080, 1100, 1130, 1150, 1200, 1201};
constexpr int TEAMS = 29, CREATED_HEADS = 57, UNIFORM_CHOICES = 45;
constexpr u32 TEAM_CHOICE_OWN = 5;  // the uniform of the side's own team

int clamp_index(s32 v, int n) { return std::clamp<s32>(v, 0, n - 1); }

int team_of(int p) {
    const s32 t = team_choice[player_side(p)];
    if (t < 0 || t >= TEAMS) fatalf("Player %d plays for team %d, which does not exist", p, t);
    return t;
}

// The roster record of player p's lineup player (his uniform's source).
Addr lineup_record(int p) {
    const int t = team_of(p);
    const s32 lineup = (player_side(p) == 0 ? lineup_side1 : lineup_side2)[t];
    if (lineup < 0 || lineup >= LINEUPS_PER_TEAM) fatalf("Team %d has no lineup %d", t, lineup);
    const Addr plate = mem_u32(lineup_table.addr() + 160 * t + 8 * lineup + 4 * (p & 1));
    for (int k = 0; k < ROSTER_PLAYERS; ++k)
        if (mem_u32(name_plate_table.addr() + 4 * k) == plate) return roster_table.addr() + sizeof(PlayerRosterRecord) * k;
    fatalf("The name plate of lineup %d of team %d is not in NamePlateTable", lineup, t);
}

// The roster or hidden character's record player p plays with.
Addr own_record(int p) {
    const s32 hidden = hidden_char_index[p];
    if (hidden < 0) return lineup_record(p);
    if (hidden >= HIDDEN_CHARACTERS) fatalf("Player %d stands for hidden character %d, which does not exist", p, hidden);
    return hidden_roster_table.addr() + sizeof(PlayerRosterRecord) * hidden;
}

bool plays_created_player(int p) { return player_record(p).created > 0; }

}  // namespace

ROUTINE(setup_player_attributes) {
    const int p = static_cast<int>(R[13]) & 3;
    const PlayerRecord& r = player_record(p);
    if (r.created <= 0) {
        cond_set(true, false, false);
        return;
    }
    const Addr block = created_attribute_blocks + sizeof(PlayerRosterRecord) * p;
    PlayerRosterRecord& b = mem_ref<PlayerRosterRecord>(block);
    const Addr row = mem_u32(height_weight_scale_table.addr() + 4 * clamp_index(r.height_class, 11));
    b.scale_table = mem_u32(row + 4 * clamp_index(r.weight_class / 2, 6));
    b.speed_value = CreatedSpeedList[clamp_index(r.speed_rating, 11)];
    b.shooting_value = CreatedShotValueList[clamp_index(r.shooting_rating, 12)];
    b.dunk_rating = static_cast<s16>(clamp_index(r.dunk_rating, 11));
    b.block_rating = static_cast<s16>(clamp_index(r.fourth_rating, 11));
    b.steal_rating = static_cast<s16>(clamp_index(r.third_rating, 11));
    b.skill_base = 3;
    const int head = clamp_index(r.head_number, CREATED_HEADS);
    b.head_palette = mem_u32(created_head_palette_table.addr() + 4 * head);
    b.head_list = mem_u32(created_head_table.addr() + 4 * head);
    const u32 choice = r.uniform & ~UNIFORM_ALTERNATE;
    const Addr source = choice == TEAM_CHOICE_OWN
                            ? mem_u32(team_roster_table.addr() + 4 * team_of(p))
                            : mem_u32(uniform_choice_table.addr() + 4 * clamp_index(choice, UNIFORM_CHOICES));
    const PlayerRosterRecord& s = mem_cref<PlayerRosterRecord>(source);
    b.uniform_a1 = s.uniform_a1, b.uniform_b1 = s.uniform_b1, b.uniform_a2 = s.uniform_a2, b.uniform_b2 = s.uniform_b2;
    b.uniform_a3 = s.uniform_a3, b.uniform_b3 = s.uniform_b3, b.uniform_a4 = s.uniform_a4, b.uniform_b4 = s.uniform_b4;
    b.pass_rating = 6;
    b.power_rating = static_cast<s16>(clamp_index(r.power_rating, 11));
    b.eighth_rating = 0;
    current_player().attributes = block;
    R[25] = block;
    cond_set(false, false, false);
}

ROUTINE(find_roster_record) {
    const int p = static_cast<int>(R[13]) & 3;
    setup_player_attributes();
    if (!cond_below()) return;
    // A hidden character plays with his own record but wears the uniform
    // of the lineup player he stands in for.
    current_player().attributes = own_record(p);
    R[25] = lineup_record(p);
}

ROUTINE(player_head_images) {
    const int p = static_cast<int>(R[13]) & 3;
    if (plays_created_player(p)) {
        const Addr list = mem_u32(created_head_table.addr() + 4 * clamp_index(player_record(p).head_number, CREATED_HEADS));
        R[0] = mem_u32(list + 4 * 5);
        return;
    }
    const Addr field = own_record(p) + offsetof(PlayerRosterRecord, head_list);
    R[0] = mem_u32(mem_u32(field) + 4 * 5);
    R[1] = field;
}
