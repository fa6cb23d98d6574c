// Routines, processes and screens of other parts of the game that the game
// flow calls by their registered names.
#pragma once
#include "runtime/coderef.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

// A plain routine in the register file.
inline void call_named(const char* routine) { call_routine(code_ref(routine)); }
// A process with the ID, inheriting r13, r15, r25, r26; 0 when the pool is
// full.
inline Addr spawn_named(u32 id, const char* entry) {
    R[1] = id;
    R[11] = code_ref(entry);
    proc_create();
    return R[0];
}
// A sleeping subroutine through the process stack, returning into
// continuation.
inline Flow call_named(const char* subroutine, StretchFn continuation) {
    return call_ref(code_ref(subroutine), ref_of(continuation));
}
