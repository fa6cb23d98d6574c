// What the computer-player files share: the per-player timer record, the
// reaction index, steering, the control-word bits and the small tests of
// the other players' state that every situation makes.
#pragma once
#include <cstdlib>

#include "content/roster_records.h"
#include "content/table_image.h"
#include "game/court_calls.h"
#include "game/court_state.h"
#include "game/players/player_process.h"
#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "shell/input.h"

namespace drone {

// Control-word bits (the low byte held, the high byte newly pressed).
inline constexpr u16 UP = 0x01, DOWN = 0x02, LEFT = 0x04, RIGHT = 0x08, STICK = 0x0F;
inline constexpr u16 SHOOT = 0x10, PASS = 0x20, TURBO = 0x40;
inline constexpr u16 PRESS_SHOOT = 0x1050;  // Shoot pressed and held, Turbo held
inline constexpr u16 PRESS_PASS = 0x2060;   // Pass pressed and held, Turbo held
inline constexpr u16 PRESS_TURBO = 0x4040;

// MoveSequence flag bits.
inline constexpr s32 FLAG_DUNK = 1 << 1, FLAG_JUMP = 1 << 6, FLAG_JUMP_SHOT = 1 << 9, FLAG_PASS = 1 << 10;

inline constexpr s32 CUT_DEPTH = 1145;  // target depth that marks a cut to the hoop

#pragma pack(push, 1)
struct DroneTimerRecord {
    s32 commit;          // ticks left of a defensive commit on the man
    s32 guard_factor;    // 1/256 of the way from his basket to his man
    s32 clock_threshold; // seconds under which the clocks count as running out
};
#pragma pack(pop)
static_assert(sizeof(DroneTimerRecord) == DRONE_TIMER_RECORD_SIZE);

inline DroneTimerRecord& timer_of(const PlayerProcess& pp) {
    return mem_ref<DroneTimerRecord>(drone_timer_records + DRONE_TIMER_RECORD_SIZE * (pp.player_number & 3));
}
inline u16& word_of(const PlayerProcess& pp) { return control_words[pp.player_number & 3]; }

// 1 when he is on fire, -1 when only his team-mate is, else 0.
inline int fire_of(const PlayerProcess& pp) {
    return on_fire(pp.player_number) ? 1 : on_fire(pp.player_number ^ 1) ? -1 : 0;
}
inline PlayerProcess* process_of(int p) { return player_procs[p & 3] ? &player_data(player_procs[p & 3]) : nullptr; }
// Opponent 1 (the lower-numbered one) of his.
inline int opponent1_of(const PlayerProcess& pp) { return (pp.player_number & 2) ^ 2; }
inline PlayerProcess& mate_of(const PlayerProcess& pp) { return player_data(player_procs[pp.player_number ^ 1]); }
inline ObjectRecord& body_of(int p) { return obj_record(player_objects[p & 3]); }

inline bool in_dunk(const PlayerProcess& pp) { return pp.sequence_flags & FLAG_DUNK; }
inline bool knocked_down(const PlayerProcess& pp) { return pp.sequence > 46 && pp.sequence <= 51; }

// The short way round the 128-step circle.
inline s32 dir_diff(s32 a, s32 b) {
    const s32 d = (a - b) & 0x7F;
    return d > 64 ? 128 - d : d;
}

// A chance of 1 in n.
inline bool chance_one_in(u32 n) { return random_upto(n - 1) == 0; }

// Record i of a table of s32 words.
inline s32 table_s32(const TableName& t, s32 i) { return mem_s32(t.addr() + 4 * static_cast<u32>(i)); }

// Clock readings.
inline bool clock_under(u32 clock) { return game_clock < clock; }
inline s32 shot_clock_value() { return static_cast<s32>((shot_clock_digits >> 16) * 10 + (shot_clock_digits & 0xFFFF)); }
// The game clock under 0:02.0 or the shot clock under 2.
inline bool clocks_out() { return clock_under(0x200) || shot_clock_value() < 2; }
// Whole seconds on the game clock below t (t under 10).
inline bool clock_seconds_below(s32 t) { return static_cast<s32>(game_clock >> 8) < t; }

// 0-30: his skill, the score and his streak; 15 is an even match.
s32 reaction_index(const PlayerProcess& pp);

// The stick bits toward (x, depth) from his body's court point, written
// as the whole control word and returned (0: arrived).
u16 steer_to(PlayerProcess& pp, s32 x, s32 depth);
inline u16 steer_to_target(PlayerProcess& pp) { return steer_to(pp, pp.drone_target_x, pp.drone_target_depth); }

// A court point 16 ticks ahead of an object at its present velocity.
struct Point {
    s32 x, depth;
};
Point ahead_16(Addr obj);

// The three situations of a player without the ball.
void drone_offball(PlayerProcess& pp);
void drone_defend(PlayerProcess& pp);
void drone_loose_ball(PlayerProcess& pp);

}  // namespace drone
