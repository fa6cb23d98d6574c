// PlayerProcess: the data area of a court player's ProcessRecord, the one
// record nearly every on-court routine reads by name. All fields are 32
// bits, at the offsets below; the process stack grows down from the end of
// the record toward them.
//
// Other spellings of these fields: attribute_record = attributes,
// leap_ticks = dunk_ticks, airborne_ticks = airborne, floor_offset =
// anchor_y, run_ticks = straight_run, turbo_tap_ticks = turbo_tap_count,
// catchup_index = catchup, own_hoop_x / goal_x = defend_hoop_x /
// attack_hoop_x, mate_* / opp1_* / opp2_* / ball_* / own_hoop_* / goal_* =
// the dir_* / dist_* pairs, pass_wait = action_lock, marker_proc =
// offscreen_arrow, offscreen_flag = offscreen, period_score_count =
// alley_oop_baskets, ai_skill = drone_skill, teammate_request =
// drone_command.
#pragma once
#include <cstddef>

#include "content/roster_records.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

#pragma pack(push, 1)
struct PlayerProcess {
    s32 player_number;      // 0-3; side = number >> 1, team-mate = number ^ 1
    u32 teammate;           // the team-mate's ProcessRecord
    u32 status_bar;         // his StatusBarRecord in status_panels
    u32 attributes;         // PlayerRosterRecord, or the created player's block
    s32 sequence;           // running move sequence
    s32 sequence_flags;     // its MoveSequence flags, sign-extended
    s32 octant;             // 0-7, octant of the running script
    u32 sequence_routine;   // code reference called at the script's end word, 0 none
    u32 script_start;       // MoveScript of the running octant
    u32 script_pos;         // next entry to read
    u32 flip_mask;          // 0, or 0x10 for octants 5-7
    s32 dribble_state;      // 0 not dribbled, 1 dribbling, -1 dribble used up
    s32 dunk_ticks;         // flight ticks of the current dunk leap
    s32 action_lock;        // countdown after a catch or a pass
    s32 run_speed;          // running acceleration from the attributes
    s32 turbo_on;           // 1 in a tick with Turbo held and turbo left
    s32 possession;         // 1 holds the ball, -1 his team-mate does, 0 otherwise
    s32 ball_point_x;       // 16.16 scaled hand point of the frame, from the body's x
    s32 ball_point_y;       // integer hand point y; BALL_POINT_NONE = none
    s32 ball_depth_offset;  // the frame's ball depth offset
    s32 contact_lockout;    // ticks the ball-contact code ignores him
    s32 defend_hoop_x;
    s32 attack_hoop_x;
    s32 dir_teammate, dist_teammate;
    s32 dir_opponent1, dist_opponent1;  // the even-numbered opponent
    s32 dir_opponent2, dist_opponent2;  // the odd-numbered opponent
    s32 dir_ball, dist_ball;
    s32 dir_defend_hoop, dist_defend_hoop;
    s32 dir_attack_hoop, dist_attack_hoop;
    s32 guarding;           // 1 in the defensive stance
    s32 forced_control;     // low 16 bits negative: replaces the control word; positive: no stick
    s32 hold;               // non-zero while a restart holds him
    s32 facing;             // 7-bit direction
    s32 wanted_facing;      // direction he turns to, -1 none
    s32 straight_run;       // ticks the stick has pointed along the facing
    s32 airborne;           // 0 on the floor, else 1 + ticks in the air
    s32 rim_hang;           // ticks left hanging on the rim
    s32 anchor_y;           // integer scaled anchor y of the frame (the feet)
    s32 shove;              // shove value, down by 1 a tick
    s32 catchup;            // score deficit of his side
    s32 drone_mode;         // computer player: situation last tick
    s32 drone_skill;        // computer player: skill
    s32 drone_command;      // order of a human team-mate: 1 pass, 2 shoot
    s32 drone_countdown;    // computer player: ticks to the next re-target
    s32 drone_target_x;
    s32 drone_target_depth;
    u32 head_object;        // ObjectRecord
    u32 shadow_object;      // ObjectRecord
    s32 offscreen_boost;    // one tick of extra speed
    s32 offscreen;          // 1 while outside the screen
    s32 turbo_tap_count;    // ticks since the last Turbo press
    s32 face_delay;         // countdown before an idle player turns
    u32 hint_flags;         // first-period hints shown (bit 1: shoot-for-me)
    s32 shoot_release_count;
    u32 tipoff_meter;       // ProcessRecord of the tip-off meter
    s32 tipoff_value;
    s32 pass_octant;        // his octant when his pass started
    s32 shift_done;         // once-only flag of hook_shift_once
    s32 script_loop_count;  // counter of the script loop commands
    u32 offscreen_arrow;    // ProcessRecord of his off-screen arrow
    s32 flash_state;        // 0 none, 1 alley-oop call flash, 2 refused-call flash
    s32 alley_oop_baskets;  // alley-oop jump baskets this period
};
#pragma pack(pop)

