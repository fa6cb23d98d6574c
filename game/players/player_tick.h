// The pieces of the court player's tick (player_loop in player_tick.cpp):
// the control word he obeys this tick, turning, the court edges, his
// running velocity, turbo, and the choice of the standing and running
// moves (player_motion.cpp). All act on the current player (r28) and his
// body (r13).
#pragma once
#include "game/players/player_process.h"
#include "runtime/types.h"
#include "shell/input.h"

// Control word bits: held switches in the low byte, newly pressed ones in
// the high byte.
inline constexpr u16 CTRL_STICK = SW_UP | SW_DOWN | SW_LEFT | SW_RIGHT;
inline constexpr u16 CTRL_SHOOT_PRESSED = SW_SHOOT << 8, CTRL_PASS_PRESSED = SW_PASS << 8,
                     CTRL_TURBO_PRESSED = SW_TURBO << 8;

// The court box a player's court point keeps to, and the limits past
// which a runner is pushed back.
inline constexpr s32 COURT_NEAR_DEPTH = 1008, COURT_FAR_DEPTH = 1378;
inline constexpr s32 COURT_LEFT_X = 7812, COURT_RIGHT_X = 8572;
inline constexpr s32 PUSH_BACK_DEPTH = 1006, PUSH_BACK_LEFT_X = 7797, PUSH_BACK_RIGHT_X = 8587;

inline bool is_human(int p) { return human_mask & (1u << (p & 3)); }
inline bool in_run(s32 seq) { return seq >= 13 && seq <= 16; }
// The smaller signed angle from a to b, -64..63 (128 steps a turn).
inline s32 angle_between(s32 a, s32 b) { return static_cast<s32>(static_cast<s8>((b - a) << 1)) >> 1; }

// The control word the player obeys this tick: his own, with the stick
// taken away by the move's flags or replaced by his forced control.
u16 working_control_word(const PlayerProcess& pp, u16 own);
// Facing and court edges: turns toward the wanted facing or the stick and
// returns the word with the stick bits that point off the court removed.
u16 steer_and_face(PlayerProcess& pp, u16 w);
// One turning step toward target.
void turn_toward(PlayerProcess& pp, s32 target);
// Floor friction and the stick's acceleration, or the air's drift.
void apply_velocity(PlayerProcess& pp, u16 w);
// Turbo held: the spin on a double tap, else the drain.
void turbo_step(PlayerProcess& pp, u16 w);
// The standing, guarding and running moves, while one of them runs.
void choose_locomotion(PlayerProcess& pp, u16 w);
