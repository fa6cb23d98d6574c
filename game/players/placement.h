// Keeping a court player's objects together: points of a body frame scaled
// by the depth-scale table, the held ball in the hand, the head on the neck
// point, the shadow under the feet; the routines that set a field of all
// four players; placing and steering players at restarts.
//
// Register forms (r13 = the object or body, r28 = the player process):
//   scaled_image_anchor, scaled_ball_point, scaled_head_point   r0, r1 := x, y (16.16); r2 kept
//   ball_follow_hand       r1 := the ball's new y velocity
//   player_place_shadow, attach_player_head
//   attach_head_object     r9 = head object
//   players_set_hold, players_set_contact_lockout   r0 = value
//   players_set_field      r0 = value, r1 = byte offset of a PlayerProcess field
//   player_place_at        r0 = player, r7 = court x, r5 = depth (16.16), r11 = facing
//   player_steer_to        r2 = player, (r0, r1) = court point; r0 := the word, r24 its flags
//   inbound_steer_others   r26 = side, r15 = first player, r25 = the receiver; r0 := OR of the words
#pragma once
#include "runtime/types.h"

struct ScaledPoint {
    s32 x, y;  // 16.16, relative to the object's position
};

// A point of obj's current image (unscaled pixels of the unmirrored image)
// scaled by obj's table at the row of its depth, mirrored with the object.
ScaledPoint scaled_image_point(Addr obj, s32 px, s32 py);
// The anchor of obj's current image, scaled the same way.
ScaledPoint scaled_anchor_of(Addr obj);
// The court point of an object: integer x plus the integer part of its
// scaled anchor x, and its integer depth.
struct CourtPoint {
    s32 x, depth;
};
CourtPoint court_point_of(Addr obj);

void scaled_image_anchor();
void scaled_ball_point();
void scaled_head_point();
void ball_follow_hand();
void player_place_shadow();
void attach_player_head();
void attach_head_object();
void players_set_hold();
void players_set_contact_lockout();
void players_set_field();
void player_place_at();
void player_steer_to();
void inbound_steer_others();