static_assert(offsetof(PlayerProcess, player_number) == 0);
static_assert(offsetof(PlayerProcess, teammate) == 4);
static_assert(offsetof(PlayerProcess, status_bar) == 8);
static_assert(offsetof(PlayerProcess, attributes) == 12);
static_assert(offsetof(PlayerProcess, sequence) == 16);
static_assert(offsetof(PlayerProcess, sequence_flags) == 20);
static_assert(offsetof(PlayerProcess, octant) == 24);
static_assert(offsetof(PlayerProcess, sequence_routine) == 28);
static_assert(offsetof(PlayerProcess, script_start) == 32);
static_assert(offsetof(PlayerProcess, script_pos) == 36);
static_assert(offsetof(PlayerProcess, flip_mask) == 40);
static_assert(offsetof(PlayerProcess, dribble_state) == 44);
static_assert(offsetof(PlayerProcess, dunk_ticks) == 48);
static_assert(offsetof(PlayerProcess, action_lock) == 52);
static_assert(offsetof(PlayerProcess, run_speed) == 56);
static_assert(offsetof(PlayerProcess, turbo_on) == 60);
static_assert(offsetof(PlayerProcess, possession) == 64);
static_assert(offsetof(PlayerProcess, ball_point_x) == 68);
static_assert(offsetof(PlayerProcess, ball_point_y) == 72);
static_assert(offsetof(PlayerProcess, ball_depth_offset) == 76);
static_assert(offsetof(PlayerProcess, contact_lockout) == 80);
static_assert(offsetof(PlayerProcess, defend_hoop_x) == 84);
static_assert(offsetof(PlayerProcess, attack_hoop_x) == 88);
static_assert(offsetof(PlayerProcess, dir_teammate) == 92 && offsetof(PlayerProcess, dist_teammate) == 96);
static_assert(offsetof(PlayerProcess, dir_opponent1) == 100 && offsetof(PlayerProcess, dist_opponent1) == 104);
static_assert(offsetof(PlayerProcess, dir_opponent2) == 108 && offsetof(PlayerProcess, dist_opponent2) == 112);
static_assert(offsetof(PlayerProcess, dir_ball) == 116 && offsetof(PlayerProcess, dist_ball) == 120);
static_assert(offsetof(PlayerProcess, dir_defend_hoop) == 124 && offsetof(PlayerProcess, dist_defend_hoop) == 128);
static_assert(offsetof(PlayerProcess, dir_attack_hoop) == 132 && offsetof(PlayerProcess, dist_attack_hoop) == 136);
static_assert(offsetof(PlayerProcess, guarding) == 140);
static_assert(offsetof(PlayerProcess, forced_control) == 144);
static_assert(offsetof(PlayerProcess, hold) == 148);
static_assert(offsetof(PlayerProcess, facing) == 152);
static_assert(offsetof(PlayerProcess, wanted_facing) == 156);
static_assert(offsetof(PlayerProcess, straight_run) == 160);
static_assert(offsetof(PlayerProcess, airborne) == 164);
static_assert(offsetof(PlayerProcess, rim_hang) == 168);
static_assert(offsetof(PlayerProcess, anchor_y) == 172);
static_assert(offsetof(PlayerProcess, shove) == 176);
static_assert(offsetof(PlayerProcess, catchup) == 180);
static_assert(offsetof(PlayerProcess, drone_mode) == 184);
static_assert(offsetof(PlayerProcess, drone_skill) == 188);
static_assert(offsetof(PlayerProcess, drone_command) == 192);
static_assert(offsetof(PlayerProcess, drone_countdown) == 196);
static_assert(offsetof(PlayerProcess, drone_target_x) == 200);
static_assert(offsetof(PlayerProcess, drone_target_depth) == 204);
static_assert(offsetof(PlayerProcess, head_object) == 208);
static_assert(offsetof(PlayerProcess, shadow_object) == 212);
static_assert(offsetof(PlayerProcess, offscreen_boost) == 216);
static_assert(offsetof(PlayerProcess, offscreen) == 220);
static_assert(offsetof(PlayerProcess, turbo_tap_count) == 224);
static_assert(offsetof(PlayerProcess, face_delay) == 228);
static_assert(offsetof(PlayerProcess, hint_flags) == 232);
static_assert(offsetof(PlayerProcess, shoot_release_count) == 236);
static_assert(offsetof(PlayerProcess, tipoff_meter) == 240);
static_assert(offsetof(PlayerProcess, tipoff_value) == 244);
static_assert(offsetof(PlayerProcess, pass_octant) == 248);
static_assert(offsetof(PlayerProcess, shift_done) == 252);
static_assert(offsetof(PlayerProcess, script_loop_count) == 256);
static_assert(offsetof(PlayerProcess, offscreen_arrow) == 260);
static_assert(offsetof(PlayerProcess, flash_state) == 264);
static_assert(offsetof(PlayerProcess, alley_oop_baskets) == 268);
static_assert(sizeof(PlayerProcess) == 272);

inline constexpr s32 BALL_POINT_NONE = -200;  // ball_point_y of a frame without a ball point

// The data of process record rec as a court player's.
inline PlayerProcess& player_data(Addr rec) { return proc_data<PlayerProcess>(rec); }
// The current process (r28) as a court player.
inline PlayerProcess& current_player() { return player_data(R[28]); }
// The current player's body (r13).
inline ObjectRecord& current_body() { return obj_record(R[13]); }
// Player p's process; nullptr for no player (-1) or one not started.
inline PlayerProcess* player_process_of(int p) {
    if (p < 0 || p > 3 || !player_procs[p]) return nullptr;
    return &player_data(player_procs[p]);
}
// The attribute record he plays with.
inline const PlayerRosterRecord& attributes_of(const PlayerProcess& pp) {
    return mem_cref<PlayerRosterRecord>(pp.attributes);
}
