// The start of a match's court players: match_start_players creates the
// tip-off and the processes of players 3, 2 and 1 and turns the calling
// process into player 0; each player process sets up his body, head,
// shadow, uniform, attributes and first move and then runs the player
// loop. Also the court identities and the option-word resets the game
// flow calls before a match.
#include <algorithm>

#include "content/roster_records.h"
#include "content/scale_tables.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/fx/fx_objects.h"
#include "game/players/attributes.h"
#include "game/moves/interpreter.h"
#include "game/players/player_process.h"
#include "game/players/player_tables.h"
#include "runtime/coderef.h"
#include "runtime/fatal.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"
#include "shell/dynimg.h"
#include "shell/input.h"

namespace {

const TableName player_start_table("PlayerStartTable");
const TableName hidden_name_plates("HiddenNamePlateList");

#pragma pack(push, 1)
struct PlayerStart {
    u32 id, facing;
    // Counted from the camera's whole x, not from the court's origin.
    s32 x;
    u32 depth, frame;
};
#pragma pack(pop)
static_assert(sizeof(PlayerStart) == 20);

constexpr u32 BODY_FLAGS = 0x8102, HEAD_FLAGS = 0x8902;
constexpr u32 BODY_ID = 0x4100, PART_ID = 0x2000;
constexpr int FIRST_BODY_TABLE = 43, BIG_HEAD_TABLE = 1, HUGE_HEAD_TABLE = 2;
constexpr u32 GREY_PALETTE = 4;
// The two values lie 367 either side of 0x2000; side 2 uses them the other way round.
constexpr s32 SIDE1_DEFENDS_X = 0x1E91, SIDE1_ATTACKS_X = 0x216F;

const PlayerStart& start_of(int p) { return mem_cref<PlayerStart>(player_start_table.addr() + sizeof(PlayerStart) * p); }

// Creates an object from r0-r11 as obj_create takes them; r13 is kept. The
// match's objects are made on the pool its start has just emptied, and a
// player cannot play without one: an empty pool stops the program.
Addr create_player_object(s32 x, Addr header, s32 depth, u32 flags, u32 id, Addr palette, bool own_palette) {
    const u32 r13 = R[13];
    R[0] = static_cast<u32>(x);
    R[1] = 0;
    R[2] = header;
    R[3] = static_cast<u32>(depth);
    R[4] = palette;
    R[5] = flags;
    R[7] = id;
    R[9] = R[11] = 0;
    R[13] = 0;  // stays 0 when no object is free
    if (own_palette) obj_create_pal();
    else obj_create();
    const Addr obj = obj_needed(R[13], id);
    R[13] = r13;
    return obj;
}

// The computer player's skill: weaker against a person new to the game.
s32 computer_skill(int p, const PlayerRosterRecord& a) {
    // A person's own computer team-mate gets 0 as well, whatever his record's skill_base.
    if (human_player(p) || human_player(p ^ 1)) return 0;
    s32 skill = a.skill_base;
    // The opponent in the same place on the other side is preferred; with no person there either,
    // the base skill stands unchanged.
    const int opponent = human_player(p ^ 2) ? p ^ 2 : human_player(p ^ 3) ? p ^ 3 : -1;
    if (opponent < 0) return skill;
    const PlayerRecord& r = player_record(opponent);
    if (r.games < 0) skill -= 6;
    else skill -= r.games <= 4 ? 4 : 1;
    // The deductions add up and may take the result below zero: base 3 against a person with 2
    // games and no streak gives 3 - 4 - 4 = -5.
    if (r.win_streak == 0) skill -= 4;
    // Runs for each computer player measured against such a person, so a computer pair facing one
    // person makes the call twice.
    if (r.games >= 0 && r.teams_beaten >= 5) play_sound_call(562);
    return skill;
}

// Appends palette pal's colours from `from` on to the block, as far as it goes.
void append_colours(Addr block, u32& at, Addr pal, u32 from) {
    // A null palette adds nothing, and the colours appended after it move down to fill its place.
    if (!pal) return;
    const u32 n = mem_u16(pal);
    for (u32 i = from; i < n && at < PLAYER_PALETTE_COLOURS; ++i) set_u16(block + 2 + 2 * at++, mem_u16(pal + 2 + 2 * i));
}

// Player p's 128 colours: his head, his uniform, the greys the highlight
// uses, the uniform's further colours.
void build_palette(int p, const PlayerRosterRecord& a, Addr colour_record) {
    // For a roster or created player both records are the same one, so the test matters only to a
    // hidden character: with shooting value 1201 he wears his own record's uniform instead of the
    // lineup player's.
    const PlayerRosterRecord& src = a.shooting_value == 1201 ? a : mem_cref<PlayerRosterRecord>(colour_record);
    const PlayerRecord& rec = player_record(p);
    bool alternate;
    // A created player follows his own choice even when the teams' colours clash. Otherwise only
    // side 1 changes, and only when both teams share a colour group.
    if (rec.created > 0) alternate = rec.uniform & UNIFORM_ALTERNATE;
    else alternate = p < 2 && TeamColourGroupList[team_choice[0] & 31] == TeamColourGroupList[team_choice[1] & 31];
    const Addr block = player_palette_blocks + PLAYER_PALETTE_BLOCK_SIZE * p;
    set_u16(block, PLAYER_PALETTE_COLOURS);
    // The running index is shared by all the appends, so their order fixes where each part lands.
    // A head of 40 colours followed by a uniform palette of 32, less its first colour, leaves it
    // at 71. Whatever passes 128 is dropped, and a shortfall is filled with zeros.
    u32 at = 0;
    append_colours(block, at, a.head_palette, 0);
    append_colours(block, at, alternate ? src.uniform_b2 : src.uniform_a2, 1);
    append_colours(block, at, alternate ? src.uniform_b1 : src.uniform_a1, 1);
    append_colours(block, at, table_record("PaletteTable", GREY_PALETTE), 0);
    append_colours(block, at, alternate ? src.uniform_b3 : src.uniform_a3, 1);
    append_colours(block, at, alternate ? src.uniform_b4 : src.uniform_a4, 1);
    while (at < PLAYER_PALETTE_COLOURS) set_u16(block + 2 + 2 * at++, 0);
}

int head_table_of(int p) {
    const u32 bit = 1u << p;
    // A computer player has his big head from his team-mate's record. Either privilege is tested
    // before the power-ups, so it also overrides a huge head.
    const bool privilege = human_player(p) ? (player_record(p).privileges & PRIVILEGE_BIG_HEAD)
                                    : (player_record(p ^ 1).privileges & PRIVILEGE_MATE_BIG_HEAD);
    if (privilege) return BIG_HEAD_TABLE;
    if (powerup_huge_head & bit) return HUGE_HEAD_TABLE;
    if (powerup_big_head & bit) return BIG_HEAD_TABLE;
    return 0;
}

}  // namespace

