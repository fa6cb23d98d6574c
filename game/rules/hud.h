// Small pieces the clocks, the scoreboard, the restarts and the period flow
// share: screen-fixed head-up objects, process and object classes by ID,
// routines and processes of other parts reached by name, and the check a
// stored process pointer must pass before anything is written through it.
#pragma once
#include <initializer_list>

#include "runtime/coderef.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

namespace hud {

// Entry n of a table of u32 words (image or record pointers).
Addr entry(const char* table, u32 n);

// The head-up pictures are make_object's with CreationFlags::SCREEN_LAYOUT;
// one the full pool left out (0) is left alone by these.
// obj_set_image with the object's own control bits.
void set_image(Addr obj, Addr image);
// The integer x of the object's anchor point moved to x.
void move_to_x(Addr obj, s32 x);
bool in_list(Addr obj);
void delete_class(u32 id);
void kill_class(u32 id);
bool process_of_class(u32 id);

// A process of another part ("name"_stretch) that inherits r13, r15, r25
// and r26 as they stand.
inline Addr spawn(u32 id, CodeRef entry) { return spawn_process(id, entry, R[13], R[15], R[25], R[26]); }

// True when rec is a process in the process list.
bool listed(Addr rec);
// True when rec is still a listed process with this ID that rests at one
// of the given resume points (any when none are given): a pointer kept in a
// game word may outlive its process, and its record may have been reused.
bool process_still(Addr rec, u32 id, std::initializer_list<CodeRef> resumes = {});

// The four status panels' StatusBarRecords, in player order, through a
// routine that takes one in r25 or r26.
void for_each_panel(CodeRef routine, int reg);

}  // namespace hud
