// Passes, the alley-oop pass, the jump at a loose ball and the contact of
// ball and players (passing.cpp, ball_contact.cpp).
//   pass_start                  player tick: the holder pressed Pass (r28, r13); keeps r9, r11
//   pass_release                script command: the pass leaves the hand
//   pass_alley_oop_release      script command of the air pass 137
//   player_jump_for_loose_ball  player tick: a leap at a loose ball he can reach; keeps r9, r11
//   catch_jump_unlock           script command: catch_jump_lock := 0
//   ball_check_player_contact   ball process: the ball against the four players
//   ball_knock_loose            r13 = ball: out of the holder's hands
#pragma once
#include "content/roster_records.h"
#include "game/players/player_process.h"

void pass_start();
void pass_release();
void pass_alley_oop_release();
void player_jump_for_loose_ball();
void catch_jump_unlock();
void ball_check_player_contact();
void ball_knock_loose();

// A player's rating from his attribute record, held to 0..top so that it
// can index a table whatever a record holds.
int rating(const PlayerProcess& pp, s16 PlayerRosterRecord::*field, int top);

// The catch-jump lock belongs to the player who took the jump: it is freed
// when he leaves sequence 21 by any road (the anim_start_sequence of
// another move, a placement), not only by the command in the jump's
// scripts, which a jump that misses the ball never reaches.
void catch_jump_left(Addr proc);

// ball_clear_projection_offset with r0 kept.
void ball_clear_projection_offset_call();
