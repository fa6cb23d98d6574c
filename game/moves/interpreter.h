// The animation-script interpreter of the court players.
//   anim_start_sequence  r0 = sequence, r11 = facing, r28 = the player process;
//                        sets the frame countdown r25 to 1 (a caller from another
//                        process sets the player's saved r25 as well)
//   anim_step            once a tick in the player loop: r13 body, r25 countdown
//   player_set_frame     r13 body, r0 PlayerFrameHeader, r1 draw byte, r28 process;
//                        keeps the feet where they were and sets anchor_y
// Commands and sequence routines are called with r0 = their own reference,
// r12 = their argument bytes, r13 = the body and r28 = the player process,
// and return r12 at the next entry to read.
#pragma once
#include "content/scale_tables.h"
#include "content/table_image.h"
#include "runtime/types.h"

inline const TableName scale_table_list("ScaleTableList");
// ScaleTable n of the list.
inline Addr scale_table_n(int n) { return scale_table_list.addr() + n * sizeof(ScaleTable); }

void anim_start_sequence();
void anim_step();
void player_set_frame();

// Gives player_rec's head object the head view that his body's current
// frame names, as the frame step does.
void player_head_from_frame(Addr player_rec, Addr body);

// Starts sequence seq toward facing on the current player (r28) and
// returns the new script's start, the r12 a command hands back when it
// continues in the new sequence at once.
Addr start_sequence(s32 seq, s32 facing);
// The MoveSequence header of sequence seq (1-152).
Addr sequence_header(s32 seq);
