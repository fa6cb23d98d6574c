// The move formats: SequenceTable holds a MoveSequence header per move
// number, and each header one MoveScript per facing octant. A script is a
// run of little-endian entries told apart by their first s16:
//   frame    s16 ticks > 0, u32 PlayerFrameHeader, s16 draw word    8 bytes
//   command  s16 < 0, u32 routine (code reference), argument bytes  6 + n
//   end      s16 0                                                   2 bytes
// A command's routine knows its own argument bytes; it is called with r12
// at them and leaves r12 at the next entry to read.
#pragma once
#include <cstddef>

#include "runtime/types.h"

#pragma pack(push, 1)
struct MoveSequence {
    s16 flags;          // sign-extended into the player's sequence_flags
    u32 routine;        // called at every end word of its scripts, 0 none
    u32 scripts[8];     // MoveScript by facing octant
};
#pragma pack(pop)
static_assert(sizeof(MoveSequence) == 38);
static_assert(offsetof(MoveSequence, scripts) == 6);

inline constexpr int SEQUENCE_COUNT = 153;  // entry 0 null; moves 1-152
inline constexpr u32 FRAME_ENTRY_SIZE = 8;
inline constexpr u32 COMMAND_ENTRY_SIZE = 6;  // before the arguments
// A repeat steps back over a frame entry and a command without arguments.
inline constexpr u32 REPEAT_STEP_BACK = FRAME_ENTRY_SIZE + COMMAND_ENTRY_SIZE;

// Draw words of frame entries: the low byte becomes the body's draw
// control after the player's flip mask is XORed in.
inline constexpr u16 DRAW_PLAIN = 0x0002;
inline constexpr u16 DRAW_FLIPPED = 0x0012;
inline constexpr u16 DRAW_NO_BALL = 0x8002;  // bit 15: the frame has no ball point
inline constexpr u32 FLIP_MASK = 0x10;

// Frames of 30 ticks or more hold the pose while in the air; shown on the
// floor they last this long.
inline constexpr s16 HOLD_TICKS = 30;
inline constexpr u32 HOLD_ON_FLOOR = 4;

// Move numbers more than one part starts or tests.
inline constexpr s32 CATCH_JUMP = 21, PUSH = 44;

// Sequence flag bits.
namespace SeqFlag {
inline constexpr s32 NO_LOCOMOTION = 1 << 0;   // a new stick octant does not restart it
inline constexpr s32 ATTEMPT = 1 << 1;         // shots, dunks, layups with the ball
inline constexpr s32 BUSY = 1 << 2;
inline constexpr s32 DRIVES_VELOCITY = 1 << 3;
inline constexpr s32 STANDING = 1 << 4;
inline constexpr s32 CANNOT_HOLD = 1 << 5;
inline constexpr s32 REACHING_JUMP = 1 << 6;
inline constexpr s32 AIR_CONTROL = 1 << 7;
inline constexpr s32 DRIBBLING = 1 << 8;
inline constexpr s32 JUMP_SHOT = 1 << 9;
inline constexpr s32 PASSING = 1 << 10;
inline constexpr s32 PROTECTED = 1 << 11;
inline constexpr s32 NO_BUMP = 1 << 12;
inline constexpr s32 STICK_IGNORED = 1 << 13;
inline constexpr s32 KNOCKED_DOWN = 1 << 14;
inline constexpr s32 LAYUP = 1 << 15;
}  // namespace SeqFlag

// The octant of a 7-bit direction: 0 covers 120-127 and 0-7.
inline constexpr int octant_of(s32 direction) { return ((direction + 8) >> 4) & 7; }
