// The arena around the court: the objects the placement scripts store, the
// processes that animate them, and the palettes the match chose for them.
//   build_arena          call: court image, arena objects, court palette
//   start_crowd          call: the crowd sections of the main arena
//   crowd_cheer_process  process (ID 0x6D): every crowd section cheers
//   start_net_animation  call: r0 hoop (0 left), r1 NetSequenceTable entry
//   arena_period_stub    call at every period start; does nothing
#pragma once
#include "runtime/memory.h"

// Objects stored by the scripts (0 until an arena is built).
extern u32& left_net_object;   // also called net_object_left
extern u32& left_rim_object;
extern u32& right_net_object;  // also called net_object_right
extern u32& right_rim_object;
extern u32 (&banner_objects)[4];
extern u32 (&crowd_objects)[16];
extern u32 (&back_wall_objects)[5];  // also called stands_objects: the ball code shifts their y
extern u32 (&rooftop_scenery_objects)[5];
extern u32& rooftop_scenery_proc;  // the rooftop scenery's process
extern u32& right_support_object;

// Processes of the arena.
extern u32 (&crowd_process_list)[17];  // crowd sections, ended by 0
extern u32 (&crowd_special_procs)[2];  // the roof-top spectators, 0 when absent
extern u32& rooftop_scenery_proc;

// Chosen by match creation: Palette addresses (count word first).
extern u32& court_palette_source;        // the court's colours
extern u32& team_colour_palette_source;  // side 1's team's 16 colours

inline constexpr u32 CROWD_CHEER_ID = 0x6D;
inline constexpr u32 NET_ANIMATION_ID = 0x2300;
inline constexpr u32 ARENA_OBJECT_ID = 0x2000;
inline constexpr int NET_SEQUENCES = 21;  // per court
inline constexpr int SUPPORT_FRAMES = 13;  // per court

// The court the match is on: 0 main arena, 1 roof-top.
int arena_court();
