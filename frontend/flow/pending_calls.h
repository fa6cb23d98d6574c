// Routines, processes and screens of the game flow that other parts of the
// game build. Each is called by its name once it is registered; until then
// the flow goes on as if it had run and done nothing (a screen is skipped
// as a player who presses nothing through it would pass it). Every call
// names what it stands for at its call site.
#pragma once
#include "runtime/scheduler.h"

bool code_built(const char* name, CodeKind kind);
// A plain routine in the register file; false when not built.
bool call_if_built(const char* routine);
// A process with the ID, inheriting r13, r15, r25, r26; 0 when not built
// or when the pool is full.
Addr spawn_if_built(u32 id, const char* entry);
// A sleeping subroutine through the process stack, returning into
// continuation; straight on to continuation when not built.
Flow call_if_built(const char* subroutine, StretchFn continuation);