ROUTINE(set_court_player_ids) {
    for (int p = 0; p < 4; ++p) {
        const s32 t = team_choice[p >> 1];
        // A bad team number reads entry 0 here, which keeps the index in range until the check
        // below stops the program.
        const s32 lineup = ((p >> 1) == 0 ? lineup_side1 : lineup_side2)[t < 0 || t > 28 ? 0 : t];
        if (t < 0 || t > 28 || lineup < 0 || lineup >= LINEUPS_PER_TEAM)
            fatalf("Side %d plays team %d lineup %d, which does not exist", (p >> 1) + 1, t, lineup);
        // Team 2, lineup 1, player 3 reads offset 320 + 8 + 4 = 332.
        court_player_ids[p] = mem_u32(lineup_table.addr() + 160 * t + 8 * lineup + 4 * (p & 1));
        const s32 hidden = hidden_char_index[p];
        // A hidden character's plate replaces the lineup player's; an index out of range leaves
        // the lineup plate in place.
        if (hidden >= 0 && hidden < HIDDEN_CHARACTERS) court_player_ids[p] = mem_u32(hidden_name_plates.addr() + 4 * hidden);
    }
}

ROUTINE(powerups_clear_match) {
    for (u32* w : {&powerup_hide_marker, &powerup_straight_jump, &no_catchup, &powerup_small_players,
                   &powerup_fewer_goaltends, &powerup_contact_bonus, &powerup_max_power, &powerup_icon_only,
                   &powerup_max_speed, &powerup_no_highlight, &powerup_unlimited_turbo, &powerup_plain_push,
                   &powerup_last_mask})
        *w = 0;
    champion_side = 0;
}

// Adds the words that powerups_clear_match leaves standing, the head sizes among them.
ROUTINE(powerups_clear_all) {
    powerup_entry_closed = powerup_big_head = powerup_huge_head = powerup_shot_percent = powerup_period_music = 0;
    powerups_clear_match();
}

Flow player_process();

STRETCH(match_start_players) {
    call_routine("copy_player_controls"_routine);
    cpu_oop_call_used = airball_touched = catch_jump_lock = 0;
    champion_side = 0;
    drone_juke_state[0] = drone_juke_state[1] = 0;
    // Side 1 is tested first, so it is the champion side when both sides have a player who has
    // beaten all 29 teams.
    if (player_record(0).defeated_teams == ALL_TEAMS_BEATEN || player_record(1).defeated_teams == ALL_TEAMS_BEATEN)
        champion_side = 1;
    else if (player_record(2).defeated_teams == ALL_TEAMS_BEATEN || player_record(3).defeated_teams == ALL_TEAMS_BEATEN)
        champion_side = 2;
    R[1] = 0;
    R[11] = "tipoff_process"_stretch;
    proc_create();
    // Has to come before the player processes run, since each loads its head views during setup.
    dynimg_unload_all();
    for (int p = 3; p >= 1; --p) {
        R[13] = static_cast<u32>(p);
        R[15] = addr_of(player_objects[p]);
        player_procs[p] = proc_spawn(0, player_process);  // 0: a full pool leaves him unstarted
    }
    // Filled in before the jump, because the calling process carries on as player 0 and does not
    // return here.
    player_procs[0] = R[28];
    R[13] = 0;
    R[15] = addr_of(player_objects[0]);
    return jump(player_process);
}

