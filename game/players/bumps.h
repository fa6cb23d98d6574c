// Contact between court players, run by the player loop for the current
// player (r28, body r13) each tick he is not held.
//   player_bump            against both opponents: overlapping bodies slide
//                          past or stop, an airborne defender may block the
//                          shot he meets, contact raises shove; keeps r2,
//                          r3, r5, r7, r9, r11, r15, r25, r26
//   player_shove_reaction  counts shove down and turns it into a stagger,
//                          a stumble or a fall, and decides whether a
//                          holder keeps the ball; may start a move (r25)
#pragma once

void player_bump();
void player_shove_reaction();