Flow player_process_setup();

// r13 = player number, r15 = his player_objects slot.
STRETCH(player_process) {
    const int p = static_cast<int>(R[13]) & 3;
    PlayerProcess& pp = current_player();
    // Wipes the whole process record, so it must precede find_roster_record, which stores the
    // attributes pointer in it.
    pp = PlayerProcess{};
    pp.wanted_facing = -1;
    pp.shoot_release_count = 1;
    pp.face_delay = 30;
    pp.player_number = p;
    pp.teammate = player_procs[p ^ 1];
    pp.status_bar = status_panels + STATUS_BAR_RECORD_SIZE * p;
    // r25 must last through the sleep below, as player_process_setup passes it to build_palette.
    find_roster_record();  // r25: the record whose uniform he wears

    const PlayerStart& s = start_of(p);
    proc_record(R[28]).id = s.id;
    pp.facing = static_cast<s32>(s.facing);
    // With the camera at 8000 and a start x of 50, he stands at 8050 in period 0 and at 8450 in
    // later periods.
    const s32 x = fx_int(camera_x) + s.x + (period != 0 ? 400 : 0);
    const Addr slot = R[15];
    const Addr body =
        create_player_object(fx_make(x), s.frame, static_cast<s32>(s.depth), BODY_FLAGS, BODY_ID, 0, false);
    obj_record(body).scale_table = scale_table_n(FIRST_BODY_TABLE);
    set_u32(slot, body);
    // From here r13 is the body and no longer the player number, which later steps read from the
    // process record.
    R[13] = body;
    return proc_sleep(2, player_process_setup);
}

Flow player_loop_enter();

STRETCH(player_process_setup) {
    PlayerProcess& pp = current_player();
    const int p = pp.player_number;
    const PlayerRosterRecord& a = mem_cref<PlayerRosterRecord>(pp.attributes);
    ObjectRecord& body = obj_record(R[13]);
    body.scale_table = a.scale_table;
    pp.run_speed = static_cast<s16>(a.speed_value);
    pp.drone_skill = computer_skill(p, a);

    build_palette(p, a, R[25]);
    // The added 2 skips the block's count word, so the object points at the first colour.
    body.palette = player_palette_blocks + PLAYER_PALETTE_BLOCK_SIZE * p + 2;

    // The head: its 16 views loaded, view 5 first.
    dynimg_load_set16(a.head_list);
    const Addr view = mem_u32(a.head_list + 4 * 5);
    // r0 carries the view's palette into the call, and what the call leaves there becomes the
    // head's palette; r29 is the side, 0 or 1.
    R[0] = mem_cref<ImageHeader>(view).palette;
    R[2] = view;
    R[29] = static_cast<u32>(p >> 1);
    call_routine("court_head_variant_palette"_routine);
    pp.head_object = create_player_object(0, view, HOOP_DEPTH, HEAD_FLAGS, PART_ID, R[0], true);
    obj_record(pp.head_object).scale_table = scale_table_n(head_table_of(p));
    // The bit set is the team-mate's: player 2's privilege sets bit 3.
    if (player_record(p).privileges & PRIVILEGE_STRONG_MATE) cpu_teammate_boost |= 1u << (p ^ 1);

    pp.shadow_object =
        create_player_object(0, table_record("ShadowImageTable", 0), HOOP_DEPTH - 50, SHADOW_FLAGS, PART_ID, 0, false);
    obj_record(pp.shadow_object).depth_adjust = 50;

    control_words[p] = 0;
    R[26] = addr_of(control_words[p]);
    // r15 stops being the player_objects slot here and becomes his timer record, which is then
    // zeroed.
    R[15] = drone_timer_records + DRONE_TIMER_RECORD_SIZE * p;
    for (u32 i = 0; i < DRONE_TIMER_RECORD_SIZE; i += 4) set_u32(R[15] + i, 0);

    // In period 0 players 1 and 2 open with sequence 55 and players 0 and 3 with 57; later periods
    // start all four with 1.
    const s32 first = period != 0 ? 1 : (p == 1 || p == 2) ? 55 : 57;
    start_sequence(first, pp.facing);
    pp.defend_hoop_x = p < 2 ? SIDE1_DEFENDS_X : SIDE1_ATTACKS_X;
    pp.attack_hoop_x = p < 2 ? SIDE1_ATTACKS_X : SIDE1_DEFENDS_X;
    return proc_sleep(2, player_loop_enter);
}

STRETCH(player_loop_enter) {
    // Each player process sets this on its way into the loop, so it is already 1 when the first
    // arrives, not once all four have.
    players_ready = 1;
    return jump_ref("player_loop"_stretch);
}
